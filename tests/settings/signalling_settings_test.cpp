#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "files/rom_format.h"
#include "model/dtmf_rules.h"
#include "model/two_tone_rules.h"
#include "pages/dtmf_page.h"
#include "pages/page_engine.h"
#include "pages/two_tone_page.h"
#include "settings/setting_catalogue.h"
#include "support/page_typist.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::Entered;
using testing::PageFixture;
using testing::PageTypist;

// Takes the first setting of the section whose label matches exactly, capitals and units included.
// An unknown label throws with its name, so a label changed in the catalogue ends the test with a
// clear reason instead of testing another setting.
const Setting& setting_labelled(SettingSection section, std::string_view label) {
  for (const Setting& setting : section_settings(section)) {
    if (setting.label == label) return setting;
  }
  throw std::logic_error("no setting " + std::string(label));
}

// What a sheet does with a line: the value read, checked against the
// program as it is and stored, with no page. Empty, or why it is refused.
std::string set_by_catalogue(ProgramData& data, SettingSection section, std::string_view label, std::string_view text) {
  const Setting& setting = setting_labelled(section, label);
  // Reading looks only at the text. Whether the value suits the rest of the program is asked next,
  // so a text can read well and still be refused.
  const Parsed<SettingValue> value = read_setting(setting, text);
  if (!value) return value.refusal;
  // A setting without a check takes whatever its reader accepts. The check sees the data before
  // the change, which is why it has to come before apply.
  const Verdict verdict = setting.check ? setting.check(data, 0, *value.value) : kAcceptedVerdict;
  // A refusal that carries a message gives the message's words; one without gets the fixed words
  // below. OFF for A TONE FREQUENCY(Hz) while two tone is on ends there: the reader knows OFF, but
  // the check turns it down.
  if (verdict.refusal == Refusal::kMessage) return std::string(message_words(verdict.message));
  if (!verdict.accepted()) return "not offered";
  setting.apply(data, 0, *value.value);
  return {};
}

// The records apart from the counters of what is left, which a page works out as it draws.
bool same_records(ProgramData a, ProgramData b) {
  // Both records are taken by value, so the counters of one can be overwritten with those of the
  // other without touching the caller's data. After that, equality depends on the remaining fields
  // alone.
  a.channels_full = b.channels_full;
  a.tags_full = b.tags_full;
  a.selcall_menus_full = b.selcall_menus_full;
  return a == b;
}

void enable_two_tone(ProgramData& data) { switch_two_tone_on(data); }
// Group tone needs two tone switched on first. The table uses this state beside plain
// enable_two_tone: a group tone length of 500 is refused without a group tone and taken with one.
void with_group_tone(ProgramData& data) {
  switch_two_tone_on(data);
  apply_group_tone(data, 3);
}
// This state and the next show one rule from both sides: sending on PTT and an encode length of 0
// exclude each other, whichever of the two was set first.
void sending_on_ptt(ProgramData& data) { data.burst_tone.send_switch = 1; }
void no_encode_length(ProgramData& data) { data.burst_tone.encode_length = 0; }
// Without a burst tone frequency an encode length is refused, even 500, which a new program takes.
void no_burst_tone(ProgramData& data) { data.burst_tone.frequency = kTwoToneOff; }
void as_new(ProgramData&) {}

