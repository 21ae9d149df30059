/*
 * Checks the translation of Windows console key events into 16-bit raw key codes. One table pairs
 * events with the code expected, a few of which are passed on to normalize_key to show that they
 * reach the program's key constants; the other lists events that must give no code.
 */
#include "platform/windows/console_keys.h"

#include <gtest/gtest.h>

#include "console/key_codes.h"

namespace kv570 {
namespace {

// The enhanced flag separates grey keys from numeric-pad keys that share their virtual key and
// scan code: Up is 0x26 and 0x48 on both, but gives 0x48E0 with the flag and 0x4800 without.
// Callers set shift, ctrl and alt on the result themselves.
ConsoleKeyPress press(std::uint16_t virtual_key, std::uint16_t scan, char16_t character, bool enhanced = false) {
  ConsoleKeyPress key;
  key.virtual_key = virtual_key;
  key.scan_code = scan;
  key.character = character;
  key.enhanced = enhanced;
  return key;
}

TEST(ConsoleKeys, KeyEventsGiveTheEnhancedKeyboardsRawCodes) {
  ConsoleKeyPress shift_f1 = press(0x70, 0x3B, 0);
  shift_f1.shift = true;
  ConsoleKeyPress ctrl_f5 = press(0x74, 0x3F, 0);
  ctrl_f5.ctrl = true;
  ConsoleKeyPress shift_tab = press(0x09, 0x0F, u'\t');
  shift_tab.shift = true;
  ConsoleKeyPress ctrl_c = press('C', 0x2E, 0x03);
  ctrl_c.ctrl = true;
  // Mostly the scan code is the high byte and the character the low one: a is 0x1E and 0x61, so
  // 0x1E61. Some keys differ: F12 has scan code 0x58 but gives 0x8600, Shift-F1 gives 0x5400
  // instead of 0x3B00, and Shift-Tab loses its tab character. A character without a key gets the
  // scan code of the key that types it, 0x15 for Y.
  const struct {
    const char* key;
    ConsoleKeyPress press;
    std::uint16_t raw;
  } cases[] = {
      {"grey Up", press(0x26, 0x48, 0, true), 0x48E0},
      {"numeric-pad Up, Num Lock off", press(0x26, 0x48, 0), 0x4800},
      {"grey Home", press(0x24, 0x47, 0, true), 0x47E0},
      {"numeric-pad Home, Num Lock off", press(0x24, 0x47, 0), 0x4700},
      {"grey Delete", press(0x2E, 0x53, 0, true), 0x53E0},
      {"grey Page Down", press(0x22, 0x51, 0, true), 0x51E0},
      {"numeric-pad 7, Num Lock on", press(0x67, 0x47, u'7'), 0x4737},
      {"numeric-pad point, Num Lock on", press(0x6E, 0x53, u'.'), 0x532E},
      {"numeric-pad plus", press(0x6B, 0x4E, u'+'), 0x4E2B},
      {"numeric-pad Enter", press(0x0D, 0x1C, u'\r', true), 0xE00D},
      {"numeric-pad slash", press(0x6F, 0x35, u'/', true), 0xE02F},
      {"Enter", press(0x0D, 0x1C, u'\r'), 0x1C0D},
      {"Esc", press(0x1B, 0x01, 0x1B), 0x011B},
      {"Esc without its character, as wine reports it", press(0x1B, 0x01, 0), 0x011B},
      {"Backspace", press(0x08, 0x0E, 0x08), 0x0E08},
      {"Shift-Tab", shift_tab, 0x0F00},
      {"Ctrl-C with processed input off", ctrl_c, 0x2E03},
      {"a", press('A', 0x1E, u'a'), 0x1E61},
      {"minus", press(0xBD, 0x0C, u'-'), 0x0C2D},
      {"a character typed without a key", press(0, 0, u'Y'), 0x1559},
      {"F1", press(0x70, 0x3B, 0), 0x3B00},
      {"F2", press(0x71, 0x3C, 0), 0x3C00},
      {"F5", press(0x74, 0x3F, 0), 0x3F00},
      {"F12", press(0x7B, 0x58, 0), 0x8600},
      {"Shift-F1", shift_f1, 0x5400},
      {"Ctrl-F5", ctrl_f5, 0x6200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const auto raw = raw_code_for_key_press(c.press);
    // Stops here on an empty result, as the next line reads the value.
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.raw);
  }
  // The tables the program compares against.
  EXPECT_EQ(normalize_key(*raw_code_for_key_press(cases[0].press)), key::kUp);
  // Rows are picked by position: 0 is grey Up, 2 grey Home and 9 numeric-pad Enter. A row inserted
  // above them shifts these indexes.
  EXPECT_EQ(normalize_key(*raw_code_for_key_press(cases[2].press)), key::kHome);
  EXPECT_EQ(normalize_key(*raw_code_for_key_press(cases[9].press)), key::kEnter);
}

TEST(ConsoleKeys, KeysWithoutAPcCodeAreDropped) {
  // Alt-X still carries its character x, so the alt flag has to be looked at before the character.
  ConsoleKeyPress alt_x = press('X', 0x2D, u'x');
  alt_x.alt = true;
  ConsoleKeyPress ctrl_left = press(0x25, 0x4B, 0, true);
  ctrl_left.ctrl = true;
  const struct {
    const char* key;
    ConsoleKeyPress press;
  } cases[] = {
      {"Shift alone", press(0x10, 0x2A, 0)},
      {"Ctrl alone", press(0x11, 0x1D, 0)},
      {"right Alt alone", press(0x12, 0x38, 0, true)},
      {"Caps Lock", press(0x14, 0x3A, 0)},
      {"Num Lock", press(0x90, 0x45, 0, true)},
      {"Windows key", press(0x5B, 0x5B, 0, true)},
      {"Alt-X", alt_x},
      {"Ctrl-Left", ctrl_left},
      {"a letter beyond ASCII", press(0xDE, 0x28, u'\u00E9')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(raw_code_for_key_press(c.press).has_value());
  }
}

}  // namespace
}  // namespace kv570
