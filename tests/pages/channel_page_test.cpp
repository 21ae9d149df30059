/*
 * Plays key scripts into the channel page and checks the screen, the cursor and the program data
 * behind it. A test prepares the fixture's data, queues all keys, then runs the page, which edits
 * that data in place; references taken into it before the run therefore show the result. Screens
 * from the middle of a run are read by wait number: wait n is the screen after n keys, before key
 * n + 1. Tests that name a wait depend on the exact count of keys queued before it.
 */
#include "pages/channel_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "files/rom_format.h"
#include "support/channel_fixture.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// The chain has this one page, so leaving it in either direction ends the run with the page's own
// result.
const std::vector<PageEntry> kChannelOnly = {{5, make_channel_page}};

// Gives the page's result when a key leaves it, or -1 when the script runs out while the page
// still waits for a key. Running out is the normal end of most tests here: the screen then stays
// as it was at the last wait, and that is what text, row and attr read.
int run(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, kChannelOnly, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

// An 80-column row made of texts at their columns.
std::string compose(std::initializer_list<std::pair<int, const char*>> pieces) {
  std::string row(80, ' ');
  // Columns count from 1 as on the screen, so column 1 is index 0. A text that runs past column 80
  // makes the row longer than 80 and the comparison fails; a column beyond 81 throws.
  for (const auto& [column, text] : pieces) row.replace(static_cast<std::size_t>(column - 1), std::strlen(text), text);
  return row;
}

using testing::assign_menu;
using testing::define_menu;
using testing::use_channel;

// From CHANNEL NUMBER of a used channel to an item of the right part.
void to_right_item(PageFixture& f, int item) {
  // Right leads from item 1 to item 10, and each Down goes one item further, so the way costs item
  // - 9 keys: 8 keys for item 17. This holds only when the channel has a receive frequency, since
  // otherwise Right doesn't move.
  f.console.press(raw::kRight);
  for (int i = 10; i < item; ++i) f.console.press(raw::kDown);
}

TEST(ChannelPage, NewProgramDrawing) {
  PageFixture f;
  // With no keys queued the run ends at the first wait, so this is the page as first drawn.
  run(f);
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (5/7) ");
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
  EXPECT_EQ(f.row(4), compose({{1, "< CHANNEL DATA >"}, {44, "( CHANNEL STATUS )"}}));
  EXPECT_EQ(f.attr(1, 4), kHeadingAttribute);
  EXPECT_EQ(f.row(5), compose({{3, "CHANNEL NUMBER(01-16)   :"}, {29, "01"}, {46, "TX TIMER ENABLE         :"},
                               {72, "OFF"}}));
  EXPECT_EQ(f.row(6), compose({{3, "RX FREQUENCY (MHz)      :"}, {29, "OFF"}, {46, "TX INHIBIT TIMER ENABLE :"},
                               {72, "OFF"}}));
  EXPECT_EQ(f.row(7), compose({{3, "TX FREQUENCY (MHz)      :"}, {29, "OFF"}, {46, "BUSY LOCKOUT ENABLE     :"},
                               {72, "OFF"}}));
  EXPECT_EQ(f.row(8), compose({{46, "TONE LOCKOUT            :"}, {72, "OFF"}}));
  EXPECT_EQ(f.row(9), compose({{46, "LOW POWER               :"}, {72, "OFF"}}));
  EXPECT_EQ(f.row(10), compose({{1, "( RX TONE CODE )"}, {46, "SQUELCH SELECT          :"}, {72, "INTERNAL"}}));
  EXPECT_EQ(f.row(11), compose({{3, "RX TONE TYPE            :"}, {29, "NO TONE"}, {46, "BURST TONE ENABLE       :"},
                                {72, "OFF"}}));
  // The rows for tone code and phase stay empty while the tone type is NO TONE.
  EXPECT_EQ(f.row(12), std::string(80, ' '));
  EXPECT_EQ(f.row(13), compose({{46, "SELCALL MENU NUMBER     :"}, {72, "OFF"}}));
  EXPECT_EQ(f.row(14), compose({{46, "EMERGENCY CHANNEL       :"}, {72, "OFF"}}));
  EXPECT_EQ(f.row(15), compose({{1, "( TX TONE CODE )"}}));
  EXPECT_EQ(f.row(16), compose({{3, "TX TONE TYPE            :"}, {29, "NO TONE"}}));
  EXPECT_EQ(f.row(17), std::string(80, ' '));
  EXPECT_EQ(f.row(18), std::string(80, ' '));
  EXPECT_EQ(f.row(19), compose({{46, "MODIFY/DELETE SELECT     "}, {72, "MODIFY"}}));
  EXPECT_EQ(f.row(25), compose({{2, "Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page"}}));
  // 0x1F marks the label the cursor is on; its value keeps the ordinary 0x07. Other tests find the
  // cursor by this attribute.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(29, 5), 0x07);
}

// Items 1 to 9 are the left part from top to bottom, 10 to 19 the right part. Items 5 and 6 are
// the RX tone code and phase, 8 and 9 those of TX. They can be reached only while they are shown:
// NO TONE hides both, CTCSS hides the phase, DCS shows both.
TEST(ChannelPage, CursorMovementTable) {
  constexpr std::uint8_t N = kToneNone;
  constexpr std::uint8_t C = kToneCtcss;
  constexpr std::uint8_t D = kToneDcs;
  struct Case {
    int from;
    KeyCode key;
    int to;
    bool rx_set;
    std::uint8_t rx_type;
    std::uint8_t tx_type;
    bool group = true;
  };
  // From item 4, Down skips to 7 with NO TONE and goes to 5 with CTCSS. Up from 10 takes the last
  // visible TX row: 7, 8 or 9. Left from 17 likewise lands on 4, 5 or 6 by the RX type. Without a
  // group or a receive frequency the cursor can't go past the item that has to be filled first.
  const Case cases[] = {
      {1, key::kDown, 2, false, N, N},         {1, key::kDown, 1, false, N, N, false},
      {2, key::kDown, 2, false, N, N},         {2, key::kDown, 3, true, N, N},
      {1, key::kRight, 1, false, N, N},        {2, key::kRight, 2, false, N, N},
      {1, key::kRight, 1, true, N, N, false},  {1, key::kRight, 10, true, N, N},
      {2, key::kRight, 11, true, N, N},        {3, key::kRight, 12, true, N, N},
      {4, key::kDown, 7, true, N, N},          {4, key::kDown, 5, true, C, N},
      {5, key::kDown, 7, true, C, N},          {5, key::kDown, 6, true, D, N},
      {7, key::kDown, 10, true, N, N},         {7, key::kDown, 8, true, N, D},
      {8, key::kDown, 10, true, N, C},         {8, key::kDown, 9, true, N, D},
      {19, key::kDown, 19, true, N, N},        {1, key::kUp, 1, true, N, N},
      {10, key::kUp, 7, true, N, N},           {10, key::kUp, 8, true, N, C},
      {10, key::kUp, 9, true, N, D},           {7, key::kUp, 4, true, N, N},
      {7, key::kUp, 5, true, C, N},            {7, key::kUp, 6, true, D, N},
      {11, key::kUp, 10, true, N, N},          {4, key::kRight, 16, true, N, N},
      {5, key::kRight, 16, true, C, N},        {6, key::kRight, 17, true, D, N},
      {7, key::kRight, 18, true, N, N},        {9, key::kRight, 19, true, N, D},
      {10, key::kRight, 10, true, N, N},       {10, key::kLeft, 1, true, N, N},
      {12, key::kLeft, 3, true, N, N},         {14, key::kLeft, 3, true, N, N},
      {16, key::kLeft, 4, true, N, N},         {17, key::kLeft, 4, true, N, N},
      {17, key::kLeft, 5, true, C, N},         {17, key::kLeft, 6, true, D, N},
      {18, key::kLeft, 7, true, N, N},         {19, key::kLeft, 7, true, N, N},
      {19, key::kLeft, 8, true, N, C},         {19, key::kLeft, 9, true, N, D},
      {4, key::kLeft, 4, true, N, N},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << std::hex << c.key);
    PageFixture f;
    if (!c.group) f.data.group_count = 0;
    ChannelData& ch = f.data.group.channels[0];
    if (c.rx_set) use_channel(f.data, 0);
    ch.rx_tone_type = c.rx_type;
    // A tone code goes with a tone type: 0 for NO TONE, otherwise an index from 1.
    ch.rx_tone_code = c.rx_type == N ? 0 : 1;
    ch.tx_tone_type = c.tx_type;
    ch.tx_tone_code = c.tx_type == N ? 0 : 1;
    PageContext context{f.screen, f.data};
    auto page = make_channel_page(context);
    // The key handler is asked directly, without running the page, and returns the item the cursor
    // goes to.
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

TEST(ChannelPage, HomeAndEndWrapAroundTheChannels) {
  PageFixture f;
  // Stored frequencies count grid steps above 250 MHz: 32001 * 6.25 kHz = 200.00625 MHz, shown as
  // 450.00625.
  f.data.group.channels[15].rx_frequency = 32001;
  f.console.press({raw::kRight, raw::kHome, raw::kEnd, raw::kEnd, 0x4700});  // 0x4700: numeric-pad Home
  run(f);
  // Wait 2 follows Right and Home, which went from channel 1 back to 16. The first End wraps to 01
  // and the second gives 02.
  EXPECT_EQ(f.text_at_wait(2, 29, 5, 2), "16");
  EXPECT_EQ(f.text_at_wait(2, 29, 6, 9), "450.00625");
  EXPECT_EQ(f.text_at_wait(3, 29, 5, 2), "01");
  EXPECT_EQ(f.text_at_wait(3, 29, 6, 16), "OFF             ");
  // Still 02 after the last key: the numeric-pad code is not taken as Home.
  EXPECT_EQ(f.text(29, 5, 2), "02");
  // Home puts the cursor on CHANNEL NUMBER.
  EXPECT_EQ(f.attr(3, 5), 0x1F);

  PageFixture five;
  // Home wraps at the group's own channel count, so it goes from 01 to 05 here and not to 16. The
  // count is kept in the group and in the program, and both are set alike.
  five.data.group.channel_count = 5;
  five.data.channel_count = 5;
  five.console.press({raw::kHome, raw::kHome});
  run(five);
  EXPECT_EQ(five.text_at_wait(1, 29, 5, 2), "05");
  EXPECT_EQ(five.text(29, 5, 2), "04");
}

TEST(ChannelPage, ChannelNumberChoosesAddsAndCreatesTheGroup) {
  {
    SCOPED_TRACE("16 channels: 01 to 16, no seventeenth");
    PageFixture f;
    // In the editor Left goes from 01 to 16, Right back to 01, then two Lefts give 16 and 15. The
    // channel changes to 15 with the closing Enter.
    f.console.press({raw::kEnter, raw::kLeft, raw::kRight, raw::kLeft, raw::kLeft, raw::kEnter});
    run(f);
    EXPECT_EQ(f.text_at_wait(1, 2, 23, 27), "Input Channel Number(01-16)");
    EXPECT_EQ(f.text_at_wait(2, 10, 24, 2), "16");
    EXPECT_EQ(f.text_at_wait(3, 10, 24, 2), "01");
    EXPECT_EQ(f.text(29, 5, 2), "15");
    EXPECT_EQ(f.data.group.channel_count, 16);
  }
  {
    SCOPED_TRACE("10 channels: the eleventh is added");
    PageFixture f;
    f.data.group.channel_count = 10;
    f.data.channel_count = 10;
    f.data.group.channels[10].rx_frequency = 1234;  // left over; the new channel is unused
    // Below 16 channels the editor offers one number more than there are, so Left from 01 shows
    // 11. Enter on it adds the channel and raises both counts.
    f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
    run(f);
    EXPECT_EQ(f.text_at_wait(2, 10, 24, 2), "11");
    EXPECT_EQ(f.data.group.channel_count, 11);
    EXPECT_EQ(f.data.channel_count, 11);
    EXPECT_EQ(f.data.group.channels[10].rx_frequency, kFrequencyNotSet);
    EXPECT_EQ(f.text(29, 5, 2), "11");
  }
  {
    SCOPED_TRACE("no group: the values are blank until Enter creates it");
    PageFixture f;
    f.data.group_count = 0;
    f.data.group.channel_count = 0;
    f.data.channel_count = 0;
    // The first Down has no effect, because without a group the cursor can't leave CHANNEL NUMBER.
    // The same key at the end does move it.
    f.console.press({raw::kDown, raw::kEnter, raw::kEnter, raw::kDown});
    run(f);
    EXPECT_EQ(f.text_at_wait(0, 29, 5, 2), "  ");
    EXPECT_EQ(f.text_at_wait(0, 72, 19, 6), "      ");
    EXPECT_EQ(f.text_at_wait(2, 29, 5, 2), "01");
    EXPECT_EQ(f.data.group_count, 1);
    EXPECT_EQ(f.data.group.channel_count, 16);
    EXPECT_EQ(f.data.channel_count, 16);
    EXPECT_EQ(f.text(72, 19, 6), "MODIFY");
    EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 16");
    EXPECT_EQ(f.attr(3, 6), 0x1F);  // Down works once the group exists
  }
}

// Runs through NO TONE, CTCSS, DCS and back for each direction. CTCSS and DCS share one code row,
// with the DCS phase in the row below, so each change has to wipe what the former type left there.
TEST(ChannelPage, ToneTypeChangesRedrawTheToneRows) {
  struct Direction {
    const char* what;
    std::vector<std::uint16_t> to_type;
    int code_row;
    const char* ctcss_label;
    const char* dcs_label;
    const char* phase_label;
  };
  const Direction directions[] = {
      {"RX", {raw::kDown, raw::kDown, raw::kDown}, 12, "RX CTCSS TONE (Hz)      :", "RX DCS CODE             :",
       "RX DCS PHASE            :"},
      {"TX", {raw::kDown, raw::kDown, raw::kDown, raw::kDown}, 17, "TX CTCSS TONE (Hz)      :",
       "TX DCS CODE             :", "TX DCS PHASE            :"},
  };
  for (const auto& d : directions) {
    SCOPED_TRACE(d.what);
    PageFixture f;
    ChannelData& c = use_channel(f.data, 0);
    // Both phases start at 1, so that NORMAL after the change to DCS shows the phase was reset and
    // not merely left at 0.
    c.rx_dcs_phase = 1;
    c.tx_dcs_phase = 1;
    for (auto k : d.to_type) f.console.press(k);
    // The way to the tone type is three keys for RX and four for TX, and the waits are counted
    // from its end.
    const std::size_t base = d.to_type.size();
    // Each round is Enter to open the editor, Right for the next type, Enter to store it. The
    // cursor stays on the tone type, so the same three keys work again.
    f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // CTCSS: wait base + 3
    f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // DCS: wait base + 6
    f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // NO TONE again
    run(f);
    const bool rx = d.code_row == 12;
    EXPECT_EQ(f.text_at_wait(base + 3, 3, d.code_row, 37), std::string(d.ctcss_label) + "   1 67.0   ");
    EXPECT_EQ(f.text_at_wait(base + 3, 3, d.code_row + 1, 37), std::string(37, ' '));
    EXPECT_EQ(f.text_at_wait(base + 6, 3, d.code_row, 37), std::string(d.dcs_label) + "   1 023    ");
    EXPECT_EQ(f.text_at_wait(base + 6, 3, d.code_row + 1, 32), std::string(d.phase_label) + " NORMAL");
    EXPECT_EQ(f.text(3, d.code_row, 37), std::string(37, ' '));
    EXPECT_EQ(f.text(3, d.code_row + 1, 37), std::string(37, ' '));
    EXPECT_EQ(f.text(29, d.code_row - 1, 7), "NO TONE");
    EXPECT_EQ(rx ? c.rx_tone_type : c.tx_tone_type, kToneNone);
    EXPECT_EQ(rx ? c.rx_tone_code : c.tx_tone_code, 0);
    EXPECT_EQ(rx ? c.rx_dcs_phase : c.tx_dcs_phase, 0);
  }
}

TEST(ChannelPage, ToneCodesWrapAndDcsPhaseIsKept) {
  PageFixture f;
  ChannelData& c = use_channel(f.data, 0);
  c.rx_tone_type = kToneDcs;
  c.rx_tone_code = 3;
  c.rx_dcs_phase = 1;
  c.tone_lockout = 1;
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kDown});        // RX DCS CODE
  // From index 3, two Lefts reach index 1 at wait 7, the third wraps to 104 at wait 8, the fourth
  // gives 103 and Right returns to 104 at wait 10.
  f.console.press({raw::kEnter, raw::kLeft, raw::kLeft, raw::kLeft, raw::kLeft, raw::kRight, raw::kEnter});
  f.console.press({raw::kUp, raw::kEnter, raw::kLeft, raw::kEnter});        // RX TONE TYPE to CTCSS
  run(f);
  EXPECT_EQ(f.text_at_wait(5, 2, 23, 17), "Input RX DCS Code");
  EXPECT_EQ(f.text_at_wait(7, 10, 24, 11), "  1 023    ");
  EXPECT_EQ(f.text_at_wait(8, 10, 24, 11), "104 754    ");
  EXPECT_EQ(f.text_at_wait(10, 10, 24, 11), "104 754    ");
  // Left from DCS gives CTCSS with index 1 and phase NORMAL.
  EXPECT_EQ(c.rx_tone_type, kToneCtcss);
  // The new type starts at its first tone; index 104 of the DCS table is not carried over.
  EXPECT_EQ(c.rx_tone_code, 1);
  EXPECT_EQ(c.rx_dcs_phase, 0);
  EXPECT_EQ(c.tone_lockout, 1);  // the channel still has a receive tone
  EXPECT_EQ(f.text(3, 12, 37), "RX CTCSS TONE (Hz)      :   1 67.0   ");
}