// A value set through the catalogue alone does to the program what typing
// or choosing it on the page does, and both refuse the same values.
TEST(SignallingSettings, TheCatalogueSetsWhatThePageSets) {
  // The function brings a new program into the state the case starts from, and the flag is the
  // result expected of both the catalogue and the page.
  struct Case {
    void (*program)(ProgramData&);
    SettingSection section;
    const char* label;
    const char* text;
    bool stored;
  };
  // Several rows differ only in the starting state, because the check depends on it. Others sit at
  // a limit: a hold time of 2500 is stored and 2510 refused, and 282.1 lies one step below the
  // lowest tone, 282.2.
  const Case cases[] = {
      {as_new, SettingSection::kDtmf, "DTMF SPEED(msec)", "160/160", true},
      {as_new, SettingSection::kDtmf, "DTMF HOLD TIME(msec)", "2500", true},
      {as_new, SettingSection::kDtmf, "DTMF HOLD TIME(msec)", "2510", false},
      {as_new, SettingSection::kDtmf, "ID MEMORY 2", "12E4F", true},
      {as_new, SettingSection::kDtmf, "ID MEMORY 4", "99999999999999999999999999999999", true},
      {as_new, SettingSection::kDtmf, "ID MEMORY 1", "12X4", false},
      {as_new, SettingSection::kDtmf, "ID MEMORY 1", "A12", false},
      {as_new, SettingSection::kDtmf, "EMERGENCY SW TIMER(sec)", "5", true},
      {as_new, SettingSection::kDtmf, "EMERGENCY SW TIMER(sec)", "OFF", true},
      {as_new, SettingSection::kTwoTone, "TWO TONE ENABLE", "ENABLE", true},
      {as_new, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "1000.0", false},
      {as_new, SettingSection::kTwoTone, "AUTO RESET TIME(sec)", "10", false},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "1000", true},
      {enable_two_tone, SettingSection::kTwoTone, "B TONE FREQUENCY(Hz)", "3487.0", true},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "282.1", false},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE LENGTH(msec)", "25", true},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE LENGTH(msec)", "1002", false},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE LENGTH(msec)", "0", false},
      {enable_two_tone, SettingSection::kTwoTone, "GAP LENGTH(msec)", "0", true},
      {enable_two_tone, SettingSection::kTwoTone, "GROUP TONE", "A TONE", true},
      {enable_two_tone, SettingSection::kTwoTone, "GROUP TONE LENGTH(msec)", "500", false},
      {with_group_tone, SettingSection::kTwoTone, "GROUP TONE LENGTH(msec)", "500", true},
      {with_group_tone, SettingSection::kTwoTone, "GROUP TONE LENGTH(msec)", "0", true},
      {with_group_tone, SettingSection::kTwoTone, "GROUP TONE", "DISABLE", true},
      {enable_two_tone, SettingSection::kTwoTone, "AUTO RESET TIME(sec)", "OFF", true},
      {as_new, SettingSection::kTwoTone, "FREQUENCY(Hz)", "600.3", true},
      {as_new, SettingSection::kTwoTone, "FREQUENCY(Hz)", "599.9", false},
      {as_new, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "500", true},
      {as_new, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "105", false},
      {as_new, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "0", true},
      {sending_on_ptt, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "0", false},
      {as_new, SettingSection::kTwoTone, "SEND SWITCH", "PTT / CALL", true},
      {no_encode_length, SettingSection::kTwoTone, "SEND SWITCH", "PTT / CALL", false},
      {no_burst_tone, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "500", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.text);
    // A new fixture for each row keeps a value stored by one case from deciding the next.
    PageFixture f;
    c.program(f.data);
    // The copy is taken after the starting state is set and before the page exists, so both routes
    // begin with equal data. The page then changes f.data and the catalogue only the copy.
    ProgramData by_catalogue = f.data;
    const std::string refusal = set_by_catalogue(by_catalogue, c.section, c.label, c.text);

    PageContext context{f.screen, f.data};
    const std::unique_ptr<Page> page =
        c.section == SettingSection::kDtmf ? make_dtmf_page(context) : make_two_tone_page(context);
    page->draw();
    // The setting's own item number tells the typist which line of the page to enter the text on,
    // so this also ties the catalogue's item numbers to the page's lines.
    const Entered entered = PageTypist(*page, f.console).enter(setting_labelled(c.section, c.label).item, c.text);

    EXPECT_EQ(refusal.empty(), c.stored) << refusal;
    EXPECT_EQ(entered.outcome == Entered::Outcome::kTaken, c.stored) << entered.message;
    // This holds for refused rows too. The catalogue route returns before apply and leaves its
    // copy as it was, so equality then means that the page stored nothing either.
    EXPECT_TRUE(same_records(by_catalogue, f.data));
  }
}

