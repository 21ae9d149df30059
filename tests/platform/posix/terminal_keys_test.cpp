#include "platform/posix/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/key_codes.h"

namespace kv570 {
namespace {

struct TerminalKeyCase {
  int terminal_key;
  std::uint16_t raw;
  KeyCode read_as;  // after read_key's normalisation
  const char* what;
};

TEST(TerminalKeys, FunctionKeysBecomeEnhancedKeyboardCodes) {
  const TerminalKeyCase cases[] = {
      {KEY_UP, 0x48E0, key::kUp, "Up"},
      {KEY_DOWN, 0x50E0, key::kDown, "Down"},
      {KEY_LEFT, 0x4BE0, key::kLeft, "Left"},
      {KEY_RIGHT, 0x4DE0, key::kRight, "Right"},
      {KEY_HOME, 0x47E0, key::kHome, "Home"},
      {KEY_END, 0x4FE0, key::kEnd, "End"},
      {KEY_PPAGE, 0x49E0, key::kPageUp, "Page Up"},
      {KEY_NPAGE, 0x51E0, key::kPageDown, "Page Down"},
      {KEY_IC, 0x52E0, 0x5200, "Insert"},
      {KEY_DC, 0x53E0, key::kDelete, "Delete"},
      {KEY_ENTER, 0xE00D, key::kEnter, "keypad Enter"},
      {KEY_BACKSPACE, 0x0E08, key::kBackspace, "Backspace"},
      {KEY_F(1), 0x3B00, key::kF1, "F1"},
      {KEY_F(2), 0x3C00, key::kF2, "F2"},
      {KEY_F(5), 0x3F00, key::kF5, "F5"},
      {KEY_F(10), 0x4400, 0x4400, "F10"},
      {KEY_F(11), 0x8500, 0x8500, "F11"},
      {KEY_F(12), 0x8600, 0x8600, "F12"},
      {KEY_A1, 0x4737, 0x4737, "keypad 7"},
      {KEY_B2, 0x4C35, 0x4C35, "keypad 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto raw = raw_code_for_terminal_key(c.terminal_key);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.raw);
    EXPECT_EQ(normalize_key(*raw), c.read_as);
  }
}

TEST(TerminalKeys, ApplicationKeypadKeysHaveTheirOwnNumbersAndPadCodes) {
  struct Case {
    std::string_view sequence;
    std::uint16_t raw;
    KeyCode read_as;
  };
  const Case cases[] = {
      {"\033OM", 0xE00D, key::kEnter},   {"\033Ok", 0x4E2B, key::kPadPlus}, {"\033Om", 0x4A2D, key::kPadMinus},
      {"\033Op", 0x5230, 0x5230},        {"\033Ou", 0x4C35, 0x4C35},        {"\033Oy", 0x4939, 0x4939},
      {"\033On", 0x532E, 0x532E},        {"\033Oo", 0xE02F, 0xE02F},
  };
  const std::vector<KeypadKey> keys = application_keypad_keys();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sequence.substr(1)));
    const auto key =
        std::find_if(keys.begin(), keys.end(), [&](const KeypadKey& k) { return k.sequence == c.sequence; });
    ASSERT_NE(key, keys.end());
    EXPECT_GT(key->terminal_key, KEY_MAX) << "not one of the library's own numbers";
    EXPECT_EQ(raw_code_for_terminal_key(key->terminal_key), std::optional<std::uint16_t>(c.raw));
    EXPECT_EQ(normalize_key(c.raw), c.read_as);
  }
}

TEST(TerminalKeys, CharactersBecomeUsKeyboardCodes) {
  struct Case {
    char32_t c;
    std::uint16_t raw;
    const char* what;
  };
  const Case cases[] = {
      {'\n', key::kEnter, "Enter as line feed"},
      {'\r', key::kEnter, "Enter as carriage return"},
      {27, key::kEsc, "Esc"},
      {127, key::kBackspace, "Backspace as DEL"},
      {8, key::kBackspace, "Backspace as BS"},
      {'\t', 0x0F09, "Tab"},
      {'+', key::kPlus, "+ steps numbers up"},
      {'-', key::kMinus, "- steps numbers down"},
      {'a', 0x1E61, "a"},
      {'Y', 0x1559, "Y"},
      {'7', 0x0837, "7"},
      {' ', 0x3920, "blank"},
      {'~', 0x297E, "~"},
      {1, 0x1E01, "Ctrl-A"},
      {26, 0x2C1A, "Ctrl-Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(raw_code_for_terminal_char(c.c), std::optional<std::uint16_t>(c.raw));
  }
}

TEST(TerminalKeys, KeysThePcHasNoCodeForAreDropped) {
  for (const int terminal_key : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_F(24), KEY_SLEFT, 0}) {
    SCOPED_TRACE(terminal_key);
    EXPECT_FALSE(raw_code_for_terminal_key(terminal_key).has_value());
  }
  for (const char32_t c : {U'\u0080', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t{0x110000}}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(raw_code_for_terminal_char(c).has_value());
  }
}

}  // namespace
}  // namespace kv570
