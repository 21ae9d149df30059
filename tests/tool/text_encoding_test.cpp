/*
 * Checks that decode_text brings text in several encodings to one UTF-8 form and reports which
 * encoding it found, or a failure when the bytes make no readable text. Byte-order marks select
 * UTF-8 or UTF-16, valid UTF-8 is recognised without one, and other bytes such as a lone E9 are
 * read as Windows-1252. first_non_ascii is then tried on UTF-8 text to locate the first character
 * to be refused.
 */
#include "tool/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kv570 {
namespace {

// "Né 1;" as each editor saves it.
TEST(TextEncoding, EachEditorsEncodingReadsAsTheSameText) {
  const struct {
    const char* name;
    // The UTF-16 cases pass their length because they contain zero bytes: a two-byte mark and five
    // two-byte units make 12.
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-8", "N\xC3\xA9 1;", TextEncoding::kUtf8},
      {"UTF-8 with a mark", "\xEF\xBB\xBFN\xC3\xA9 1;", TextEncoding::kUtf8WithBom},
      {"UTF-16 LE", std::string("\xFF\xFEN\0\xE9\0 \0" "1\0;\0", 12), TextEncoding::kUtf16Le},
      {"UTF-16 BE", std::string("\xFE\xFF\0N\0\xE9\0 \0" "1\0;", 12), TextEncoding::kUtf16Be},
      {"Windows-1252", "N\xE9 1;", TextEncoding::kCp1252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = decode_text(c.bytes);
    EXPECT_EQ(decoded.failure, "");
    EXPECT_EQ(decoded.utf8, "N\xC3\xA9 1;");
    EXPECT_EQ(decoded.encoding, c.encoding);
  }
}

// The surrogate pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four
// bytes in UTF-8.
TEST(TextEncoding, Cp1252AndUtf16BeyondLatin1) {
  // The euro sign and curly quotes of 0x80..0x9F; a byte 1252 leaves free keeps its C1 control.
  EXPECT_EQ(decode_text("\x80\x93\x81").utf8, "\xE2\x82\xAC\xE2\x80\x9C\xC2\x81");
  // Overlong and surrogate forms are not UTF-8: the bytes are 1252 then.
  EXPECT_EQ(decode_text("\xC0\xAF").encoding, TextEncoding::kCp1252);
  // Read as a plain three-byte form, ED A0 80 would give D800, a surrogate that UTF-8 does not
  // allow.
  EXPECT_EQ(decode_text("\xED\xA0\x80").encoding, TextEncoding::kCp1252);
  // A pair of surrogates in UTF-16 is one character.
  EXPECT_EQ(decode_text(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)).utf8, "\xF0\x9F\x98\x80");
}

TEST(TextEncoding, TextThatCannotBeReadSaysWhatWasFound) {
  const struct {
    const char* name;
    // In the lone surrogate case D800 is followed by 0041, which is no second half; byte 2 counts
    // from zero and includes the mark. The unmarked case would pass as valid UTF-8, since zero
    // bytes are legal there, so it needs its own failure.
    std::string bytes;
    const char* failure;
  } cases[] = {
      {"odd length", std::string("\xFF\xFE" "A\0B", 5), "UTF-16 LE text with an odd number of bytes"},
      {"lone surrogate", std::string("\xFE\xFF\xD8\x00\x00" "A", 6), "UTF-16 BE text with a broken character at byte 2"},
      {"no mark", std::string("C\0H\0A\0N\0N\0E\0L\0", 14), "UTF-16 text without a byte-order mark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only a part of the message is matched, so more text may surround it.
    EXPECT_NE(decode_text(c.bytes).failure.find(c.failure), std::string::npos) << decode_text(c.bytes).failure;
  }
}

TEST(TextEncoding, FirstCharacterTheRadioCannotHold) {
  // An empty character means that nothing was found.
  EXPECT_EQ(first_non_ascii("ROUTE A -> B").character, "");
  const ForeignCharacter accent = first_non_ascii("M\xC3\xBCller \xC3\xA9");
  EXPECT_EQ(accent.character, "\xC3\xBC");
  EXPECT_EQ(accent.column, 2u);
  const ForeignCharacter after_accent = first_non_ascii("\xC3\xA9\x1B");
  EXPECT_EQ(after_accent.character, "\xC3\xA9");
  const ForeignCharacter control = first_non_ascii("AB\x1B");
  // ESC is ASCII but is still reported, as an escape and not as the raw byte. Columns count from
  // 1, so the byte after "AB" is at 3.
  EXPECT_EQ(control.character, "\\x1b");
  EXPECT_EQ(control.column, 3u);
}

}  // namespace
}  // namespace kv570