TEST(ChannelPage, NoToneClearsToneLockoutAfterTheEdit) {
  PageFixture f;
  ChannelData& c = use_channel(f.data, 0);
  c.rx_tone_type = kToneCtcss;
  c.rx_tone_code = 12;
  c.tone_lockout = 1;
  c.tone_lockout_type = 1;
  // Three Downs reach RX TONE TYPE, and Left from CTCSS gives NO TONE. Tone lockout depends on a
  // receive tone, so the flag and its type are cleared together.
  f.console.press({raw::kDown, raw::kDown, raw::kDown, raw::kEnter, raw::kLeft, raw::kEnter});
  run(f);
  EXPECT_EQ(c.rx_tone_type, kToneNone);
  EXPECT_EQ(c.tone_lockout, 0);
  EXPECT_EQ(c.tone_lockout_type, 0);
  EXPECT_EQ(f.text(72, 8, 9), "OFF      ");
}

// Fills every setting that needs a transmitter, then enters 0 as the TX frequency, which stands
// for OFF. Each of them must go back to its default, in the data and on the screen, or the channel
// would hold transmit settings with nothing to transmit on.
TEST(ChannelPage, TxOffClearsEveryTransmitSetting) {
  PageFixture f;
  define_menu(f.data, 1, true);
  ChannelData& c = use_channel(f.data, 0);
  c.rx_tone_type = kToneCtcss;
  c.rx_tone_code = 3;
  c.tx_tone_type = kToneDcs;
  c.tx_tone_code = 7;
  c.tx_dcs_phase = 1;
  c.tx_timer_enable = 1;
  c.tx_inhibit_timer_enable = 1;
  c.busy_lockout_enable = 1;
  c.tone_lockout = 1;
  c.tone_lockout_type = 1;
  c.low_power = 1;
  c.burst_tone_enable = 1;
  assign_menu(c, 1);
  c.emergency_channel = 1;
  f.data.group.emergency_channel_number = 1;
  f.console.press({raw::kDown, raw::kDown, raw::kEnter});
  f.console.type("0");
  f.console.press(raw::kEnter);
  run(f);
  EXPECT_EQ(c.tx_frequency, kFrequencyNotSet);
  EXPECT_EQ(c.tx_tone_type, kToneNone);
  EXPECT_EQ(c.tx_tone_code, 0);
  EXPECT_EQ(c.tx_dcs_phase, 0);
  EXPECT_EQ(c.tx_timer_enable, 0);
  EXPECT_EQ(c.tx_inhibit_timer_enable, 0);
  EXPECT_EQ(c.busy_lockout_enable, 0);
  // Tone lockout goes although the receive tone stays: this setting needs the transmitter too.
  EXPECT_EQ(c.tone_lockout, 0);
  EXPECT_EQ(c.tone_lockout_type, 0);
  EXPECT_EQ(c.low_power, 0);
  EXPECT_EQ(c.burst_tone_enable, 0);
  EXPECT_EQ(c.emergency_channel, 0);
  // The emergency channel is held twice, as a flag in the channel and as a number in the group,
  // and both must be cleared.
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  EXPECT_EQ(c.rx_tone_code, 3);  // receive settings stay
  EXPECT_EQ(f.text(29, 7, 16), "OFF             ");
  EXPECT_EQ(f.text(29, 16, 7), "NO TONE");
  EXPECT_EQ(f.row(17), std::string(80, ' '));
  EXPECT_EQ(f.row(18), std::string(80, ' '));
  for (int row : {5, 6, 7, 9, 11, 14}) EXPECT_EQ(f.text(72, row, 3), "OFF") << row;
  EXPECT_EQ(f.text(72, 8, 9), "OFF      ");
}

