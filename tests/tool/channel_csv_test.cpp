/*
 * Checks that channel settings survive the trip from a program to a CSV table and back, and that a
 * table breaking a rule changes nothing. Most tests take the dealer's program, export it, alter
 * the text with a small helper, import it and compare fields, EEPROM image bytes or messages.
 * Tests that work on saved files run the import as the tool does and compare the file's bytes and
 * the printed output. Helpers imitate what spreadsheets, other encodings and other programs make
 * of the same data. The image comparisons need encode_image first, since an import is checked here
 * through the image that its fields encode to.
 */
#include "tool/channel_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/defaults.h"
#include "data/tone_tables.h"
#include "model/channel_rules.h"
#include "tool/chirp_csv.h"
#include "tool/loaded_channel_programs.h"
#include "tool/tool_fixture.h"
#include "tool/tool_program_files.h"

namespace kv570 {
namespace {

using testing::dealer_program;
using testing::ToolFixture;

// The program with its channel group as a new program has it, but for the
// channel tags, which no page shows and a table does not carry.
ProgramData without_channels(ProgramData data) {
  for (auto& channel : data.group.channels) {
    // The tag is carried over the reset because the table has no column to bring it back. A tag
    // lost here would show as a difference in the image comparisons, although the import did its
    // work.
    const auto tag = channel.channel_tag;
    make_channel_defaults(channel, data.initial.frequency_range);
    channel.channel_tag = tag;
  }
  // The channel count is held twice, in the group and in the program, and both are set alike. 16
  // is more than the dealer's twelve channels, so an import has to bring the count down as well as
  // fill the channels.
  data.group.channel_count = 16;
  data.channel_count = 16;
  // The priority and emergency channels are named by number in the group, beside the flags in the
  // channels themselves. Clearing them makes the import derive them from the PRIORITY and
  // EMERGENCY CHANNEL columns alone.
  data.group.priority_1_channel = kNoChannel;
  data.group.priority_2_channel = kNoChannel;
  data.group.emergency_channel_number = kNoChannel;
  return data;
}

// The table with one value replaced: `column` of the line of channel `channel`.
std::string with_value(const std::string& csv, int channel, std::size_t column, const std::string& value) {
  std::vector<std::string> lines;
  // Splits the text into lines without their CR LF. The text must end with CR LF, because the loop
  // finishes only when start reaches the size exactly past the last line end.
  for (std::size_t start = 0; start < csv.size();) {
    const auto end = csv.find("\r\n", start);
    lines.push_back(csv.substr(start, end - start));
    start = end + 2;
  }
  std::string& line = lines[static_cast<std::size_t>(channel)];
  std::vector<std::string> values;
  // Cuts at each comma and does not look at quotes. A row that already holds a quoted value with a
  // comma, such as "1,2", would count one column more from there on, so such a value has to be the
  // last change made to its row.
  for (std::size_t start = 0;;) {
    const auto comma = line.find(',', start);
    values.push_back(line.substr(start, comma - start));
    // The check comes after the push so that the last value, which no comma follows, is kept too,
    // even when it is empty.
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  values[column] = value;
  line.clear();
  // The comma is left out only while the line is still empty, so the first value of a row must not
  // be empty. Here it is the channel number.
  for (const auto& v : values) line += (line.empty() ? "" : ",") + v;
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// The round trip starts from a program whose channels are cleared, so a column that is exported
// but not imported, or the reverse, leaves a default behind and the images differ.
TEST(ChannelTable, ExportThenImportGivesTheSameImage) {
  const ProgramData original = dealer_program();
  const std::string csv = export_channels_csv(original);
  // The line ends on both sides of the pattern pin the whole row of channel 2, so an added,
  // missing or reordered column fails here and not only in the round trip.
  EXPECT_NE(
      csv.find(
          "\r\n2,450.01250,455.01250,CTCSS 100.0,DCS 023I,ON,ON,OFF,CORRECT,OFF,INTERNAL,OFF,TWO TONE,OFF,ON,OFF\r\n"),
      std::string::npos)
      << csv;

  ProgramData imported = without_channels(original);
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  ASSERT_TRUE(import_channels_csv(imported, csv, errors, notes));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(notes.empty());
  // The copy still holds the original's image, so the fields must be encoded again before the
  // comparison. Without this step the two images would be equal whatever the import did.
  encode_image(imported, imported.image);
  EXPECT_TRUE(imported.image == original.image);
}

// Each case writes one cell of channel 2 twice, once as a person may type it and once in the
// export's words, and wants equal programs. Letter case, blanks, added or missing zeros and the
// phase letter may differ: "dcs 754 r" reads as DCS 754I, and a code without a letter as N.
TEST(ChannelTable, TonesAndWordsAsTechniciansWriteThemReadAsTheExportsWords) {
  // Columns count from 0 with CHANNEL as column 0, as with_value counts them.
  constexpr std::size_t kRx = 1, kRxTone = 3, kTxTone = 4, kLockout = 8, kSelcall = 12;
  const struct {
    std::size_t column;
    const char* written;
    const char* exported;
  } cases[] = {
      {kRxTone, "ctcss 123", "CTCSS 123.0"},
      {kRxTone, " CTCSS  67.00", "CTCSS 67.0"},
      {kTxTone, "dcs 754 r", "DCS 754I"},
      {kTxTone, "DCS 025", "DCS 025N"},
      {kRxTone, "none", "NONE"},
      {kLockout, "incorrect", "INCORRECT"},
      {kRx, "450.025000", "450.02500"},
      {kSelcall, " off ", "OFF"},
  };
  const ProgramData original = dealer_program();
  const std::string csv = export_channels_csv(original);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    ProgramData written = original;
    ProgramData exported = original;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(import_channels_csv(written, with_value(csv, 2, c.column, c.written), errors, notes)) << errors[0].text();
    ASSERT_TRUE(import_channels_csv(exported, with_value(csv, 2, c.column, c.exported), errors, notes)) << errors[0].text();
    // The value must differ from what channel 2 held before. Otherwise an import that ignored the
    // cell in both tables would still pass the comparison below.
    EXPECT_FALSE(written == original);
    EXPECT_TRUE(written == exported);
  }
}

// TX 0 is OFF, as the channel page's TX prompt offers it.
TEST(ChannelTable, TxZeroSwitchesTheTransmitterOff) {
  constexpr std::size_t kTx = 2;
  const ProgramData original = dealer_program();
  ProgramData without_tx = original;
  // Index 1 is channel 2. The table is exported after the switch so that the row's other TX
  // columns agree with a transmitter that is off: a TX tone or TX timer left in the row would be
  // refused for want of a TX FREQUENCY.
  switch_transmit_off(without_tx, 1);
  const std::string csv = export_channels_csv(without_tx);
  ASSERT_NE(csv.find("\r\n2,450.01250,OFF,"), std::string::npos) << csv;
  // Both copies start from the program in which channel 2 still transmits, so it is the table's
  // "0" or OFF that switches it off.
  ProgramData zero = original;
  ProgramData off = original;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  ASSERT_TRUE(import_channels_csv(zero, with_value(csv, 2, kTx, "0"), errors, notes)) << errors[0].text();
  ASSERT_TRUE(import_channels_csv(off, csv, errors, notes)) << errors[0].text();
  EXPECT_FALSE(channel_transmits(zero.group.channels[1]));
  EXPECT_TRUE(zero == off);
}

// Each case spoils one row of a good table and expects one error, at that row and with the words
// given. The cases cover single values, values that depend on another column of the row, such as a
// tone without TX, and values that depend on another channel, such as a second PRI1.
TEST(ChannelTable, RowsAreCheckedAsTheChannelPageChecksThem) {
  enum : std::size_t {
    kRx = 1,
    kTx = 2,
    kRxTone = 3,
    kTxTone = 4,
    kTimer = 5,
    kInhibit = 6,
    kSquelch = 10,
    kBurst = 11,
    kSelcall = 12,
    kEmergency = 13,
    kPriority = 15
  };
  // A case may change several cells of one row. The error text is a part to be found in the
  // message, so a case can give only the words that matter to it.
  const struct {
    const char* name;
    int channel;
    std::vector<std::pair<std::size_t, const char*>> values;
    const char* error;
  } cases[] = {
      {"off the raster", 5, {{kRx, "450.00200"}}, "RX FREQUENCY (MHz) \"450.00200\": STEP ERROR"},
      {"below the band",
       6,
       {{kRx, "399.99375"}},
       "RX FREQUENCY (MHz) \"399.99375\": LIMIT ERROR (400.00 to 520.00 MHz)"},
      {"above the band", 6, {{kTx, "520.00625"}}, "TX FREQUENCY (MHz) \"520.00625\": LIMIT ERROR"},
      {"no common raster", 2, {{kTx, "455.00500"}}, "TX FREQUENCY (MHz) \"455.00500\": STEP ERROR"},
      {"not a frequency", 1, {{kRx, "450.0.1"}}, "not a frequency"},
      {"RX 0 is not OFF", 6, {{kRx, "0"}}, "RX FREQUENCY (MHz) \"0\": LIMIT ERROR"},
      {"tone not in the table", 7, {{kRxTone, "CTCSS 67.1"}}, "RX TONE \"CTCSS 67.1\": not a CTCSS tone of the radio's table in Hz, from 67.0 to 254.1, like 100.0 (nearest 67.0)"},
      {"not a kind of tone", 7, {{kRxTone, "TONE 67.0"}}, "RX TONE \"TONE 67.0\": not NONE, a CTCSS tone"},
      {"DCS code by index", 7, {{kRxTone, "DCS 1N"}}, "RX TONE \"DCS 1N\": not a DCS code of the radio's table as three octal digits, like 023, then N (normal) or I (inverted)"},
      {"DCS phase not N or I", 7, {{kRxTone, "DCS 023X"}}, "RX TONE \"DCS 023X\""},
      {"TX tone without TX", 12, {{kTxTone, "CTCSS 67.0"}}, "TX TONE \"CTCSS 67.0\": needs a TX FREQUENCY"},
      {"TX timer without TX", 12, {{kTimer, "ON"}}, "TX TIMER ENABLE \"ON\": needs a TX FREQUENCY"},
      // A rule's refusal in the table's words; which rules refuse what: the model's tests.
      {"inhibit without timer", 1, {{kInhibit, "ON"}}, "TX INHIBIT TIMER ENABLE \"ON\": TX TIMER NOT ENABLE"},
      {"unknown word", 1, {{kBurst, "YES"}}, "BURST TONE ENABLE \"YES\": not one of OFF, ON"},
      {"menu not defined", 1, {{kSelcall, "3"}}, "SELCALL MENU NUMBER \"3\": not OFF, TWO TONE or a selcall menu"},
      // The row's SELCALL MENU NUMBER is taken before its EMERGENCY CHANNEL is checked.
      {"second emergency channel",
       5,
       {{kSelcall, "1"}, {kEmergency, "ON"}},
       "EMERGENCY CHANNEL \"ON\": EMERGENCY CH IS SET"},
      {"second PRI1", 6, {{kPriority, "PRI1"}}, "PRIORITY \"PRI1\": PRI1 is channel 1 already"},
      {"TX without RX", 11, {{kRx, "OFF"}}, "TX FREQUENCY (MHz) \"455.12500\": needs an RX FREQUENCY"},
      {"unused channel with settings",
       12,
       {{kRx, "OFF"}, {kSquelch, "EXTERNAL"}},
       "RX FREQUENCY (MHz) \"OFF\": a channel without RX FREQUENCY takes no other settings"},
      {"numbering", 3, {{0, "4"}}, "CHANNEL \"4\": channels are numbered 1, 2, 3 ... in order; 3 expected"},
  };
  const ProgramData original = dealer_program();
  const std::string csv = export_channels_csv(original);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = original;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    std::string changed = csv;
    // Each call splits the text again and returns a new one, so the changes of a case add up in
    // changed while csv stays good for the next case.
    for (const auto& [column, value] : c.values) changed = with_value(changed, c.channel, column, value);
    EXPECT_FALSE(import_channels_csv(data, changed, errors, notes));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.channel + 1);
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
    // The rows before the bad one are good, so this also shows that their values are not left
    // behind in the program when a later row is refused.
    EXPECT_TRUE(data == original);
  }
}

// Rules that span rows: PRI2 is refused once no row has PRI1, and a side key follows the emergency
// channel. The first is an error and stops the import, the second is done and told as a note.
TEST(ChannelTable, PriorityTwoNeedsPriorityOneAndSideKeysFollow) {
  const ProgramData original = dealer_program();
  std::string csv = with_value(export_channels_csv(original), 1, 15, "OFF");
  ProgramData data = original;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  EXPECT_FALSE(import_channels_csv(data, csv, errors, notes));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 6);
  EXPECT_EQ(errors[0].text(), "PRIORITY \"PRI2\": SET PRIORITY 1 CH");

