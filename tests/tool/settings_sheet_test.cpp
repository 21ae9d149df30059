/*
 * Checks that a radio program written out as a text sheet, or as a diff of two sheets, sets the
 * same program again when the text is applied. Most tests take a ProgramData, get a text by
 * export, diff or hand, run it through the apply helper and compare the result with an expected
 * program. Texts that must be refused are checked for their error texts, and several tests also
 * check that the program stayed as it was. Both sides of a comparison often go through
 * through_the_image or settle_counter_flags first, so that what those steps settle does not count
 * as a difference. Random tests use fixed seeds, and the last tests drive the command on real
 * files and carry values the pages would not make.
 */
#include "tool/settings_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "codec/codec.h"
#include "codec/program_dump.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/common_rules.h"
#include "model/dtmf_rules.h"
#include "model/initial_rules.h"
#include "model/remaining_memory.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "model/two_tone_rules.h"
#include "support/generated_program.h"
#include "tool/program_sheet.h"
#include "tool/tool_fixture.h"
#include "tool/tool_program_files.h"

namespace kv570 {
namespace {

using testing::dealer_program;
using testing::generated_program;
using testing::through_the_image;
using testing::new_program;
using testing::ToolFixture;

// One date line shared by the exports and by both sides of a diff, so two sheets under comparison
// cannot differ by the day they were made.
const RomText kDate = rom_date_line({2024, 5, 6});

// Wraps the form without notes, for tests that care only about acceptance and error texts. Tests
// that check what a sheet changed or kept beyond its lines call apply_settings_sheet with a notes
// vector directly.
bool apply(ProgramData& data, const std::string& sheet, std::vector<SheetLineError>& errors) {
  return apply_settings_sheet(data, sheet, errors);
}

// The lines of the record dumps that differ, for a failure message.
std::string record_difference(const ProgramData& a, const ProgramData& b) {
  std::istringstream x(testing::describe(a));
  std::istringstream y(testing::describe(b));
  std::string out;
  // The two dumps are walked in step, line against line, and the walk ends with the shorter one. A
  // line that differs is printed as both versions side by side.
  for (std::string p, q; std::getline(x, p) && std::getline(y, q);) {
    if (p != q) out += p + "  |  " + q + "\n";
  }
  // The parts from here on are compared with their own operators and get only a short word, since
  // this text is there to point at the part that differs. It takes no part in deciding whether a
  // test passes.
  if (!(a.image == b.image)) out += "the images differ\n";
  if (a.channels_full != b.channels_full || a.selcall_menus_full != b.selcall_menus_full) out += "counter flags\n";
  if (!(a.group == b.group)) out += "the channel groups differ\n";
  if (!(a.file_info == b.file_info)) out += "file info\n";
  if (a.file_header_set != b.file_header_set || a.tags_full != b.tags_full) out += "header set\n";
  if (!(a.display == b.display)) out += "display\n";
  return out;
}

// The lines only one of two sheets has, each marked with the side that has it.
std::string sheet_difference(const std::string& got, const std::string& wanted) {
  // Splits a sheet into lines without their line ends, so a missing newline at the very end of one
  // sheet makes no difference.
  const auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  const std::vector<std::string> a = lines(got);
  const std::vector<std::string> b = lines(wanted);
  std::string out;
  for (const std::string& line : a) {
    // A line is looked for anywhere in the other sheet, not at the same position. Two sheets with
    // the same lines in another order, or with a line repeated, therefore give no difference.
    if (std::find(b.begin(), b.end(), line) == b.end()) out += "got:    " + line + "\n";
  }
  for (const std::string& line : b) {
    if (std::find(a.begin(), a.end(), line) == a.end()) out += "wanted: " + line + "\n";
  }
  // Empty when each line of either sheet is found in the other, which is what the test on random
  // pairs asks for.
  return out;
}

// Gives the diff as text that can itself be applied as a sheet: on top of the first program it
// must lead to the second. The order of the arguments matters, since swapping them gives the patch
// that leads back.
std::string diff_text(const ProgramData& before, const ProgramData& after) {
  std::string text;
  // Both sheets are made with the same date, and the comparison is asked for in its patch form
  // because the tests feed the text back into apply.
  const auto differences =
      compare_sheets(program_sheet(before, &kDate), program_sheet(after, &kDate), SheetComparison::kPatch);
  for (const SheetDifference& d : differences) {
    text += difference_text(d) + "\n";
  }
  return text;
}

// The basic round trip: a program's own sheet, applied to that program, must be accepted in full
// and leave every compared field alone. This holds even for settings that exclude each other, so
// applying must not tidy up values the sheet merely repeats.
TEST(SettingsSheet, TheSheetOfAProgramChangesNothingInIt) {
  ProgramData odd = dealer_program();
  // Data no page would have produced: tone lockout type and low power beside
  // settings that exclude them.
  odd.group.channels[6].tone_lockout_type = 1;
  odd.group.channels[11].low_power = 1;
  // The odd values were written straight into the fields, so the program is passed through the
  // image before it serves as the reference for comparison.
  odd = through_the_image(odd);
  for (const ProgramData& program : {dealer_program(), odd, through_the_image(new_program())}) {
    // The channel count is what tells the programs apart in a failure message.
    SCOPED_TRACE(static_cast<int>(program.group.channel_count));
    ProgramData data = program;
    const std::string sheet = export_settings_sheet(data, kDate);
    std::vector<SheetLineError> errors;
    // The text after << is evaluated only when the expectation fails. It still asks whether there
    // is an error to show, since this check does not stop the test and apply could return false
    // with an empty list.
    EXPECT_TRUE(apply(data, sheet, errors)) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(data == program) << record_difference(program, data);
  }
  const std::string sheet = export_settings_sheet(dealer_program(), kDate);
  // The line breaks at both ends make this match a whole line, so a longer label or a value with
  // more digits would not pass.
  EXPECT_NE(sheet.find("\nCHANNEL 03 (5/7): TX FREQUENCY (MHz): 455.00500\n"), std::string::npos) << sheet;
  EXPECT_NE(sheet.find("\nCUSTOMER HEADER: NAME: Hill Radio Service Ltd.\n"), std::string::npos);
}

// The same sheet must give the same program whether it is saved as UTF-16 in either byte order or
// as UTF-8 with a byte order mark. Characters beyond ASCII are then tried in both UTF-8 and the
// 1252 code page.
TEST(SettingsSheet, SheetsSavedByNotepadReadAsUtf8Ones) {
  const ProgramData program = dealer_program();
  const std::string sheet = export_settings_sheet(program, kDate);
  // Turns each byte of the sheet into one UTF-16 unit by adding a zero byte. That is correct only
  // while the sheet is plain ASCII, so a reference program with other characters in its texts
  // would need a real conversion here.
  const auto utf16 = [&](bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : sheet) {
      // The zero byte has to be added as an element of a std::string. Appended as a C string it
      // would count as the terminator and vanish. With the low byte first 'C' becomes 43 00,
      // otherwise 00 43.
      bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return bytes;
  };
  for (const std::string& saved : {utf16(true), utf16(false), "\xEF\xBB\xBF" + sheet}) {
    ProgramData data = program;
    std::vector<SheetLineError> errors;
    EXPECT_TRUE(apply(data, saved, errors)) << (errors.empty() ? "" : errors[0].text);
    EXPECT_TRUE(data == program) << record_difference(program, data);
  }
  // A header text with a character of the PC's code page, in UTF-8 or as
  // "ANSI" (1252) saves it, is kept as a file holds it; one the code page does
  // not have is refused naming it.
  for (const char* name : {"CUSTOMER HEADER: NAME: M\xC3\xBCller\n", "CUSTOMER HEADER: NAME: M\xFCller\n"}) {
    ProgramData data = program;
    std::vector<SheetLineError> errors;
    std::vector<std::string> notes;
    // Asserted rather than expected, because the checks below make sense only for an accepted
    // line. The error text is read only when the assertion fails.
    ASSERT_TRUE(apply_settings_sheet(data, name, errors, notes)) << errors[0].text;
    // Both spellings must end as the single byte 81, the u with two dots in the old PC code pages:
    // C3 BC is its UTF-8 form and FC its 1252 form. Only the first six bytes are compared because
    // the field has a fixed length and goes on after the name.
    EXPECT_EQ(std::string(data.file_info.name.begin(), data.file_info.name.begin() + 6), "M\x81ller");
    // A converted character must be told once, not passed over and not repeated.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("kept as a radio holds it"), std::string::npos) << notes[0];
  }
  for (const char* name : {"CUSTOMER HEADER: NAME: M\xE2\x82\xACller\n", "CUSTOMER HEADER: NAME: M\x80ller\n"}) {
    ProgramData data = program;
    std::vector<SheetLineError> errors;
    EXPECT_FALSE(apply(data, name, errors));
    // Stops here if the count is wrong, so that the next line never reads an error that is not
    // there.
    ASSERT_EQ(errors.size(), 1u);
    // The euro sign is named in UTF-8 whichever way it came in, as E2 82 AC or as the 1252 byte
    // 80. The column counts characters of the value from 1, so after the M it is column 2 in both
    // cases.
    EXPECT_NE(errors[0].text.find("\xE2\x82\xAC at column 2: the radio holds only letters, digits, blanks"),
              std::string::npos)
        << errors[0].text;
  }
}

// All cases go into one sheet that is applied once, so this checks the wording of each refusal and
// also that one refused line does not stop the others from being judged. The cases share that
// sheet, so adding a line can change the outcome of another one.
TEST(SettingsSheet, LinesAreRefusedAsThePagesRefuseThemAndAllAreTold) {
  const ProgramData original = dealer_program();
  // An empty error text marks a line that must be accepted. Such a line takes up a line number in
  // the sheet but has no entry in the error list.
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"CHANNEL 01 (5/7): TX INHIBIT TIMER ENABLE: ON",
       "CHANNEL 01 (5/7): TX INHIBIT TIMER ENABLE: \"ON\": TX TIMER NOT ENABLE"},
      {"CHANNEL 05 (5/7): RX FREQUENCY (MHz): 450.00200", "\"450.00200\": STEP ERROR"},
      {"CHANNEL 04 (5/7): EMERGENCY CHANNEL: ON", "NON SET EMERGENCY CODE"},
      {"CHANNEL 12 (5/7): LOW POWER: ON", "\"ON\": needs a TX FREQUENCY"},
      {"CHANNEL 01 (5/7): TONE LOCKOUT: CORRECT", "SET CTCSS TONE OR DCS CODE"},
      {"CHANNEL 02 (5/7): RX CTCSS TONE (Hz): 51", "not a CTCSS tone of the radio's table in Hz, from 67.0 to 254.1"},
      {"CHANNEL 02 (5/7): TX CTCSS TONE (Hz): 100.0", "not open on the page"},
      {"CHANNEL 14 (5/7): RX FREQUENCY (MHz): 450.10000", "a line for channel 13 adds the next"},
      {"SCAN FEATURE (6/7): 5 CHANNEL: ON PRI1", ""},  // accepted: PRI1 and PRI2 swap
      {"SCAN FEATURE (6/7): 13 CHANNEL: ON", "\"ON\": needs an RX FREQUENCY"},
      {"SIDE KEY SELECT (7/7): MOMENTARY (3): SCAN", "DOUBLE ASSIGNMENT"},
      {"SIDE KEY SELECT (7/7): MOMENTARY (1): CALL", "INHIBITED BY 'PRESS AND HOLD'"},
      {"SIDE KEY SELECT (7/7): PRESS AND HOLD (2): CALL", "not one of OFF, MONITOR, EMERGENCY, SCAN, SCRAMBLER"},
      {"SIDE KEY SELECT (7/7): PRESS AND HOLD (1): SCRAMBLER", "SET VOICE SCRAMBLER"},
      {"SELCALL MENU 1 (3/7): ANI FORMAT: LEADING", "INPUT ERROR"},
      {"SELCALL MENU 1 (3/7): TX ID NUMBER: S 12X", "not a selcall code of 2 to 8 of 0-9, A-D, F (no tone, not first)"},
      {"SELCALL MENU 2 (3/7): AUTOCALL REPEAT ENABLE: ON", "AUTOCALL NOT ENABLE"},
      // Accepted: the table waits for the next line, which chooses USER.
      {"RECORD FIELDS NOT ON THE SCREENS: selcall.user_tone_frequency: [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14]", ""},
      {"SELCALL MENU 2 (3/7): SELCALL TONE STANDARD: USER", ""},
      {"RECORD FIELDS NOT ON THE SCREENS: selcall.tag_pool: [[1,0,5]]", "not a list of tags"},
      {"SELCALL MENU 4 (3/7): ANI FORMAT: OFF", "a line for menu 3 adds the next"},
      {"INITIAL SETUP: LOT NUMBER: 256", "\"256\": not a number from 1 to 99"},
      {"INITIAL SETUP: SERIAL NUMBER: 12345", "not six digits"},
      {"RECORD FIELDS NOT ON THE SCREENS: initial.step_code: 256", "not a number from 0 to 255"},
      {"RECORD FIELDS NOT ON THE SCREENS: initial.date_stamp: 240101", "not 6 digits, like 240101"},
      {"RECORD FIELDS NOT ON THE SCREENS: group.channels.2.channel_tag: \"NINE CHARS\"", "not null (no tag) or a text"},
      {"RECORD FIELDS NOT ON THE SCREENS: common.mic_hangar: 1", "no such record field (did you mean"},
      {"COMMON DATA (1/7): SCAN SPEED(msec): 10", "\"10\": not one of 40, 50, 100"},
      {"COMMON DATA (1/7): OFF TIME(msec): 100", "not open on the page"},
      {"COMMON DATA (1/7): GROUP TONE: Z", "\"Z\": not a number from 0 to 9, or A, B, C, D"},
      {"DTMF DATA (2/7): ID MEMORY 1: 12X4", "not DTMF digits"},
      {"TWO TONE AND BURST TONE (4/7): A TONE FREQUENCY(Hz): 100.05", "not a number from 282.2 to 3487.0 in steps of 0.1, or OFF"},
      {"TWO TONE AND BURST TONE (4/7): A TONE LENGTH(msec): 1002", "not a number from 25 to 10000 in steps of 5, or OFF"},
      {"CHANNEL 02 (5/7): SQUELCH: EXTERNAL", "no such setting of this page (did you mean SQUELCH SELECT?)"},
      {"SPARE PAGE: X: 1", "no such setting in this program"},
      {"CUSTOMER HEADER: NAME: a name much longer than thirty characters", "longer than 30 characters"},
      {"no colon here", "no colon here: not SECTION: LABEL: VALUE"},
  };
  std::string sheet = "# every line below but one is refused\n";
  // Lines end in a carriage return and a line feed here, while other tests use a line feed alone,
  // so both kinds of line end are covered.
  for (const auto& c : cases) sheet += std::string(c.line) + "\r\n";
  ProgramData data = original;
  std::vector<SheetLineError> errors;
  EXPECT_FALSE(apply(data, sheet, errors));
  // A sheet is taken whole or not at all: the accepted lines, such as the one that swaps PRI1 and
  // PRI2, must leave no trace when others are refused.
  EXPECT_TRUE(data == original);
  // Index of the next error expected. It runs behind the case index by the number of accepted
  // lines passed so far.
  std::size_t e = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    // Accepted lines are skipped without moving e. If such a line were refused after all, its
    // error would meet the next case and fail there by its line number.
    if (*cases[i].error == '\0') continue;
    // Guards the reads of errors[e] below; with fewer errors than expected the test ends here.
    ASSERT_LT(e, errors.size());
    // Errors must come in the order of the sheet's lines, although the settings themselves are
    // made in the screens' order.
    EXPECT_EQ(errors[e].line, static_cast<int>(i) + 2);
    EXPECT_NE(errors[e].text.find(cases[i].error), std::string::npos) << errors[e].text;
    ++e;
  }
  // Catches errors left over after the last case, which the loop alone would not notice.
  EXPECT_EQ(e, errors.size());
}