// The key is pressed inside the open editor and no Enter follows, so the text on the entry line is
// the choice offered and not a stored value. SQUELCH SELECT is the counterexample that does move.
TEST(ChannelPage, TransmitChoicesNeedTx) {
  struct Case {
    const char* what;
    int item;
    std::uint16_t key;
    const char* shown;
  };
  const Case cases[] = {
      {"TX TIMER does not move", 10, raw::kRight, "OFF"},
      {"BURST TONE does not move", 16, raw::kRight, "OFF"},
      {"LOW POWER falls back to OFF", 14, raw::kRight, "OFF"},
      {"EMERGENCY falls back to OFF", 18, raw::kRight, "OFF"},
      {"TONE LOCKOUT falls back to OFF", 13, raw::kRight, "OFF      "},
      {"SQUELCH SELECT needs no TX", 15, raw::kLeft, "EXTERNAL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    // The helper readies the channel, then its transmit frequency is taken away again. The receive
    // frequency has to stay, or the right part couldn't be reached.
    use_channel(f.data, 0).tx_frequency = kFrequencyNotSet;
    to_right_item(f, c.item);
    f.console.press({raw::kEnter, c.key});
    run(f);
    EXPECT_EQ(f.text(10, 24, static_cast<int>(std::strlen(c.shown))), c.shown);
  }
}

// A radio or another program's file can hold settings the page's keys never
// reach: transmit settings on a channel without TX, a tone index beyond the
// table. Enter applies the item's rule and, where no message refuses, closes
// the editor with the value kept.
TEST(ChannelPage, LoadedValuesTheKeysDoNotReachAreKeptOnEnter) {
  // A case plants a value, names the keys that lead to its item and tells where it is shown. The
  // setting function reads the same value back from the channel, to compare with the number held.
  struct Case {
    const char* what;
    std::function<void(ProgramData&, ChannelData&)> hold;
    std::vector<std::uint16_t> to_item;  // from CHANNEL NUMBER
    int value_column;
    int value_row;
    const char* shown;
    std::function<int(const ChannelData&)> setting;
    int held;
  };
  // Gives the same way as to_right_item, but as a list, because the number of keys is needed later
  // to find the right wait.
  const auto down_to = [](int item) {
    std::vector<std::uint16_t> keys = {raw::kRight};
    for (int i = 10; i < item; ++i) keys.push_back(raw::kDown);
    return keys;
  };
  const Case cases[] = {
      {"TX TIMER ON", [](ProgramData&, ChannelData& c) { c.tx_timer_enable = 1; }, down_to(10), 72, 5, "ON ",
       [](const ChannelData& c) { return c.tx_timer_enable; }, 1},
      {"TX INHIBIT TIMER ON",
       [](ProgramData&, ChannelData& c) {
         c.tx_timer_enable = 1;
         c.tx_inhibit_timer_enable = 1;
       },
       down_to(11), 72, 6, "ON ", [](const ChannelData& c) { return c.tx_inhibit_timer_enable; }, 1},
      {"BUSY LOCKOUT ON", [](ProgramData&, ChannelData& c) { c.busy_lockout_enable = 1; }, down_to(12), 72, 7, "ON ",
       [](const ChannelData& c) { return c.busy_lockout_enable; }, 1},
      {"TONE LOCKOUT CORRECT",
       [](ProgramData&, ChannelData& c) {
         c.rx_tone_type = kToneCtcss;
         c.rx_tone_code = 12;
         c.tone_lockout = 1;
         c.tone_lockout_type = 1;
       },
       down_to(13), 72, 8, "CORRECT  ", [](const ChannelData& c) { return c.tone_lockout + c.tone_lockout_type; }, 2},
      {"LOW POWER ON", [](ProgramData&, ChannelData& c) { c.low_power = 1; }, down_to(14), 72, 9, "ON ",
       [](const ChannelData& c) { return c.low_power; }, 1},
      {"BURST TONE ON", [](ProgramData&, ChannelData& c) { c.burst_tone_enable = 1; }, down_to(16), 72, 11, "ON ",
       [](const ChannelData& c) { return c.burst_tone_enable; }, 1},
      {"EMERGENCY ON",
       [](ProgramData& d, ChannelData& c) {
         define_menu(d, 1, true);
         assign_menu(c, 1);
         c.emergency_channel = 1;
         d.group.emergency_channel_number = 1;
       },
       down_to(18), 72, 14, "ON ", [](const ChannelData& c) { return c.emergency_channel; }, 1},
      {"TX tone CTCSS",
       [](ProgramData&, ChannelData& c) {
         c.tx_tone_type = kToneCtcss;
         c.tx_tone_code = 5;
       },
       {raw::kDown, raw::kDown, raw::kDown, raw::kDown}, 29, 16, "CTCSS  ",
       [](const ChannelData& c) { return c.tx_tone_type; }, kToneCtcss},
      {"RX CTCSS index 60 with TX set",
       [](ProgramData&, ChannelData& c) {
         c.tx_frequency = 32000;
         c.rx_tone_type = kToneCtcss;
         c.rx_tone_code = 60;
       },
       {raw::kDown, raw::kDown, raw::kDown, raw::kDown}, 29, 12, " 60",
       [](const ChannelData& c) { return c.rx_tone_code; }, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The program as a .ROM file holds it, loaded as LOAD PROGRAM FROM DISK loads it.
    ProgramData held = testing::new_program();
    ChannelData& channel = use_channel(held, 0);
    channel.tx_frequency = kFrequencyNotSet;
    // This runs after the transmit frequency was cleared, so a case can set it again, as the one
    // with CTCSS index 60 does.
    c.hold(held, channel);
    // The values pass through the encoded image and the file bytes before they reach the page's
    // data, so the page sees what the stored layout can carry rather than what was set in memory.
    encode_image(held, held.image);
    PageFixture f;
    RomText date{};
    ASSERT_EQ(read_rom_file(write_rom_file({2024, 5, 6}, held.file_info, held.image), date, f.data.file_info,
                            f.data.image),
              ROM_READ_OK);
    decode_image(f.data.image, f.data);
    // Stops the case if the value got lost on the way through the file; the page would otherwise
    // be tested with nothing unusual in it.
    ASSERT_EQ(c.setting(f.data.group.channels[0]), c.held);
    // The copy is taken after loading, so the comparison shows what the page changed and not what
    // encoding and decoding did.
    const ProgramData loaded = f.data;

    for (const std::uint16_t k : c.to_item) f.console.press(k);
    // The first Enter opens the editor and the second stores the value untouched. Had the editor
    // stayed open, Esc would have closed only the editor and the run would end with -1.
    f.console.press({raw::kEnter, raw::kEnter, raw::kEsc});
    // The editor closes on Enter: the Esc after it leaves the page.
    EXPECT_EQ(run(f), PAGE_EXIT);
    EXPECT_FALSE(f.was_shown("!!"));
    EXPECT_TRUE(f.data.group.channels[0] == loaded.group.channels[0]);
    EXPECT_EQ(f.data.group.emergency_channel_number, loaded.group.emergency_channel_number);
    // Both Enters have been taken at this wait: the entry line is empty again and the item shows
    // the held value.
    const std::size_t after_enter = c.to_item.size() + 2;
    EXPECT_EQ(f.text_at_wait(after_enter, 1, 24, 80), std::string(80, ' '));
    EXPECT_EQ(f.text_at_wait(after_enter, c.value_column, c.value_row, static_cast<int>(std::strlen(c.shown))),
              c.shown);
  }
}

// A held value still meets its item's rule: TONE LOCKOUT CORRECT without a
// receive tone is refused with the rule's message, also without TX.
TEST(ChannelPage, LoadedValueStillMeetsTheItemsRule) {
  PageFixture f;
  ChannelData& c = use_channel(f.data, 0);
  c.tx_frequency = kFrequencyNotSet;
  c.tone_lockout = 1;
  c.tone_lockout_type = 1;
  to_right_item(f, 13);
  // Enter opens the editor, Enter is refused, and the third Enter only dismisses the message. The
  // editor is still open then, so it takes two Escs to leave the page.
  f.console.press({raw::kEnter, raw::kEnter, raw::kEnter, raw::kEsc, raw::kEsc});
  EXPECT_EQ(run(f), PAGE_EXIT);
  EXPECT_TRUE(f.was_shown("SET CTCSS TONE OR DCS CODE !! Press any key to continue ..."));
}

// Enter on a choice its rule refuses: the message is on the message line
// until a key, the editor stays open with the refused choice, and nothing is
// stored. Which rules refuse what, with which message: the model's tests.
TEST(ChannelPage, ARefusalIsToldOnTheMessageLineAndTheEditorStays) {
  PageFixture f;
  use_channel(f.data, 0);  // TX TIMER off: TX INHIBIT TIMER ENABLE ON is refused
  // A copy of the whole program from before the keys, to show that the refused value reached
  // nothing in the channel.
  const ProgramData before = f.data;
  to_right_item(f, 11);                                       // keys 1 and 2
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // open the editor, ON, Enter: keys 3 to 5
  f.console.press({raw::kEnter, raw::kEsc, raw::kEsc});      // dismiss the message; close the editor, leave
  EXPECT_EQ(run(f), PAGE_EXIT);
  // Five keys have been taken by then, the last being the refused Enter. One wait earlier the
  // editor shows the choice without a message, and one wait later the message has been dismissed.
  constexpr std::size_t kDismissingKey = 5;  // the wait for the sixth key
  const std::string message = "TX TIMER NOT ENABLE !! Press any key to continue ...";
  EXPECT_EQ(f.text_at_wait(kDismissingKey, 2, 22, static_cast<int>(message.size())), message);
  // The editor on the entry line holds ON before the message and after it.
  EXPECT_EQ(f.text_at_wait(kDismissingKey - 1, 10, 24, 2), "ON");
  EXPECT_EQ(f.text_at_wait(kDismissingKey + 1, 10, 24, 2), "ON");
  EXPECT_TRUE(f.data.group.channels[0] == before.group.channels[0]);
}

TEST(ChannelPage, EmergencyChannelOnAndOff) {
  PageFixture f;
  define_menu(f.data, 1, true);
  // Index 4 is channel 5, the number the group holds below.
  ChannelData& c = use_channel(f.data, 4);
  assign_menu(c, 1);
  c.emergency_channel = 1;
  f.data.group.emergency_channel_number = 5;
  f.data.side_keys.key_function = {KEY_EMERGENCY, KEY_CALL, KEY_OFF};
  // Each End goes one channel on, so four of them lead from 1 to 5.
  for (int i = 0; i < 4; ++i) f.console.press(raw::kEnd);  // channel 5
  to_right_item(f, 18);
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});  // ON again on the emergency channel: accepted
  f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});   // then OFF (the Enter is key 16)
  run(f);
  EXPECT_FALSE(f.was_shown("!!"));
  // Wait 16 comes after 4 Ends, 9 keys to item 18 and the first 3 editor keys: ON has been stored
  // again and OFF not yet chosen.
  EXPECT_EQ(f.text_at_wait(16, 72, 14, 3), "ON ");
  EXPECT_EQ(c.emergency_channel, 0);
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  // With the emergency channel gone, the side key's EMERGENCY goes too.
  EXPECT_EQ(f.data.side_keys.key_function[0], KEY_OFF);
}