  // Without the emergency channel the EMERGENCY side key goes, as on the channel page.
  csv = with_value(export_channels_csv(original), 3, 13, "OFF");
  // data can be used again because the refused import left it as it was. The errors are cleared so
  // that they do not mix with those of the second import.
  errors.clear();
  ASSERT_TRUE(import_channels_csv(data, csv, errors, notes));
  EXPECT_EQ(data.group.emergency_channel_number, kNoChannel);
  // key_function counts from 0, so index 2 is the side key 3 of the note.
  EXPECT_EQ(data.side_keys.key_function[2], KEY_OFF);
  EXPECT_EQ(notes, std::vector<std::string>{"side key 3 switched OFF: no emergency channel"});
}

TEST(ChannelTable, RefusedImportLeavesTheFileByteForByte) {
  ToolFixture f;
  const ProgramData original = dealer_program();
  const std::string rom = f.save("FLEET.ROM", original);
  const std::string before = testing::file_contents(rom);
  std::string csv = export_channels_csv(original);
  csv = with_value(csv, 4, 1, "450.00200");   // off the raster
  csv = with_value(csv, 7, 2, "399.99375");   // out of band
  csv = with_value(csv, 9, 3, "CTCSS 67.1");  // no such tone
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the import reads it. Binary mode keeps CR LF as written on platforms that translate
  // line ends.
  std::ofstream(f.path("CHANNELS.csv"), std::ios::binary) << csv;

  EXPECT_EQ(run_channels_import(f.context, rom, f.path("CHANNELS.csv")), TOOL_DIFFERENT_OR_REFUSED);
  EXPECT_EQ(testing::file_contents(rom), before);
  const std::string errors = f.errors();
  for (const char* line :
       {"CHANNELS.csv:5: RX FREQUENCY", "CHANNELS.csv:8: TX FREQUENCY", "CHANNELS.csv:10: RX TONE"}) {
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
  }
  EXPECT_NE(errors.find(rom + " left unchanged"), std::string::npos);

  // A good table replaces the channels and keeps the rest of the file.
  std::ofstream(f.path("GOOD.csv"), std::ios::binary) << with_value(export_channels_csv(original), 1, 1, "450.02500");
  EXPECT_EQ(run_channels_import(f.context, rom, f.path("GOOD.csv")), TOOL_DONE);
  ProgramFile changed;
  std::string failure;
  // The file is read back from disk, so the checks below see what was saved and not what the
  // import held in memory.
  ASSERT_TRUE(read_program_file(rom, {2024, 5, 6}, changed, failure)) << failure;
  // 32004 is the stored form of the 450.02500 MHz written into the table, as the program does not
  // hold the frequency in MHz.
  EXPECT_EQ(changed.data.group.channels[0].rx_frequency, 32004u);
  EXPECT_TRUE(changed.data.file_info == original.file_info);
  EXPECT_TRUE(changed.data.selcall_menus == original.selcall_menus);
}

