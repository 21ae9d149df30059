// The terminal console itself in a real terminal: every code page 437 code
// drawn, every key the programs use read. This test binary runs itself in
// tmux as the drawing program (the disabled test below).

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdlib.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "platform/posix/curses_console.h"
#include "e2e/tmux_driver.h"

namespace kv570::e2e {
namespace {

constexpr int kFirstCodeRow = 3;
constexpr int kCodesPerRow = 32;
constexpr int kKeyRow = 12;
constexpr std::uint16_t kRawQ = 0x1071;

// Code `code` is drawn at this cell, with a blank between neighbours.
int code_column(int code) { return 1 + 2 * (code % kCodesPerRow); }
int code_row(int code) { return kFirstCodeRow + code / kCodesPerRow; }

// The drawing program: all 256 codes, then the raw code of each key pressed
// as four hexadecimal digits on the key row, until "q".
TEST(CursesConsoleHelper, DISABLED_DrawEveryCodeAndShowEachKey) {
  std::string error;
  auto console = CursesConsole::open(error);
  ASSERT_NE(console, nullptr) << error;
  console->clear(0x07);
  for (int code = 0; code < 256; ++code) {
    console->put_char(code_column(code), code_row(code), static_cast<std::uint8_t>(code), 0x07);
  }
  console->set_cursor_shape(Console::CursorShape::Hidden);
  for (;;) {
    console->discard_typeahead();
    console->flush();
    const std::uint16_t raw = console->wait_raw_key();
    if (raw == kRawQ) break;
    char text[8];
    std::snprintf(text, sizeof text, "%04X", raw);
    for (int i = 0; i < 4; ++i) console->put_char(1 + i, kKeyRow, static_cast<std::uint8_t>(text[i]), 0x07);
  }
}

std::string own_path() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> helper_command() {
  return {own_path(), "--gtest_also_run_disabled_tests",
          "--gtest_filter=CursesConsoleHelper.DISABLED_DrawEveryCodeAndShowEachKey"};
}

std::string utf8(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

bool start_helper(TmuxTerminal& terminal) {
  return terminal.error().empty() && terminal.wait_for_text("\u2302") && terminal.wait_until_still();
}

TEST(CursesConsole, EveryCodeShowsAsItsPcGlyphAndNoneActsAsAControl) {
  TmuxTerminal terminal(helper_command());
  ASSERT_TRUE(start_helper(terminal)) << terminal.error() << terminal.capture().text();
  const TerminalCapture screen = terminal.capture();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string wanted = utf8(cp437_to_unicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(screen.text_at(code_column(code), code_row(code), 2), wanted + " ") << screen.text();
  }
  ASSERT_TRUE(terminal.send_key("q"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

// Variables of this process set for the life of the object, then restored.
class ScopedVariables {
 public:
  explicit ScopedVariables(const std::vector<std::pair<std::string, std::string>>& variables) {
    for (const auto& [name, value] : variables) {
      const char* old = ::getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        ::setenv(name.c_str(), old->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The drawing program is one test of this binary: started by a test of a
// sharded run it still runs, and not the share of the shard that started it.
TEST(CursesConsole, TheDrawingProgramRunsWhenTheTestThatStartsItIsSharded) {
  const ScopedVariables sharded({{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "1"}});
  TmuxTerminal terminal(helper_command());
  ASSERT_TRUE(start_helper(terminal)) << terminal.error() << terminal.capture().text();
  ASSERT_TRUE(terminal.send_key("q"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

TEST(CursesConsole, WithoutUtf8LineDrawingUsesTheTerminalsSetAndTheRestAPlaceholder) {
  TmuxTerminal terminal(helper_command(), {.environment = {"LC_ALL=C"}});
  ASSERT_EQ(terminal.error(), "");
  ASSERT_TRUE(terminal.wait_for_text("\u2502")) << terminal.capture().text();
  ASSERT_TRUE(terminal.wait_until_still());
  const TerminalCapture screen = terminal.capture();
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto c = static_cast<std::uint8_t>(code);
    const std::string shown = screen.text_at(code_column(code), code_row(code), 1);
    if (c == 0x00 || c == 0xFF) {
      EXPECT_EQ(shown, " ");
    } else if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(shown, std::string(1, static_cast<char>(c)));
    } else if (is_cp437_line_drawing(c)) {
      EXPECT_GT(shown.size(), 1u) << "drawn from the line-drawing set: " << shown;
    } else {
      EXPECT_EQ(shown, "?");
    }
  }
  EXPECT_EQ(screen.text_at(code_column(0xB3), code_row(0xB3), 1), "\u2502");
  EXPECT_EQ(screen.text_at(code_column(0xC4), code_row(0xC4), 1), "\u2500");
  EXPECT_EQ(screen.text_at(code_column(0xC9), code_row(0xC9), 1), "\u250C");
  ASSERT_TRUE(terminal.send_key("q"));
  EXPECT_EQ(terminal.wait_for_exit(), 0);
}

TEST(CursesConsole, TerminalKeysArriveAsRawPcCodes) {
  struct Case {
    const char* tmux_key;
    const char* raw;
  };
  const Case cases[] = {
      {"Up", "48E0"},   {"Down", "50E0"},  {"Left", "4BE0"},   {"Right", "4DE0"},  {"Home", "47E0"},
      {"End", "4FE0"},  {"PPage", "49E0"}, {"NPage", "51E0"},  {"IC", "52E0"},     {"DC", "53E0"},
      {"Enter", "1C0D"}, {"KPEnter", "E00D"}, {"Escape", "011B"}, {"BSpace", "0E08"}, {"Tab", "0F09"},
      {"F1", "3B00"},   {"F2", "3C00"},    {"F5", "3F00"},     {"F10", "4400"},    {"F11", "8500"},
      {"F12", "8600"},  {"+", "0D2B"},     {"-", "0C2D"},      {"y", "1579"},      {"Y", "1559"},
      {"KP5", "4C35"},  {"KP+", "4E2B"},   {"KP-", "4A2D"},    {"KP.", "532E"},    {"KP/", "E02F"},
  };
  // The terminal types made for tmux: what tmux sends is what they describe.
  for (const char* terminal_type : {"screen", "tmux-256color"}) {
    SCOPED_TRACE(terminal_type);
    TmuxTerminal terminal(helper_command(), {.terminal_type = terminal_type});
    ASSERT_TRUE(start_helper(terminal)) << terminal.error() << terminal.capture().text();
    // Each code differs from the one before, and the helper shows it only
    // after dropping type-ahead: once it is there, the next key may follow.
    const auto key_row_shows = [](std::string code) {
      return [code](const TerminalCapture& screen) { return screen.text_at(1, kKeyRow, 4) == code; };
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.tmux_key);
      ASSERT_TRUE(terminal.send_key(c.tmux_key));
      EXPECT_TRUE(terminal.wait_until(key_row_shows(c.raw), 5s)) << terminal.capture().row(kKeyRow);
    }
    // Keys the PC keyboard has no code for (a letter beyond ASCII, Ctrl-Up,
    // Shift-F1, a sequence nobody knows) are dropped: the last code stays.
    ASSERT_TRUE(terminal.send_key("0"));
    ASSERT_TRUE(terminal.wait_until(key_row_shows("0B30"), 5s));
    for (const char* unknown : {"\u00E9", "\033[1;5A", "\033[1;2P", "\033[99~"}) {
      SCOPED_TRACE("dropped");
      ASSERT_TRUE(terminal.send_text(unknown));
      ASSERT_TRUE(terminal.wait_until_still());
      EXPECT_EQ(terminal.capture().text_at(1, kKeyRow, 4), "0B30");
    }
    ASSERT_TRUE(terminal.send_key("q"));
    EXPECT_EQ(terminal.wait_for_exit(), 0);
  }
}

}  // namespace
}  // namespace kv570::e2e