// The choices form a ring: OFF, the menus that exist, then TWO TONE if it is enabled. With two
// menus and two tone, four Rights give 1, 2, TWO TONE and OFF. With neither, both keys stay on
// OFF.
TEST(ChannelPage, SelcallMenuChoices) {
  struct Case {
    const char* what;
    int menus;
    bool two_tone;
    std::vector<std::uint16_t> keys;  // in the editor, from OFF
    std::vector<const char*> shown;   // after each key
  };
  const Case cases[] = {
      {"no menus, no two tone: only OFF", 0, false, {raw::kRight, raw::kLeft}, {"OFF     ", "OFF     "}},
      {"no menus, two tone", 0, true, {raw::kRight, raw::kRight, raw::kLeft}, {"TWO TONE", "OFF     ", "TWO TONE"}},
      {"two menus, two tone", 2, true, {raw::kRight, raw::kRight, raw::kRight, raw::kRight},
       {"1       ", "2       ", "TWO TONE", "OFF     "}},
      {"two menus, Left", 2, false, {raw::kLeft, raw::kLeft, raw::kLeft}, {"2       ", "1       ", "OFF     "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    use_channel(f.data, 0);
    for (int m = 1; m <= c.menus; ++m) define_menu(f.data, m, false);
    f.data.two_tone.two_tone_enable = c.two_tone ? 1 : 0;
    to_right_item(f, 17);
    f.console.press(raw::kEnter);
    for (auto k : c.keys) f.console.press(k);
    run(f);
    // 8 keys to item 17 and the Enter that opens the editor make 9, so the first key in the editor
    // is the tenth. The prompt is read one wait before that.
    const std::size_t first = 10;  // the wait after the first key in the editor
    EXPECT_EQ(f.text_at_wait(first - 1, 2, 23, 43), "Input Selcall Menu Number(OFF,1-7,TWO TONE)");
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(f.text_at_wait(first + i, 10, 24, 8), c.shown[i]) << i;
    }
  }
}

// Switches selcall off on channel 1 while the emergency channel is either that channel or channel
// 2. Both have the same menu, so the only difference is whose setting is changed; the emergency
// channel must end in the first case and stay in the second.
TEST(ChannelPage, SelcallMenuOffAndTheEmergencyChannel) {
  for (bool on_emergency_channel : {true, false}) {
    SCOPED_TRACE(on_emergency_channel);
    PageFixture f;
    define_menu(f.data, 1, true);
    assign_menu(use_channel(f.data, 0), 1);
    assign_menu(use_channel(f.data, 1), 1);
    // The reference stays on the channel that held the emergency flag at the start, also after the
    // page has changed it.
    ChannelData& emergency = f.data.group.channels[on_emergency_channel ? 0 : 1];
    emergency.emergency_channel = 1;
    f.data.group.emergency_channel_number = on_emergency_channel ? 1 : 2;
    to_right_item(f, 17);
    f.console.press({raw::kEnter, raw::kLeft, raw::kEnter});
    run(f);
    EXPECT_EQ(f.data.group.channels[0].selcall_enable, 0);
    EXPECT_EQ(emergency.emergency_channel, on_emergency_channel ? 0 : 1);
    EXPECT_EQ(f.data.group.emergency_channel_number, on_emergency_channel ? kNoChannel : 2);
    EXPECT_EQ(f.text(72, 13, 8), "OFF     ");
  }
}

// Moves the emergency channel from menu 1, which has an emergency code, to menu 2, which has none.
// The menu change is accepted and the emergency setting gives way, in the flag, the group's number
// and the screen.
TEST(ChannelPage, SelcallMenuWithoutEmergencyCodeEndsTheEmergencyChannel) {
  PageFixture f;
  define_menu(f.data, 1, true);
  define_menu(f.data, 2, false);
  ChannelData& c = use_channel(f.data, 0);
  assign_menu(c, 1);
  c.emergency_channel = 1;
  f.data.group.emergency_channel_number = 1;
  to_right_item(f, 17);
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});
  run(f);
  // The menu is stored counted from 0, so 1 is the menu shown as 2.
  EXPECT_EQ(c.selcall_menu_number, 1);
  EXPECT_EQ(c.emergency_channel, 0);
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  EXPECT_EQ(f.text(72, 13, 8), "2       ");
  EXPECT_EQ(f.text(72, 14, 3), "OFF");
}

