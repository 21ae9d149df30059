/*
 * Checks the two directions of key translation: raw PC codes to the codes that callers compare,
 * and characters to raw codes as a US keyboard sends them. A raw code holds the scan code in its
 * high byte and the character, or a 0x00 or 0xE0 marker, in its low byte.
 */
#include "console/key_codes.h"

#include <gtest/gtest.h>

namespace kv570 {
namespace {

struct KeyCase {
  std::uint16_t raw;
  KeyCode normalised;
  const char* what;
};

TEST(NormalizeKey, MapsRawCodesToTheCodesCallersCompare) {
  // Folding is selective. Separate arrows take their numeric-pad code, 0x48E0 becoming 0x4800, yet
  // the separate Home keeps 0x47E0. A low byte that is a real character must survive, or 0x532E, a
  // typed '.', would turn into Delete.
  const KeyCase cases[] = {
      {0x48E0, 0x4800, "separate Up"},
      {0x4800, 0x4800, "numeric-pad Up"},
      {0x53E0, 0x5300, "separate Delete"},
      {0x532E, 0x532E, "numeric-pad '.' with Num Lock"},
      {0xE00D, 0x1C0D, "numeric-pad Enter"},
      {0x1C0D, 0x1C0D, "Enter"},
      {0xE02F, 0xE02F, "numeric-pad '/' keeps its raw code"},
      {0x47E0, 0x47E0, "separate Home stays"},
      {0x4700, 0x4700, "numeric-pad Home stays its own code"},
      {0x4737, 0x4737, "numeric-pad 7 with Num Lock"},
      {0x4E2B, 0x4E2B, "numeric-pad '+'"},
      {0x4A2D, 0x4A2D, "numeric-pad '-'"},
      {0x7D5C, 0x7D5C, "national '\\'"},
      {0x735F, 0x735F, "national '_'"},
      {0x7D7C, 0x7D7C, "national '|'"},
      {0x4FE0, 0x4F00, "separate End"},
      {0x51E0, 0x5100, "separate Page Down"},
      {0x49E0, 0x4900, "separate Page Up"},
      {0x4BE0, 0x4B00, "separate Left"},
      {0x4DE0, 0x4D00, "separate Right"},
      {0x3B00, 0x3B00, "F1"},
      {0x011B, 0x011B, "Esc"},
      {0x1E61, 0x1E61, "a"},
      {0x8500, 0x8500, "F11 and above keep their code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(normalize_key(c.raw), c.normalised);
  }
}

TEST(RawCodeForChar, GivesUsKeyboardScanCodes) {
  EXPECT_EQ(raw_code_for_char('+'), key::kPlus);
  EXPECT_EQ(raw_code_for_char('-'), key::kMinus);
  // Shift changes only the low byte: y and Y share scan code 0x15.
  EXPECT_EQ(raw_code_for_char('y'), 0x1579);
  EXPECT_EQ(raw_code_for_char('Y'), 0x1559);
  EXPECT_EQ(raw_code_for_char(' '), 0x3920);
  EXPECT_EQ(raw_code_for_char('0'), 0x0B30);
}

}  // namespace
}  // namespace kv570