// Each loose spelling is paired with the line as the screen words it, and both must give the same
// program. The spellings vary in letter case, leave out the page number or the unit, and write
// numbers in other ways, such as 123 for the table entry 19 123.0.
TEST(SettingsSheet, ValuesAndLabelsAsTechniciansWriteThemSetWhatTheScreensWordsSet) {
  const struct {
    const char* written;
    const char* screens_words;
  } cases[] = {
      {"channel 02: rx ctcss tone (hz): 103.5", "CHANNEL 02 (5/7): RX CTCSS TONE (Hz): 14 103.5"},
      {"CHANNEL 2 (5/7): RX CTCSS TONE (Hz): 123", "CHANNEL 02 (5/7): RX CTCSS TONE (Hz): 19 123.0"},
      {"CHANNEL 02: TX DCS CODE: 025", "CHANNEL 02 (5/7): TX DCS CODE: 2 025"},
      {"channel 01: rx tone type: dcs", "CHANNEL 01 (5/7): RX TONE TYPE: DCS"},
      {"CHANNEL 02 (5/7): TX FREQUENCY (MHz): 0", "CHANNEL 02 (5/7): TX FREQUENCY (MHz): OFF"},
      {"CHANNEL 03 (5/7): RX FREQUENCY (MHz): 450.050000", "CHANNEL 03 (5/7): RX FREQUENCY (MHz): 450.05"},
      {"common data: monitor: off", "COMMON DATA (1/7): MONITOR: OFF"},
      {"COMMON DATA: SCAN SPEED: 40", "COMMON DATA (1/7): SCAN SPEED(msec): 40"},
      {"COMMON DATA: TX INHIBIT TIME(sec): 12", "COMMON DATA (1/7): TX INHIBIT TIME(sec): 12.0"},
      {"DTMF DATA (2/7): DTMF SPEED (msec) : 50/50", "DTMF DATA (2/7): DTMF SPEED(msec): 50/ 50"},
      {"side key select: momentary(2): h / l", "SIDE KEY SELECT (7/7): MOMENTARY (2): H/L"},
      {"scan feature: scan type: rotary", "SCAN FEATURE (6/7): SCAN TYPE: ROTARY"},
      {"initial setup: tx + b delay(msec): 50", "INITIAL SETUP: TX + B DELAY(msec): 50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Both copies start equal, so any difference at the end comes from how the two lines were
    // read.
    ProgramData written = dealer_program();
    ProgramData screens_words = written;
    std::vector<SheetLineError> errors;
    // A failed assertion leaves the whole test, not just this case, so the cases after it are not
    // tried.
    ASSERT_TRUE(apply(written, c.written, errors)) << errors[0].text;
    ASSERT_TRUE(apply(screens_words, c.screens_words, errors)) << errors[0].text;
    // Makes sure the line really changes something. Without this check two lines that both did
    // nothing would compare equal and the case would prove nothing.
    EXPECT_FALSE(written == dealer_program());
    EXPECT_TRUE(written == screens_words) << record_difference(written, screens_words);
  }
}

// Each line is applied alone to a fresh program, unlike in the test of many refusals in one sheet.
// That is why the USER tone standard and its tone table are refused here: each needs the other,
// and there the two stand in one sheet and are accepted.
TEST(SettingsSheet, RefusalsNameWhatIsAllowed) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"CHANNEL 02 (5/7): TX DCS CODE: 23", "not a DCS code of the radio's table as three octal digits, like 023"},
      {"CHANNEL 02 (5/7): TX DCS CODE: 024", "024 is not in the radio's table of DCS codes"},
      {"CHANNEL 02 (5/7): RX CTCSS TONE (Hz): 12 100.0", "index and tone do not agree"},
      {"CHANNEL 01 (5/7): TX FREQUENCY (MHz): 455.1234567", "not a frequency in MHz like 450.00625, nor OFF or 0"},
      {"CHANNEL 01 (5/7): LOW POWER: HIGH", "not one of OFF, ON"},
      {"COMMON DATA (1/7): TX INHIBIT TIME(sec): 999", "not a number from"},
      {"COMMON DATA (1/7): MONITR: ON", "(did you mean MONITOR?)"},
      {"COMON DATA: MONITOR: ON", "(did you mean COMMON DATA?)"},
      {"SIDE KEY SELECT (7/7): MOMENTARY (1): FLASH", "not one of OFF, MONITOR, CALL, EMERGENCY, H/L, SCAN, SCRAMBLER"},
      // A word of the screen the keys do not reach there: the ones they reach.
      {"COMMON DATA: SCAN SPEED: 60", "\"60\": not one of 40, 50, 100"},
      {"COMMON DATA: BUSY LED: BLINKING", "not one of CONTINUOUS, FLASHING"},
      {"COMMON DATA (1/7): TX TIMEOUT TIME(sec): 20", "\"20\": not a number from 15 to 255 in steps of 15"},
      {"COMMON DATA (1/7): BATTERY SAVE: ON", "no such setting of this page (did you mean BATTERY SAVE ENABLE?)"},
      {"RECORD FIELDS NOT ON THE SCREENS: selcall.user_tone_frequency: [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14]",
       "kept only while a selcall menu uses the USER tone standard"},
      {"SELCALL MENU 2 (3/7): SELCALL TONE STANDARD: USER", "the USER tone table needs 15 different frequencies"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ProgramData data = dealer_program();
    std::vector<SheetLineError> errors;
    EXPECT_FALSE(apply(data, c.line, errors));
    // Exactly one error is wanted: a single bad line must not be reported twice, and the count
    // must be right before errors[0] is read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(c.error), std::string::npos) << errors[0].text;
  }
}

