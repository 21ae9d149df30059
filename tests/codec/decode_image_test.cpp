/*
 * Tests decode_image by what it makes of an image: defaults, clamped counts, the derived scan type
 * and settings that depend on other parts of the image. Most cases encode a known program with
 * image_of, change a few bytes and pass the result to decoded, which also checks the record's
 * invariants. The addresses used here follow the layout: directory from 64, group descriptor from
 * 97, first block at 352. Each test builds its own image and record, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec_programs.h"
#include "record_invariants.h"

namespace kv570 {
namespace {

using testing::filled_image;
using testing::new_codec_program;
using testing::set_text;

// Takes the program by value because encode_image changes the record it encodes; the 0xFF
// background makes unwritten bytes look erased.
EepromImage image_of(ProgramData data) {
  EepromImage image = filled_image(0xFF);
  encode_image(data, image);
  return image;
}

// Decodes into a zeroed record, so nothing carries over from an earlier image. The invariant check
// is an EXPECT: a failure is reported and the caller still compares its own fields.
ProgramData decoded(const EepromImage& image) {
  ProgramData data{};
  decode_image(image, data);
  EXPECT_EQ(testing::invariant_violations(data), "");
  return data;
}

template <std::size_t N>
std::string text(const Text<N>& t) {
  return std::string(t.data(), std::find(t.begin(), t.end(), '\0'));
}

TEST(DecodeImage, ErasedImageHasNoMenusAndChannelsFrom352) {
  EepromImage image = filled_image(0xFF);
  // With the whole directory erased there is no block, so the channels start at 352 and these two
  // bytes are the first RX frequency, high byte first.
  image[352] = 0x12;
  image[353] = 0x34;
  const ProgramData data = decoded(image);
  EXPECT_EQ(data.selcall.selcall_menu_count, 0);
  EXPECT_EQ(data.two_tone.two_tone_enable, 0);
  EXPECT_EQ(data.group_count, 1);
  EXPECT_EQ(data.channel_count, 1);  // descriptor FF..FF claims one channel
  EXPECT_EQ(data.group.channels[0].rx_frequency, 0x1234u);
  // Erased bytes 242..244 stand for their fallbacks.
  EXPECT_EQ(data.common.a_position, 1);
  EXPECT_EQ(data.dtmf.emergency_beep, 1);
  EXPECT_EQ(data.dtmf.emergency_sw_timer, 100);
  EXPECT_EQ(data.initial.over_the_air_kill, 0);
  EXPECT_EQ(data.common.scan_resume_time, 254);
  EXPECT_EQ(data.selcall.user_tones_set, 255);
  EXPECT_EQ(text(data.dtmf.id_memory_1), std::string(32, 'F'));  // erased nibbles are # digits
}

TEST(DecodeImage, DefaultsDoNotFollowAnEarlierVhfImage) {
  ProgramData vhf = new_codec_program();
  vhf.initial.frequency_range = RANGE_VHF;
  set_band_values(vhf.initial, RANGE_VHF);
  for (auto& ch : vhf.group.channels) make_channel_defaults(ch, RANGE_VHF);
  vhf.group.channel_count = 4;
  vhf.channel_count = 4;
  ProgramData data{};
  decode_image(image_of(vhf), data);
  // The second decode starts from a record that already says VHF. If the defaults followed it,
  // channel 10, beyond the image's 4 channels, would get the VHF grid 0.
  decode_image(image_of(vhf), data);
  EXPECT_EQ(data.initial.frequency_range, RANGE_VHF);
  EXPECT_EQ(data.group.channels[0].frequency_grid, 0);   // from the image
  EXPECT_EQ(data.group.channels[10].frequency_grid, 1);  // the UHF default
  EXPECT_EQ(data.initial.band_limit_high, 10000u);       // the image's band values
}

TEST(DecodeImage, GroupCountByte) {
  struct Case {
    std::uint8_t byte_169;
    int groups;
    int channels;
    std::uint8_t descriptor_last;  // byte 98, read only with a group
  };
  // Without a group the channel counts keep their defaults, whatever the descriptor says.
  const Case cases[] = {{0, 0, 16, 4}, {1, 1, 5, 4}, {5, 1, 16, 15}, {0xFF, 1, 16, 15}};
  // Bytes 1, 5 and 0xFF all give one group. The count is then last - first + 1, so byte 98 = 4
  // gives 4 - 0 + 1 = 5 channels.
  for (const auto& c : cases) {
    SCOPED_TRACE(+c.byte_169);
    EepromImage image = image_of(new_codec_program());
    image[169] = c.byte_169;
    image[98] = c.descriptor_last;
    const ProgramData data = decoded(image);
    EXPECT_EQ(data.group_count, c.groups);
    EXPECT_EQ(data.channel_count, c.channels);
    EXPECT_EQ(data.group.channel_count, c.channels);
  }
}

TEST(DecodeImage, WithoutAGroupEncodingWritesTheMemoryMaskOfTheDefaultCount) {
  ProgramData program = new_codec_program();
  program.scan.scan_type = SCAN_MEMORY;
  EepromImage image = image_of(program);
  // Byte 169 = 0 removes the group, yet the mask bytes, low byte first, are still read into
  // memory_channel_mask. Encoding does not copy that mask back: it rebuilds it from the channels'
  // memory_channel flags.
  image[169] = 0;
  image[144] = 0x34;
  image[145] = 0x12;
  ProgramData data = decoded(image);
  EXPECT_EQ(data.scan.memory_channel_mask, 0x1234);
  encode_image(data, image);
  // The 16 default channels are no memory channels.
  EXPECT_EQ(data.scan.memory_channel_mask, 0);
  EXPECT_EQ(image[144], 0);
  EXPECT_EQ(image[145], 0);
  EXPECT_EQ(image[169], 0);
}

TEST(DecodeImage, ClaimedChannelsAreClampedToSixteen) {
  struct Case {
    std::uint8_t first, last, pri1, pri2, emergency;
    int count;
    std::uint8_t last_index, expected_pri1, expected_pri2, expected_emergency;
  };
  // Claimed channels are last - first + 1 in 8 bits. Above 16 the count becomes 16, the last index
  // 15, and numbers that name no channel become 255. Priorities count from 0 and the emergency
  // channel from 1, so in the first two rows priority 15 and emergency 16 stay while 17 goes.
  const Case cases[] = {
      {0, 19, 17, 15, 17, 16, 15, 255, 15, 255},  // 20 claimed: out-of-range numbers go
      {0, 19, 3, 4, 16, 16, 15, 3, 4, 16},
      {0, 4, 17, 15, 17, 5, 4, 17, 15, 17},  // within 16 the image is taken as it is
      {5, 3, 0, 1, 2, 16, 15, 0, 1, 2},      // 3 - 5 + 1 is 255 in 8 bits
      {0, 255, 0, 1, 2, 0, 255, 0, 1, 2},    // 256 is 0 in 8 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    EepromImage image = image_of(new_codec_program());
    const std::uint8_t descriptor[] = {c.first, c.last, c.pri1, c.pri2, c.emergency};
    std::copy(std::begin(descriptor), std::end(descriptor), &image[97]);
    image[245] = 0x05;  // ROTARY, so the priorities are not what sets the scan type
    const ProgramData data = decoded(image);
    EXPECT_EQ(data.channel_count, c.count);
    EXPECT_EQ(data.group.last_channel_index, c.last_index);
    EXPECT_EQ(data.group.priority_1_channel, c.expected_pri1);
    EXPECT_EQ(data.group.priority_2_channel, c.expected_pri2);
    EXPECT_EQ(data.group.emergency_channel_number, c.expected_emergency);
  }
}

TEST(DecodeImage, ScanTypeRules) {
  struct Case {
    const char* what;
    std::function<void(EepromImage&)> patch;
    std::uint8_t scan_type;
  };
  // Decoding derives the scan type from signs of scanning: a SCAN side key, a memory channel
  // within the count, or a set PRI2. Bit 0 of byte 245 then makes it ROTARY instead of MEMORY.
  const Case cases[] = {
      {"nothing scans", [](EepromImage&) {}, SCAN_DISABLE},
      {"side key SCAN", [](EepromImage& i) { i[241] = 0x52; }, SCAN_MEMORY},
      {"side key SCAN and the ROTARY bit",
       [](EepromImage& i) {
         i[240] = 0x05;
         i[245] |= 1;
       },
       SCAN_ROTARY},
      {"a scan memory channel", [](EepromImage& i) { i[145] = 0x80; }, SCAN_MEMORY},
      {"a memory bit beyond the channel count",
       [](EepromImage& i) {
         // Byte 98 = 3 leaves channels 0 to 3, and 0x10 in the low mask byte is bit 4, the first
         // channel outside them.
         i[98] = 3;
         i[144] = 0x10;
       },
       SCAN_DISABLE},
      {"PRI2 set", [](EepromImage& i) { i[100] = 7; }, SCAN_MEMORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EepromImage image = image_of(new_codec_program());
    c.patch(image);
    EXPECT_EQ(decoded(image).scan.scan_type, c.scan_type);
  }
}

TEST(DecodeImage, SelcallCodeSuffixRules) {
  struct Case {
    const char* tx_id;
    std::uint8_t suffix_flags;  // bits 3..5 of block byte 49: TX ID, ACK TO CALL, ACK TO RESET
    const char* expected_tx_id;
    const char* expected_rx_id;
    const char* expected_ack_to_reset;
    const char* expected_ack_to_call;
  };
  // In the TX and RX IDs S and V are both stored as the digit E, so decoding needs the flags to
  // tell them apart. The TX ID flag also decides for the RX ID, giving 4S or 4V; an ACK code
  // without its flag stays as E.
  const Case cases[] = {
      {"12S", 0x38, "12S", "4S", "5S", "6S"},
      {"12S", 0x00, "12V", "4V", "5E", "6E"},
      {"12S", 0x10, "12V", "4V", "5E", "6S"},
      {"1S2", 0x08, "1S2", "4S", "5E", "6E"},    // the walk back passes over the 2
      {"1S2S", 0x08, "1V2S", "4S", "5E", "6E"},  // and ends at the first V it meets
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tx_id) + " flags " + std::to_string(c.suffix_flags));
    ProgramData program = new_codec_program();
    program.selcall.selcall_menu_count = 1;
    SelcallMenu& m = program.selcall_menus[0];
    set_text(m.tx_id_number, c.tx_id);
    set_text(m.rx_id_number, "4S");
    set_text(m.ack_to_reset_code, "5S");
    set_text(m.ack_to_call_code, "6S");
    EepromImage image = image_of(program);
    // 0xC7 clears bits 3 to 5 and keeps the block's other flags. Byte 49 of the block is address
    // 401.
    image[352 + 49] = static_cast<std::uint8_t>((image[352 + 49] & 0xC7) | c.suffix_flags);
    const ProgramData data = decoded(image);
    const SelcallMenu& d = data.selcall_menus[0];
    EXPECT_EQ(text(d.tx_id_number), c.expected_tx_id);
    EXPECT_EQ(text(d.rx_id_number), c.expected_rx_id);
    EXPECT_EQ(text(d.ack_to_reset_code), c.expected_ack_to_reset);
    EXPECT_EQ(text(d.ack_to_call_code), c.expected_ack_to_call);
  }
}

TEST(DecodeImage, IdMemories) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* memory;
  };
  // Two digits per byte, high nibble first, up to the end mark B or 32 digits: 0x1F, 0x2B reads as
  // 1, F, 2, end.
  const Case cases[] = {
      {{0x1F, 0x2B, 0xFF}, "1F2"},  // # in the middle stays
      {{0xBB, 0x12}, ""},           // B, B: empty
      {{0xB1, 0x2F}, ""},           // the end mark comes first
      {{0x12, 0x34, 0x56, 0x78, 0x90, 0xAE, 0xF0, 0x12, 0x34, 0x56, 0x78, 0x90, 0xAE, 0xF0, 0x12, 0x34},
       "1234567890AEF01234567890AEF01234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memory);
    EepromImage image = image_of(new_codec_program());
    std::copy(c.bytes.begin(), c.bytes.end(), &image[176 + 16]);
    const ProgramData data = decoded(image);
    EXPECT_EQ(text(data.dtmf.id_memory_2), c.memory);
    // A full memory has no end mark in the image, so the text needs a 33rd character for its
    // terminator.
    EXPECT_EQ(data.dtmf.id_memory_2[32], '\0');
  }
}

TEST(DecodeImage, UserToneTableNeedsAUserMenuAndValidEntries) {
  struct Case {
    const char* what;
    int user_menu;  // record with the USER standard, -1 for none
    std::uint8_t entry_5;
    std::uint8_t user_tones_set;
    std::uint8_t copied_entry_5;
  };
  // Entry 47 is accepted and 48 is not. A table with an invalid entry is still copied, but
  // user_tones_set becomes 255; without a USER menu the table is not copied and the entry stays 0.
  const Case cases[] = {
      {"menu 2 uses USER", 1, 47, 1, 47},
      {"an erased entry", 1, 0xFF, 255, 0xFF},
      {"an entry of 48", 1, 48, 255, 48},
      {"no USER menu", -1, 47, 255, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData program = new_codec_program();
    program.selcall.selcall_menu_count = 3;
    if (c.user_menu >= 0) program.selcall_menus[static_cast<std::size_t>(c.user_menu)].selcall_tone_standard = 7;
    program.selcall.user_tones_set = 1;
    program.selcall.user_tone_frequency.fill(9);
    program.selcall.user_tone_frequency[5] = c.entry_5;
    const ProgramData data = decoded(image_of(program));
    EXPECT_EQ(data.selcall.user_tones_set, c.user_tones_set);
    EXPECT_EQ(data.selcall.user_tone_frequency[5], c.copied_entry_5);
  }
}

TEST(DecodeImage, PagerMenuTakesTheEmergencyChannel) {
  struct Case {
    const char* what;
    int channel_on_pager_menu;  // -1: no channel uses the PAGER menu
    std::uint8_t emergency_channel_number;
  };
  // Record 1 is a PAGER menu. Once a channel uses it, the emergency channel goes: its number
  // becomes 255 and the flag on channels[4] is cleared, whether the using channel lies before or
  // after it. The decoded menu has the PAGER setting off in all three cases.
  const Case cases[] = {
      {"PAGER menu unused", -1, 5},
      {"PAGER menu on a channel before the emergency channel", 1, 255},
      {"PAGER menu on a channel after the emergency channel", 9, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData program = new_codec_program();
    program.selcall.selcall_menu_count = 2;
    program.selcall_menus[1].emergency_pager_select = 1;
    program.group.emergency_channel_number = 5;
    program.group.channels[4].emergency_channel = 1;
    if (c.channel_on_pager_menu >= 0) {
      ChannelData& ch = program.group.channels[static_cast<std::size_t>(c.channel_on_pager_menu)];
      ch.selcall_enable = 1;
      ch.selcall_menu_number = 1;
    }
    const ProgramData data = decoded(image_of(program));
    EXPECT_EQ(data.group.emergency_channel_number, c.emergency_channel_number);
    EXPECT_EQ(data.group.channels[4].emergency_channel, c.emergency_channel_number == 5);
    EXPECT_EQ(data.selcall_menus[1].emergency_pager_select, 0);
  }
}

// Images that break the layout's limits: decoding stays inside the image, the
// pool and the 16 channels, and the record stays consistent.
TEST(DecodeImage, ImagesBeyondTheLimits) {
  // Writes one 4-byte directory entry: the block address divided by 16, the select byte, then the
  // claimed numbers of status and call tags. Block 0x7F means address 2032.
  const auto entry = [](EepromImage& image, std::size_t index, std::uint8_t block, std::uint8_t select,
                        std::uint8_t status, std::uint8_t call) {
    const std::uint8_t bytes[] = {block, select, status, call};
    std::copy(std::begin(bytes), std::end(bytes), &image[64 + 4 * index]);
  };
  struct Case {
    const char* what;
    std::function<void(EepromImage&)> patch;
    int menus, status_tags, call_tags, channels;
  };
  const Case cases[] = {
      // The block at 2032 does not fit: the menu keeps its defaults, its tags and the channels lie beyond the end.
      {"menu block near the end", [&](EepromImage& i) { entry(i, 0, 0x7F, 0, 3, 3); }, 1, 0, 0, 0},
      // Seven menus share one block and claim 40 tags each: the pool takes 110.
      {"tags past the pool",
       [&](EepromImage& i) {
         // Menus take pool entries in turn, status tags before call tags: two menus use 80
         // entries, and the third gets its 20 status tags and 10 call tags. That makes 60 status
         // and 50 call tags.
         for (std::size_t k = 0; k < 7; ++k) entry(i, k, 0x16, 0, 20, 20);
       },
       7, 60, 50, 16},
      // From 1848 there is room for 22 tags of 9 bytes.
      {"tags past the end of the image", [&](EepromImage& i) { entry(i, 0, 0x70, 0, 255, 0); }, 1, 22, 0, 0},
      // The menu ends at 2008: channels from 2016, two of them fit.
      {"channels past the end of the image", [&](EepromImage& i) { entry(i, 0, 0x7A, 0, 0, 0); }, 1, 0, 0, 2},
      {"two-tone block near the end", [&](EepromImage& i) { entry(i, 0, 0x7F, 0x30, 0, 0); }, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EepromImage image = image_of(new_codec_program());
    c.patch(image);
    const ProgramData data = decoded(image);
    EXPECT_EQ(data.selcall.selcall_menu_count, c.menus);
    EXPECT_EQ(data.selcall.status_tag_count, c.status_tags);
    EXPECT_EQ(data.selcall.call_tag_count, c.call_tags);
    EXPECT_EQ(data.channel_count, c.channels);
  }
}

}  // namespace
}  // namespace kv570