// The group already holds an emergency channel on menu 1 and a pager menu on channel 2 before any
// key. Choosing a menu on channel 3, which is neither of them, makes the page notice the pair; it
// keeps the new menu and drops the emergency channel with a warning.
TEST(ChannelPage, PagerAndEmergencyMenusInTheGroupDropTheEmergencyChannel) {
  PageFixture f;
  define_menu(f.data, 1, true);
  define_menu(f.data, 2, true, 1);  // PAGER
  ChannelData& first = use_channel(f.data, 0);
  assign_menu(first, 1);
  first.emergency_channel = 1;
  f.data.group.emergency_channel_number = 1;
  assign_menu(use_channel(f.data, 1), 2);
  use_channel(f.data, 2);
  f.console.press({raw::kEnd, raw::kEnd});  // channel 3
  to_right_item(f, 17);
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter, raw::kEnter});  // menu 1; the warning waits for a key
  run(f);
  EXPECT_TRUE(f.was_shown("** WARNING ** !! DELETED EMERGENCY CHANNEL IN GROUP DATA"));
  EXPECT_EQ(first.emergency_channel, 0);
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  // Menu 1 is stored as 0, so the number alone can't be told from an unset one; the enable flag
  // makes the difference.
  EXPECT_EQ(f.data.group.channels[2].selcall_menu_number, 0);
  EXPECT_EQ(f.data.group.channels[2].selcall_enable, 1);
}

