#include "settings/channel_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/messages.h"
#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/remaining_memory.h"
#include "pages/channel_page.h"
#include "pages/page_engine.h"
#include "support/channel_fixture.h"
#include "support/generated_program.h"
#include "support/page_typist.h"
#include "support/program_fixture.h"
#include "tool/program_sheet.h"
#include "tool/sheet_values.h"

namespace kv570 {
namespace {

using testing::define_menu;
using testing::Entered;
using testing::generated_program;
using testing::new_program;
using testing::PageFixture;
using testing::PageTypist;
using testing::use_channel;

const Setting& labelled(std::string_view label) {
  for (const Setting& setting : section_settings(SettingSection::kChannel)) {
    if (setting.label == label) return setting;
  }
  throw std::logic_error("no channel setting " + std::string(label));
}

// The value a sheet writes, read and checked as the sheet will: against the
// program as it is, for channel 1.
Verdict check_text(const ProgramData& data, std::string_view label, std::string_view text) {
  const Setting& setting = labelled(label);
  const Parsed<SettingValue> value = read_setting(setting, text);
  if (!value) throw std::logic_error("not read: " + value.refusal);
  return setting.check(data, 0, *value.value);
}

void apply_text(ProgramData& data, std::string_view label, std::string_view text) {
  const Setting& setting = labelled(label);
  setting.apply(data, 0, *read_setting(setting, text).value);
}

// Channel 1 used, with CTCSS 67.0 on RX and TX.
ProgramData with_tone_channel() {
  ProgramData data = new_program();
  use_channel(data, 0);
  ChannelData& c = data.group.channels[0];
  c.rx_tone_type = c.tx_tone_type = kToneCtcss;
  c.rx_tone_code = c.tx_tone_code = 1;
  return data;
}

TEST(ChannelCatalogue, ChecksAreThePagesRulesForEveryWayASheetWritesAValue) {
  const struct {
    const char* what;
    std::function<void(ProgramData&)> setup;
    const char* label;
    const char* text;
    Verdict verdict;
  } cases[] = {
      {"channel number of the section", {}, "CHANNEL NUMBER(01-16)", "01", kAcceptedVerdict},
      {"another channel's number", {}, "CHANNEL NUMBER(01-16)", "2", {Refusal::kNotOffered}},
      {"RX on the raster", {}, "RX FREQUENCY (MHz)", "450.00625", kAcceptedVerdict},
      {"RX off the raster", {}, "RX FREQUENCY (MHz)", "450.00200", refused_by(msg::kStepError)},
      {"RX OFF of a used channel", {}, "RX FREQUENCY (MHz)", "OFF", {Refusal::kNotOffered}},
      {"TX 0 is OFF", {}, "TX FREQUENCY (MHz)", "0", kAcceptedVerdict},
      {"TX of an unused channel",
       [](ProgramData& d) { d.group.channels[0].rx_frequency = kFrequencyNotSet; },
       "TX FREQUENCY (MHz)", "450.00625", {Refusal::kNeedsRx}},
      {"a switch of an unused channel",
       [](ProgramData& d) { d.group.channels[0].rx_frequency = kFrequencyNotSet; },
       "BUSY LOCKOUT ENABLE", "ON", {Refusal::kNeedsRx}},
      {"the value an unused channel holds",
       [](ProgramData& d) { d.group.channels[0].rx_frequency = kFrequencyNotSet; },
       "BUSY LOCKOUT ENABLE", "OFF", kAcceptedVerdict},
      {"a transmit setting without TX",
       [](ProgramData& d) { d.group.channels[0].tx_frequency = kFrequencyNotSet; },
       "TX TIMER ENABLE", "ON", {Refusal::kNeedsTx}},
      {"inhibit timer without TX timer", {}, "TX INHIBIT TIMER ENABLE", "ON", refused_by(msg::kTxTimerNotEnable)},
      {"tone lockout held without a receive tone",
       [](ProgramData& d) {
         d.group.channels[0].rx_tone_type = kToneNone;
         d.group.channels[0].rx_tone_code = 0;
         d.group.channels[0].tone_lockout = 1;
       },
       "TONE LOCKOUT", "INCORRECT", refused_by(msg::kSetCtcssOrDcs)},
      {"emergency without a menu", {}, "EMERGENCY CHANNEL", "ON", refused_by(msg::kNonSetSelcallNumber)},
      {"a menu not defined", [](ProgramData& d) { define_menu(d, 1, true); }, "SELCALL MENU NUMBER", "2",
       {Refusal::kNotOffered}},
      {"TWO TONE while two tone is off", {}, "SELCALL MENU NUMBER", "TWO TONE", {Refusal::kNotOffered}},
      {"a defined menu", [](ProgramData& d) { define_menu(d, 1, true); }, "SELCALL MENU NUMBER", "1",
       kAcceptedVerdict},
      {"CTCSS tone of a CTCSS channel", {}, "RX CTCSS TONE (Hz)", "100.0", kAcceptedVerdict},
      {"DCS code of a CTCSS channel", {}, "RX DCS CODE", "023", {Refusal::kNotOffered}},
      {"DCS phase of a CTCSS channel, as held", {}, "RX DCS PHASE", "NORMAL", {Refusal::kNotOffered}},
      {"DCS phase of a CTCSS channel", {}, "TX DCS PHASE", "INVERT", {Refusal::kNotOffered}},
      {"DCS phase of a DCS channel", [](ProgramData& d) { d.group.channels[0].tx_tone_type = kToneDcs; },
       "TX DCS PHASE", "INVERT", kAcceptedVerdict},
      {"a tone of a channel without tone indexes, shown as NO TONE",
       [](ProgramData& d) { d.group.channels[0].rx_tone_code = d.group.channels[0].tx_tone_code = 0; },
       "RX CTCSS TONE (Hz)", "67.0", {Refusal::kNotOffered}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = with_tone_channel();
    if (c.setup) c.setup(data);
    EXPECT_EQ(check_text(data, c.label, c.text), c.verdict);
  }
}

// A value no key reaches, as a caller may hand one over, is refused before it is stored.
TEST(ChannelCatalogue, ValuesBeyondTheWordsAreNotOffered) {
  const ProgramData data = with_tone_channel();
  for (const char* label : {"TX TIMER ENABLE", "SQUELCH SELECT", "RX TONE TYPE", "TONE LOCKOUT"}) {
    SCOPED_TRACE(label);
    const Setting& setting = labelled(label);
    for (const std::int64_t value : {std::int64_t{-1}, static_cast<std::int64_t>(setting.words.size()), std::int64_t{1} << 40}) {
      EXPECT_EQ(setting.check(data, 0, SettingValue{value}), Verdict{Refusal::kNotOffered});
    }
  }
}

TEST(ChannelCatalogue, ApplyBringsTheKnockOnsOfThePage) {
  // TX OFF: every setting that needs a transmitter goes with it.
  ProgramData data = with_tone_channel();
  ChannelData& c = data.group.channels[0];
  c.tx_timer_enable = c.tx_inhibit_timer_enable = c.low_power = c.busy_lockout_enable = 1;
  apply_text(data, "TX FREQUENCY (MHz)", "OFF");
  EXPECT_EQ(c.tx_frequency, kFrequencyNotSet);
  EXPECT_EQ(c.tx_tone_type, kToneNone);
  EXPECT_EQ(c.tx_tone_code, 0);
  EXPECT_EQ(c.tx_timer_enable + c.tx_inhibit_timer_enable + c.low_power + c.busy_lockout_enable, 0);

  // RX NO TONE takes tone lockout with it, as the page settles a channel after an edit.
  data = with_tone_channel();
  data.group.channels[0].tone_lockout = 1;
  apply_text(data, "RX TONE TYPE", "NO TONE");
  EXPECT_EQ(data.group.channels[0].rx_tone_code, 0);
  EXPECT_EQ(data.group.channels[0].tone_lockout, 0);

  // A tone type of a channel without tone indexes (shown as NO TONE) starts at the first tone.
  data = with_tone_channel();
  data.group.channels[0].rx_tone_code = data.group.channels[0].tx_tone_code = 0;
  apply_text(data, "RX TONE TYPE", "CTCSS");
  EXPECT_EQ(data.group.channels[0].rx_tone_code, 1);
  EXPECT_EQ(data.group.channels[0].tx_tone_type, kToneNone);

  // A new RX of an unused channel puts it into scan memory.
  data = new_program();
  apply_text(data, "RX FREQUENCY (MHz)", "450.00000");
  EXPECT_TRUE(channel_receives(data.group.channels[0]));
  EXPECT_EQ(data.group.channels[0].memory_channel, 1);

  // The RX the channel holds is not placed anew: its raster stays.
  data = with_tone_channel();
  data.group.channels[0].frequency_grid = kGrid6250Hz;
  const ProgramData held = data;
  apply_text(data, "RX FREQUENCY (MHz)", labelled("RX FREQUENCY (MHz)").text(labelled("RX FREQUENCY (MHz)").get(held, 0)));
  EXPECT_TRUE(data == held);
}

// Every word of every choice of channel 1, set by the catalogue as a sheet
// will and typed on the page as a technician would, in generated programs:
// the same refusals, and the same program where both store it.
TEST(ChannelCatalogue, SetsAChoiceAsThePageSetsIt) {
  std::mt19937 random(11);
  for (int n = 0; n < 12; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    const ProgramData program = generated_program(random);
    if (program.group_count == 0) continue;
    for (const Setting& setting : section_settings(SettingSection::kChannel)) {
      if (setting.kind != ValueKind::kChoice) continue;
      for (std::string_view word : setting.words) {
        SCOPED_TRACE(std::string(setting.label) + ": " + std::string(word));
        PageFixture f;
        f.data = program;
        PageContext context{f.screen, f.data};
        const std::unique_ptr<Page> page = make_channel_page(context);
        page->draw();
        const Entered typed = PageTypist(*page, f.console).enter(setting.item, word);

        // The sheet sees the program as the page shows it: counters settled, tone types tidied.
        ProgramData set = program;
        settle_counter_flags(set);
        tidy_tone_types(set, 0);
        const SettingValue value = *read_setting(setting, word).value;
        const bool held = value == setting.get(set, 0);
        const Verdict verdict = setting.check(set, 0, value);
        switch (typed.outcome) {
          case Entered::Outcome::kTaken:
            ASSERT_TRUE(verdict.accepted());
            setting.apply(set, 0, value);
            EXPECT_TRUE(set == f.data);
            break;
          case Entered::Outcome::kRefused:
            ASSERT_EQ(verdict.refusal, Refusal::kMessage);
            EXPECT_TRUE(typed.message.starts_with(message_words(verdict.message))) << typed.message;
            break;
          case Entered::Outcome::kNotReachable:
            // A channel out of use shows its values all the same: there the value held passes.
            if (!held || !setting_shown(setting, set, 0)) {
              EXPECT_FALSE(verdict.accepted());
            }
            break;
          case Entered::Outcome::kNotOffered:
            EXPECT_FALSE(verdict.accepted());
            break;
        }
      }
    }
  }
}

// Tones as a file may hold them are shown as the channel page shows them; a
// tone row the sheet does not write (an index beyond the tables, a type
// without an index, a tone the page would not set on the channel) is told by
// the record fields of that channel's tone in its place.
TEST(ChannelCatalogue, SaysWhatThePageShowsOfTonesAFileLoaded) {
  const RomText date = rom_date_line({2024, 5, 6});
  std::mt19937 random(5);
  const auto tone_row = [](std::string_view label) {
    return label.find("TONE TYPE") != std::string_view::npos || label.find("CTCSS TONE") != std::string_view::npos ||
           label.find("DCS") != std::string_view::npos;
  };
  for (int n = 0; n < 10; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    const ProgramData program = testing::loaded_channels_program(random);
    std::set<std::string> declared;
    for (const ShownSetting& s : shown_settings(program, SettingSection::kChannel)) {
      if (tone_row(s.label)) declared.insert(s.title + ": " + s.label + ": " + s.value);
    }
    std::set<std::string> written;
    std::set<std::string> record_fields;
    for (const SheetSection& part : program_settings(program, &date)) {
      for (const SheetSetting& s : part.settings) {
        if (part.title.starts_with("CHANNEL ") && tone_row(s.label)) written.insert(part.title + ": " + s.label + ": " + s.value);
        if (part.title == kRecordFieldsSection) record_fields.insert(s.label);
      }
    }
    for (const std::string& line : written) EXPECT_TRUE(declared.contains(line)) << line;
    for (const std::string& line : declared) {
      if (written.contains(line)) continue;
      const int channel = std::stoi(line.substr(std::string_view("CHANNEL ").size(), 2)) - 1;
      const bool rx = line.find(": RX ") != std::string::npos;
      const std::string prefix = "group.channels." + std::to_string(channel) + (rx ? ".rx_tone_" : ".tx_tone_");
      EXPECT_TRUE(record_fields.contains(prefix + "code") || record_fields.contains(prefix + "type")) << line;
    }
  }
}

}  // namespace
}  // namespace kv570