// Setting one thing on a page can clear or raise others, and a sheet line must have the same
// effects. Up to the point where the program is made anew, each apply works on the result of the
// one before it.
TEST(SettingsSheet, LinesMakeTheKnockOnChangesOfThePages) {
  ProgramData data = dealer_program();
  std::vector<SheetLineError> errors;
  std::vector<std::string> notes;
  // The notes are wanted here, so the form with a notes vector is called. The three lines are one
  // sheet, and the effects checked below are those of all three together.
  ASSERT_TRUE(apply_settings_sheet(data,
                                   "CHANNEL 02 (5/7): TX FREQUENCY (MHz): OFF\n"
                                   "CHANNEL 03 (5/7): TX FREQUENCY (MHz): OFF\n"
                                   "CHANNEL 05 (5/7): MODIFY/DELETE SELECT: DELETE\n",
                                   errors, notes));
  // A press the sheet says nothing of that a knock-on switched off is told.
  EXPECT_EQ(notes, std::vector<std::string>{"SIDE KEY SELECT (7/7): MOMENTARY (3): EMERGENCY switched OFF"});
  // Channels are stored from index 0, so CHANNEL 02 of the sheet is channels[1].
  const ChannelData& two = data.group.channels[1];
  // With no TX frequency nothing that belongs to transmitting can stay: the tone type and both
  // timers must be cleared, and the tone lockout goes with them.
  EXPECT_EQ(two.tx_tone_type, kToneNone);
  EXPECT_EQ(two.tx_timer_enable, 0);
  EXPECT_EQ(two.tx_inhibit_timer_enable, 0);
  EXPECT_EQ(two.tone_lockout, 0);
  // Channel 3 also loses its TX, and it was the emergency channel. Its mark and the group's own
  // emergency channel number must be cleared together.
  const ChannelData& three = data.group.channels[2];
  EXPECT_EQ(three.low_power, 0);
  EXPECT_EQ(three.burst_tone_enable, 0);
  EXPECT_EQ(three.emergency_channel, 0);
  EXPECT_EQ(data.group.emergency_channel_number, kNoChannel);
  // Without the emergency channel the EMERGENCY side key goes.
  EXPECT_EQ(data.side_keys.key_function[2], KEY_OFF);
  // The PRI2 channel deleted: channel 1 stays PRI1 alone.
  EXPECT_EQ(data.group.channels[4].rx_frequency, kFrequencyNotSet);
  // The priority fields hold a channel index or kNoChannel, so the 0 expected below means channel
  // 1 and not an unset value.
  EXPECT_EQ(data.group.priority_2_channel, kNoChannel);
  EXPECT_EQ(data.group.priority_1_channel, 0);

  // A longer TX + B delay raises the scan speed, as INITIAL SETUP does.
  ASSERT_TRUE(apply(data, "INITIAL SETUP: TX + B DELAY(msec): 50\n", errors)) << errors[0].text;
  // The delay is stored in steps of 5 msec, so 50 is kept as 10. The scan speed is stored in steps
  // of 10 msec, so the 10 on the next line is 100 msec, a value the sheet never gave.
  EXPECT_EQ(data.initial.tx_b_delay, 10);
  EXPECT_EQ(data.common.scan_speed, 10);

  // The knock-on changes of the other pages, with the page's confirmation answered yes.
  ASSERT_TRUE(apply(data,
                    "COMMON DATA (1/7): BATTERY SAVE ENABLE: ON\n"
                    "COMMON DATA (1/7): ON TIME(msec): 400\n"
                    "TWO TONE AND BURST TONE (4/7): TWO TONE ENABLE: DISABLE\n",
                    errors))
      << errors[0].text;
  // The sheet has no line for the OFF TIME, but the program must hold one once battery save is on.
  // The ON TIME of 400 msec is kept in steps of 50, hence 8.
  EXPECT_EQ(data.common.off_time, 3);
  EXPECT_EQ(data.common.on_time, 8);
  // No line names channel 2. Its selcall goes because the sheet disables two tone.
  EXPECT_EQ(data.group.channels[1].selcall_enable, 0);
  EXPECT_EQ(data.two_tone.a_tone_frequency, kTwoToneOff);

  // Selcall menus: a new one after the last, a code emptied, a menu deleted.
  data = dealer_program();
  // All three lines use the menu numbers the program has before the deletion. The deletion must
  // therefore come last, or menu 3 and the emptied code would land on the wrong menus.
  ASSERT_TRUE(apply(data,
                    "SELCALL MENU 3 (3/7): TX ID NUMBER: S 2002\n"
                    "SELCALL MENU 1 (3/7): EMERGENCY CODE: S\n"
                    "SELCALL MENU 1 (3/7): SELCALL NUMBER(1-7,D): D\n",
                    errors))
      << errors[0].text;
  // Two menus at the start, one added and one deleted, so the count is two again.
  EXPECT_EQ(data.selcall.selcall_menu_count, 2);
  // The new menu was the third, at index 2, and moved to index 1 when menu 1 went. The S before
  // the number is not part of the stored digits.
  EXPECT_EQ(std::string(data.selcall_menus[1].tx_id_number.data()), "2002");
  EXPECT_EQ(data.group.emergency_channel_number, kNoChannel);
  EXPECT_EQ(data.side_keys.key_function[2], KEY_OFF);
  EXPECT_EQ(data.group.channels[2].selcall_enable, 0);  // it was on the deleted menu
  // Channels refer to menus from 0 here, so the channel that pointed at menu 2 with a 1 must now
  // hold 0. Without this step it would point past its own menu.
  EXPECT_EQ(data.group.channels[3].selcall_menu_number, 0);  // menu 2 moved down

  // A line for the channel after the last adds it, as CHANNEL NUMBER does;
  // its first RX frequency puts it into scan memory.
  ASSERT_TRUE(apply(data,
                    "CHANNEL 13 (5/7): RX FREQUENCY (MHz): 450.1\n"
                    "CHANNEL 13 (5/7): TX FREQUENCY (MHz): 455.1\n",
                    errors))
      << errors[0].text;
  // The number of channels is kept in two places, in the group and in the program itself, and
  // adding a channel must raise both from 12 to 13.
  EXPECT_EQ(data.group.channel_count, 13);
  EXPECT_EQ(data.channel_count, 13);
  EXPECT_EQ(data.group.channels[12].tx_frequency, 32816u);
  EXPECT_EQ(data.group.channels[12].memory_channel, 1);
}

