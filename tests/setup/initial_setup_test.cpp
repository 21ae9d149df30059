/*
 * Drives the INITIAL SETUP screen with scripted keys against a simulated radio and checks the
 * screen text, the program data and the radio's memory. Each test fills in the data it needs,
 * queues its keys, lets the screen run until the script ends and then looks at what is left. The
 * tests cover the choices and their stored values, the settings that one change forces on others,
 * the erasing of channels with a new frequency range, and reading and programming the radio.
 */
#include "setup/initial_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec/codec.h"
#include "link/link_fixture.h"
#include "pages/choice_editor.h"
#include "pages/page_header.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

namespace raw = testing::raw;
// Answers the question asked before a read or a programming run starts.
const std::uint16_t kKeyY = raw_code_for_char('y');

// Joins the screen, console and program of the page tests with the radio link of the link tests,
// because this screen both edits data and talks to the radio.
struct SetupFixture : testing::PageFixture, testing::LinkFixture {
  // Runs INITIAL SETUP with the cursor moved down to `item` first, until the key script ends.
  void run(int item, std::vector<std::uint16_t> keys) {
    // Items count from 1 and the cursor starts on the first, so item 4 takes three Down keys.
    for (int i = 1; i < item; ++i) console.press(raw::kDown);
    for (auto k : keys) console.press(k);
    // The last Esc leaves the screen. It is queued before the run starts, because the run takes
    // its keys from this queue.
    console.press(raw::kEsc);
    run_initial_setup(screen, data, link);
    // A key left over means that the screen ended earlier than the script expected, so a dropped
    // prompt shows up here even when the values happen to be right.
    EXPECT_EQ(console.keys_left(), 0u);
  }
};

TEST(InitialSetup, NewProgramValues) {
  SetupFixture f;
  f.run(1, {});
  // The first argument picks the moment: 0 is the screen as it stood when it first waited for a
  // key, before the closing Esc could change it.
  EXPECT_EQ(f.text_at_wait(0, 50, 1, 22), "INITIAL SETUP         ");
  EXPECT_EQ(f.text_at_wait(0, 1, 2, 29), "  Remaining Selcall Menus : 7");
  const char* const rows[] = {
      "TEST MODE ENABLE             :   ON ",    "OVER THE AIR KILL            :   OFF    ",
      "LOT NUMBER                   :   01",     "SERIAL NUMBER                :   000000",
      "FREQUENCY RANGE              :   UHF",    "TX + B DELAY(msec)           :   10",
      "CTCSS DECODER THRESHOLD      :   48",     "A TONE DECODER THRESHOLD     :   12",
      "B TONE DECODER THRESHOLD     :   12",     "RX DCS PHASE                 :   INVERT",
      "READ/PROGRAM INITIAL DATA             ",
  };
  for (int i = 0; i < 11; ++i) {
    const std::string row = rows[i];
    // Item 1 stands on row 6. The label and colon take 33 columns from column 20, so the values
    // start at column 53, where the other tests look for them.
    EXPECT_EQ(f.text_at_wait(0, 20, 6 + i, static_cast<int>(row.size())), row);
  }
  EXPECT_EQ(f.text_at_wait(0, 2, 25, 23), "Esc = Back To Main Menu");
}

