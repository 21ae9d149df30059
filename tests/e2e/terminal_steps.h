#pragma once

// Steps of a test that drives a program in tmux, each failing the test with
// the screen as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string_view>

#include "e2e/tmux_driver.h"

namespace kv570::e2e {

// Presses the keys in turn (tmux key names), each of which must change the screen.
inline void keys(TmuxTerminal& terminal, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    ASSERT_TRUE(terminal.press_and_see(name)) << "no effect of " << name << "\n" << terminal.capture().text();
  }
}

inline void type(TmuxTerminal& terminal, std::string_view text) {
  ASSERT_TRUE(terminal.type_and_see(text)) << "typing " << text << "\n" << terminal.capture().text();
}

inline void wait_for(TmuxTerminal& terminal, std::string_view text, std::chrono::milliseconds limit = 20s) {
  ASSERT_TRUE(terminal.wait_for_text(text, limit)) << "waiting for " << text << "\n" << terminal.capture().text();
}

}  // namespace kv570::e2e
