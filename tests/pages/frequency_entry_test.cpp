/*
 * Checks how a typed frequency becomes a stored count and how the RX and TX entry prompts change a
 * channel record. A count is a number of 5 kHz steps (grid 0) or 6.25 kHz steps (grid 1) above a
 * base set by the range, and both frequencies of a channel share one grid. The first two tests
 * call the conversion functions directly. The others queue keys on a memory console, run one
 * entry, then compare the record, the final screen and the screen as it stood at a given wait for
 * a key.
 */
#include "pages/frequency_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "console/catalogues.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

constexpr std::uint32_t kUnset = kFrequencyNotSet;

// The expected counts follow from a base of 250 MHz for UHF and 50 MHz for VHF. UHF 450.00000 lies
// 200 MHz above its base, which gives 200 / 0.00625 = 32000 on grid 1 or 200 / 0.005 = 40000 on
// grid 0. VHF 150.00000 lies 100 MHz above its base, so it is 20000 on grid 0.
TEST(FrequencyEntry, PlacesANewFrequencyOnTheChannelsRasters) {
  struct Case {
    const char* what;
    std::uint16_t range;
    std::uint8_t step_code;
    std::uint32_t other;  // count of the other frequency on `grid`
    std::uint16_t grid;
    const char* typed;
    int message;
    std::uint32_t count;
    std::uint32_t other_after;
    std::uint16_t grid_after;
  };
  // Moving the other frequency must keep its value in MHz, so its count has to convert exactly.
  // From 6.25 to 5 kHz the factor is 5/4, which needs a multiple of 4: 32000 becomes 40000, but
  // 32001 cannot move. The way back is 4/5 and needs a multiple of 5. With step code 1 the new
  // count must be even: 450.00500 would be 40001 and is refused, while 450.01000 is 40002 and
  // passes.
  const Case cases[] = {
      {"UHF, both rasters: 6.25 kHz preferred", RANGE_UHF, 0, kUnset, 1, "450.00000", 0, 32000, kUnset, 1},
      {"UHF, 5 kHz only", RANGE_UHF, 0, kUnset, 1, "450.00500", 0, 40001, kUnset, 0},
      {"UHF, 6.25 kHz only", RANGE_UHF, 0, kUnset, 0, "450.00625", 0, 32001, kUnset, 1},
      {"binary fraction below the true value", RANGE_UHF, 0, kUnset, 1, "512.05000", 0, 41928, kUnset, 1},
      {"VHF, both rasters: 5 kHz preferred", RANGE_VHF, 0, kUnset, 0, "150.00000", 0, 20000, kUnset, 0},
      {"VHF, 6.25 kHz only", RANGE_VHF, 0, kUnset, 0, "150.00625", 0, 16001, kUnset, 1},
      {"off both rasters", RANGE_UHF, 0, kUnset, 1, "450.00200", msg::kStepError, 0, kUnset, 1},
      {"UHF below the band", RANGE_UHF, 0, kUnset, 1, "399.99375", msg::kLimitError, 0, kUnset, 1},
      {"UHF top of the band", RANGE_UHF, 0, kUnset, 1, "520.00000", 0, 43200, kUnset, 1},
      {"UHF above the band", RANGE_UHF, 0, kUnset, 1, "520.00625", msg::kLimitError, 0, kUnset, 1},
      {"VHF bottom of the band", RANGE_VHF, 0, kUnset, 0, "135.00000", 0, 17000, kUnset, 0},
      {"VHF below the band", RANGE_VHF, 0, kUnset, 0, "134.99500", msg::kLimitError, 0, kUnset, 0},
      {"VHF top of the band", RANGE_VHF, 0, kUnset, 0, "250.00000", 0, 40000, kUnset, 0},
      {"VHF above the band", RANGE_VHF, 0, kUnset, 0, "250.00500", msg::kLimitError, 0, kUnset, 0},
      {"other on 6.25 kHz, not a multiple of 4: no common raster", RANGE_UHF, 0, 32001, 1, "450.00500",
       msg::kStepError, 0, 32001, 1},
      {"other on 6.25 kHz, a multiple of 4: both move to 5 kHz", RANGE_UHF, 0, 32000, 1, "455.00500", 0, 41001,
       40000, 0},
      {"other on 5 kHz, a multiple of 5: both move to 6.25 kHz", RANGE_UHF, 0, 40000, 0, "460.00000", 0, 33600,
       32000, 1},
      {"other on 5 kHz, not a multiple of 5: stays on 5 kHz", RANGE_UHF, 0, 40001, 0, "460.00000", 0, 42000, 40001,
       0},
      {"VHF other on 5 kHz, not a multiple of 5: 6.25 kHz impossible", RANGE_VHF, 0, 20001, 0, "150.00625",
       msg::kStepError, 0, 20001, 0},
      {"VHF other on 5 kHz moves to 6.25 kHz", RANGE_VHF, 0, 20000, 0, "150.00625", 0, 16001, 16000, 1},
      {"k = 2: one 5 kHz step is off the raster", RANGE_UHF, 1, kUnset, 1, "450.00500", msg::kStepError, 0, kUnset,
       1},
      {"k = 2: 10 kHz", RANGE_UHF, 1, kUnset, 1, "450.01000", 0, 40002, kUnset, 0},
      {"k = 2: 12.5 kHz", RANGE_UHF, 1, kUnset, 1, "450.01250", 0, 32002, kUnset, 1},
      {"k = 2 is not applied to the other frequency", RANGE_UHF, 1, 32001, 1, "450.01250", 0, 32002, 32001, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FrequencyPlacement p =
        place_frequency(entered_frequency_units(c.typed), c.other, c.grid, c.range, c.step_code);
    EXPECT_EQ(p.message, c.message);
    // A refused entry is judged by its message alone, so the last three columns of such rows are
    // not compared.
    if (c.message != 0) continue;
    EXPECT_EQ(p.count, c.count);
    EXPECT_EQ(p.other_count, c.other_after);
    EXPECT_EQ(p.grid, c.grid_after);
    // The stored count shows the typed frequency again.
    EXPECT_EQ(frequency_text(p.count, p.grid, c.range), c.typed);
  }
}

TEST(FrequencyEntry, Text) {
  // OFF comes back padded to 16 characters, while a frequency has 9, so a comparison must allow
  // for the blanks.
  EXPECT_EQ(frequency_text(kUnset, 1, RANGE_UHF), "OFF             ");
  EXPECT_EQ(frequency_text(32001, 1, RANGE_UHF), "450.00625");
  EXPECT_EQ(frequency_text(17000, 0, RANGE_VHF), "135.00000");
  EXPECT_EQ(frequency_text(17000, 0, 0x0100), "335.00000");  // only the low byte of the range counts
}

// Runs one entry on a new UHF program's channel 1 until the key script ends.
template <typename Entry>
void run_entry(PageFixture& f, Entry entry) {
  // The console throws when a wait finds no key left. An entry must finish on the scripted keys,
  // so running out counts as a failure. The last argument is a channel index: 0 is channel 1.
  try {
    entry(f.screen, f.data, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    ADD_FAILURE() << "the entry asked for more keys";
  }
}

TEST(FrequencyEntry, RxEntryStoresShowsAndJoinsScanMemory) {
  PageFixture f;
  f.console.press(raw::kF1);  // the starting text is the band's lowest frequency
  run_entry(f, enter_rx_frequency);
  EXPECT_EQ(f.text_at_wait(0, 2, 23, 23), "Input RX Frequency(MHz)");
  EXPECT_EQ(f.text_at_wait(0, 10, 24, 9), "400.00000");
  EXPECT_EQ(f.attr(10, 24), 0x07);
  EXPECT_EQ(f.text_at_wait(0, 25, 24, 33), "Frequency:[400.00MHz]-[520.00MHz]");
  ChannelData& ch = f.data.group.channels[0];
  // 400.00000 is 150 MHz above the UHF base, and 150 / 0.00625 = 24000.
  EXPECT_EQ(ch.rx_frequency, 24000u);
  // The channel had no RX frequency before; gaining its first one puts it into scan memory.
  EXPECT_EQ(ch.memory_channel, 1);
  EXPECT_EQ(f.text(29, 6, 9), "400.00000");
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(f.text(2, r, 79), std::string(79, ' '));

  // Entering the RX frequency of a used channel leaves scan memory alone.
  ch.memory_channel = 0;
  f.console.press(raw::kF1);
  run_entry(f, enter_rx_frequency);
  EXPECT_EQ(ch.memory_channel, 0);
}

TEST(FrequencyEntry, RxErrorsResumeTheEditAndEscKeepsTheRecord) {
  PageFixture f;
  // The text has eight digits and the cursor skips the point, so seven steps lead from the first
  // digit to the last. They use waits 0 to 6, and the typed 2 uses wait 7.
  for (int i = 0; i < 7; ++i) f.console.press(raw::kRight);  // to the last digit, over the point
  f.console.type("2");             // 400.00002, accepted on the last position: STEP ERROR
  f.console.press(raw::kEnter);    // dismisses the message (wait 8)
  f.console.press(raw::kEsc);      // wait 9
  run_entry(f, enter_rx_frequency);
  EXPECT_TRUE(f.was_shown("STEP ERROR  !!  Press any key to continue ..."));
  // After the message the same text is edited again.
  EXPECT_EQ(f.text_at_wait(9, 10, 24, 9), "400.00002");
  EXPECT_EQ(f.data.group.channels[0].rx_frequency, kUnset);
  EXPECT_EQ(f.data.group.channels[0].memory_channel, 0);
}

TEST(FrequencyEntry, TxZeroSwitchesTransmitOff) {
  struct Case {
    const char* what;
    bool tx_set;
    std::vector<std::uint16_t> keys;
  };
  // The second row shows that Esc is not a plain cancel here: without a TX frequency it still
  // clears the settings that depend on transmitting.
  const Case cases[] = {
      {"typing 0 first", true, {0x0B30, raw::kEnter}},
      {"Esc on a channel without TX keeps it off", false, {raw::kEsc}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    ChannelData& ch = f.data.group.channels[0];
    ch.rx_frequency = 32000;
    ch.tx_frequency = c.tx_set ? 32000 : kUnset;
    // These settings are switched on first so that the test can see them cleared. The channel's
    // emergency flag and the group's emergency channel number have to go together.
    ch.low_power = 1;
    ch.emergency_channel = 1;
    f.data.group.emergency_channel_number = 1;
    for (auto k : c.keys) f.console.press(k);
    run_entry(f, enter_tx_frequency);
    EXPECT_EQ(ch.tx_frequency, kUnset);
    EXPECT_EQ(ch.low_power, 0);
    EXPECT_EQ(ch.emergency_channel, 0);
    EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
    EXPECT_EQ(f.text(29, 7, 16), "OFF             ");
    EXPECT_EQ(f.text(72, 9, 3), "OFF");
    EXPECT_EQ(f.text(72, 14, 3), "OFF");
  }
}

TEST(FrequencyEntry, TxStartsAtZeroAndF1CopiesRx) {
  PageFixture f;
  ChannelData& ch = f.data.group.channels[0];
  ch.rx_frequency = 40001;  // 450.00500 on 5 kHz
  ch.frequency_grid = 0;
  // An unset TX frequency is edited from 000.00000, not from the band's lowest frequency as for
  // RX. F1 gives TX the same count as RX, so the shared grid can stay at 0.
  f.console.press(raw::kF1);
  run_entry(f, enter_tx_frequency);
  EXPECT_EQ(f.text_at_wait(0, 2, 23, 54), "Input TX Frequency(MHz)  0:OFF, F1 KEY:RX=TX FREQUENCY");
  EXPECT_EQ(f.text_at_wait(0, 10, 24, 9), "000.00000");
  EXPECT_EQ(ch.tx_frequency, 40001u);
  EXPECT_EQ(ch.frequency_grid, 0);
  EXPECT_EQ(f.text(29, 7, 9), "450.00500");
}

TEST(FrequencyEntry, TxMovesBothFrequenciesToTheCommonRaster) {
  PageFixture f;
  ChannelData& ch = f.data.group.channels[0];
  ch.rx_frequency = 32000;  // 450.00000 on 6.25 kHz
  ch.tx_frequency = 32000;
  // 450.00000 -> 455.00500
  f.console.press({raw::kRight, raw::kRight});
  // A typed digit also moves the cursor on, past the point if need be. Two steps and a 5 give
  // 455.00000; two more steps from the first decimal and a 5 give 455.00500.
  f.console.type("5");
  f.console.press({raw::kRight, raw::kRight});
  f.console.type("5");
  f.console.press(raw::kEnter);
  run_entry(f, enter_tx_frequency);
  // 455.00500 fits only the 5 kHz raster: 205.005 / 0.005 = 41001. The TX entry therefore rewrites
  // RX too, from 32000 to 40000, which still means 450.00000.
  EXPECT_EQ(ch.rx_frequency, 40000u);
  EXPECT_EQ(ch.tx_frequency, 41001u);
  EXPECT_EQ(ch.frequency_grid, 0);
  EXPECT_EQ(f.text(29, 7, 9), "455.00500");
}

TEST(FrequencyEntry, TxEscKeepsATransmittingChannel) {
  PageFixture f;
  ChannelData& ch = f.data.group.channels[0];
  ch.rx_frequency = 32000;
  ch.tx_frequency = 32000;
  ch.low_power = 1;
  // The typed 0 changes only the text being edited. Esc drops it, and because the channel has a TX
  // frequency, low power stays as well.
  f.console.press({0x0B30, raw::kEsc});
  run_entry(f, enter_tx_frequency);
  EXPECT_EQ(ch.tx_frequency, 32000u);
  EXPECT_EQ(ch.low_power, 1);
}

}  // namespace
}  // namespace kv570
