#pragma once

#include <string>

#include "console/display_attributes.h"
#include "console/key_codes.h"
#include "support/memory_console.h"
#include "console/screen.h"

namespace kv570::testing {

// An in-memory 80 x 25 screen in colour (or monochrome) with a scripted keyboard.
struct ScreenFixture {
  explicit ScreenFixture(bool monochrome = false) { set_display_attributes(display, monochrome); }

  MemoryConsole console;
  DisplayAttributes display{};
  Screen screen{console, display};

  std::string row(int r) const { return console.row_text(r); }
  std::string text(int column, int r, int length) const { return console.text_at(column, r, length); }
  std::uint8_t attr(int column, int r) const { return console.attribute_at(column, r); }
  // Text on screen when the program waited for its key number `wait` (0 = the
  // first key): the state after the keys before it were handled.
  std::string text_at_wait(std::size_t wait, int column, int r, int length) const {
    const auto& waits = console.screens_at_key_waits();
    if (wait >= waits.size()) return "(no such key wait)";
    return waits[wait].substr(static_cast<std::size_t>((r - 1) * 81 + column - 1), static_cast<std::size_t>(length));
  }
  std::size_t key_waits() const { return console.screens_at_key_waits().size(); }
  // Whether the text was on screen at any moment the program waited for a key.
  bool was_shown(const std::string& text) const {
    for (const auto& s : console.screens_at_key_waits()) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

// Keys as the terminal delivers them (raw PC codes).
namespace raw {
inline constexpr std::uint16_t kEsc = 0x011B;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kBackspace = 0x0E08;
inline constexpr std::uint16_t kF1 = 0x3B00;
inline constexpr std::uint16_t kF2 = 0x3C00;
inline constexpr std::uint16_t kF5 = 0x3F00;
inline constexpr std::uint16_t kUp = 0x48E0;
inline constexpr std::uint16_t kDown = 0x50E0;
inline constexpr std::uint16_t kLeft = 0x4BE0;
inline constexpr std::uint16_t kRight = 0x4DE0;
inline constexpr std::uint16_t kHome = 0x47E0;
inline constexpr std::uint16_t kEnd = 0x4FE0;
inline constexpr std::uint16_t kPageUp = 0x49E0;
inline constexpr std::uint16_t kPageDown = 0x51E0;
inline constexpr std::uint16_t kDelete = 0x53E0;
inline constexpr std::uint16_t kPlus = 0x0D2B;
inline constexpr std::uint16_t kMinus = 0x0C2D;
}  // namespace raw

}  // namespace kv570::testing