// A spreadsheet may save thousands of rows of empty cells below the table:
// they are read and do not count toward the size a table may have; cells
// with content beyond it do.
TEST(ChannelTable, EmptyRowsBelowTheTableDoNotCountTowardItsSize) {
  const std::string empty_rows = [] {
    std::string rows;
    // A row is 15 commas, which make 16 empty cells, and a CR LF: 17 bytes, and 5000 of them
    // exceed the limit of 65536 bytes by themselves.
    for (int i = 0; i < 5000; ++i) rows += ",,,,,,,,,,,,,,,\r\n";  // 85,000 bytes
    return rows;
  }();
  struct Case {
    const char* what;
    std::string below_the_table;
    ToolExit status;
  };
  // The 70000 blanks of the second case exceed the limit within one row, so cells of blanks and
  // TABs must count as empty too. In the third case the "x" comes last, so the empty rows before
  // it lie inside the table and count.
  const Case cases[] = {
      {"5,000 empty rows", empty_rows, TOOL_DONE},
      {"blanks in the empty rows", std::string(70000, ' ') + ",\t,\n" + empty_rows, TOOL_DONE},
      {"a cell with content after them", empty_rows + "x\r\n", TOOL_DIFFERENT_OR_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToolFixture f;
    const ProgramData original = dealer_program();
    const std::string rom = f.save("FLEET.ROM", original);
    // The changed RX frequency gives the import something to write, so TOOL_DONE here does not
    // come from a table that matches the file already.
    const std::string table = with_value(export_channels_csv(original), 1, 1, "450.02500") + c.below_the_table;
    std::ofstream(f.path("CHANNELS.csv"), std::ios::binary) << table;
    EXPECT_EQ(run_channels_import(f.context, rom, f.path("CHANNELS.csv")), c.status);
    if (c.status == TOOL_DONE) {
      EXPECT_EQ(f.errors(), "");
    } else {
      // The table ends with the cell's "x".
      EXPECT_NE(f.errors().find("CHANNELS.csv: a table of " + std::to_string(table.size() - 2) +
                                " bytes, longer than the 65536 (64 KiB) a channel table may have; rows of empty "
                                "cells below it do not count"),
                std::string::npos)
          << f.errors();
    }
  }
}

// The table as a spreadsheet writes it back: byte-order mark, line ends of
// either kind, quoted and padded values, numbers without trailing zeros and
// rows of empty cells below the table.
std::string as_spreadsheet_saves_it(const std::string& csv, const char* line_end) {
  // The three bytes are the UTF-8 byte-order mark. The import has to pass over them, or the first
  // heading would not be recognized.
  std::string out = "\xEF\xBB\xBF";
  std::size_t start = 0;
  for (int row = 0; start < csv.size(); ++row) {
    const auto end = csv.find("\r\n", start);
    std::string line = csv.substr(start, end - start);
    start = end + 2;
    std::string written;
    std::size_t from = 0;
    for (int column = 0;; ++column) {
      const auto comma = line.find(',', from);
      std::string value = line.substr(from, comma - from);
      // A point without a blank picks out the frequencies and spares tones like "CTCSS 100.0".
      // 450.01250 becomes 450.0125; a value like 446.00000 loses its zeros down to "446." and then
      // the point as well. The zeros stop at the point, so whole megahertz keep their digits.
      if (value.find('.') != std::string::npos && value.find(' ') == std::string::npos) {
        while (value.back() == '0') value.pop_back();
        if (value.back() == '.') value.pop_back();
      }
      // Columns 3 and 4 are the two tones. Their headings are quoted and padded as well, since the
      // heading line runs through the same loop.
      if (column == 3 || column == 4) value = " \"" + value + "\" ";
      written += (column == 0 ? "" : ",") + value;
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    out += written + line_end;
  }
  return out + ",,,,,,,,,,,,,,," + line_end + ",,,,,,,,,,,,,,," + line_end;
}

// Programs that hold something the table cannot show, or cannot show properly, are exported and
// imported back. The image must stay the same, so an import has to keep such fields where the row
// says nothing new about them, and it must not tidy them up or write a note.
TEST(ChannelTable, ATableBackUnchangedLeavesTheImageByteForByte) {
  ProgramData original = dealer_program();
  // Hidden fields the table does not show: a tone lockout type without tone
  // lockout, and scan memory flags in a program without scan.
  original.group.channels[6].tone_lockout_type = 1;
  // Copied after the hidden lockout type was set, so this program and the ones below carry that
  // field too.
  ProgramData no_scan = original;
  no_scan.scan.scan_type = SCAN_DISABLE;
  no_scan.side_keys.key_function[1] = KEY_OFF;
  // A priority channel is held as a number in the group and as a flag in the channel. Both sides
  // are cleared together, so that the scan memory flags are the one thing left over from scanning.
  no_scan.group.priority_1_channel = kNoChannel;
  no_scan.group.priority_2_channel = kNoChannel;
  no_scan.group.channels[0].priority_1 = 0;
  no_scan.group.channels[4].priority_2 = 0;
  // Tone codes beyond the tables, as a damaged file can hold them.
  ProgramData foreign_tones = original;
  ChannelData& odd = foreign_tones.group.channels[2];
  odd.rx_tone_type = kToneDcs;
  // A code above the entry count has no tone in the table, so the export has no regular word for
  // it, and the import still has to arrive at the same code.
  odd.rx_tone_code = static_cast<std::uint8_t>(tone_entry_count(kToneDcs) + 20);
  odd.rx_dcs_phase = 1;
  odd.tx_tone_type = kToneCtcss;
  odd.tx_tone_code = static_cast<std::uint8_t>(tone_entry_count(kToneCtcss) + 1);
  // Side keys EMERGENCY and SCAN without their basis, as a file can hold them.
  ProgramData keys_without_basis = original;
  keys_without_basis.group.emergency_channel_number = kNoChannel;
  for (ChannelData& channel : keys_without_basis.group.channels) {
    channel.emergency_channel = 0;
    channel.memory_channel = 0;
  }
  // One channel stays in scan memory while the side keys are left as they were. An import that
  // checked the keys again without a change to the channels would switch them off.
  keys_without_basis.group.channels[0].memory_channel = 1;
  // A priority mark out of range, and a group without channels.
  ProgramData stray_priority = original;
  stray_priority.group.priority_2_channel = 193;
  ProgramData no_channels = original;
  no_channels.group.channel_count = 0;
  no_channels.channel_count = 0;
  // Each program was copied with the image of another state. Encoding brings the image in line
  // with the changed fields, and this image is what the import's result is compared with at the
  // end.
  for (ProgramData* data : {&original, &no_scan, &foreign_tones, &keys_without_basis, &stray_priority, &no_channels}) {
    encode_image(*data, data->image);
  }
  // Decoding again gives these two programs the fields that a read of their image would give. The
  // export and the import then start from what a file can really hold.
  decode_image(keys_without_basis.image, keys_without_basis);
  decode_image(foreign_tones.image, foreign_tones);
  const std::string csv = export_channels_csv(original);
  // The program is held by reference, so the programs above must stay as they are while the cases
  // run. The loop works on a copy of each.
  const struct {
    const char* name;
    const ProgramData& program;
    std::string table;
  } cases[] = {
      {"the export itself", original, csv},
      {"saved with CR LF", original, as_spreadsheet_saves_it(csv, "\r\n")},
      {"saved with LF", original, as_spreadsheet_saves_it(csv, "\n")},
      {"scan memory kept beside scan DISABLE", no_scan, export_channels_csv(no_scan)},
      {"tone codes beyond the tables", foreign_tones, export_channels_csv(foreign_tones)},
      {"side keys without their basis", keys_without_basis, export_channels_csv(keys_without_basis)},
      {"a priority mark out of range", stray_priority, export_channels_csv(stray_priority)},
      {"a group without channels", no_channels, export_channels_csv(no_channels)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = c.program;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    EXPECT_TRUE(import_channels_csv(data, c.table, errors, notes)) << (errors.empty() ? "" : errors[0].text());
    EXPECT_TRUE(notes.empty());
    encode_image(data, data.image);
    EXPECT_TRUE(data.image == c.program.image);
  }
}

// The same rule for a saved file: when the table brings no change, the file is not written again.
// A new save would show here through its date or through the name's bytes.
TEST(ChannelTable, ImportingAnUnchangedTableLeavesTheFileAsItIs) {
  const ProgramData original = dealer_program();
  const std::string csv = export_channels_csv(original);
  const struct {
    const char* name;
    std::string table;
  } cases[] = {
      {"the export itself", csv},
      {"as a spreadsheet saves it", as_spreadsheet_saves_it(csv, "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    // Saved on another day, with a NUL in the name as another program may leave it.
    const std::string rom = f.save("FLEET.ROM", original, {2019, 3, 1});
    // The text can hold a NUL in its middle, since std::string writes out by its length. The
    // changed contents are the reference for the comparison after the import.
    std::string contents = testing::file_contents(rom);
    contents[kRomTextLength + 2 + 4] = '\0';
    std::ofstream(rom, std::ios::binary) << contents;
    std::ofstream(f.path("CHANNELS.csv"), std::ios::binary) << c.table;
    EXPECT_EQ(run_channels_import(f.context, rom, f.path("CHANNELS.csv")), TOOL_DONE);
    EXPECT_EQ(testing::file_contents(rom), contents);
    EXPECT_EQ(f.output(), rom + ": nothing to change\n");
  }
}

// Takes programs with many kinds of channel settings through both separators. The fields are
// compared directly here, without an encoding that could hide a difference the image does not
// keep.
TEST(ChannelTable, ExportsOfLoadedChannelsImportBackAsNothingToChange) {
  for (const testing::LoadedProgram& loaded : testing::loaded_channel_programs()) {
    for (const char separator : {',', ';'}) {
      SCOPED_TRACE(loaded.what + " separated by " + separator);
      ProgramData data = loaded.data;
      std::vector<CsvError> errors;
      std::vector<std::string> notes;
      EXPECT_TRUE(import_channels_csv(data, export_channels_csv(loaded.data, separator), errors, notes))
          << (errors.empty() ? "" : errors[0].text());
      EXPECT_TRUE(data == loaded.data);
      EXPECT_TRUE(notes.empty());
    }
  }
}

// The dealer's image where every byte that decoding and encoding would not
// give back holds 0xFF or a flipped bit instead, as images of radios and
// other programs may: the same channels, but an encoding rewrites those bytes.
ProgramData with_unusual_bytes(const ProgramData& program) {
  // The export of the unchanged program is the measure: a byte may change only as long as this
  // text stays the same.
  const std::string channels = export_channels_csv(program);
  EepromImage image = program.image;
  for (std::size_t address = 0; address < kImageSize; ++address) {
    // 0xFF is tried first, then the byte with one bit flipped: 0x20 is tried as 0xFF and then as
    // 0x30. The first value that passes is kept, and an address where neither passes keeps its
    // byte.
    for (const std::uint8_t unusual : {std::uint8_t{0xFF}, static_cast<std::uint8_t>(image[address] ^ 0x10)}) {
      EepromImage tried = image;
      tried[address] = unusual;
      // A new program for each try, so no field of an earlier decoding can remain and influence
      // the encoding.
      ProgramData decoded = testing::new_program();
      decode_image(tried, decoded);
      // The encoding starts from the tried image, so a byte that encode_image leaves alone comes
      // back as tried and is not chosen. Only bytes that it really rewrites are wanted.
      EepromImage encoded = tried;
      encode_image(decoded, encoded);
      if (encoded[address] != unusual && export_channels_csv(decoded) == channels) {
        // Accepted bytes stay in for the later addresses, so the last image has been checked with
        // all of its changes together and not just one by one.
        image = tried;
        break;
      }
    }
  }
  ProgramData unusual = testing::new_program();
  decode_image(image, unusual);
  // The raw bytes are set as the program's image, since it is these and not their encoding that
  // have to reach the file.
  unusual.image = image;
  unusual.file_info = program.file_info;
  return unusual;
}

// Imports tables that match the file's channels into a file whose other bytes an encoding would
// change. If the import encoded and saved without first finding a difference, those bytes would be
// lost. CHIRP plans go through the same command and must behave alike.
TEST(ChannelTable, AnUnchangedImportLeavesAFileOfUnusualBytesAsItIs) {
  const ProgramData unusual = with_unusual_bytes(dealer_program());
  EepromImage encoded = unusual.image;
  ProgramData copy = unusual;
  encode_image(copy, encoded);
  std::size_t rewritten = 0;
  for (std::size_t address = 0; address < kImageSize; ++address) rewritten += encoded[address] != unusual.image[address];
  // Guards the test itself: with hardly any byte that an encoding would rewrite, the comparison of
  // the files below would prove little.
  ASSERT_GT(rewritten, 20u) << "an encoding would rewrite these bytes";

  const struct {
    const char* name;
    std::string table;
  } cases[] = {
      {"the channel table", export_channels_csv(unusual)},
      {"the channel table with semicolons", export_channels_csv(unusual, ';')},
      {"the CHIRP plan", export_chirp_csv(unusual)},
      {"the CHIRP plan with TABs", export_chirp_csv(unusual, '\t')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    const std::string rom = f.save("RADIO.ROM", unusual, {2019, 3, 1});
    const std::string before = testing::file_contents(rom);
    std::ofstream(f.path("CHANNELS.csv"), std::ios::binary) << c.table;
    EXPECT_EQ(run_channels_import(f.context, rom, f.path("CHANNELS.csv")), TOOL_DONE) << f.errors();
    EXPECT_EQ(testing::file_contents(rom), before);
    const std::string output = f.output();
    // Takes the last line of the output, as other lines may stand before it. The search starts
    // before the final line end; when there is only one line, rfind gives npos, and adding 1 wraps
    // to 0, the start of the text.
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), rom + ": nothing to change\n") << output;
  }
}

// A table may leave out columns. The expected channel is built with the same steps as on the
// channel page, and the import has to reach the same fields from one row that gives little more
// than an RX frequency.
TEST(ChannelTable, AColumnLeftOutTakesWhatThePageGivesANewChannel) {
  ProgramData unused_with_tx = dealer_program();
  unused_with_tx.group.channels[0].rx_frequency = kFrequencyNotSet;
  unused_with_tx.group.channels[0].memory_channel = 0;
  unused_with_tx = testing::through_the_image(unused_with_tx);
  // Checks that the TX frequency is still there after the way through the image. Without it this
  // case would be the same as that of a plain unused channel.
  ASSERT_TRUE(channel_transmits(unused_with_tx.group.channels[0]));
  ProgramData not_scanning = dealer_program();
  not_scanning.scan.scan_type = SCAN_DISABLE;
  ProgramData scanning = testing::new_program();
  scanning.scan.scan_type = SCAN_MEMORY;
  const struct {
    const char* name;
    ProgramData program;
    const char* table;
  } cases[] = {
      {"an unused channel", scanning, "RX FREQUENCY (MHz)\r\n446.00625\r\n"},
      {"a used channel starts as DELETE leaves it", dealer_program(), "RX FREQUENCY (MHz)\r\n446.00625\r\n"},
      {"an unused channel keeps the TX it holds", unused_with_tx, "RX FREQUENCY (MHz)\r\n446.00625\r\n"},
      {"scan memory only where the image keeps it", not_scanning, "RX FREQUENCY (MHz)\r\n446.00625\r\n"},
      {"a tone given, the rest left out", scanning, "RX TONE,RX FREQUENCY (MHz)\r\nCTCSS 100,446.00625\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What the channel page makes of channel 1: DELETE where it is used (the
    // tag stays with the number in a table), the RX entered, the tone chosen.
    ProgramData expected = c.program;
    if (channel_receives(expected.group.channels[0])) {
      const auto tag = expected.group.channels[0].channel_tag;
      delete_channel(expected, 0);
      expected.group.channels[0].channel_tag = tag;
    }
    // The frequency is given in units of 10 Hz: 446.00625 MHz is 44600625.
    apply_rx_frequency(expected, 0, 44600625);
    if (std::string_view(c.table).starts_with("RX TONE")) {
      // Type 1 with code 13 is the CTCSS 100 of the table. The type goes first because a code has
      // a meaning only within the tone table of its type.
      apply_channel_setting(expected, 0, ChannelSetting::kRxToneType, 1);
      apply_channel_setting(expected, 0, ChannelSetting::kRxToneCode, 13);
    }
    // The image keeps no scan memory while scanning is disabled.
    if (expected.scan.scan_type == SCAN_DISABLE) expected.group.channels[0].memory_channel = 0;

    ProgramData data = c.program;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(import_channels_csv(data, c.table, errors, notes)) << errors[0].text();
    // The table has no CHANNEL column, so its one row is channel 1, and the program shrinks to the
    // rows given.
    EXPECT_EQ(data.group.channel_count, 1);
    EXPECT_TRUE(data.group.channels[0] == expected.group.channels[0]) << export_channels_csv(data);
  }
}

// An import goes on after a bad row and collects the errors in the order of the lines, so a person
// can mend a table in one go.
TEST(ChannelTable, EveryRefusedRowIsToldInOneRun) {
  const ProgramData original = dealer_program();
  std::string csv = export_channels_csv(original);
  csv = with_value(csv, 2, 12, "\"1,2\"");  // one quoted value with a comma in it
  csv = with_value(csv, 4, 1, "450.00200");
  for (int number = 13; number <= 17; ++number) {
    csv += std::to_string(number) + ",450.10000,OFF,NONE,NONE,OFF,OFF,OFF,OFF,OFF,INTERNAL,OFF,OFF,OFF,OFF,OFF\r\n";
  }
  ProgramData data = original;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  EXPECT_FALSE(import_channels_csv(data, csv, errors, notes));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_NE(errors[0].text().find("SELCALL MENU NUMBER \"1,2\": not OFF"), std::string::npos) << errors[0].text();
  EXPECT_EQ(errors[1].line, 5);
  EXPECT_NE(errors[1].text().find("STEP ERROR"), std::string::npos) << errors[1].text();
  EXPECT_EQ(errors[2].line, 18);
  EXPECT_EQ(errors[2].text(), "channel 17: a program holds at most 16 channels");
  EXPECT_TRUE(data == original);
}

// Settings that the image drops while scanning is disabled are refused and not taken silently,
// because the table would otherwise promise something that the saved file does not hold.
TEST(ChannelTable, WhatTheImageWouldNotKeepIsRefused) {
  ProgramData original = dealer_program();
  original.scan.scan_type = SCAN_DISABLE;
  original.side_keys.key_function[1] = KEY_OFF;
  // Encoding and decoding once removes the scan settings that the image does not keep. The export
  // below then has none of them, and the value put in by each case is the only one to refuse.
  encode_image(original, original.image);
  decode_image(original.image, original);
  ASSERT_EQ(original.scan.scan_type, SCAN_DISABLE);
  const std::string csv = export_channels_csv(original);
  const struct {
    const char* name;
    std::size_t column;
    const char* value;
    const char* error;
  } cases[] = {
      {"scan memory", 14, "ON", "SCAN MEMORY \"ON\": not kept while SCAN TYPE is DISABLE"},
      {"priority", 15, "PRI1", "PRIORITY \"PRI1\": not kept while SCAN TYPE is DISABLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = original;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    EXPECT_FALSE(import_channels_csv(data, with_value(csv, 1, c.column, c.value), errors, notes));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), c.error);
  }
  // A channel added by the table starts out of scan memory.
  std::string added = csv + "13,450.10000,OFF,NONE,NONE,OFF,OFF,OFF,OFF,OFF,INTERNAL,OFF,OFF,OFF,ON,OFF\r\n";
  ProgramData data = original;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  EXPECT_FALSE(import_channels_csv(data, added, errors, notes));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 14);
}

// Covers the form of a table: the order and spelling of headings, the number of values in a row
// and the numbering of channels. With sparse set, numbers may leave gaps but must rise and end at
// 16; without it they must run 1, 2, 3.
TEST(ChannelTable, ColumnsAreFoundByHeadingAndMissingOnesTakeTheNewChannelDefaults) {
  const struct {
    const char* name;
    const char* table;
    bool sparse;
    const char* error;  // empty where accepted
  } cases[] = {
      {"reordered, six decimals, R phase", "rx tone,RX FREQUENCY (MHz),CHANNEL\r\nDCS 047R,446.006250,1\r\n", false, ""},
      {"six decimals whose last is not 0", "RX FREQUENCY (MHz)\r\n446.006251\r\n", false,
       "2: RX FREQUENCY (MHz) \"446.006251\": not a frequency"},
      {"an unknown heading", "CHANNEL,RX FREQUENCY (MHz),RX TONES\r\n1,446.00625,NONE\r\n", false,
       "1: heading \"RX TONES\" is not a column of a channel table (did you mean RX TONE"},
      {"a heading twice", "RX FREQUENCY (MHz),RX FREQUENCY (MHz)\r\n446.00625,446.00625\r\n", false,
       "1: heading \"RX FREQUENCY (MHz)\" is not a column"},
      {"no RX FREQUENCY", "CHANNEL,RX TONE\r\n1,NONE\r\n", false, "1: not a channel table"},
      {"a row short of values", "CHANNEL,RX FREQUENCY (MHz)\r\n1\r\n2,446.0\r\n", false, "2: expected 2 values, found 1"},
      {"numbers skip", "CHANNEL,RX FREQUENCY (MHz)\r\n1,446.00625\r\n3,446.1\r\n", false,
       "3: CHANNEL \"3\": channels are numbered 1, 2, 3 ... in order; 2 expected"},
      {"sparse numbers going back", "CHANNEL,RX FREQUENCY (MHz)\r\n3,446.00625\r\n2,446.1\r\n", true,
       "3: CHANNEL \"2\": channels are numbered from 1 to 16 in increasing order"},
      {"sparse beyond 16", "CHANNEL,RX FREQUENCY (MHz)\r\n17,446.00625\r\n", true, "2: CHANNEL \"17\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = dealer_program();
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    const bool accepted = import_channels_csv(data, c.table, errors, notes, c.sparse);
    // Joins the errors as "line: text", so a case can pin the line number together with the start
    // of the message.
    std::string told;
    for (const CsvError& e : errors) told += std::to_string(e.line) + ": " + e.text() + "\n";
    if (*c.error != '\0') {
      EXPECT_FALSE(accepted);
      EXPECT_NE(told.find(c.error), std::string::npos) << told;
      EXPECT_TRUE(data == dealer_program());
      continue;
    }
    ASSERT_TRUE(accepted) << told;
    // The one channel as a new channel given RX on the page: receive only, no TX tone, switches off.
    const std::string csv = export_channels_csv(data);
    // Compares all that follows the heading, so the equality also shows that a single channel is
    // left of the dealer's twelve. The phase written as R is exported as I, and scan memory is ON
    // although the table did not mention it.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "1,446.00625,OFF,DCS 047I,NONE,OFF,OFF,OFF,OFF,OFF,INTERNAL,OFF,OFF,OFF,ON,OFF\r\n");
  }
}

// In a sparse table a number that is left out means a deleted channel, and the highest number
// gives the new count. Channels 1, 3 and 5 keep their numbers and do not move together.
TEST(ChannelTable, SparseNumbersDeleteTheChannelsBetween) {
  const ProgramData original = dealer_program();
  std::string table = export_channels_csv(original);
  // Keep channels 1, 3 and 5 of the dealer's twelve.
  std::string kept = table.substr(0, table.find("\r\n") + 2);
  for (const int channel : {1, 3, 5}) {
    std::size_t at = 0;
    // Steps over one line end for the heading and one for each row before the channel: for channel
    // 3 that is three line ends, which leads to the start of its row.
    for (int line = 0; line < channel; ++line) at = table.find("\r\n", at) + 2;
    kept += table.substr(at, table.find("\r\n", at) + 2 - at);
  }
  ProgramData data = original;
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  ASSERT_TRUE(import_channels_csv(data, kept, errors, notes, true)) << (errors.empty() ? "" : errors[0].text());
  ProgramData deleted = original;
  for (std::size_t i = 5; i < 12; ++i) deleted.group.channels[i] = original.group.channels[i];
  // As DELETE leaves them, but for the tag each channel number keeps in a table.
  for (const std::size_t i : {1u, 3u}) {
    delete_channel(deleted, i);
    deleted.group.channels[i].channel_tag = original.group.channels[i].channel_tag;
  }
  deleted.group.channel_count = 5;
  deleted.channel_count = 5;
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(data.group.channels[i] == deleted.group.channels[i]);
  }
  EXPECT_EQ(data.group.channel_count, 5);
}

// Text as "Unicode" (UTF-16 LE with its mark) saves it.
std::string utf16le(std::string_view text) {
  // The mark comes first, then each character as its byte and a zero byte. This is right for ASCII
  // text, which is what the tables passed here hold.
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The same channels in the forms that different spreadsheets and language settings save must give
// the same image. The import has to find encoding, separator and decimal sign from the text
// itself, as the call passes none of them.
TEST(ChannelTable, SpreadsheetsOfEveryLocaleAndEncodingReadAsTheSameTable) {
  const ProgramData original = dealer_program();
  const std::string semicolons = export_channels_csv(original, ';');
  EXPECT_NE(semicolons.find("\r\n2;450,01250;455,01250;CTCSS 100,0;DCS 023I;ON;"), std::string::npos) << semicolons;
  std::string points_and_semicolons = semicolons;
  // With semicolons as separators the commas are decimal signs, so replacing them leaves the
  // columns as they are.
  std::replace(points_and_semicolons.begin(), points_and_semicolons.end(), ',', '.');
  const struct {
    const char* name;
    std::string table;
  } cases[] = {
      {"semicolons and decimal commas", semicolons},
      {"semicolons and decimal points", points_and_semicolons},
      {"Excel's Unicode text: UTF-16 LE, TABs", utf16le(export_channels_csv(original, '\t'))},
      {"UTF-16 BE", [&] {
         std::string le = utf16le(export_channels_csv(original));
         // Swapping the two bytes of each pair turns little-endian into big-endian. The mark is a
         // pair as well and becomes FE FF, by which the reader can tell the order.
         for (std::size_t i = 0; i + 1 < le.size(); i += 2) std::swap(le[i], le[i + 1]);
         return le;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from cleared channels means that a table which is accepted but read only in part
    // does not pass the comparison of the images.
    ProgramData imported = without_channels(original);
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(import_channels_csv(imported, c.table, errors, notes)) << errors[0].text();
    encode_image(imported, imported.image);
    EXPECT_TRUE(imported.image == original.image);
  }
}

// The first error has to say what the import took the text for, with its separator and encoding,
// so that a person can see which setting of the spreadsheet to change.
TEST(ChannelTable, ATableThatFitsNoFormSaysWhatWasFound) {
  const std::string semicolons = export_channels_csv(dealer_program(), ';');
  const struct {
    const char* name;
    std::string table;
    const char* error;
  } cases[] = {
      {"other headings", "CH;RX;TX\r\n1;450,1;OFF\r\n",
       "not a channel table: the first line is separated by semicolons but must be the headings CHANNEL, "},
      {"UTF-16 of another table", utf16le("A\tB\r\n"),
       "not a channel table: the UTF-16 LE text whose first line is separated by TABs but must be"},
      {"UTF-16 without its mark", utf16le(semicolons).substr(2), "UTF-16 text without a byte-order mark"},
      {"a comma inside a number between commas", [&] {
         // The quotes keep the number in one cell, so the row has its right count of values and
         // the refusal falls on the number: between commas a decimal comma is not accepted.
         std::string table = export_channels_csv(dealer_program());
         const std::string from = ",450.01250,";
         table.replace(table.find(from), from.size(), ",\"450,01250\",");
         return table;
       }(),
       "RX FREQUENCY (MHz) \"450,01250\": not a frequency in MHz like 450.00625, nor OFF"},
      {"a decimal comma's example", [&] {
         // The decimal comma becomes a semicolon, which cuts one value into two: 17 values instead
         // of 16. The row is refused by its count before its values could be read in the wrong
         // columns.
         std::string table = semicolons;
         const std::string from = ";450,01250;";
         table.replace(table.find(from), from.size(), ";450;01250;");
         return table;
       }(),
       "expected 16 values, found 17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = dealer_program();
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    EXPECT_FALSE(import_channels_csv(data, c.table, errors, notes));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
  }
}

}  // namespace
}  // namespace kv570