// Deletes a channel that is first priority and emergency channel at once, so everything that
// refers to it has to be put right: the second priority moves up, the emergency number goes, and
// the side keys are checked again.
TEST(ChannelPage, DeleteResetsTheChannelAndPromotesPri2) {
  PageFixture f;
  f.data.scan.scan_type = SCAN_MEMORY;
  define_menu(f.data, 1, true);
  ChannelData& deleted = use_channel(f.data, 0);
  deleted.priority_1 = 1;
  deleted.rx_tone_type = kToneCtcss;
  deleted.rx_tone_code = 4;
  assign_menu(deleted, 1);
  deleted.emergency_channel = 1;
  f.data.group.emergency_channel_number = 1;
  // Priority channels are held as an index from 0, unlike the emergency channel number above,
  // which counts from 1. Channel 1 is therefore 0 here and 1 there.
  f.data.group.priority_1_channel = 0;
  ChannelData& pri2 = use_channel(f.data, 3);
  pri2.priority_2 = 1;
  f.data.group.priority_2_channel = 3;
  f.data.side_keys.key_function = {KEY_EMERGENCY, KEY_SCAN, KEY_OFF};
  to_right_item(f, 19);
  // Right changes MODIFY to DELETE, and Enter carries it out.
  f.console.press({raw::kEnter, raw::kRight, raw::kEnter});
  run(f);
  EXPECT_EQ(deleted.rx_frequency, kFrequencyNotSet);
  EXPECT_EQ(deleted.priority_1, 0);
  EXPECT_EQ(deleted.memory_channel, 0);
  EXPECT_EQ(deleted.frequency_grid, 1);
  EXPECT_EQ(pri2.priority_1, 1);
  EXPECT_EQ(pri2.priority_2, 0);
  EXPECT_EQ(f.data.group.priority_1_channel, 3);
  EXPECT_EQ(f.data.group.priority_2_channel, kNoChannel);
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  // Deleting empties the channel in its place. The others keep their numbers and the group its
  // size; only the number of remaining channels changes, to 15, since channel 4 is still in use.
  EXPECT_EQ(f.data.group.channel_count, 16);
  // One scan member is left, and no emergency channel: both side keys go.
  EXPECT_EQ(f.data.side_keys.key_function[0], KEY_OFF);
  EXPECT_EQ(f.data.side_keys.key_function[1], KEY_OFF);
  EXPECT_EQ(f.text(29, 6, 16), "OFF             ");
  EXPECT_EQ(f.text(72, 19, 6), "MODIFY");
  EXPECT_EQ(f.row(12), std::string(80, ' '));
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 15");
  EXPECT_EQ(f.attr(3, 5), 0x1F);  // back on CHANNEL NUMBER
}