// The lines of a sheet are set in the screens' order, whatever order the
// sheet has them in: a setting a page opens only once another is set, or
// takes only beside another page's setting, is taken either way.
TEST(SettingsSheet, LinesAreSetInTheScreensOrderWhateverTheSheetsOrder) {
  // Starts from a program whose delay rules out the fast scan speeds, so that SCAN SPEED 40 can be
  // taken only once the shorter delay has been set.
  ProgramData slow_scan = through_the_image(new_program());
  apply_tx_b_delay(slow_scan, 10);  // 50 msec: SCAN SPEED only 100
  // Each case keeps its lines apart rather than as one text, so the loop can turn their order
  // round. The function checks the fields the case is about.
  const struct {
    const char* name;
    ProgramData start;
    std::vector<std::string> lines;
    std::function<void(const ProgramData&)> expect;
  } cases[] = {
      {"battery save times before BATTERY SAVE ENABLE",
       through_the_image(new_program()),
       {"COMMON DATA (1/7): OFF TIME(msec): 300", "COMMON DATA (1/7): ON TIME(msec): 400",
        "COMMON DATA (1/7): RESUME TIME(sec): 9", "COMMON DATA (1/7): BATTERY SAVE ENABLE: ON"},
       [](const ProgramData& d) {
         EXPECT_EQ(d.common.battery_save_enable, 1);
         EXPECT_EQ(d.common.off_time, 5);
         EXPECT_EQ(d.common.on_time, 8);
         EXPECT_EQ(d.common.resume_time, 9);
       }},
      {"SCAN SPEED before the shorter TX + B DELAY that allows it",
       slow_scan,
       {"COMMON DATA (1/7): SCAN SPEED(msec): 40", "INITIAL SETUP: TX + B DELAY(msec): 20"},
       [](const ProgramData& d) {
         // 40 msec in steps of 10 and 20 msec in steps of 5 both come to 4, so the two equal
         // numbers stand for different times.
         EXPECT_EQ(d.common.scan_speed, 4);
         EXPECT_EQ(d.initial.tx_b_delay, 4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = c.lines;
    // Holds the program made by the first order. It is empty in the first round, which is how that
    // round knows there is nothing to compare with yet.
    std::optional<ProgramData> first;
    // Two rounds: the lines as listed, then the same lines reversed. With the battery case,
    // BATTERY SAVE ENABLE comes last in the first round and first in the second.
    for (int order = 0; order < 2; ++order) {
      std::string sheet;
      for (const std::string& line : lines) sheet += line + "\n";
      // Each round starts from the case's own program again, otherwise the second order would only
      // repeat settings already made.
      ProgramData data = c.start;
      std::vector<SheetLineError> errors;
      ASSERT_TRUE(apply(data, sheet, errors)) << errors[0].text << "\n" << sheet;
      c.expect(data);
      if (first) {
        // Compares the whole program, so a side effect that depends on the order is found even
        // where the case's own checks do not look.
        EXPECT_TRUE(data == *first) << record_difference(*first, data);
      }
      first = data;
      std::reverse(lines.begin(), lines.end());
    }
  }
}

// Every line's value must hold in the program the sheet makes: a line whose
// value another line's knock-on takes, or that the radio does not keep
// beside another line, is refused naming both, and nothing changes.
TEST(SettingsSheet, ALineAnotherLineContradictsIsRefusedNamingBoth) {
  ProgramData fast_scan = through_the_image(new_program());
  apply_tx_b_delay(fast_scan, 4);  // 20 msec
  // The scan speed is already 40 msec in the starting program, so the sheet's line for it asks for
  // what is there. Only the longer delay in the other line makes it fail.
  fast_scan.common.scan_speed = 4;
  // The line number is that of the line whose value does not hold in the end. The line that took
  // the value away is named inside the error text.
  const struct {
    const char* name;
    ProgramData start;
    const char* sheet;
    int line;
    const char* error;
  } cases[] = {
      {"the radio keeps battery save on only with an ON TIME", through_the_image(new_program()),
       "COMMON DATA (1/7): BATTERY SAVE ENABLE: ON\nCOMMON DATA (1/7): ON TIME(msec): 0\n", 1,
       "COMMON DATA (1/7): BATTERY SAVE ENABLE: \"ON\": contradicts line 2 (ON TIME(msec): 0), beside which the "
       "radio keeps OFF; battery save is kept only beside an ON TIME: add COMMON DATA (1/7): ON TIME(msec): 50"},
      {"a longer TX + B DELAY raises the SCAN SPEED the sheet keeps", fast_scan,
       "COMMON DATA (1/7): SCAN SPEED(msec): 40\nINITIAL SETUP: TX + B DELAY(msec): 50\n", 1,
       "COMMON DATA (1/7): SCAN SPEED(msec): \"40\": contradicts line 2 (INITIAL SETUP: TX + B DELAY(msec): 50)"},
      {"the same setting twice", through_the_image(new_program()),
       "common data: monitor: off\n# the second says otherwise\nCOMMON DATA (1/7): MONITOR: ON\n", 1,
       "COMMON DATA (1/7): MONITOR: \"off\": contradicts line 3 (MONITOR: ON)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = c.start;
    std::vector<SheetLineError> errors;
    EXPECT_FALSE(apply(data, c.sheet, errors));
    // The sheet as a whole is given up, including the line whose value would have won.
    EXPECT_TRUE(data == c.start);
    ASSERT_EQ(errors.size(), 1u) << errors[0].text << "\n" << errors.back().text;
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_EQ(errors[0].text, c.error);
  }
}

// A diff is applied first to the program it was made from, which must give the changed program
// exactly, and then to another customer's program, where it must change only what it names.
TEST(SettingsSheet, ADiffCarriesAChangeToAnotherProgram) {
  const ProgramData before = dealer_program();
  ProgramData after = before;
  std::vector<SheetLineError> errors;
  // Covers the kinds of change a diff has to carry: settings that open only after another one, a
  // new channel, scan rows and a header text.
  ASSERT_TRUE(apply(after,
                    "CHANNEL 07 (5/7): RX TONE TYPE: DCS\n"
                    "CHANNEL 07 (5/7): RX DCS CODE: 032\n"
                    "CHANNEL 07 (5/7): RX DCS PHASE: INVERT\n"
                    "CHANNEL 07 (5/7): TONE LOCKOUT: INCORRECT\n"
                    "CHANNEL 08 (5/7): RX FREQUENCY (MHz): 451.00625\n"
                    "SCAN FEATURE (6/7): 9 CHANNEL: ON OFF\n"
                    "CHANNEL 13 (5/7): RX FREQUENCY (MHz): 451.5\n"
                    "SCAN FEATURE (6/7): 13 CHANNEL: OFF\n"
                    "CUSTOMER HEADER: COMMENT 4: Serviced 2025\n",
                    errors)) << errors[0].text;
  // The changed program is passed through the image here, so the programs compared with it below
  // are passed through it as well.
  after = through_the_image(after);
  const std::string change = diff_text(before, after);
  // Before the change channel 7 had no DCS code on its page, so the old side reads (not shown).
  // Applying the diff has to take the new side and must not ask the old one to be a value.
  EXPECT_NE(change.find("CHANNEL 07 (5/7): RX DCS CODE: (not shown) -> 032\n"), std::string::npos) << change;
  // The channel only the new program has comes before the scan page that lists it.
  EXPECT_LT(change.find("CHANNEL 13 (5/7): RX FREQUENCY (MHz): (not shown) -> 451.50000"),
            change.find("SCAN FEATURE (6/7): 13 CHANNEL: ---- ---- -> OFF OFF"))
      << change;

  ProgramData carried = before;
  // The text of the diff goes into apply as it stands, with old and new values and the arrow
  // between them.
  ASSERT_TRUE(apply(carried, change, errors)) << errors[0].text;
  EXPECT_TRUE(through_the_image(carried) == after) << record_difference(after, through_the_image(carried));

  // A menu deleted: its section goes, later menus and their channels move down.
  ProgramData without_menu = before;
  // Deleting a menu renumbers the ones behind it, so the diff has to express the change through
  // menus that have moved, not just as a missing section.
  ASSERT_TRUE(apply(without_menu, "SELCALL MENU 1 (3/7): SELCALL NUMBER(1-7,D): D\n", errors));
  without_menu = through_the_image(without_menu);
  ProgramData menu_carried = before;
  ASSERT_TRUE(apply(menu_carried, diff_text(before, without_menu), errors)) << errors[0].text;
  EXPECT_TRUE(through_the_image(menu_carried) == without_menu)
      << record_difference(without_menu, through_the_image(menu_carried));

  // Another customer's program with the same channels gets the same change.
  ProgramData other = before;
  other.file_info.name.fill('X');
  // A channel setting and the customer name are made different on purpose. Neither is in the diff,
  // so both must still be there after it has been applied.
  other.group.channels[0].squelch_select = 0;
  ASSERT_TRUE(apply(other, change, errors)) << errors[0].text;
  // DCS 032 is stored as 5, its place in the radio's table, in the same way as the screen shows
  // 025 as 2 025.
  EXPECT_EQ(other.group.channels[6].rx_tone_code, 5);
  EXPECT_EQ(other.group.channels[6].tone_lockout, 1);
  // The scan row ON OFF holds two settings: the first word puts channel 9 into scan memory and the
  // second leaves it without a priority.
  EXPECT_EQ(other.group.channels[8].memory_channel, 1);
  EXPECT_EQ(other.group.channels[0].squelch_select, 0);
  EXPECT_EQ(other.file_info.name[0], 'X');
}

// A header text of words and the marks of sheets and diffs, as the sheet
// shows it: no blanks at the ends, runs of blanks made one.
std::string marked_header_text(std::mt19937& random) {
  // Holds the arrow, the words a diff uses for missing values, quotes, backslash, colon and number
  // sign. Joined at random they form texts that look like parts of the format.
  constexpr std::array<std::string_view, 11> kPieces = {"ROUTE A", " -> ", "->", "B",  "(blank)", "(not shown)",
                                                        "\"",      "\\",   ": ", "#", " "};
  std::string text;
  // Draws one to five pieces. Taking the remainder of the raw generator output gives the same
  // texts for a seed with every standard library, which the library's distributions do not
  // promise.
  for (auto pieces = 1 + random() % 5; pieces > 0; --pieces) text += kPieces[random() % kPieces.size()];
  std::string shown;
  // The text is cut to the field's length before the blanks are dropped. Dropping can only shorten
  // it, so the result still fits.
  for (char c : text.substr(0, kRomTextLength)) {
    // A blank is kept only after a character that is not a blank, which drops leading blanks and
    // shortens runs to one. The pieces " -> ", " " and "B" give "-> B".
    if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
  }
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  // Can be empty, when only blanks were drawn, so the tests below also meet header lines without a
  // text.
  return shown;
}

// Header texts that look like the format's own marks must come back unchanged. A text with an
// arrow in it must not be split into an old and a new value, and the text (blank) must not be
// taken for an empty field.
TEST(SettingsSheet, HeaderTextsWithTheMarksOfTheFormatReadBackAsWritten) {
  // The first set is picked by hand so that the hardest texts are tried on every run; thirty
  // random sets are added to it.
  std::vector<std::array<std::string, 8>> headers = {
      {"ROUTE A -> B", "(blank)", "(not shown)", "\"Q\" Ltd", "A ->", "-> B", "\\\"", "# 1: 2"}};
  std::mt19937 random(19);
  for (int n = 0; n < 30; ++n) {
    // The reference into the vector is used only until the next emplace_back, which may move the
    // elements.
    std::array<std::string, 8>& texts = headers.emplace_back();
    for (std::string& text : texts) text = marked_header_text(random);
  }
  for (const auto& texts : headers) {
    SCOPED_TRACE(texts[0] + " | " + texts[1] + " | " + texts[2]);
    // A channel tag with the marks too, which the record fields show as JSON.
    ProgramData marked = dealer_program();
    marked.group.channels[3].channel_tag = {'A', ' ', '-', '>', ' ', '"', 'B', '"'};
    marked = through_the_image(marked);
    // Copied before the header texts are set, so the two programs differ in those texts alone and
    // a diff between them has to consist of header lines.
    ProgramData other = marked;
    for (std::size_t i = 0; i < texts.size(); ++i) *header_texts(marked.file_info)[i] = testing::text30(texts[i]);

    // The expected program is held as a reference to one of the two programs above, which live as
    // long as this table. The starting program is a copy.
    const struct {
      const char* name;
      ProgramData start;
      std::string sheet;
      const ProgramData& expected;
    } cases[] = {
        {"its own sheet", marked, export_settings_sheet(marked, kDate), marked},
        {"its sheet on another program", other, export_settings_sheet(marked, kDate), marked},
        {"a diff to it", other, diff_text(other, marked), marked},
        {"a diff from it", marked, diff_text(marked, other), other},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ProgramData data = c.start;
      std::vector<SheetLineError> errors;
      ASSERT_TRUE(apply(data, c.sheet, errors)) << errors[0].text << "\n" << c.sheet;
      // The text that was applied is printed with the difference, because the marks in it are
      // usually what has to be looked at.
      EXPECT_TRUE(data == c.expected) << record_difference(c.expected, data) << c.sheet;
    }
  }
}

// The sheet must be complete: applied to a blank new program it has to rebuild a random one with
// nothing lost. The tests that apply a sheet to its own program cannot show this, since a setting
// missing from the sheet would already be in place there.
TEST(SettingsSheet, ExportThenApplyToANewProgramGivesTheSameProgram) {
  // One generator runs through all the rounds, so program n depends on the ones drawn before it.
  // To look into a single failing program, run the loop up to it with the same seed.
  std::mt19937 random(15);
  for (int n = 0; n < 40; ++n) {
    const ProgramData source = generated_program(random);
    SCOPED_TRACE("program " + std::to_string(n));
    ProgramData target = through_the_image(new_program());
    std::vector<SheetLineError> errors;
    ASSERT_TRUE(apply(target, export_settings_sheet(source, kDate), errors))
        << errors[0].text << "\n" << export_settings_sheet(target, kDate) << export_settings_sheet(source, kDate);
    target = through_the_image(target);
    // The counter flags are the page header's, set whenever it draws.
    ProgramData expected = source;
    // The flags are settled on both sides by the same rule, so a difference in them that comes
    // only from drawing the page header does not fail the test.
    settle_counter_flags(expected);
    settle_counter_flags(target);
    // The image is compared on its own as well, which tells at once whether the stored bytes
    // differ or only other fields of the program.
    EXPECT_TRUE(target.image == source.image);
    EXPECT_TRUE(target == expected) << record_difference(expected, target);
  }
}

// The order of lines must not matter for a full export either, not just for the small hand-made
// pairs of lines.
TEST(SettingsSheet, TheExportInAnyOrderOfItsLinesGivesTheSameProgram) {
  std::mt19937 random(31);
  for (int n = 0; n < 40; ++n) {
    const ProgramData source = generated_program(random);
    SCOPED_TRACE("program " + std::to_string(n));
    std::vector<std::string> lines;
    std::istringstream sheet(export_settings_sheet(source, kDate));
    for (std::string line; std::getline(sheet, line);) lines.push_back(line);
    // Every line is moved, with nothing held at the top. The standard does not fix how
    // std::shuffle uses the generator, so another library may give other orders, and other
    // programs after the first, for the same seed.
    std::shuffle(lines.begin(), lines.end(), random);
    std::string shuffled;
    for (const std::string& line : lines) shuffled += line + "\n";
    ProgramData target = through_the_image(new_program());
    std::vector<SheetLineError> errors;
    // The line number in the message refers to the shuffled text, which is printed after it.
    ASSERT_TRUE(apply(target, shuffled, errors)) << errors[0].line << ": " << errors[0].text << "\n" << shuffled;
    target = through_the_image(target);
    ProgramData expected = source;
    settle_counter_flags(expected);
    settle_counter_flags(target);
    EXPECT_TRUE(target.image == source.image);
    EXPECT_TRUE(target == expected) << record_difference(expected, target) << shuffled;
  }
}

// Each case is a change that fails if the diff's lines are taken one at a time with no regard to
// their effects on each other. The patch from start to second must give the second program in
// full.
TEST(SettingsSheet, ADiffCarriesDeletedChannelsAndNewRastersWhole) {
  const ProgramData first = dealer_program();
  // Makes a second program from the dealer program by running the page functions on a copy, then
  // passes it through the image. The starting program is left as it is.
  const auto changed = [&first](const std::function<void(ProgramData&)>& change) {
    ProgramData data = first;
    change(data);
    return through_the_image(data);
  };
  // Does the same for a case that starts from another program; the program comes in by value, so
  // the caller's copy is not changed.
  const auto changed_from = [](ProgramData data, const std::function<void(ProgramData&)>& change) {
    change(data);
    return through_the_image(data);
  };
  ProgramData on_menu_2 = first;
  // Menu 2 gets an emergency code first, because a channel cannot be marked as the emergency
  // channel while its menu has none. The menu array counts from 0, but the menu value given to the
  // channel two lines down is the number 2 itself.
  store_menu_code(on_menu_2.selcall_menus[1], MenuCode::kEmergencyCode, "88", kFormS);
  // Channel 3, at index 2, goes onto menu 2 before it gets the emergency mark, so the mark rests
  // on the code stored just above.
  apply_channel_setting(on_menu_2, 2, ChannelSetting::kSelcallMenu, 2);
  apply_channel_setting(on_menu_2, 2, ChannelSetting::kEmergencyChannel, 1);
  const struct {
    const char* name;
    ProgramData start;
    ProgramData second;
  } cases[] = {
      // A used channel deleted: its RX goes, and with it the scan row.
      {"a channel deleted", first, changed([](ProgramData& d) {
         delete_channel(d, 4);
         delete_channel(d, 8);
       })},
      // Channel 3's TX is on the 5 kHz raster only: a new 6.25 kHz RX fits
      // only beside the new TX that the diff's next line gives.
      {"RX and TX moved together to another raster", first, changed([](ProgramData& d) {
         // Frequencies are given in steps of 10 Hz, so this is 450.0625 MHz and the RX below is
         // 450.0125 MHz. TX is set first because the new RX does not fit beside the old TX.
         apply_tx_frequency(d, 2, 45006250);
         apply_rx_frequency(d, 2, 45001250);
       })},
      // A new band erases the channel group: what the second program keeps
      // as a new program has it (TX tones, scan memory, RX DCS PHASE) is
      // given back too.
      {"a new FREQUENCY RANGE", first, changed([](ProgramData& d) {
         // The band has to come first, since it erases the channel group and would take everything
         // set below with it.
         apply_frequency_range(d, RANGE_VHF);
         d.initial.rx_dcs_phase = 1;
         // Three channels with RX at 150.0000, 150.0125 and 150.0250 MHz, all sending on 155 MHz
         // and all with a TX tone type.
         for (std::size_t i = 0; i < 3; ++i) {
           apply_rx_frequency(d, i, 15000000 + 1250 * static_cast<std::uint32_t>(i));
           apply_tx_frequency(d, i, 15500000);
           apply_channel_setting(d, i, ChannelSetting::kTxToneType, 1);
         }
         apply_channel_setting(d, 1, ChannelSetting::kTxToneCode, 13);
         apply_channel_setting(d, 2, ChannelSetting::kScanMemory, 0);
         settle_after_channel_edit(d, 2);  // no emergency channel: its key goes
         drop_scan_keys_without_members(d);
       })},
      // Deleting menu 1 first would make menu 2 the first: the deletions
      // come from the last menu down.
      {"both selcall menus deleted", first, changed([](ProgramData& d) {
         delete_selcall_menu(d, 2);
         delete_selcall_menu(d, 1);
       })},
      // Clearing PRI1 on channel 1 takes PRI2 from channel 5 on the page.
      {"PRI1 moved while channel 5 keeps PRI2", first, changed([](ProgramData& d) {
         // The order of these three lines matters: clearing channel 1 also takes PRI2 from channel
         // 5, so PRI2 is given back last, once channel 10 has become PRI1.
         apply_channel_setting(d, 0, ChannelSetting::kPriority, 0);
         apply_channel_setting(d, 9, ChannelSetting::kPriority, 1);
         apply_channel_setting(d, 4, ChannelSetting::kPriority, 2);
       })},
      {"two side keys swap their functions", first, changed([](ProgramData& d) {
         // The swap is made on the slots and stored in one go, so no step in between has the same
         // function on two keys. A sheet changes them line by line and must not be refused with
         // DOUBLE ASSIGNMENT.
         SideKeySlots slots = load_side_key_slots(d.side_keys);
         std::swap(slots[1], slots[2]);
         store_side_key_slots(slots, d.side_keys);
       })},
      // Deleting menu 2 takes the emergency mark of its channel 3, and with
      // it the EMERGENCY key, though channel 3 keeps the mark on menu 1: both
      // are told again.
      {"the emergency channel's menu deleted", through_the_image(on_menu_2), changed_from(on_menu_2, [](ProgramData& d) {
         // Channel 3 is moved to menu 1 and marked there before menu 2 is deleted, so the second
         // program still has an emergency channel.
         apply_channel_setting(d, 2, ChannelSetting::kSelcallMenu, 1);
         apply_channel_setting(d, 2, ChannelSetting::kEmergencyChannel, 1);
         delete_selcall_menu(d, 2);
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string patch = diff_text(c.start, c.second);
    ProgramData patched = c.start;
    std::vector<SheetLineError> errors;
    ASSERT_TRUE(apply(patched, patch, errors)) << errors[0].text << "\n" << patch;
    patched = through_the_image(patched);
    // The counter flags are the page header's, set whenever it draws.
    ProgramData expected = c.second;
    // Settled on copies of both sides only after the patch has been applied, so the patch itself
    // is made from the programs as they are.
    settle_counter_flags(expected);
    settle_counter_flags(patched);
    EXPECT_TRUE(patched == expected) << record_difference(expected, patched) << patch;
  }
}

// diff A B is a patch: applied to A it gives B's settings, for any two
// programs (channels and menus deleted or added, a new band, scan rows,
// side keys, tone standards).
TEST(SettingsSheet, ADiffAppliedToItsFirstProgramGivesTheSecond) {
  std::mt19937 random(47);
  for (int n = 0; n < 40; ++n) {
    const ProgramData first = generated_program(random);
    // The two programs are drawn independently, so the diff often has to change nearly everything,
    // not a few settings.
    const ProgramData second = generated_program(random);
    SCOPED_TRACE("pair " + std::to_string(n));
    const std::string patch = diff_text(first, second);
    ProgramData patched = first;
    std::vector<SheetLineError> errors;
    // A refusal is recorded and the loop goes on, so one run shows all the pairs that fail. An
    // assertion would end the test at the first.
    if (!apply(patched, patch, errors)) {
      ADD_FAILURE() << errors.size() << " refused, first line " << errors[0].line << ": " << errors[0].text << "\n"
                    << patch;
      continue;
    }
    patched = through_the_image(patched);
    // Compares what the sheets of the two programs show, not the records behind them, so the patch
    // is held to the settings and not to data that a sheet leaves out.
    EXPECT_EQ(sheet_difference(export_settings_sheet(patched, kDate), export_settings_sheet(second, kDate)), "")
        << patch;
  }
}

// Runs the apply command on files and checks its exit code, its messages and above all which file
// it writes. A sheet with a refused line must leave the program file as it was, byte for byte.
TEST(SettingsSheet, ApplyCommandSavesOnlyAWholeSheet) {
  ToolFixture f;
  const std::string rom = f.save("FLEET.ROM", dealer_program());
  const std::string before = testing::file_contents(rom);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the command reads it. The first line is good and the second is not, so a half-applied
  // sheet would show up as a changed file.
  std::ofstream(f.path("BAD.txt"), std::ios::binary) << "CHANNEL 01 (5/7): SQUELCH SELECT: EXTERNAL\n"
                                                         "CHANNEL 01 (5/7): LOW POWER: MAYBE\n";
  EXPECT_EQ(run_apply(f.context, f.path("BAD.txt"), rom, ""), TOOL_DIFFERENT_OR_REFUSED);
  EXPECT_EQ(testing::file_contents(rom), before);
  // The message starts with the sheet's name and line number, and the value is quoted as it was
  // written.
  EXPECT_NE(f.errors().find("BAD.txt:2: CHANNEL 01 (5/7): LOW POWER: \"MAYBE\": not one of OFF, ON"),
            std::string::npos)
      << f.errors();

  ASSERT_EQ(run_export(f.context, rom), TOOL_DONE);
  // What the export command printed is saved as it is and used as a sheet, so the two commands are
  // tested against each other.
  std::ofstream(f.path("SAME.txt"), std::ios::binary) << f.output();
  EXPECT_EQ(run_apply(f.context, f.path("SAME.txt"), rom, ""), TOOL_DONE);
  // A sheet that changes nothing must leave the same bytes, so a mere rewrite may not alter the
  // file either.
  EXPECT_EQ(testing::file_contents(rom), before);

  // What a new band erases is told on standard error.
  std::ofstream(f.path("BAND.txt"), std::ios::binary) << "# another band\nINITIAL SETUP: FREQUENCY RANGE: VHF\n";
  // The result goes to a file of its own, which keeps FLEET.ROM as the dealer program for the
  // steps below.
  EXPECT_EQ(run_apply(f.context, f.path("BAND.txt"), rom, f.path("VHF.ROM")), TOOL_DONE);
  // Losing twelve channels is not an error, so the command succeeds but must say so. The line
  // number is 2 because the comment line above the setting counts.
  EXPECT_NE(f.errors().find("BAND.txt: line 2: FREQUENCY RANGE VHF erased the channel group (12 channels in use)"),
            std::string::npos)
      << f.errors();

  std::ofstream(f.path("GOOD.txt"), std::ios::binary) << "CHANNEL 01 (5/7): SQUELCH SELECT: EXTERNAL\n";
  const std::string out = f.path("OUT.ROM");
  EXPECT_EQ(run_apply(f.context, f.path("GOOD.txt"), rom, out), TOOL_DONE);
  EXPECT_EQ(testing::file_contents(rom), before);
  ProgramFile changed;
  std::string failure;
  // The written file is read back through the normal reader, so the check covers the saved file
  // and not just the program in memory.
  ASSERT_TRUE(read_program_file(out, {2024, 5, 6}, changed, failure)) << failure;
  // EXTERNAL is stored as 0.
  EXPECT_EQ(changed.data.group.channels[0].squelch_select, 0);
}

}  // namespace
}  // namespace kv570

namespace kv570 {
namespace {

// What a radio holds that the pages would not make goes through a sheet onto
// a new program of another day: as its screen line kept with a note, or as
// the record field that stands in for the line.
TEST(SettingsSheet, WhatARadioHoldsGoesThroughASheetOntoANewProgram) {
  // The functions are plain pointers, which works because the lambdas in the table capture
  // nothing. The same kept function is used on the source and on the target, so both are judged by
  // one rule.
  struct Case {
    const char* name;
    void (*hold)(ProgramData&);
    bool (*kept)(const ProgramData&);
    const char* line;  // a line the sheet has for it
    bool noted;        // the apply tells it as kept as a radio holds it
  };
  // Values come straight from the fields and not through the pages. The first case stores 19,
  // which shows as 300 seconds, (19 + 1) x 15, above the 255 the page accepts; it must still go
  // across, with a note.
  const Case cases[] = {
      {"TX TIMEOUT 300 s", [](ProgramData& d) { d.common.tx_timeout_time = 19; },
       [](const ProgramData& d) { return d.common.tx_timeout_time == 19; }, "TX TIMEOUT TIME(sec): 300", true},
      {"RX ID with the S suffix", [](ProgramData& d) {
         // The menu count is raised before the code is stored, so that the menu is in use and
         // appears on the sheet.
         d.selcall.selcall_menu_count = 1;
         store_menu_code(d.selcall_menus[0], MenuCode::kRxIdNumber, "56S", kFormS);
         d.selcall_menus[0].tx_id_s_suffix = 1;
       },
       [](const ProgramData& d) { return std::string_view(d.selcall_menus[0].rx_id_number.data()) == "56S"; },
       "RX ID NUMBER: 56S", true},
      {"a lot number above 99", [](ProgramData& d) { d.initial.lot_number = 105; },
       [](const ProgramData& d) { return d.initial.lot_number == 105; }, "LOT NUMBER: 105", true},
      {"an emergency switch time between whole seconds", [](ProgramData& d) { d.dtmf.emergency_sw_timer = 37; },
       [](const ProgramData& d) { return d.dtmf.emergency_sw_timer == 37; }, "dtmf.emergency_sw_timer: 37", false},
      {"a tone index beyond the table", [](ProgramData& d) {
         // The channel needs an RX frequency to be in use; only then is it given a tone index that
         // no table entry has.
         apply_rx_frequency(d, 0, 45000000);
         d.group.channels[0].rx_tone_type = kToneCtcss;
         d.group.channels[0].rx_tone_code = 77;
       },
       [](const ProgramData& d) { return d.group.channels[0].rx_tone_code == 77; }, "group.channels.0.rx_tone_code: 77",
       false},
      {"TX INHIBIT without TX TIMER", [](ProgramData& d) {
         apply_rx_frequency(d, 0, 45000000);
         d.group.channels[0].tx_inhibit_timer_enable = 1;
       },
       [](const ProgramData& d) { return d.group.channels[0].tx_inhibit_timer_enable == 1; },
       "group.channels.0.tx_inhibit_timer_enable: 1", false},
      {"PRI2 without PRI1", [](ProgramData& d) {
         apply_rx_frequency(d, 2, 45000000);
         // Channel 3 is made the PRI2 channel, by its index 2, while no channel is PRI1.
         d.scan.scan_type = SCAN_MEMORY;
         d.group.priority_2_channel = 2;
       },
       [](const ProgramData& d) { return d.group.priority_2_channel == 2 && d.group.priority_1_channel == kNoChannel; },
       "group.priority_2_channel: 2", false},
      {"five channels", [](ProgramData& d) { d.group.channel_count = 5; },
       [](const ProgramData& d) { return d.group.channel_count == 5; }, "group.channel_count: 5", false},
      {"OFF TIME while battery save is OFF", [](ProgramData& d) { d.common.off_time = 9; },
       [](const ProgramData& d) { return d.common.off_time == 9; }, "common.off_time: 9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source and the target are made on different days, so a sheet that relied on the two new
    // programs being alike in their dates would fail.
    ProgramData source = through_the_image(new_program({2024, 5, 6}));
    c.hold(source);
    source = through_the_image(source);
    // Checks that the odd value survives the image at all. Without this a value lost there would
    // look like a fault of the sheet.
    ASSERT_TRUE(c.kept(source));
    const std::string sheet = export_settings_sheet(source, kDate);
    EXPECT_NE(sheet.find(c.line), std::string::npos) << sheet;
    ProgramData target = through_the_image(new_program({2031, 12, 24}));
    std::vector<SheetLineError> errors;
    std::vector<std::string> notes;
    ASSERT_TRUE(apply_settings_sheet(target, sheet, errors, notes)) << errors[0].text;
    EXPECT_TRUE(c.kept(through_the_image(target)));
    // Works in both directions: a value kept as a screen line must be noted, and one carried by a
    // record field must not be.
    EXPECT_EQ(std::any_of(notes.begin(), notes.end(),
                          [](const std::string& n) { return n.find("kept as a radio holds it") != std::string::npos; }),
              c.noted);
    // And onto the program itself: nothing to change.
    ProgramData again = source;
    // Applied to the program it came from, the same sheet must be accepted again and change
    // nothing, although it holds values a page would refuse.
    ASSERT_TRUE(apply(again, sheet, errors));
    EXPECT_TRUE(again == source) << record_difference(source, again);
  }
}

}  // namespace
}  // namespace kv570
