/*
 * These tests pin down how untrusted text appears in the tool's messages. The first calls
 * shown_text directly on single values; the second runs whole commands on bad input files and
 * compares their complete error output. Both take the cut length from kShownValueLength, so the
 * expected strings follow that constant.
 */
#include "tool/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/channel_csv.h"
#include "tool/chirp_csv.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using namespace std::string_literals;
using testing::dealer_program;
using testing::ToolFixture;

TEST(ShownText, BytesThatActOnATerminalAreShownAsEscapes) {
  const struct {
    const char* name;
    // A std::string, so that the case built with the s suffix keeps its NUL and the bytes after
    // it.
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text", "ROUTE A -> B", "ROUTE A -> B"},
      {"an ESC sequence", "\x1b[2Jgone", "\\x1b[2Jgone"},
      {"a NUL", "ab\0cd"s, "ab\\x00cd"},
      {"a line end", "450\r\n", "450\\x0d\\x0a"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"UTF-8 letters", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"a Latin-1 byte", "caf\xE9", "caf\\xe9"},
      {"a C1 control in UTF-8", "\xC2\x9B" "2J", "\\xc2\\x9b" "2J"},
      {"a C1 control as a byte", "\x9B" "2J", "\\x9b" "2J"},
      {"an overlong slash", "\xC0\xAF", "\\xc0\\xaf"},
      {"a cut character", "\xE2\x82", "\\xe2\\x82"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"a byte-order mark", "\xEF\xBB\xBFLocation", "\\u{FEFF}Location"},
      {"a zero-width space", "450\xE2\x80\x8B.0", "450\\u{200B}.0"},
      {"a right-to-left override", "\xE2\x80\xAE" "FFO", "\\u{202E}FFO"},
      {"a soft hyphen", "TX\xC2\xAD" "1", "TX\\u{00AD}1"},
      {"a tag character", "A\xF3\xA0\x80\x81", "A\\u{E0001}"},
      {"a no-break space is seen", "450\xC2\xA0MHz", "450\xC2\xA0MHz"},
      {"as long as shown", std::string(kShownValueLength, 'x'), std::string(kShownValueLength, 'x')},
      {"longer", std::string(kShownValueLength + 1, 'x'), std::string(kShownValueLength, 'x') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown_text(c.text), c.shown);
  }
  // A long value is cut between characters, never inside one.
  std::string letters;
  // One character more than the limit, at two bytes each. The expected cut at 2 *
  // kShownValueLength bytes shows that the limit counts characters, not bytes.
  for (std::size_t i = 0; i <= kShownValueLength; ++i) letters += "\xC3\xA9";
  EXPECT_EQ(shown_text(letters), letters.substr(0, 2 * kShownValueLength) + "...");
}

TEST(ShownText, RefusalsOfSheetsAndTablesKeepTheirLineAndReason) {
  const std::string table = export_channels_csv(dealer_program());
  const std::string plan = export_chirp_csv(dealer_program());
  const std::string heading = table.substr(0, table.find("\r\n") + 2);
  const struct {
    const char* name;
    const char* file;
    std::string contents;
    std::string refusal;
  } cases[] = {
      {"a sheet value with an ESC sequence and a NUL", "SHEET.txt",
       "CUSTOMER HEADER: NAME: \x1b]0;owned\x07\0tail\n"s,
       "SHEET.txt:1: CUSTOMER HEADER: NAME: \"\\x1b]0;owned\\x07\\x00tail\": \\x1b at column 1: the radio holds "
       "only letters, digits, blanks and the signs of a keyboard\n"},
      {"a sheet line that is no setting", "SHEET.txt", "\x1b[2J\n",
       "SHEET.txt:1: \\x1b[2J: not SECTION: LABEL: VALUE\n"},
      {"a long sheet value", "SHEET.txt", "CUSTOMER HEADER: NAME: " + std::string(100, 'N') + "\n",
       "SHEET.txt:1: CUSTOMER HEADER: NAME: \"" + std::string(kShownValueLength, 'N') +
           "...\": longer than 30 characters\n"},
      {"a table value with a quoted line end", "CHANNELS.csv",
       heading + "1,\"450\n\x1b[31m\",OFF,NONE,NONE,OFF,OFF,OFF,OFF,OFF,INTERNAL,OFF,OFF,OFF,ON,OFF\r\n",
       "CHANNELS.csv:2: RX FREQUENCY (MHz) \"450\\x0a\\x1b[31m\": not a frequency in MHz like 450.00625, nor OFF\n"},
      {"two CHIRP plans saved by Notepad, joined", "PLAN.csv", "\xEF\xBB\xBF" + plan + "\xEF\xBB\xBF" + plan,
       "PLAN.csv:14: Location \"\\u{FEFF}Location\": not a whole number\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so errors() holds that case's messages alone.
    ToolFixture f;
    const std::string rom = f.save("FLEET.ROM", dealer_program());
    const std::string input = f.path(c.file);
    // Binary mode keeps the line ends as written, and the temporary stream closes the file before
    // the command reads it.
    std::ofstream(input, std::ios::binary) << c.contents;
    const bool channel_table = std::string(c.file).ends_with(".csv");
    // The two commands take the ROM and the input in opposite order.
    EXPECT_EQ(channel_table ? run_channels_import(f.context, rom, input) : run_apply(f.context, input, rom, ""),
              TOOL_DIFFERENT_OR_REFUSED);
    EXPECT_EQ(f.errors(), f.folder + "/" + c.refusal + "kv570-tool: " + rom + " left unchanged\n");
  }
}

}  // namespace
}  // namespace kv570
