#include "tool/help_text.h"

#include <gtest/gtest.h>

namespace kv570 {
namespace {

TEST(HelpText, ValueWordsAreOursNotTheParsers) {
  const struct {
    const char* type_name;
    const char* word;
  } cases[] = {
      {"TEXT:PATH:DIR", "DIR"},   // the last check names the value best
      {"INT:{1,2}", "1|2"},       // choices are listed
      {"TEXT:{name,date,serial}", "name|date|serial"},
      {"FILE:PATH", "FILE"},      // a type name we gave stands
      {"TEXT:TEXT", "TEXT"},
      {"INT:INT in [1 - 7]", "N"},
      {"TEXT:DIGITS", "DIGITS"},
      {"TEXT", "TEXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(value_word(c.type_name), c.word) << c.type_name;
}

TEST(HelpText, FillingKeepsEveryLineInsideTheWidth) {
  EXPECT_EQ(fill_text("one two\nthree four", 2, 12), "  one two\n  three four\n");
  EXPECT_EQ(fill_text("one\n\ntwo", 0, 80), "one\n\ntwo\n");  // a paragraph break stays
  // A word longer than a line stands alone rather than being cut.
  EXPECT_EQ(fill_text("a KV570-SERIAL-DATE-TIME.ROM b", 2, 12), "  a\n  KV570-SERIAL-DATE-TIME.ROM\n  b\n");
}

TEST(HelpText, AnEntrysDescriptionStartsAtItsColumnOrOnTheNextLine) {
  EXPECT_EQ(help_entry("--json", "one JSON line per radio", 12, 30), "  --json    one JSON line per\n            radio\n");
  EXPECT_EQ(help_entry("--backup-dir DIR", "the folder", 12, 30), "  --backup-dir DIR\n            the folder\n");
  EXPECT_EQ(help_entry("IN", "", 12, 30), "  IN\n");
}

}  // namespace
}  // namespace kv570
