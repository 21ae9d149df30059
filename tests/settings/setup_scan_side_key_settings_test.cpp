/*
 * Checks the catalogue's initial setup, scan and side key settings against the drawn screens and
 * the rules those screens apply. Two tests walk varied programs, comparing texts and storing shown
 * values back; the others address a setting by section and item number in hand-built programs.
 * There set reads, checks and stores one value and shown gives the held one as text, so a test can
 * follow what one setting does to another. Scan rows are offset from channel indexes: item 2 is
 * channel 0 and item 3 is channel 1.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>

#include "data/messages.h"
#include "model/scan_rules.h"
#include "model/side_key_rules.h"
#include "settings/scan_settings.h"
#include "settings/setting_catalogue.h"
#include "support/generated_program.h"
#include "support/new_program.h"
#include "tool/program_sheet.h"

namespace kv570 {
namespace {

using testing::generated_setup_program;
using testing::new_program;

constexpr std::array<SettingSection, 3> kSections = {SettingSection::kInitialSetup, SettingSection::kScan,
                                                     SettingSection::kSideKey};

// Puts the untouched new program first, so program 0 in a trace is that one. The engine is seeded
// on each call, so the tests do not depend on the order they run in.
std::vector<ProgramData> varied_programs() {
  std::mt19937 random(570);
  std::vector<ProgramData> programs = {new_program()};
  for (int n = 0; n < 30; ++n) programs.push_back(generated_setup_program(random));
  return programs;
}

// A setting without a rule takes any value its grammar reads.
Verdict verdict_of(const Setting& setting, const ProgramData& data, std::size_t part, const SettingValue& value) {
  return setting.check ? setting.check(data, part, value) : kAcceptedVerdict;
}

std::string declared_lines(const ProgramData& data, SettingSection section) {
  std::string text;
  for (const ShownSetting& s : shown_settings(data, section)) text += s.label + ": " + s.value + "\n";
  return text;
}

std::string screen_lines(const ProgramData& data, SettingSection section) {
  std::string text;
  for (const SheetSection& part : program_settings_part(data, nullptr, section_title_pattern(section))) {
    for (const SheetSetting& s : part.settings) text += s.label + ": " + s.value + "\n";
  }
  return text;
}

// Thresholds, phases and SCRAMBLER keys the common generator leaves alone.
TEST(SetupScanAndSideKeySettings, SayWhatTheScreensShowOfVariedPrograms) {
  const std::vector<ProgramData> programs = varied_programs();
  for (std::size_t n = 0; n < programs.size(); ++n) {
    for (SettingSection section : kSections) {
      SCOPED_TRACE("program " + std::to_string(n) + ", " + std::string(section_title_pattern(section)));
      EXPECT_EQ(declared_lines(programs[n], section), screen_lines(programs[n], section));
    }
  }
}

// A value as the screen shows it reads back, the rule takes it and storing
// it changes nothing: a section's export applies to its own program.
TEST(SetupScanAndSideKeySettings, EveryShownValueReadsBackAndChangesNothing) {
  for (const ProgramData& data : varied_programs()) {
    for (SettingSection section : kSections) {
      for (const ShownSetting& s : shown_settings(data, section)) {
        SCOPED_TRACE(s.title + ": " + s.label + ": " + s.value);
        const Parsed<SettingValue> read = read_setting(*s.setting, s.value);
        ASSERT_TRUE(read) << read.refusal;
        EXPECT_EQ(setting_text(*s.setting, *read.value), s.value);
        EXPECT_TRUE(verdict_of(*s.setting, data, s.part, *read.value).accepted());
        // Applied to a fresh copy, so each line is tried alone. The whole program is compared,
        // which also catches a side effect on a field other than the one set.
        ProgramData copy = data;
        s.setting->apply(copy, s.part, *read.value);
        EXPECT_TRUE(copy == data);
      }
    }
  }
}

TEST(SetupScanAndSideKeySettings, ValuesAsTechniciansWriteThem) {
  struct Case {
    SettingSection section;
    int item;
    const char* typed;
    const char* written;  // nullptr: refused
    const char* refusal = "";
  };
  // Reading is wider than what the page offers: a delay of 100 reads although the refusal names 5
  // to 95, while 12 fails on the step. Blanks and case are evened out, so " on   pri1 " is written
  // as ON PRI1, and 7 is filled up to 07.
  const Case cases[] = {
      {SettingSection::kInitialSetup, 3, "7", "07"},
      {SettingSection::kInitialSetup, 4, "012345", "012345"},
      {SettingSection::kInitialSetup, 4, "12345", nullptr, "not six digits, like 123456"},
      {SettingSection::kInitialSetup, 6, "12", nullptr, "not a number from 5 to 95 in steps of 5"},
      // A radio may hold a delay the page does not offer.
      {SettingSection::kInitialSetup, 6, "100", "100"},
      {SettingSection::kScan, 2, " on   pri1 ", "ON PRI1"},
      {SettingSection::kScan, 2, "off", "OFF"},
      {SettingSection::kScan, 2, "----  ----", "---- ----"},
      {SettingSection::kScan, 2, "ON PRI3", nullptr,
       "not the scan memory OFF or ON, then with MEMORY scan the priority OFF, PRI1 or PRI2"},
      {SettingSection::kSideKey, 1, "h/l", "H/L"},
      {SettingSection::kSideKey, 4, "scrambler", "SCRAMBLER"},
      {SettingSection::kSideKey, 4, "PTT", nullptr,
       "not one of OFF, MONITOR, CALL, EMERGENCY, H/L, SCAN, SCRAMBLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(section_title_pattern(c.section)) + " " + std::to_string(c.item) + ": " + c.typed);
    const Setting& setting = catalogue_setting(c.section, c.item);
    const Parsed<SettingValue> read = read_setting(setting, c.typed);
    if (c.written == nullptr) {
      EXPECT_FALSE(read);
      EXPECT_EQ(read.refusal, c.refusal);
    } else {
      ASSERT_TRUE(read) << read.refusal;
      EXPECT_EQ(setting_text(setting, *read.value), c.written);
    }
  }
}

// Writes the frequency past the rules, with channel indexes from 0, to make the channels count as
// having RX.
void set_rx(ProgramData& data, std::initializer_list<std::size_t> indexes) {
  for (std::size_t i : indexes) data.group.channels[i].rx_frequency = 32000;
}

// The rule of each setting as Enter on its screen applies it. The new
// program's keys: PRESS AND HOLD (1) MONITOR, MOMENTARY (2) CALL.
TEST(SetupScanAndSideKeySettings, RulesRefuseAsTheScreensDo) {
  // arrange stays empty where the new program already suits the case. It has to be tested before
  // the call, since calling an empty std::function throws std::bad_function_call.
  struct Case {
    const char* what;
    std::function<void(ProgramData&)> arrange;
    SettingSection section;
    int item;
    const char* value;
    Verdict verdict;
  };
  const auto memory_scan = [](ProgramData& d) {
    d.scan.scan_type = SCAN_MEMORY;
    set_rx(d, {0});
  };
  // On the side key screen item 1 is the first key's MOMENTARY press and item 4 its PRESS AND
  // HOLD. The new program has MONITOR on item 4, so H/L on item 1 is refused while OFF, which it
  // already shows, is accepted. In turn, MONITOR on item 4 is refused when item 1 has H/L.
  const Case cases[] = {
      {"a row while scan is disabled", [](ProgramData& d) { set_rx(d, {0}); }, SettingSection::kScan, 2, "ON",
       {Refusal::kScanDisabled, 0}},
      {"a channel without RX takes only its dashes", [](ProgramData& d) { d.scan.scan_type = SCAN_MEMORY; },
       SettingSection::kScan, 2, "ON OFF", {Refusal::kNeedsRx, 0}},
      {"the dashes of a channel without RX", [](ProgramData& d) { d.scan.scan_type = SCAN_MEMORY; },
       SettingSection::kScan, 2, "---- ----", kAcceptedVerdict},
      {"a used channel is never dashes", memory_scan, SettingSection::kScan, 2, "---- ----", {Refusal::kNotOffered, 0}},
      {"ROTARY has no priority column",
       [](ProgramData& d) {
         d.scan.scan_type = SCAN_ROTARY;
         set_rx(d, {0});
       },
       SettingSection::kScan, 2, "ON PRI1", {Refusal::kNotOffered, 0}},
      {"PRI2 waits for PRI1", memory_scan, SettingSection::kScan, 2, "ON PRI2", refused_by(msg::kSetPriority1Channel)},
      {"a press locked by its key's other press", {}, SettingSection::kSideKey, 1, "H/L",
       refused_by(msg::kInhibitedByPressAndHold)},
      {"OFF on a locked press is what it shows", {}, SettingSection::kSideKey, 1, "OFF", kAcceptedVerdict},
      {"a function another press holds", {}, SettingSection::kSideKey, 3, "CALL", refused_by(msg::kDoubleAssignment)},
      {"MOMENTARY offers no MONITOR", [](ProgramData& d) { d.side_keys.key_function = {KEY_OFF, KEY_OFF, KEY_OFF}; },
       SettingSection::kSideKey, 3, "MONITOR", {Refusal::kNotOffered, 0}},
      {"MONITOR needs its MOMENTARY free",
       [](ProgramData& d) { d.side_keys.key_function = {KEY_HL, KEY_CALL, KEY_OFF}; }, SettingSection::kSideKey, 4,
       "MONITOR", refused_by(msg::kMonitorWithNoMomentary)},
      {"EMERGENCY needs an emergency channel", {}, SettingSection::kSideKey, 3, "EMERGENCY",
       refused_by(msg::kSetEmergencyChannel)},
      {"SCAN needs a scan type", {}, SettingSection::kSideKey, 3, "SCAN", refused_by(msg::kScanTypeDisabled)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = new_program();
    if (c.arrange) c.arrange(data);
    const Setting& setting = catalogue_setting(c.section, c.item);
    const Parsed<SettingValue> read = read_setting(setting, c.value);
    ASSERT_TRUE(read) << read.refusal;
    EXPECT_EQ(verdict_of(setting, data, 0, *read.value), c.verdict);
  }
}

// Stores a value its rule accepts, as a sheet does.
void set(ProgramData& data, SettingSection section, int item, const char* value) {
  // A failed ASSERT leaves this helper and not the test that called it: the failure is recorded,
  // nothing is stored, and the test goes on with the program as it was.
  const Setting& setting = catalogue_setting(section, item);
  const Parsed<SettingValue> read = read_setting(setting, value);
  ASSERT_TRUE(read) << read.refusal;
  ASSERT_TRUE(verdict_of(setting, data, 0, *read.value).accepted()) << value;
  setting.apply(data, 0, *read.value);
}

// Goes through get, so it gives what the program holds now, which may be more than was typed: ON
// stored on a row that has PRI1 comes back as ON PRI1.
std::string shown(const ProgramData& data, SettingSection section, int item) {
  const Setting& setting = catalogue_setting(section, item);
  return setting_text(setting, setting.get(data, 0));
}

TEST(SetupScanAndSideKeySettings, FrequencyRangeErasesTheGroupOnlyWhenItChanges) {
  ProgramData data = new_program();
  // The mark on channel 3 has to survive UHF, the range a new program already has, and vanish with
  // VHF. The order cannot be turned round, since VHF first would erase it.
  set_rx(data, {3});
  set(data, SettingSection::kInitialSetup, 5, "UHF");
  EXPECT_EQ(data.group.channels[3].rx_frequency, 32000u);
  set(data, SettingSection::kInitialSetup, 5, "VHF");
  EXPECT_EQ(data.group.channels[3].rx_frequency, kFrequencyNotSet);
  EXPECT_EQ(shown(data, SettingSection::kInitialSetup, 10), "NORMAL");
}

TEST(SetupScanAndSideKeySettings, StoringBringsWhatTheScreenBringsAbout) {
  {
    SCOPED_TRACE("TEST MODE is kept inverted; TX + B DELAY raises the scan speed");
    ProgramData data = new_program();
    // Starts below what the delay brings: 50 is stored as 10, in steps of 5, and the scan speed
    // must rise from 4 to that same 10.
    data.common.scan_speed = 4;
    set(data, SettingSection::kInitialSetup, 1, "OFF");
    set(data, SettingSection::kInitialSetup, 6, "50");
    EXPECT_EQ(data.initial.test_mode_enable, 1);
    EXPECT_EQ(data.initial.tx_b_delay, 10);
    EXPECT_EQ(data.common.scan_speed, 10);
  }
  {
    SCOPED_TRACE("a new PRI1 turns the old one OFF; a row without priority keeps it");
    ProgramData data = new_program();
    data.scan.scan_type = SCAN_MEMORY;
    set_rx(data, {0, 1});
    set(data, SettingSection::kScan, 2, "ON PRI1");
    set(data, SettingSection::kScan, 3, "OFF PRI1");
    // Item 2 loses the priority but keeps its scan memory ON. priority_1_channel holds a single
    // index from 0, so item 3 gives 1. Writing ON to item 3 then changes its memory column and
    // leaves PRI1 in place.
    EXPECT_EQ(shown(data, SettingSection::kScan, 2), "ON OFF");
    EXPECT_EQ(data.group.priority_1_channel, 1);
    set(data, SettingSection::kScan, 3, "ON");
    EXPECT_EQ(shown(data, SettingSection::kScan, 3), "ON PRI1");
  }
  {
    SCOPED_TRACE("DISABLE takes SCAN from the first key that has it");
    ProgramData data = new_program();
    data.scan.scan_type = SCAN_ROTARY;
    // SCAN is put on two keys directly, past the rules, to show that DISABLE clears the first one
    // found and leaves the third key as it was.
    data.side_keys.key_function = {KEY_MONITOR, KEY_SCAN, KEY_SCAN};
    set(data, SettingSection::kScan, 1, "DISABLE");
    EXPECT_EQ(data.side_keys.key_function, (std::array<std::uint8_t, 3>{KEY_MONITOR, KEY_OFF, KEY_SCAN}));
  }
  {
    SCOPED_TRACE("PRESS AND HOLD OFF frees its MOMENTARY; CALL locks its PRESS AND HOLD");
    // The order of the three steps matters. H/L on item 1 is refused while the key's PRESS AND
    // HOLD has MONITOR, so item 4 goes OFF first; SCRAMBLER is then accepted beside H/L, where
    // MONITOR would not be.
    ProgramData data = new_program();
    data.common.voice_scrambler = 1;
    set(data, SettingSection::kSideKey, 4, "OFF");
    set(data, SettingSection::kSideKey, 1, "H/L");
    set(data, SettingSection::kSideKey, 4, "SCRAMBLER");
    EXPECT_EQ(data.side_keys.key_function, (std::array<std::uint8_t, 3>{KEY_HL, KEY_CALL, KEY_OFF}));
    // SCRAMBLER is kept outside key_function, as the number of its key counted from 1, so slot 0
    // can still hold H/L for the MOMENTARY press of the same key.
    EXPECT_EQ(data.side_keys.scrambler_key, 1);
    EXPECT_EQ(shown(data, SettingSection::kSideKey, 5), "OFF");
    // Item 5 is the second key's PRESS AND HOLD, shown as OFF because the CALL in slot 1 belongs
    // to the MOMENTARY press. The value goes to check directly, without passing through text.
    EXPECT_EQ(catalogue_setting(SettingSection::kSideKey, 5).check(data, 0, SettingValue{KEY_MONITOR}),
              refused_by(msg::kInhibitedByMomentary));
  }
}

}  // namespace
}  // namespace kv570