TEST(ChannelPage, ModifyChangesNothing) {
  PageFixture f;
  use_channel(f.data, 0).low_power = 1;
  const ProgramData before = f.data;
  to_right_item(f, 19);
  // Right and Left go to DELETE and back, so Enter confirms MODIFY. That returns the cursor to
  // CHANNEL NUMBER and leaves the channel as it was.
  f.console.press({raw::kEnter, raw::kRight, raw::kLeft, raw::kEnter});
  run(f);
  EXPECT_TRUE(f.data.group.channels[0] == before.group.channels[0]);
  EXPECT_EQ(f.attr(3, 5), 0x1F);
}

TEST(ChannelPage, FirstRxFrequencyMakesTheChannelUsed) {
  PageFixture f;
  // The second Enter takes the frequency the editor offers on an unused channel, 400.00000.
  f.console.press({raw::kDown, raw::kEnter, raw::kEnter, raw::kDown, raw::kRight});
  run(f);
  const ChannelData& c = f.data.group.channels[0];
  // 400 MHz is 150 MHz above the base of 250, and 150 MHz / 6.25 kHz = 24000.
  EXPECT_EQ(c.rx_frequency, 24000u);  // 400.00000
  // A channel becomes a memory channel with its first receive frequency, without a key for it.
  EXPECT_EQ(c.memory_channel, 1);
  EXPECT_EQ(f.text(39, 2, 23), "Remaining Channels : 15");
  // With RX set the cursor goes on to TX FREQUENCY and across to the right part.
  EXPECT_EQ(f.attr(46, 7), 0x1F);
}