TEST(InitialSetup, ChoicesAndTheirStoredValues) {
  // Pairs the number kept in the record with the text on the screen, since the two can differ:
  // test mode OFF is kept as 1.
  struct Case {
    const char* what;
    int item;
    std::vector<std::uint16_t> keys;
    std::function<int(const InitialData&)> field;
    int stored;
    std::string shown;
  };
  // The first Enter opens the choice, Left and Right move through it, and the second Enter stores
  // it. Esc in its place drops the change: the lot number had moved from 01 to 99 and returns to
  // 01. Threshold choices do not move by one, as three Rights lead from 48 to 40.
  const Case cases[] = {
      {"test mode OFF is stored inverted", 1, {raw::kEnter, raw::kLeft, raw::kEnter},
       [](const InitialData& i) { return i.test_mode_enable; }, 1, "OFF"},
      {"over the air kill wraps back to DISABLE", 2, {raw::kEnter, raw::kLeft, raw::kEnter},
       [](const InitialData& i) { return i.over_the_air_kill; }, 2, "DISABLE"},
      {"lot number Left from 01 gives 99", 3, {raw::kEnter, raw::kLeft, raw::kEnter},
       [](const InitialData& i) { return i.lot_number; }, 99, "99"},
      {"lot number Right from 99 gives 01", 3, {raw::kEnter, raw::kLeft, raw::kRight, raw::kEnter},
       [](const InitialData& i) { return i.lot_number; }, 1, "01"},
      {"ctcss threshold steps", 7, {raw::kEnter, raw::kRight, raw::kRight, raw::kRight, raw::kEnter},
       [](const InitialData& i) { return i.ctcss_decoder_threshold; }, 40, "40"},
      {"b tone threshold steps down", 9, {raw::kEnter, raw::kLeft, raw::kEnter},
       [](const InitialData& i) { return i.b_tone_decoder_threshold; }, 32, "32"},
      {"rx dcs phase NORMAL", 10, {raw::kEnter, raw::kLeft, raw::kEnter},
       [](const InitialData& i) { return i.rx_dcs_phase; }, 0, "NORMAL"},
      {"Esc keeps the lot number", 3, {raw::kEnter, raw::kLeft, raw::kEsc},
       [](const InitialData& i) { return i.lot_number; }, 1, "01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFixture f;
    f.run(c.item, c.keys);
    EXPECT_EQ(c.field(f.data.initial), c.stored);
    EXPECT_EQ(f.text(53, 5 + c.item, static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST(InitialSetup, TestModeOffReachesTheUpperHalfOfByte48) {
  SetupFixture f;
  f.run(1, {raw::kEnter, raw::kLeft, raw::kEnter});
  encode_image(f.data, f.data.image);
  // OFF is kept as 1, and in the upper four bits of the byte that makes 0x10. The lower four bits
  // are 0 in a new program.
  EXPECT_EQ(f.data.image[48], 0x10);
}

TEST(InitialSetup, SerialNumberIsStoredAsThreeBcdBytes) {
  SetupFixture f;
  std::vector<std::uint16_t> keys = {raw::kEnter};
  for (char c : std::string("123456")) keys.push_back(raw_code_for_char(c));
  // No Enter follows the digits: the sixth one completes the entry, so the Esc added by run no
  // longer cancels it.
  f.run(4, keys);
  // Two digits share a byte, the first in the upper half, so 12 becomes 0x12 and not 12.
  EXPECT_EQ(f.data.initial.serial_number, (std::array<std::uint8_t, 3>{0x12, 0x34, 0x56}));
  EXPECT_EQ(f.text(53, 9, 6), "123456");
  // Three Downs and the Enter use up waits 0 to 3, so wait 4 is the first one with the input
  // prompt on the screen.
  EXPECT_EQ(f.text_at_wait(4, 2, 23, 34), "Input Serial Number(000000-999999)");
}

TEST(InitialSetup, TxBDelayRaisesScanSpeedAndOffTime) {
  // Holds the values before the change, the values expected after it and the warning, which is
  // null when nothing else has to change.
  struct Case {
    const char* what;
    int delay_steps_right;  // from 2 (10 msec)
    std::uint8_t scan_speed;
    std::uint8_t battery_save;
    std::uint8_t off_time;
    std::uint8_t expected_scan_speed;
    std::uint8_t expected_off_time;
    const char* message;
  };
  // The delay is kept in steps of 5 msec: 8 steps right from 2 give 10, which is 50 msec. At 50
  // msec scan speed 5 rises to 10, and off time 0 rises to 1 only with battery save on. Values
  // that are already high enough stay, and the message names just what was changed.
  const Case cases[] = {
      {"50 msec: both, combined message", 8, 5, 1, 0, 10, 1,
       "** WARNING ** !! CHANGED SCAN SPEED DATA & BATTERY SAVE OFF TIME DATA"},
      {"40 msec: scan speed 4 raised to 5", 6, 4, 0, 0, 5, 0, "** WARNING ** !! CHANGED SCAN SPEED DATA"},
      {"50 msec with scan speed 10: off time only", 8, 10, 1, 0, 10, 1,
       "** WARNING ** !! CHANGED BATTERY SAVE OFF TIME DATA"},
      {"15 msec: nothing to raise", 1, 4, 1, 0, 4, 0, nullptr},
      {"50 msec, battery save off: off time stays", 8, 10, 0, 0, 10, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetupFixture f;
    f.data.common.scan_speed = c.scan_speed;
    f.data.common.battery_save_enable = c.battery_save;
    f.data.common.off_time = c.off_time;
    std::vector<std::uint16_t> keys = {raw::kEnter};
    for (int i = 0; i < c.delay_steps_right; ++i) keys.push_back(raw::kRight);
    keys.push_back(raw::kEnter);
    // The warning waits for a key. Without this extra Enter it would use up the Esc meant for
    // leaving the screen.
    if (c.message) keys.push_back(raw::kEnter);  // dismisses the message
    f.run(6, keys);
    EXPECT_EQ(f.data.initial.tx_b_delay, 2 + c.delay_steps_right);
    EXPECT_EQ(f.data.common.scan_speed, c.expected_scan_speed);
    EXPECT_EQ(f.data.common.off_time, c.expected_off_time);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(std::string(" ") + c.message));
    } else {
      // With nothing raised there is no warning, and an empty list of tones shows that the console
      // stayed silent.
      EXPECT_TRUE(f.console.tones().empty());
    }
    EXPECT_EQ(f.text(53, 11, 3), format_number("%-3d", (2 + c.delay_steps_right) * 5));
  }
}

TEST(InitialSetup, RangeChangeErasesTheChannels) {
  SetupFixture f;
  // Channel 3 gets values that differ from those of an erased channel, so the loop below can tell
  // that they were really cleared.
  ChannelData& used = f.data.group.channels[3];
  used.rx_frequency = 32000;
  used.tx_tone_type = kToneDcs;
  used.tx_tone_code = 4;
  used.low_power = 1;
  used.memory_channel = 1;
  // The priority channel is recorded both in the group and in the channel itself, and the range
  // change has to clear both.
  f.data.group.priority_1_channel = 3;
  used.priority_1 = 1;
  // The warning comes before the choice is offered, so the second Enter answers the warning and
  // only then does Right move from UHF to VHF.
  f.run(5, {raw::kEnter, raw::kEnter /* dismisses the warning */, raw::kRight, raw::kEnter});
  EXPECT_TRUE(f.was_shown(" ** WARNING ** ERASE CHANNEL DATA !! Press any key to continue ..."));
  EXPECT_EQ(f.data.initial.frequency_range, RANGE_VHF);
  EXPECT_EQ(f.data.initial.band_limit_high, 10000u);
  EXPECT_EQ(f.data.initial.band_limit_low, 8000u);
  EXPECT_EQ(f.data.initial.band_constant_3, 41758u);
  EXPECT_EQ(f.data.initial.band_constant_4, 39960u);
  // The range brings its own RX DCS phase: a new UHF program shows INVERT, and the change to VHF
  // turns it to NORMAL without that item being touched.
  EXPECT_EQ(f.data.initial.rx_dcs_phase, 0);
  EXPECT_EQ(f.text(53, 15, 6), "NORMAL");
  EXPECT_EQ(f.text(53, 10, 3), "VHF");
  for (const auto& c : f.data.group.channels) {
    EXPECT_EQ(c.rx_frequency, kFrequencyNotSet);
    EXPECT_EQ(c.tx_tone_type, kToneNone);
    EXPECT_EQ(c.low_power, 0);
    EXPECT_EQ(c.memory_channel, 0);
    EXPECT_EQ(c.priority_1, 0);
    EXPECT_EQ(c.frequency_grid, 0);
  }
  EXPECT_EQ(f.data.group.priority_1_channel, kNoChannel);
  EXPECT_EQ(f.data.group_count, 1);
  EXPECT_EQ(f.data.channel_count, 16);
  EXPECT_EQ(f.data.group.channel_count, 16);
}

TEST(InitialSetup, EscAtTheRangeWarningOrChoiceChangesNothing) {
  // The first script leaves at the warning; the second passes it, moves to another range and then
  // gives up the choice.
  for (const auto& keys : {std::vector<std::uint16_t>{raw::kEnter, raw::kEsc},
                           std::vector<std::uint16_t>{raw::kEnter, raw::kEnter, raw::kRight, raw::kEsc}}) {
    SetupFixture f;
    f.data.group.channels[0].rx_frequency = 32000;
    const ProgramData before = f.data;
    f.run(5, keys);
    // Only these two records are compared, because drawing the screen sets counter flags elsewhere
    // in the program.
    EXPECT_TRUE(f.data.initial == before.initial);
    EXPECT_TRUE(f.data.group == before.group);
  }
}

TEST(InitialSetup, FailedReadKeepsTheValuesAndTheImage) {
  // Silence from block 0 fails the read at its start. From block 100 on, part of the data has
  // already arrived, and none of it may reach the program.
  for (int silent_block : {0, 100}) {
    SCOPED_TRACE(silent_block);
    SetupFixture f;
    make_factory_image(f.radio.eeprom);
    f.radio.faults.silent = {silent_block, 1000};
    // The lot number and the image pattern are set to recognisable values, so data taken over from
    // the radio would show as a difference.
    f.data.initial.lot_number = 7;
    f.data.image = testing::LinkFixture::pattern_image(1);
    update_remaining_counters(f.screen, f.data);  // the screen sets the counter flags
    const ProgramData before = f.data;
    // The first Enter opens the item, the second takes READ, which is offered first, and Y
    // confirms. Right before the second Enter would choose PROGRAM instead.
    f.run(11, {raw::kEnter, raw::kEnter, kKeyY, raw::kEnter /* dismisses the message */});
    EXPECT_TRUE(f.was_shown(" EEPROM READ ERROR  !! Press any key to continue ..."));
    EXPECT_EQ(f.data.image, before.image);
    EXPECT_TRUE(f.data == before);
    EXPECT_EQ(f.text(53, 8, 2), "07");
    EXPECT_EQ(f.text(53, 16, 7), "READ   ");
    EXPECT_EQ(f.text(50, 1, 13), "INITIAL SETUP");
  }
}

TEST(InitialSetup, ProgramWritesEveryBlockAndReadTakesTheRadio) {
  SetupFixture f;
  // Cleared memory makes the bytes checked below proof of what was written.
  f.radio.eeprom.bytes.fill(0x00);
  f.data.initial.lot_number = 42;
  f.data.initial.model_code = 3;  // no identity check in initial setup mode
  f.run(11, {raw::kEnter, raw::kRight, raw::kEnter, kKeyY});
  for (int block = 0; block < static_cast<int>(kBlockCount); ++block) {
    // Exactly one write is expected per block, so a skipped block fails just as a repeated one
    // does.
    EXPECT_EQ(f.radio.block_writes[static_cast<std::size_t>(block)], 1) << block;
  }
  // The lot number is written as two decimal digits in one byte, so 42 is 0x42 here, while the
  // record holds plain 42.
  EXPECT_EQ(f.radio.eeprom[49], 0x42);
  EXPECT_EQ(f.radio.eeprom[14], 3);
  EXPECT_EQ(f.radio.eeprom, f.data.image);
  EXPECT_EQ(f.text(53, 16, 7), "PROGRAM");

  // READ brings the radio's factory data back into the record.
  SetupFixture g;
  // A second fixture starts with a new program, whose lot number is 1, so the 42 found afterwards
  // can only have come from the radio's memory.
  g.radio.eeprom = f.radio.eeprom;
  g.run(11, {raw::kEnter, raw::kEnter, kKeyY});
  EXPECT_EQ(g.data.initial.lot_number, 42);
  EXPECT_EQ(g.data.initial.model_code, 3);
  EXPECT_EQ(g.text(53, 8, 2), "42");
}

}  // namespace
}  // namespace kv570
