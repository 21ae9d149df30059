/*
 * Checks the listing of a program as titled sections of settings, its JSON form, and the
 * comparison of two programs. Most tests take the dealer program, change a field or an image byte,
 * and compare the result with literal text. Tests of the commands save the programs as files in a
 * ToolFixture and look at the exit status, the output and the errors. A field changed in the
 * record reaches such a file only after encode_image, while a byte changed in the image must come
 * after that call to be sure to last.
 */
#include "tool/program_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "data/tag_pool.h"
#include "model/selcall_rules.h"
#include "tool/program_json.h"
#include "tool/settings_sheet.h"
#include "tool/tool_fixture.h"
#include "tool/tool_program_files.h"
#include "views/group_information.h"

namespace kv570 {
namespace {

using testing::dealer_program;
using testing::ToolFixture;

// The one date stamp shared by the tests. Callers keep the result in a local variable, because the
// sheet and JSON functions take its address and a null pointer stands for no date.
RomText date_line() { return rom_date_line({2024, 5, 6}); }

// Returns a pointer into the caller's sheet, valid only while that vector lives unchanged, or null
// when no title matches. The first match wins.
const SheetSection* find_section(const std::vector<SheetSection>& sheet, const std::string& title) {
  const auto it = std::find_if(sheet.begin(), sheet.end(), [&](const SheetSection& s) { return s.title == title; });
  return it == sheet.end() ? nullptr : &*it;
}

// A missing section or setting comes back as a text in parentheses, so a comparison fails with the
// reason in its message instead of following a null pointer.
std::string value_of(const std::vector<SheetSection>& sheet, const std::string& title, const std::string& label) {
  const SheetSection* section = find_section(sheet, title);
  if (section == nullptr) return "(no section)";
  for (const SheetSetting& s : section->settings) {
    if (s.label == label) return s.value;
  }
  return "(no setting)";
}

TEST(ProgramSheet, ShowsEachPartAsItsScreenDoes) {
  const ProgramData data = dealer_program();
  const RomText date = date_line();
  const auto sheet = program_sheet(data, &date);

  std::vector<std::string> titles;
  for (const auto& s : sheet) titles.push_back(s.title);
  std::vector<std::string> expected = {"CUSTOMER HEADER",
                                       "INITIAL SETUP",
                                       "COMMON DATA (1/7)",
                                       "DTMF DATA (2/7)",
                                       "SELCALL MENU 1 (3/7)",
                                       "SELCALL MENU 2 (3/7)",
                                       "TWO TONE AND BURST TONE (4/7)"};
  // Channel numbers have two digits, so 9 gives "CHANNEL 09" and 10 gives "CHANNEL 10". The vector
  // is compared whole, which fixes the order of the sections as well as their titles.
  for (int c = 1; c <= 12; ++c) expected.push_back((c < 10 ? "CHANNEL 0" : "CHANNEL ") + std::to_string(c) + " (5/7)");
  for (const char* t :
       {"GROUP INFORMATION", "SCAN FEATURE (6/7)", "SIDE KEY SELECT (7/7)", "RECORD FIELDS NOT ON THE SCREENS"}) {
    expected.emplace_back(t);
  }
  EXPECT_EQ(titles, expected);

  // Channel and menu numbers in titles count from 1, those in record field names from 0:
  // "group.channels.3.channel_tag" belongs to channel 4. The last row reads menu index 7 although
  // only two menus are defined, so the record fields cover unused menus too.
  const struct {
    const char* section;
    const char* label;
    const char* value;
  } cases[] = {
      {"CUSTOMER HEADER", "NAME", "Hill Radio Service Ltd."},
      {"INITIAL SETUP", "SERIAL NUMBER", "123456"},
      {"COMMON DATA (1/7)", "BUSY LED", "CONTINUOUS"},
      {"COMMON DATA (1/7)", "GROUP CALL ALERT", "LED+PIP"},
      {"SELCALL MENU 1 (3/7)", "SELCALL NUMBER(1-7,D)", "1"},
      {"SELCALL MENU 1 (3/7)", "EMERGENCY CODE", "S 999"},
      {"SELCALL MENU 2 (3/7)", "SELCALL NUMBER(1-7,D)", "2"},
      {"SELCALL MENU 2 (3/7)", "TX ID NUMBER", "D 1234567890AEF0A1"},
      {"SELCALL MENU 2 (3/7)", "TONE LENGTH(msec)", "100"},
      {"TWO TONE AND BURST TONE (4/7)", "TWO TONE ENABLE", "ENABLE"},
      {"TWO TONE AND BURST TONE (4/7)", "A TONE FREQUENCY(Hz)", "282.2"},
      {"TWO TONE AND BURST TONE (4/7)", "FREQUENCY(Hz)", "600.0"},
      {"CHANNEL 02 (5/7)", "CHANNEL NUMBER(01-16)", "02"},
      {"CHANNEL 02 (5/7)", "RX CTCSS TONE (Hz)", "100.0"},
      {"CHANNEL 02 (5/7)", "TX DCS PHASE", "INVERT"},
      {"CHANNEL 02 (5/7)", "TONE LOCKOUT", "CORRECT"},
      {"CHANNEL 02 (5/7)", "SELCALL MENU NUMBER", "TWO TONE"},
      {"CHANNEL 03 (5/7)", "TX FREQUENCY (MHz)", "455.00500"},
      {"CHANNEL 03 (5/7)", "EMERGENCY CHANNEL", "ON"},
      {"SCAN FEATURE (6/7)", "5 CHANNEL", "ON PRI2"},
      {"SIDE KEY SELECT (7/7)", "PRESS AND HOLD (1)", "MONITOR"},
      {"SIDE KEY SELECT (7/7)", "MOMENTARY (3)", "EMERGENCY"},
      {"RECORD FIELDS NOT ON THE SCREENS", "group.channels.3.channel_tag", "\"TAXI 4\""},
      {"RECORD FIELDS NOT ON THE SCREENS", "selcall_menus.7.tx_id_number", "\"00000000\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.label);
    EXPECT_EQ(value_of(sheet, c.section, c.label), c.value);
  }

  // The channel table is GROUP INFORMATION's, row by row.
  const SheetSection* table = find_section(sheet, "GROUP INFORMATION");
  ASSERT_NE(table, nullptr);
  // Two lines stand above the twelve channel rows, hence 14 here and the + 2 below. The size is
  // asserted first because the loop indexes the lines directly.
  ASSERT_EQ(table->lines.size(), 14u);
  ProgramData copy = data;
  for (int c = 0; c < 12; ++c) {
    std::string row =
        " " + group_information_row(copy.group.channels[static_cast<std::size_t>(c)], c, copy.initial.frequency_range);
    // The sheet keeps no trailing blanks, so they are cut from the expected row too. For a row of
    // blanks only, find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(table->lines[static_cast<std::size_t>(c) + 2], row);
  }

  const std::string text = sheet_text(sheet);
  EXPECT_NE(text.find("== SELCALL MENU 2 (3/7) ==\n< SELCALL DATA >"), std::string::npos);
  // Two settings share a line, with labels and values padded into columns, so this literal also
  // fixes the widths.
  EXPECT_NE(text.find("  TX ID NUMBER         : D 1234567890AEF0A1  LEAD IN DELAY(msec)     : 500\n"),
            std::string::npos);
  EXPECT_EQ(text.find("CHANNEL 02"), std::string::npos);  // single channels are compared, not shown
}

TEST(ProgramSheet, JsonCarriesTheRecordUnderItsFieldNames) {
  ProgramData data = dealer_program();
  data.file_info.comment[3][0] = '\x82';  // code page 437 e acute
  data.file_info.telephone[3] = '\0';     // drawn as a blank, as another program may leave it
  const RomText date = date_line();
  const nlohmann::json json = program_json(data, &date);
  // JSON holds the stored numbers where the sheet holds the screen's text. The A tone is 2822 here
  // and "282.2" there, and channel 2's RX tone is index 13 here and "100.0" there. A value typed
  // as json also tells a number from a string, and the nullptr row expects a JSON null.
  const struct {
    const char* pointer;
    nlohmann::json value;
  } cases[] = {
      {"/file_date", "2024/05/06"},
      {"/file_info/name", "Hill Radio Service Ltd."},
      {"/file_info/telephone", "+44 23 9200 0000"},
      {"/file_info/comment/3",
       "\xC3\xA9"
       "erviced 2024"},
      {"/selcall/selcall_menu_count", 2},
      {"/selcall_menus/1/tx_id_select", 1},
      {"/selcall_menus/1/tx_id_number", "1234567890AEF0A1"},
      {"/selcall_menus/0/emergency_code", "999"},
      {"/two_tone/two_tone_enable", 1},
      {"/two_tone/a_tone_frequency", 2822},
      {"/group/channel_count", 12},
      {"/group/channels/1/rx_tone_code", 13},
      {"/group/channels/2/frequency_grid", 0},
      {"/group/channels/3/channel_tag", "TAXI 4"},
      {"/group/channels/0/channel_tag", nullptr},
      {"/initial/serial_number", "123456"},
      {"/side_keys/key_function", {1, 5, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    // at() throws when a path does not exist, so a renamed field ends the test instead of
    // comparing against an empty value.
    EXPECT_EQ(json.at(nlohmann::json::json_pointer(c.pointer)), c.value);
  }
  EXPECT_FALSE(json.contains("image"));
  EXPECT_FALSE(json.contains("display"));
  // The JSON lists the whole pool, used or not; the sheet's record field lists only the entries in
  // use.
  EXPECT_EQ(json["selcall"]["tag_pool"].size(), kTagPoolSize);

  // The same program gives the same text, also after a trip through a file.
  ToolFixture f;
  ProgramFile loaded;
  std::string failure;
  ASSERT_TRUE(read_program_file(f.save("DEALER.ROM", data), {2024, 5, 6}, loaded, failure)) << failure;
  // Comparing the dumped text covers the names, values and layout at once. The date must survive
  // the file as well, since it is part of the JSON.
  EXPECT_EQ(program_json(loaded.data, &loaded.date).dump(2), json.dump(2));
  // Without a date the customer header is left out altogether.
  EXPECT_EQ(program_json(data, nullptr).count("file_info"), 0u);
}

TEST(ProgramDiff, TellsEachDifferentSettingInTheScreensWords) {
  // The expected lines are the entire output, in order. Changing the RX tone type gives four
  // lines, because the settings shown depend on the type: the CTCSS tone goes, and the DCS code
  // and phase appear. The stored index stays 13 and is merely read from another table, so 100.0
  // becomes 071.
  const struct {
    const char* name;
    void (*change)(ProgramData&);
    std::vector<std::string> expected;
  } cases[] = {
      {"same program", [](ProgramData&) {}, {}},
      {"common setting",
       [](ProgramData& d) { d.common.busy_led = 1; },
       {"COMMON DATA (1/7): BUSY LED: CONTINUOUS -> FLASHING"}},
      {"channel frequency",
       [](ProgramData& d) { d.group.channels[0].rx_frequency = 32010; },
       {"CHANNEL 01 (5/7): RX FREQUENCY (MHz): 450.00000 -> 450.06250"}},
      {"selcall code",
       [](ProgramData& d) { testing::set_code(d.selcall_menus[0].tx_id_number, "1002"); },
       {"SELCALL MENU 1 (3/7): TX ID NUMBER: S 1001 -> S 1002"}},
      {"tone type",
       [](ProgramData& d) { d.group.channels[1].rx_tone_type = kToneDcs; },
       {"CHANNEL 02 (5/7): RX TONE TYPE: CTCSS -> DCS", "CHANNEL 02 (5/7): RX CTCSS TONE (Hz): 100.0 -> (not shown)",
        "CHANNEL 02 (5/7): RX DCS CODE: (not shown) -> 071",
        "CHANNEL 02 (5/7): RX DCS PHASE: (not shown) -> NORMAL"}},
      {"customer header",
       [](ProgramData& d) { d.file_info.address[1] = testing::text30(""); },
       {"CUSTOMER HEADER: ADDRESS 2: Portsmouth PO1 3AB -> (blank)"}},
      {"side key",
       [](ProgramData& d) { d.side_keys.key_function[1] = KEY_OFF; },
       {"SIDE KEY SELECT (7/7): MOMENTARY (2): SCAN -> OFF"}},
      {"field no screen shows",
       [](ProgramData& d) { d.group.channels[0].channel_tag = {'C', 'A', 'B', ' ', ' ', ' ', ' ', ' '}; },
       {"RECORD FIELDS NOT ON THE SCREENS: group.channels.0.channel_tag: null -> \"CAB\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    ProgramData before = dealer_program();
    ProgramData after = before;
    c.change(after);
    // The file is saved from the image, so without this call a changed record field would not
    // reach B.ROM and the diff would find nothing.
    encode_image(after, after.image);
    // Files saved on different days: the date of saving is no setting.
    const std::string a = f.save("A.ROM", before, {2024, 5, 6});
    const std::string b = f.save("B.ROM", after, {2025, 1, 2});
    EXPECT_EQ(run_diff(f.context, a, b), c.expected.empty() ? TOOL_DONE : TOOL_DIFFERENT_OR_REFUSED);
    std::string expected;
    for (const std::string& line : c.expected) expected += line + "\n";
    EXPECT_EQ(f.output(), expected);
  }
}

// The record fields carry the stored values the program's JSON has at their
// names, or, where the JSON writes a value as show does, the exact one: the
// tag pool's entries in use, a channel tag with its blanks, the date stamp's digits.
TEST(ProgramSheet, RecordFieldsAreTheValuesOfTheJson) {
  ProgramData data = dealer_program();
  // Sets up fields the plain dealer program leaves without interest: user tones of 0, 2, 4 up to
  // 28, one tag in the pool, and a channel tag filled with 0xFF, which must read as null.
  data.selcall_menus[1].selcall_tone_standard = kUserToneStandard;
  for (std::uint8_t i = 0; i < 15; ++i) data.selcall.user_tone_frequency[i] = static_cast<std::uint8_t>(2 * i);
  ASSERT_TRUE(store_tag(data.selcall, 5, 2, CallTag, 42, {'B', 'A', 'S', 'E', ' ', ' ', ' ', ' '}));
  data.group.channels[1].channel_tag.fill(0xFF);
  const nlohmann::json json = program_json(data, nullptr);
  const auto sheet = program_sheet(data, nullptr);
  const SheetSection* fields = find_section(sheet, "RECORD FIELDS NOT ON THE SCREENS");
  ASSERT_NE(fields, nullptr);
  std::map<std::string, std::string> values;
  for (const SheetSetting& setting : fields->settings) {
    values[setting.label] = setting.value;
    // These two kinds of field are written differently in the sheet and the JSON, so they are
    // checked against literals after the loop.
    if (setting.label == "selcall.tag_pool" || setting.label.ends_with("channel_tag")) continue;
    std::string pointer = "/" + setting.label;
    // Turns a label into a JSON pointer: "group.channels.1.rx_tone_code" becomes
    // "/group/channels/1/rx_tone_code", where the 1 selects an array element. dump() puts quotes
    // around strings, as the sheet does for these fields.
    std::replace(pointer.begin(), pointer.end(), '.', '/');
    EXPECT_EQ(setting.value, json.at(nlohmann::json::json_pointer(pointer)).dump()) << setting.label;
  }
  // The tag was stored with four trailing blanks and is shown without them. Reading a label the
  // map lacks would insert an empty string, which fails the comparison.
  EXPECT_EQ(values["selcall.tag_pool"], "[[2,1,42,\"BASE\"]]");
  EXPECT_EQ(values["group.channels.1.channel_tag"], "null");
  EXPECT_EQ(values["initial.date_stamp"], json.at("initial").at("date_stamp").dump());
  // The loop above checks just the fields the sheet offers, so a field dropped from the sheet
  // would pass unnoticed there. contains() looks for these names without inserting them.
  for (const char* name : {"selcall.user_tone_frequency", "selcall_menus.7.tx_id_number", "group.channel_count",
                           "group_count", "common.priority_delay_time"}) {
    EXPECT_TRUE(values.contains(name)) << name;
  }
}

// The settings alone compare as the whole sheets do.
TEST(ProgramSheet, SettingsAloneCompareAsTheWholeSheets) {
  const RomText date = date_line();
  const ProgramData a = dealer_program();
  ProgramData b = a;
  b.file_info.name = testing::text30("Someone Else");
  // Fewer menus and channels in b make whole sections exist on one side only, besides the single
  // settings that differ.
  b.selcall.selcall_menu_count = 1;
  b.group.channel_count = 9;
  b.group.channels[2].rx_frequency += 8;
  b.common.busy_led ^= 1;
  encode_image(b, b.image);
  // Decoding brings b's record to what its image can hold, since the sheets are made from the
  // record and no file is read here.
  decode_image(b.image, b);
  const auto whole = compare_sheets(program_sheet(a, &date), program_sheet(b, &date));
  const auto settings = compare_sheets(program_settings(a, &date), program_settings(b, &date));
  // Guards against two short or empty lists agreeing trivially. The equal sizes asserted next let
  // the loop index both lists, which also compares their order.
  ASSERT_GT(whole.size(), 20u);
  ASSERT_EQ(settings.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(difference_text(settings[i]), difference_text(whole[i]));
  for (const SheetSection& section : program_settings(a, &date)) EXPECT_TRUE(section.lines.empty()) << section.title;
}

// A program without a channel group: the group table says so and the sheet
// goes on, as GROUP INFORMATION shows it before waiting for Esc.
TEST(ProgramSheet, AProgramWithoutAGroupIsShownWithoutWaitingForAKey) {
  ProgramData data = dealer_program();
  // The channels keep their data; the count alone decides that there is no group. No encoding is
  // needed, as the sheet reads the record.
  data.group_count = 0;
  const auto sheet = program_sheet(data, nullptr);
  const SheetSection* table = find_section(sheet, "GROUP INFORMATION");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(std::any_of(table->lines.begin(), table->lines.end(),
                          [](const std::string& line) { return line.find("NO GROUP AVAILABLE") != std::string::npos; }));
  // SIDE KEY SELECT comes after the group table in the sheet, so finding it shows that the listing
  // went on.
  EXPECT_NE(find_section(sheet, "SIDE KEY SELECT (7/7)"), nullptr);
}

TEST(ProgramDiff, AMenuOnOneSideOnlyIsShownAgainstNothing) {
  ToolFixture f;
  ProgramData before = dealer_program();
  ProgramData after = before;
  after.selcall.selcall_menu_count = 1;
  encode_image(after, after.image);
  // C++ does not fix which save runs first; it does not matter, as each writes a file of its own.
  EXPECT_EQ(run_diff(f.context, f.save("A.ROM", before), f.save("B.ROM", after)), TOOL_DIFFERENT_OR_REFUSED);
  const std::string out = f.output();
  EXPECT_NE(out.find("SELCALL MENU 2 (3/7): TX ID NUMBER: D 1234567890AEF0A1 -> (not shown)\n"), std::string::npos);
  // Menu 1 is the same on both sides and must not be mentioned.
  EXPECT_EQ(out.find("SELCALL MENU 1"), std::string::npos);
}

TEST(ProgramFiles, FailuresOfShowAndDiffAreFileFailures) {
  ToolFixture f;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // run_show opens it.
  std::ofstream(f.path("BROKEN.ROM")) << "not a program\r\n";
  EXPECT_EQ(run_show(f.context, f.path("BROKEN.ROM"), false), TOOL_RADIO_OR_FILE_FAILED);
  EXPECT_EQ(run_diff(f.context, f.path("MISSING.ROM"), f.path("BROKEN.ROM")), TOOL_RADIO_OR_FILE_FAILED);
  EXPECT_EQ(f.output(), "");
  // One line for each command: the diff stops at the missing first file and does not go on to
  // report the second one.
  EXPECT_EQ(f.errors(), "kv570-tool: " + f.path("BROKEN.ROM") + ": not a readable .ROM program file\nkv570-tool: " +
                            f.path("MISSING.ROM") + ": no such file or directory\n");
}

// Bytes that no setting shows are compared too, as comment lines a sheet
// ignores, so that status 0 means identical images.
TEST(ProgramDiff, BytesNoSettingShowsAreToldWithTheirField) {
  // flip is XORed into the byte at address, so FF flipped with FF reads "FF -> 00". The padding
  // row is offset 60 in a block that starts at 416. A flip of 0 marks the last row, whose address
  // and flip are worked out in the loop.
  const struct {
    const char* name;
    std::uint16_t address;
    std::uint8_t flip;
    const char* expected;  // empty: a setting shows the byte
  } cases[] = {
      {"initial area, not used", 5, 0xFF, "# BYTE 5 (0x005): FF -> 00 not used"},
      {"multiplier, not decoded", 59, 0x01, "TwoToneData.pattern_multiplier"},
      {"bit written, not read back", 160, 0x10, "CommonData.scan_speed, ptt_scan_clear, dual_watch_pause"},
      {"menu block padding", 416 + 60, 0x01, "selcall menu 1 block, offset 60 (padding)"},
      {"after the last channel", 2040, 0x01, "not used"},
      {"channel frequency", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFixture f;
    const ProgramData before = dealer_program();
    ProgramData after = before;
    // The last case changes channel 1's RX frequency, which its page shows.
    const std::uint16_t address = c.flip != 0 ? c.address : static_cast<std::uint16_t>(before.image[175] * 16 + 1);
    // Only the image is changed, with no encoding afterwards, so the difference exists in the
    // file's bytes and not in the record.
    after.image[address] ^= c.flip != 0 ? c.flip : 0x02;
    const std::string a = f.save("A.ROM", before);
    const std::string b = f.save("B.ROM", after);
    EXPECT_EQ(run_diff(f.context, a, b), TOOL_DIFFERENT_OR_REFUSED);
    const std::string out = f.output();
    if (*c.expected == '\0') {
      // A byte that a setting explains is told once, by the setting, with no byte line beside it.
      EXPECT_EQ(out.find("# BYTE"), std::string::npos) << out;
      EXPECT_NE(out.find("RX FREQUENCY"), std::string::npos) << out;
    } else {
      // Searching backwards from position 0 can match only at the start. Together with the single
      // line end counted below, this makes the byte line the whole output.
      EXPECT_EQ(out.rfind("# BYTE ", 0), 0u) << out;
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
      EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    }
  }
}

TEST(ProgramDiff, JsonTellsSettingsAndBytes) {
  ToolFixture f;
  const ProgramData before = dealer_program();
  ProgramData after = before;
  after.common.busy_led = 1;
  encode_image(after, after.image);
  // Set after encode_image, so the byte stands whatever the encoder writes there.
  after.image[5] = 0x42;
  EXPECT_EQ(run_diff(f.context, f.save("A.ROM", before), f.save("B.ROM", after), true), TOOL_DIFFERENT_OR_REFUSED);
  const auto j = nlohmann::json::parse(f.output());
  EXPECT_EQ(j["identical"], false);
  ASSERT_EQ(j["settings"].size(), 1u);
  EXPECT_EQ(j["settings"][0]["label"], "BUSY LED");
  EXPECT_EQ(j["settings"][0]["after"], "FLASHING");
  // The busy LED changes an image byte too, but only byte 5 is listed, because a setting already
  // tells the other.
  ASSERT_EQ(j["bytes"].size(), 1u);
  EXPECT_EQ(j["bytes"][0], (nlohmann::json{{"address", 5}, {"before", 0xFF}, {"after", 0x42}, {"field", "not used"}}));

  // parse() accepts a single document, so the second run gets a fixture with an output of its own.
  ToolFixture same;
  EXPECT_EQ(run_diff(same.context, same.save("A.ROM", before), same.save("B.ROM", before), true), TOOL_DONE);
  EXPECT_EQ(nlohmann::json::parse(same.output())["identical"], true);
}

// Exports the sheet from the file as read back, not from the program in memory. A failed read is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string sheet_of_file(const std::string& rom) {
  ProgramFile program;
  std::string failure;
  EXPECT_TRUE(read_program_file(rom, {2024, 5, 6}, program, failure)) << failure;
  return export_settings_sheet(program.data, program.date);
}

// An erased or damaged radio, or a file edited elsewhere, may hold no channel
// group: the commands show and compare the rest and never wait for a key.
TEST(ProgramWithoutGroup, EveryCommandTellsTheRestOfTheProgram) {
  ProgramData erased = testing::new_program();
  erased.group_count = 0;
  ProgramData edited = dealer_program();
  // Unlike the new program, this one still has the dealer's channel data behind a group count of
  // 0.
  edited.group_count = 0;
  using Command = ToolExit (*)(ToolFixture&, const std::string& rom, const std::string& other);
  // output is a part of what the command must print; an empty one means that it must print
  // nothing.
  const struct {
    const char* name;
    Command run;
    ToolExit status;
    const char* output;
  } cases[] = {
      {"show", [](ToolFixture& f, const std::string& rom, const std::string&) { return run_show(f.context, rom, false); },
       TOOL_DONE, "\n                               NO GROUP AVAILABLE\n"},
      {"show --json", [](ToolFixture& f, const std::string& rom, const std::string&) { return run_show(f.context, rom, true); },
       TOOL_DONE, "\"group_count\": 0"},
      {"export", [](ToolFixture& f, const std::string& rom, const std::string&) { return run_export(f.context, rom); },
       TOOL_DONE, "\nSCAN FEATURE (6/7): SCAN TYPE: "},
      {"diff against a program with its group",
       [](ToolFixture& f, const std::string& rom, const std::string& other) { return run_diff(f.context, rom, other); },
       TOOL_DIFFERENT_OR_REFUSED, "CHANNEL 01 (5/7): RX FREQUENCY (MHz): (not shown) -> 450.00000\n"},
      {"diff the other way",
       [](ToolFixture& f, const std::string& rom, const std::string& other) { return run_diff(f.context, other, rom); },
       TOOL_DIFFERENT_OR_REFUSED, "CHANNEL 01 (5/7): RX FREQUENCY (MHz): 450.00000 -> (not shown)\n"},
      {"diff against itself",
       [](ToolFixture& f, const std::string& rom, const std::string&) { return run_diff(f.context, rom, rom); },
       TOOL_DONE, ""},
      {"apply its own sheet",
       [](ToolFixture& f, const std::string& rom, const std::string&) {
         // Writes the program's own sheet, in binary so that its line ends stay as exported, then
         // applies it to the same file.
         std::ofstream(f.path("SHEET.txt"), std::ios::binary) << sheet_of_file(rom);
         return run_apply(f.context, f.path("SHEET.txt"), rom, "");
       },
       TOOL_DONE, ": nothing to change\n"},
  };
  // Looping over pointers avoids copying the programs and lets the trace below tell them apart by
  // address.
  for (const ProgramData* program : {&erased, &edited}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(program == &erased ? "erased, " : "edited, ") + c.name);
      ToolFixture f;
      // As a file holds it: the image the encoder writes for the decoded program.
      ProgramData data = *program;
      encode_image(data, data.image);
      decode_image(data.image, data);
      // Encodes once more so that the image matches the decoded record, not the one before
      // decoding.
      encode_image(data, data.image);
      const std::string rom = f.save("NOGROUP.ROM", data);
      const std::string before = testing::file_contents(rom);
      EXPECT_EQ(c.run(f, rom, f.save("OTHER.ROM", dealer_program())), c.status) << f.errors();
      const std::string out = f.output();
      // Searching for an empty text always succeeds at position 0, so the silent case needs a
      // comparison of its own.
      if (*c.output == '\0') {
        EXPECT_EQ(out, "");
      } else {
        EXPECT_NE(out.find(c.output), std::string::npos) << out;
      }
      // No command here may alter its input, not even apply when it has nothing to change.
      // Comparing inside EXPECT_TRUE keeps a failure from printing both files.
      EXPECT_TRUE(testing::file_contents(rom) == before);
    }
  }
}

}  // namespace
}  // namespace kv570