// The page's edits reach the radio's channel blocks as the layout lays them out.
TEST(ChannelPage, EditedChannelsEncodeIntoTheirBlocks) {
  PageFixture f;
  // One complete edit: Enter opens the editor, the steps choose, and Enter stores. The cursor
  // stays on the item, so a Down between two edits leads to the next one.
  auto choose = [&f](std::initializer_list<std::uint16_t> steps) {
    f.console.press(raw::kEnter);
    f.console.press(steps);
    f.console.press(raw::kEnter);
  };
  f.console.press({raw::kDown, raw::kEnter});
  f.console.type("45");  // RX 450.00000
  // F1 copies the receive frequency and closes the editor by itself, so the next Down already
  // moves the cursor.
  f.console.press({raw::kEnter, raw::kDown, raw::kEnter, raw::kF1});  // TX = RX
  f.console.press(raw::kDown);
  choose({raw::kRight});  // RX CTCSS, index 1
  f.console.press(raw::kDown);
  choose({raw::kRight});  // index 2, 69.4 Hz
  f.console.press(raw::kDown);
  choose({raw::kLeft});  // TX DCS 023 NORMAL
  // Three Downs are needed because DCS has opened the rows for TX code and phase; with NO TONE a
  // single one would lead to TX TIMER.
  f.console.press({raw::kDown, raw::kDown, raw::kDown});
  choose({raw::kRight});  // TX TIMER ON
  f.console.press(raw::kDown);
  // The timer must be ON before this, or the page would refuse the inhibit timer. In the same way
  // the tone lockout further down relies on the receive tone chosen above.
  choose({raw::kRight});  // TX INHIBIT TIMER ON
  f.console.press(raw::kDown);
  choose({raw::kRight});  // BUSY LOCKOUT ON
  f.console.press(raw::kDown);
  choose({raw::kRight, raw::kRight});  // TONE LOCKOUT CORRECT
  f.console.press(raw::kDown);
  choose({raw::kRight});  // LOW POWER ON
  f.console.press(raw::kDown);
  choose({raw::kLeft});  // SQUELCH EXTERNAL
  f.console.press(raw::kDown);
  choose({raw::kRight});  // BURST TONE ON
  // End goes to channel 2 with the cursor on CHANNEL NUMBER, so one Down reaches its receive
  // frequency.
  f.console.press({raw::kEnd, raw::kDown, raw::kEnter});  // channel 2
  f.console.type("455005");                               // RX 455.00500: 5 kHz only
  f.console.press({raw::kEnter, raw::kDown, raw::kEnter, raw::kEnter});  // TX stays OFF
  run(f);
  EXPECT_FALSE(f.was_shown("!!"));

  encode_image(f.data, f.data.image);
  const EepromImage& image = f.data.image;
  // The byte counts blocks of 16: 22 * 16 = 352, the offset used for the channel blocks below.
  EXPECT_EQ(image[175], 22);  // no menus: the channels start at 352
  // Frequencies are stored high byte first: 0x7D00 = 32000 and 0xA029 = 41001. 455.005 MHz is
  // 205.005 MHz above 250, which is 41001 steps of 5 kHz but no whole number of 6.25 kHz steps, so
  // this channel needs the other grid.
  const std::vector<std::uint8_t> expected[] = {
      // 450.00000 on 6.25 kHz = 32000; CTCSS 2; DCS 1; TX timer, inhibit, busy lockout, tone lockout;
      // 6.25 kHz grid, burst tone, low power, TX phase NORMAL against the INVERT of the radio, CORRECT.
      {0x7D, 0x00, 0x02, 0x7D, 0x00, 0x81, 0xF0, 0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      // 455.00500 on 5 kHz = 41001, no TX, INTERNAL squelch.
      {0xA0, 0x29, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
      // An unused channel.
      {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
  };
  for (std::size_t channel = 0; channel < 3; ++channel) {
    SCOPED_TRACE(channel + 1);
    const std::vector<std::uint8_t> block(image.bytes.begin() + 352 + 16 * channel,
                                          image.bytes.begin() + 352 + 16 * (channel + 1));
    EXPECT_EQ(block, expected[channel]);
  }
  EXPECT_EQ(image[98], 15);
  EXPECT_EQ(image[101], 0xFF);
}

TEST(ChannelPage, EscAndPageUp) {
  // One key must end the run: if the page stayed, run would give -1 instead of either result.
  for (auto [k, result] : {std::pair{raw::kEsc, PAGE_EXIT}, std::pair{raw::kPageUp, PAGE_BACK}}) {
    PageFixture f;
    f.console.press(k);
    EXPECT_EQ(run(f), result);
  }
}

}  // namespace
}  // namespace kv570