// What a sheet is told, and the values in the forms a technician writes
// that the page's keys do not offer.
TEST(SignallingSettings, RefusalsSayWhatIsAllowed) {
  struct Case {
    void (*program)(ProgramData&);
    SettingSection section;
    const char* label;
    const char* text;
    const char* refusal;
  };
  const std::string too_long(33, '1');
  const Case cases[] = {
      {as_new, SettingSection::kDtmf, "ID MEMORY 1", "12X4", "not DTMF digits: 0 to 9, A (no tone), E or * and F or #"},
      {as_new, SettingSection::kDtmf, "ID MEMORY 1", too_long.c_str(), "longer than 32 digits"},
      // A radio may hold a memory that starts with A: read, but not offered.
      {as_new, SettingSection::kDtmf, "ID MEMORY 1", "A12", "not offered"},
      {as_new, SettingSection::kDtmf, "EMERGENCY SW TIMER(sec)", "6", "not a number from 0 to 5, or OFF"},
      // Any tone a radio may hold is read; the page's limits refuse it.
      {enable_two_tone, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "100.0", "LIMIT ERROR"},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "100.05",
       "not a number from 282.2 to 3487.0 in steps of 0.1, or OFF"},
      {enable_two_tone, SettingSection::kTwoTone, "A TONE FREQUENCY(Hz)", "OFF", "not offered"},
      {enable_two_tone, SettingSection::kTwoTone, "GAP LENGTH(msec)", "12",
       "not a number from 25 to 10000 in steps of 5, or 0, or OFF"},
      {sending_on_ptt, SettingSection::kTwoTone, "ENCODE LENGTH(msec)", "CONTINUOUS",
       "SET CALL TO SEND SWITCH"},
      {as_new, SettingSection::kTwoTone, "FREQUENCY(Hz)", "OFF", "not offered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.text);
    ProgramData data = testing::new_program();
    c.program(data);
    EXPECT_EQ(set_by_catalogue(data, c.section, c.label, c.text), c.refusal);
  }

  ProgramData data = testing::new_program();
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kDtmf, "ID MEMORY 3", "*12#"), "");
  EXPECT_EQ(id_memory_text(data.dtmf.id_memory_3), "E12F");
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kDtmf, "DTMF SPEED(msec)", "600/600"), "");
  EXPECT_EQ(data.dtmf.dtmf_speed, 8);
}

// Switched off through the catalogue, two tone is taken from the channels
// and its values cleared, as the page does once its question is answered.
TEST(SignallingSettings, DisablingTwoToneTakesItFromTheChannels) {
  ProgramData data = testing::new_program();
  switch_two_tone_on(data);
  data.group.channels[3].selcall_enable = 1;
  data.group.channels[3].selcall_menu_number = kTwoToneMenu;
  // Copied once channel 3 uses the two tone menu, so the rule function has the same channel to
  // clear as the catalogue.
  ProgramData by_rules = data;
  switch_two_tone_off(by_rules);

  EXPECT_EQ(set_by_catalogue(data, SettingSection::kTwoTone, "TWO TONE ENABLE", "disable"), "");
  EXPECT_EQ(data.group.channels[3].selcall_menu_number, 0);
  // The plain comparison includes the remaining counters, which is possible here because no page
  // has drawn and changed them.
  EXPECT_TRUE(data == by_rules);
  // Written as the page shows them once two tone is off, the values change nothing.
  for (const char* label : {"A TONE FREQUENCY(Hz)", "A TONE LENGTH(msec)", "AUTO RESET TIME(sec)"}) {
    // OFF was refused for the tone frequency while two tone was on. With two tone off it is
    // accepted, so a sheet written from such a program can be read back.
    EXPECT_EQ(set_by_catalogue(data, SettingSection::kTwoTone, label, "OFF"), "") << label;
  }
  EXPECT_TRUE(data == by_rules);
}

// A header line is written as the sheet shows it and stored as SAVE pads it.
TEST(SignallingSettings, HeaderLines) {
  ProgramData data = testing::new_program();
  const Setting& name = setting_labelled(SettingSection::kCustomerHeader, "NAME");
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kCustomerHeader, "NAME", "ACME  RADIO"), "");
  EXPECT_EQ(std::string(data.file_info.name.begin(), data.file_info.name.end()),
            "ACME  RADIO" + std::string(kRomTextLength - 11, ' '));
  EXPECT_EQ(setting_text(name, name.get(data, 0)), "ACME RADIO");
  // A value that equals what the program holds reads as the same value.
  EXPECT_TRUE(*read_setting(name, "ACME  RADIO").value == name.get(data, 0));

  EXPECT_EQ(set_by_catalogue(data, SettingSection::kCustomerHeader, "COMMENT 1", std::string(31, 'x')),
            "longer than 30 characters");
  // A file may hold the PC's other characters, which the keys do not type.
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kCustomerHeader, "COMMENT 1", "M\xC3\xBCller"), "not offered");
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kCustomerHeader, "COMMENT 1", "M\xE2\x82\xAC"),
            "\xE2\x82\xAC at column 2: the radio holds only letters, digits, blanks and the signs of a keyboard");
  EXPECT_EQ(set_by_catalogue(data, SettingSection::kCustomerHeader, "COMMENT 1", "a\tb"),
            "\\x09 at column 2: the radio holds only letters, digits, blanks and the signs of a keyboard");
}

}  // namespace
}  // namespace kv570
