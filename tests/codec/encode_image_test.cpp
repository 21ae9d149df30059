/*
 * Encodes small programs and compares the image with bytes worked out by hand, address by address.
 * A test starts from a ready program, changes a few fields, encodes it over a known filling and
 * cuts out the bytes of interest. Addresses below 352 are fixed. From 352 on come the two tone
 * block, the menus and the channels, so their addresses move with the program, and byte 175 gives
 * the start of the channels in units of 16 bytes. encode_image also writes back into the program
 * it is given, so tests that look at those fields call it directly instead of through the copying
 * helper.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "codec/codec.h"
#include "codec_programs.h"

namespace kv570 {
namespace {

using testing::filled_image;
using testing::new_codec_program;
using testing::set_text;
using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so a failed comparison prints them whole. Nothing checks the range:
// address + count must stay within the image.
Bytes slice(const EepromImage& image, std::size_t address, std::size_t count) {
  return Bytes(image.bytes.begin() + static_cast<std::ptrdiff_t>(address),
               image.bytes.begin() + static_cast<std::ptrdiff_t>(address + count));
}

// Takes the program by value, so what encode_image changes in it is lost to the caller. Bytes the
// encoder leaves alone keep the fill; with the default 0xFF they look the same as bytes written as
// 0xFF.
EepromImage encoded(ProgramData data, std::uint8_t fill = 0xFF) {
  EepromImage image = filled_image(fill);
  encode_image(data, image);
  return image;
}

// The two tone block takes 64 bytes from 352 and so moves the menu to 416. The two selects put the
// TX ID and the emergency code in DTMF form, while the other codes stay in selcall form. Standard
// 7 together with user_tones_set brings the table at 256 to 270 into use.
ProgramData two_tone_with_one_menu() {
  ProgramData data = new_codec_program();
  data.two_tone.two_tone_enable = 1;
  data.selcall.selcall_menu_count = 1;
  data.selcall_menus[0].tx_id_select = 1;
  data.selcall_menus[0].emergency_code_select = 1;
  data.selcall_menus[0].selcall_tone_standard = 7;
  data.selcall.user_tones_set = 1;
  return data;
}

// Both ends belong to the range: {271, 271} is one byte.
struct Range {
  std::size_t first;
  std::size_t last;
};

// A byte is kept when encoding over two different fillings leaves each filling there.
TEST(EncodeImage, WritesOnlyTheBytesTheLayoutAssigns) {
  // Left alone whatever the program holds; what depends on the menus and two tone is in the kept
  // list of the case.
  const std::vector<Range> fixed_unused = {{0, 7},     {16, 24},   {32, 40},   {57, 58},   {102, 143},
                                           {146, 156}, {173, 174}, {248, 255}, {271, 271}, {351, 351}};
  struct Case {
    const char* what;
    ProgramData data;
    std::vector<Range> kept;
  };
  // Directory entries take 4 bytes from 64, so entry 7 is at 92 to 95. Sixteen channels of 16
  // bytes take 256: 352 + 256 = 608 without menus, 480 + 256 = 736 with the two blocks.
  std::vector<Case> cases = {
      // No menus: directory entry 7 and the user tones are left; channels 352..607.
      {"new program", new_codec_program(), {{92, 95}, {256, 270}, {608, 2047}}},
      // Menu block 416..471 is padded up to 480; channels 480..735.
      {"two tone and one menu", two_tone_with_one_menu(), {{92, 95}, {472, 479}, {736, 2047}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> expected_kept(kImageSize, false);
    for (const auto& ranges : {fixed_unused, c.kept}) {
      for (const Range& r : ranges) {
        for (std::size_t a = r.first; a <= r.last; ++a) expected_kept[a] = true;
      }
    }
    // One filling is not enough: an unused directory entry is written as 0xFF, which over 0xFF
    // looks untouched. Over 0x5A it still reads 0xFF and so counts as written.
    const EepromImage over_ff = encoded(c.data, 0xFF);
    const EepromImage over_5a = encoded(c.data, 0x5A);
    for (std::size_t a = 0; a < kImageSize; ++a) {
      const bool kept = over_ff[a] == 0xFF && over_5a[a] == 0x5A;
      // Compares both ways, so a stray write into an unused byte fails as well as an assigned byte
      // that is no longer written.
      EXPECT_EQ(kept, expected_kept[a]) << "address " << a;
    }
  }
}

TEST(EncodeImage, NewProgramGoldenBytes) {
  const EepromImage image = encoded(new_codec_program());
  struct Expect {
    std::size_t address;
    Bytes bytes;
  };
  // Byte order differs between fields: 2520 = 0x09D8 at 25 has its high byte first, the burst tone
  // 6000 = 0x1770 at 345 its low byte first. Byte 175 is 22, and 22 x 16 = 352, where the first
  // channel follows at once because there are no menus.
  const Expect expects[] = {
      {8, {0x00, 0xC3, 0x50, 0x00, 0x9C, 0x40}},  // band limits 50000 and 40000
      {14, {0, 2}},
      {25, {0x09, 0xD8, 0x07, 0xE0, 0, 1, 0x10}},  // 2520, 2016, step, fixed 1, RX DCS phase INVERT
      {41, {0x23, 0x1E, 0x1C, 0x18, 10, 15, 48, 0x00, 0x01, 0, 0, 0, 0x98, 0x07, 0x04, 0}},
      {59, {0, 12, 12, 2, 0}},
      {64, Bytes(28, 0xFF)},  // directory entries 0..6
      {96, {0, 0, 15, 0xFF, 0xFF, 0xFF}},
      {144, {0, 0}},
      {157, {2, 10, 40, 0x05, 0x3B, 0x6B, 3, 0, 6, 1, 19, 11, 1, 0, 0, 10}},
      {175, {22, 0xBB, 0xFF}},
      {240, {0x01, 0x20, 2, 1, 100, 0x04, 0, 0}},
      {272, {0xFF, 0xFF}},
      {336, Bytes(8, 0xFF)},
      {344, {0, 0x70, 0x17, 0, 2, 40, 0}},  // burst tone 600.0 Hz
      {352, {0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& e : expects) {
    // A failure names the start of the row; add the index of the differing element to get the
    // address in the image.
    SCOPED_TRACE(e.address);
    EXPECT_EQ(slice(image, e.address, e.bytes.size()), e.bytes);
  }
}

TEST(EncodeImage, TwoToneBlockThenMenuThenChannels) {
  const EepromImage image = encoded(two_tone_with_one_menu());
  // The first byte of an entry is the block's address divided by 16: 0x16 = 22 gives 352 for two
  // tone, 0x1A = 26 gives 416 for the menu. The third entry has no block and is all 0xFF.
  EXPECT_EQ(slice(image, 64, 12), (Bytes{0x16, 0x30, 0, 0, 0x1A, 0x09, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // 30 x 16 = 480, the end of the menu's 56 bytes after padding.
  EXPECT_EQ(image[175], 30);
  // An empty code looks the same in both forms. DTMF form fills the place of the missing digits
  // with B, B and then F; selcall form has BB FF FF FF in front and its digits, here none, in the
  // last four bytes.
  const Bytes empty_code = {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  for (std::size_t a : {352, 360, 368}) EXPECT_EQ(slice(image, a, 8), empty_code) << a;
  // Sixteen "0" digits in selcall form keep the first eight.
  EXPECT_EQ(slice(image, 376, 8), (Bytes{0xBB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
  EXPECT_EQ(slice(image, 384, 16), Bytes(16, 0xFF));
  EXPECT_EQ(slice(image, 400, 8), (Bytes{0x30, 0, 10, 4, 4, 4, 0, 0x0F}));
  // These bytes up to the menu at 416 are written, not left over: the test of the kept bytes does
  // not list them. Over the 0xFF filling used here that could not be seen.
  EXPECT_EQ(slice(image, 408, 8), Bytes(8, 0xFF));
  // The menu: ANI (selcall form), emergency (DTMF form), ...; channels from 480.
  EXPECT_EQ(slice(image, 416, 16),
            (Bytes{0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Offset 48 of the menu block, 416 + 48; the second byte is the tone standard 7 set by the
  // helper.
  EXPECT_EQ(slice(image, 464, 8), (Bytes{0x30, 0x07, 10, 4, 4, 4, 10, 0x0F}));
  EXPECT_EQ(slice(image, 480, 3), (Bytes{0xFF, 0xFF, 0x00}));
  EXPECT_EQ(slice(image, 256, 15), Bytes(15, 0));  // the USER table is written while in use
}

TEST(EncodeImage, TwoToneMultiplierAndPatterns) {
  // The patterns are named after the tone they hold once scaled, in tenths of a hertz: p9930 is
  // 993.0 Hz. It serves 5000 scaled by 1.986 as well as 10000 beside OFF. A pattern has 30 bytes.
  const Bytes p2822 = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x00,
                       0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0xFF, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x80};
  const Bytes p19860 = {0x0F, 0x83, 0x3E, 0x0F, 0xF8, 0x1F, 0xE0, 0x7C, 0xC1, 0xF0, 0x07, 0xE1, 0x1F, 0x83, 0x3C,
                        0x0F, 0xF8, 0x3E, 0xE0, 0x7C, 0x83, 0xF0, 0x07, 0xC1, 0x1F, 0x87, 0x7C, 0x0F, 0xF0, 0x3E};
  const Bytes p9930 = {0xFF, 0x0F, 0x01, 0xC0, 0xF8, 0xFF, 0x1F, 0x00, 0xC0, 0xFE, 0xFF, 0x07, 0x00, 0xE0, 0xFC,
                       0x3F, 0x07, 0x00, 0xE0, 0xFF, 0x7F, 0x03, 0x00, 0xF8, 0xFF, 0x1F, 0x03, 0x80, 0xF0, 0xFF};
  const Bytes p15000 = {0x3F, 0x07, 0xF0, 0x7E, 0x07, 0xC0, 0xFE, 0x0F, 0xC0, 0xF8, 0x0F, 0x81, 0xF8, 0x3F, 0x81,
                        0xF0, 0x3F, 0x07, 0xF0, 0x7E, 0x07, 0xC0, 0xFE, 0x0F, 0xC0, 0xF8, 0x0F, 0x01, 0xF8, 0x3F};
  const Bytes p14706 = {0x3F, 0x07, 0xE0, 0xFE, 0x07, 0xC0, 0xFC, 0x1F, 0x80, 0xF8, 0x1F, 0x03, 0xF0, 0x7F, 0x03,
                        0xC0, 0x7E, 0x0F, 0xC0, 0xF8, 0x0F, 0x01, 0xF8, 0x3F, 0x01, 0xE0, 0x3F, 0x07, 0xE0, 0xFC};
  const Bytes p65535 = {0x6D, 0x24, 0xDB, 0x6D, 0x96, 0xDB, 0x24, 0xB6, 0x49, 0x24, 0xDA, 0x49, 0xB6, 0xD2, 0x2D,
                        0xB6, 0x49, 0x6D, 0x92, 0x49, 0xB4, 0x92, 0x6D, 0xA4, 0xDB, 0x6D, 0x92, 0xDB, 0x24, 0x92};
  const Bytes constant_high(30, 0xFF);
  struct Case {
    std::uint16_t a;
    std::uint16_t b;
    std::uint8_t byte_59;
    Bytes pattern_a;
    // Left empty where the pattern of B is not checked.
    Bytes pattern_b;
  };
  // Byte 59 is one less than the multiplier: 1 for m = 2, 0 for m = 1. The swapped pair shows that
  // the multiplier does not depend on which of the tones is the higher.
  const Case cases[] = {
      {2822, 2822, 0, p2822, p2822},
      {10000, 5000, 1, p19860, p9930},    // m = 2, both scaled by 1.986
      {5000, 10000, 1, p9930, p19860},    // the same with A and B swapped
      {15000, 14900, 0, p15000, p14706},  // within 3 %: B scaled by 0.987
      {65535, 65535, 0, p65535, p65535},  // both OFF: 6553.5 Hz
      // OFF beside a set tone below 1250 Hz: the multiplier stays 1 instead of 0.
      {10000, 65535, 0, p9930, Bytes{}},
      {0, 0, 0, constant_high, constant_high},  // 0 Hz is a constant level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    ProgramData data = new_codec_program();
    data.two_tone.a_tone_frequency = c.a;
    data.two_tone.b_tone_frequency = c.b;
    const EepromImage image = encoded(data);
    EXPECT_EQ(image[59], c.byte_59);
    // The frequency is stored as set, high byte first, and the scaling reaches the pattern alone:
    // 10000 goes out as 0x27 0x10 although its pattern is that of 19860. Tone A takes 32 bytes
    // from 272, 2 for the frequency and 30 for the pattern, and tone B the next 32 from 304.
    EXPECT_EQ(slice(image, 272, 2), (Bytes{std::uint8_t(c.a >> 8), std::uint8_t(c.a)}));
    EXPECT_EQ(slice(image, 304, 2), (Bytes{std::uint8_t(c.b >> 8), std::uint8_t(c.b)}));
    EXPECT_EQ(slice(image, 274, 30), c.pattern_a);
    if (!c.pattern_b.empty()) {
      EXPECT_EQ(slice(image, 306, 30), c.pattern_b);
    }
  }
}

// The step x goes out as a whole part and a fraction in 256ths. The rows agree with x close to
// frequency / 3000: 10000 gives 3.333, so whole 3 and 0.333 x 256 = 85. A fraction that rounds to
// 256 does not fit in its byte and must carry, so 6000 gives 2 and 0, not 1 and 0.
TEST(EncodeImage, BurstTonePhaseStep) {
  struct Case {
    std::uint16_t frequency;
    std::uint8_t fraction;
    std::uint8_t whole;
  };
  const Case cases[] = {
      {6000, 0, 2},                                   // x just below 2: the fraction rounds up to 256 and carries
      {31500, 128, 10},                               // x = 10.49999...: 127.9998 rounds to 128
      {10000, 85, 3},   {65535, 216, 21}, {0, 0, 0},  // the formula's limit instead of a division by zero
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    ProgramData data = new_codec_program();
    // The 0 and 1 come out as the last two bytes of the slice, behind the fraction and the whole
    // part.
    data.burst_tone = {c.frequency, 0, 1};
    const EepromImage image = encoded(data);
    EXPECT_EQ(slice(image, 344, 7),
              (Bytes{0, std::uint8_t(c.frequency), std::uint8_t(c.frequency >> 8), c.fraction, c.whole, 0, 1}));
  }
}

TEST(EncodeImage, CodesAsDigitNibbles) {
  struct Case {
    const char* what;
    // Gets the program as well as menu 1, since the group tone and the ID memories are not part of
    // a menu.
    std::function<void(ProgramData&, SelcallMenu&)> set;
    std::size_t address;  // menu 1 starts at 352
    Bytes bytes;
  };
  const Bytes ff4(4, 0xFF);
  const Case cases[] = {
      {"DTMF-form 1 2 3",
       [](ProgramData&, SelcallMenu& m) {
         // Select 1 means DTMF form: the digits start at the first byte, a B nibble ends them and
         // F fills the rest, so 1 2 3 becomes 12 3B FF. With select 0 the digits go into the last
         // four bytes and have no end nibble.
         m.ani_code_select = 1;
         set_text(m.ani_code, "123");
       },
       352,
       {0x12, 0x3B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"empty DTMF form",
       [](ProgramData&, SelcallMenu& m) { m.emergency_code_select = 1; },
       360,
       {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"selcall-form 1 2 3",
       [](ProgramData&, SelcallMenu& m) { set_text(m.repeater_access_code, "123"); },
       368,
       {0xBB, 0xFF, 0xFF, 0xFF, 0x12, 0x3F, 0xFF, 0xFF}},
      {"16 DTMF digits have no end mark",
       [](ProgramData&, SelcallMenu& m) {
         // Sixteen digits fill all eight bytes, which leaves no nibble for the end mark.
         m.tx_id_select = 1;
         set_text(m.tx_id_number, "1234567890AEF0A1");
       },
       376,
       {0x12, 0x34, 0x56, 0x78, 0x90, 0xAE, 0xF0, 0xA1}},
      {"TX ID 1 G 2 with group tone A",
       [](ProgramData& d, SelcallMenu& m) {
         // G stands for the group tone, and 10 is the nibble A, so 1 G 2 becomes 1A 2F.
         d.common.group_tone = 10;
         set_text(m.tx_id_number, "1G2");
       },
       376,
       {0xBB, 0xFF, 0xFF, 0xFF, 0x1A, 0x2F, 0xFF, 0xFF}},
      {"TX ID S, s, V and v are E",
       [](ProgramData&, SelcallMenu& m) { set_text(m.tx_id_number, "1Ss2Vv"); },
       376,
       {0xBB, 0xFF, 0xFF, 0xFF, 0x1E, 0xE2, 0xEE, 0xFF}},
      {"RX ID S and V are E",
       [](ProgramData&, SelcallMenu& m) { set_text(m.rx_id_number, "1S2v"); },
       384,
       {0x1E, 0x2E, 0xFF, 0xFF}},
      {"RX reset code has no substitution",
       [](ProgramData&, SelcallMenu& m) { set_text(m.rx_reset_code, "1S"); },
       388,
       {0x1C, 0xFF, 0xFF, 0xFF}},
      {"ACK codes turn S, not V, into E",
       [](ProgramData&, SelcallMenu& m) {
         // Letters without a substitution still give a nibble. The results agree with the low four
         // bits of letter - 'A' + 10: V gives 31 = 0x1F, so F, the same as an unused digit, and
         // the S of the RX reset code gives 28 = 0x1C, so C.
         set_text(m.ack_to_reset_code, "1s");
         set_text(m.ack_to_call_code, "1V");
       },
       392,
       {0x1E, 0xFF, 0xFF, 0xFF, 0x1F, 0xFF, 0xFF, 0xFF}},
      {"ID memory 1 # 2",
       [](ProgramData& d, SelcallMenu&) { set_text(d.dtmf.id_memory_2, "1F2"); },
       192,
       {0x1F, 0x2B, 0xFF, 0xFF}},
      {"full ID memory has no end mark",
       [](ProgramData& d, SelcallMenu&) { set_text(d.dtmf.id_memory_4, "0123456789AEF0123456789AEF012345"); },
       224,
       {0x01, 0x23, 0x45, 0x67, 0x89, 0xAE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xEF, 0x01, 0x23, 0x45}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = new_codec_program();
    // Without a menu the channels would start at 352 and the menu addresses in the table would
    // point into them.
    data.selcall.selcall_menu_count = 1;
    c.set(data, data.selcall_menus[0]);
    const EepromImage image = encoded(data);
    EXPECT_EQ(slice(image, c.address, c.bytes.size()), c.bytes);
  }
}

// Encoding with battery save off sets on_time to 0 in the program too, not just in the image. The
// program is therefore passed directly: a copy would hide the change.
TEST(EncodeImage, BatterySaveOffClearsTheOnTime) {
  for (const std::uint8_t battery_save : {0, 1}) {
    SCOPED_TRACE(+battery_save);
    ProgramData data = new_codec_program();
    data.common.battery_save_enable = battery_save;
    data.common.on_time = 5;
    EepromImage image = filled_image(0xFF);
    encode_image(data, image);
    EXPECT_EQ(image[164], battery_save ? 5 : 0);
    EXPECT_EQ(data.common.on_time, battery_save ? 5 : 0);
  }
}

TEST(EncodeImage, ScanTypeMasksMemoryAndPriorities) {
  struct Case {
    std::uint8_t scan_type;
    Bytes mask;
    Bytes priorities;
    std::uint8_t byte_245;
  };
  // Channels 0 and 2 give 1 + 4 = 0x05 in the first byte, channel 15 gives 0x80 in the second.
  // With scanning disabled the mask goes out as 0 and the priorities as 0xFF, though the program
  // has them set. Rotary scanning adds bit 0 of byte 245.
  const Case cases[] = {
      {SCAN_DISABLE, {0x00, 0x00}, {0xFF, 0xFF}, 0x04},
      {SCAN_MEMORY, {0x05, 0x80}, {2, 5}, 0x04},
      {SCAN_ROTARY, {0x05, 0x80}, {2, 5}, 0x05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(+c.scan_type);
    ProgramData data = new_codec_program();
    data.scan.scan_type = c.scan_type;
    for (std::size_t i : {0, 2, 15}) data.group.channels[i].memory_channel = 1;
    // Channel 5 is not a memory channel, yet it is still written as a priority.
    data.group.priority_1_channel = 2;
    data.group.priority_2_channel = 5;
    EepromImage image = filled_image(0xFF);
    encode_image(data, image);
    EXPECT_EQ(slice(image, 144, 2), c.mask);
    EXPECT_EQ(slice(image, 99, 2), c.priorities);
    EXPECT_EQ(image[245], c.byte_245);
    // The mask is stored back into the program with channels 0 to 7 in the low byte: 0x8005 for
    // channels 0, 2 and 15.
    EXPECT_EQ(data.scan.memory_channel_mask, c.mask[0] | c.mask[1] << 8);
  }
}

// Bit 0x40 of byte 7 does not hold the phase itself but says that the TX phase differs from the
// program's initial RX phase. The same TX phase thus gives 0x05 or 0x45 depending on that setting,
// and without a DCS tone the difference is ignored.
TEST(EncodeImage, ChannelFlagsAndDcsPhaseBit) {
  struct Case {
    const char* what;
    std::uint8_t initial_phase;
    std::uint8_t tx_type;
    std::uint8_t tx_phase;
    std::uint8_t byte_7;
  };
  // Grid 1 and squelch INTERNAL give 0x05.
  const Case cases[] = {
      {"INVERT on INVERT", 1, kToneDcs, 1, 0x05}, {"NORMAL on INVERT", 1, kToneDcs, 0, 0x45},
      {"INVERT on NORMAL", 0, kToneDcs, 1, 0x45}, {"NORMAL on NORMAL", 0, kToneDcs, 0, 0x05},
      {"not DCS", 1, kToneCtcss, 0, 0x05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = new_codec_program();
    data.initial.rx_dcs_phase = c.initial_phase;
    ChannelData& ch = data.group.channels[0];
    ch.tx_tone_type = c.tx_type;
    ch.tx_tone_code = 104;
    ch.tx_dcs_phase = c.tx_phase;
    const EepromImage image = encoded(data);
    EXPECT_EQ(image[352 + 7], c.byte_7);
    // Bit 7 marks a DCS code: 104 + 128 = 232.
    EXPECT_EQ(image[352 + 5], c.tx_type == kToneDcs ? 104 + 128 : 104);
  }
}

TEST(EncodeImage, ChannelMenuCodeAndSelcallIdPresent) {
  struct Case {
    const char* what;
    std::uint16_t two_tone;
    std::uint8_t selcall_enable;
    std::uint8_t menu_number;
    const char* tx_id;
    std::uint8_t byte_6;
    std::uint8_t id_present;
  };
  // Byte 6 is 8 for selcall on plus the number of the block. Menu 3 has index 2, so 0x0A; the two
  // tone block comes first and moves it to 3, so 0x0B. Two tone itself is menu number 7 in the
  // program but block 0 in the image, so 0x08.
  const Case cases[] = {
      {"menu 3 without two tone", 0, 1, 2, "12", 0x0A, 1},
      {"menu 3 with two tone", 1, 1, 2, "12", 0x0B, 1},
      {"TWO TONE", 1, 1, 7, "12", 0x08, 1},
      {"selcall off", 1, 0, 0, "12", 0x00, 0},
      {"menu with an empty TX ID", 0, 1, 2, "", 0x0A, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData data = new_codec_program();
    data.two_tone.two_tone_enable = c.two_tone;
    data.selcall.selcall_menu_count = 3;
    // For the TWO TONE row this sets the ID of entry 7, which belongs to the two tone block and
    // not to one of the counted menus.
    set_text(data.selcall_menus[c.menu_number].tx_id_number, c.tx_id);
    ChannelData& ch = data.group.channels[0];
    ch.selcall_enable = c.selcall_enable;
    ch.selcall_menu_number = c.menu_number;
    EepromImage image = filled_image(0xFF);
    encode_image(data, image);
    // Read from the image because the rows differ: three menus of 64 bytes put the channels at
    // 544, and two tone moves them to 608.
    const std::size_t channels = image[175] * 16u;
    EXPECT_EQ(image[channels + 6], c.byte_6);
    // The flag is worked out during encoding and stored in the channel as well as in bit 3 of byte
    // 7; an empty TX ID clears both even with selcall on.
    EXPECT_EQ(ch.selcall_id_present, c.id_present);
    EXPECT_EQ(image[channels + 7] >> 3 & 1, c.id_present);
  }
}

// Tags are added out of order, with gaps between the pool slots and two menus mixed. Within a menu
// the status tags come first, then the call tags, and among the call tags the pool slot decides:
// slot 1 before slot 9, although 9 was added first.
TEST(EncodeImage, TagsInPoolOrderWithHoles) {
  ProgramData data = new_codec_program();
  data.selcall.selcall_menu_count = 2;
  testing::add_tag(data, 9, 2, CallTag, 42, "LAST");
  testing::add_tag(data, 5, 2, StatusTag, 7, "SEVEN");
  testing::add_tag(data, 3, 1, CallTag, 99, "OTHER");
  testing::add_tag(data, 1, 2, CallTag, 12, "FIRST");
  const EepromImage image = encoded(data);
  // Menu 1 is 65 bytes from 352 and padded to 432, where menu 2 starts.
  EXPECT_EQ(slice(image, 64, 8), (Bytes{0x16, 0, 0, 1, 0x1B, 0, 1, 2}));
  // A tag takes 9 bytes behind the menu's 56: the number as two decimal digits, then the text
  // filled with blanks to eight characters.
  EXPECT_EQ(slice(image, 408, 9), (Bytes{0x99, 'O', 'T', 'H', 'E', 'R', ' ', ' ', ' '}));
  EXPECT_EQ(slice(image, 432 + 56, 27), (Bytes{0x07, 'S', 'E', 'V', 'E',  'N', ' ', ' ', ' ', 0x12, 'F', 'I', 'R', 'S',
                                               'T',  ' ', ' ', ' ', 0x42, 'L', 'A', 'S', 'T', ' ',  ' ', ' ', ' '}));
  // The second menu ends at 432 + 56 + 27 = 515; 515 / 16 + 1 = 33, so the channels start at 528.
  EXPECT_EQ(image[175], (432 + 56 + 27) / 16 + 1);
}

// Lot and tag numbers go out as two decimal digits; a damaged byte read back
// (up to 0xFF = 165) goes out as a byte that reads back as the same number,
// not as the number's first two digits.
TEST(EncodeImage, LotAndTagNumbersReadBackAsThemselves) {
  struct Case {
    std::uint8_t byte_read;
    int number;
    std::uint8_t byte_written;
  };
  // A byte reads as high nibble x 10 + low nibble, so 0x9F is 9 x 10 + 15 = 105. Several bytes can
  // mean one number, and 105 goes out as 0xA5, 10 tens and 5. For 165 the tens stop at 15, which
  // leaves 15 for the low nibble: 0xFF.
  const Case cases[] = {{0x07, 7, 0x07}, {0x99, 99, 0x99}, {0xA0, 100, 0xA0}, {0xA5, 105, 0xA5},
                        {0x9F, 105, 0xA5}, {0xB3, 113, 0xB3}, {0xFF, 165, 0xFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(+c.byte_read);
    ProgramData program = new_codec_program();
    program.selcall.selcall_menu_count = 1;
    testing::add_tag(program, 0, 1, CallTag, 1, "CALL");
    EepromImage image = encoded(program);
    constexpr std::size_t kTagNumber = 352 + 56;
    // The bytes are changed after encoding, so the rest of the image stays as encoded and decodes
    // normally.
    image[49] = c.byte_read;
    image[kTagNumber] = c.byte_read;
    ProgramData data{};
    decode_image(image, data);
    // Stops here if the number was read wrongly, as the bytes written from it would then prove
    // nothing.
    ASSERT_EQ(data.initial.lot_number, c.number);
    ASSERT_EQ(data.selcall.tag_pool[0].number, c.number);
    encode_image(data, image);
    EXPECT_EQ(image[49], c.byte_written);
    EXPECT_EQ(image[kTagNumber], c.byte_written);
  }
}

TEST(EncodeImage, MenuBlocksArePaddedPastTheNextBoundary) {
  struct Case {
    int tags;
    std::uint8_t second_block;
  };
  // The length in blocks of 16 is size / 16 + 1, which adds at least one byte: 56 gives 4 blocks,
  // 65 gives 5, and 128 gives 9, not 8.
  const Case cases[] = {
      {0, 416 / 16},  // 56 bytes take 64
      {1, 432 / 16},  // 65 bytes take 80
      {8, 496 / 16},  // 128 bytes, a multiple of 16, take 144
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags);
    ProgramData data = new_codec_program();
    data.selcall.selcall_menu_count = 2;
    for (int i = 0; i < c.tags; ++i) testing::add_tag(data, std::size_t(i), 1, StatusTag, i, "S");
    const EepromImage image = encoded(data);
    // Byte 68 starts the directory entry of the second menu, so it shows where the first one ends
    // after padding.
    EXPECT_EQ(image[68], c.second_block);
  }
}

TEST(EncodeImage, LayoutPastTheEndIsCutAtTheEndOfTheImage) {
  // 110 tags in one menu lay the channels out past 2048 bytes, as a decoded
  // image may; the blocks are cut and nothing is written beyond the image.
  ProgramData data = new_codec_program();
  data.two_tone.two_tone_enable = 1;
  data.selcall.selcall_menu_count = 7;
  // Numbers stay within two decimal digits, so tags 100 to 109 repeat 0 to 9. Menu 7 gets them
  // all, so the six menus before it keep their 64 bytes.
  for (std::size_t i = 0; i < kTagPoolSize; ++i) testing::add_tag(data, i, 7, CallTag, int(i % 100), "T");
  EepromImage image = filled_image(0xFF);
  encode_image(data, image);
  // 352 + 64 + 6 x 64, then 56 + 990 bytes: channels from 1856, twelve fit.
  EXPECT_EQ(image[175], 1856 / 16);
  // The last 16 bytes of the image hold the start of the twelfth channel, 1856 + 11 x 16 = 2032.
  EXPECT_EQ(slice(image, 2048 - 16, 3), (Bytes{0xFF, 0xFF, 0x00}));
  // Same value as in a new program, although four channels no longer fit.
  EXPECT_EQ(image[98], 15);
}

// The second run gets the program as the first one left it, with the fields written back during
// encoding, and those must not change the result. It starts from a copy of the first image, so
// bytes the encoder leaves alone are equal from the start.
TEST(EncodeImage, TwiceGivesTheSameImage) {
  ProgramData data = testing::full_program();
  EepromImage first = filled_image(0xFF);
  encode_image(data, first);
  EepromImage second = first;
  encode_image(data, second);
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kv570
