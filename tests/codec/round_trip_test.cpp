/*
 * Encodes known programs, decodes the images and compares the results with the originals. Since
 * the codec does not return each field as it was given, expected_after_decode() first applies the
 * known changes to a copy of the original, and the dumps of both are compared. Further tests pin
 * down single differences with literal values, the width of stored fields, and decoding from the
 * image inside the record being filled.
 */
#include <gtest/gtest.h>

#include "codec/codec.h"
#include "codec_programs.h"
#include "program_dump.h"
#include "record_invariants.h"

namespace kv570 {
namespace {

using testing::describe;
using testing::filled_image;

// What decoding gives back for a record just encoded: the record itself, but
// for the differences the codec has by design.
ProgramData expected_after_decode(const ProgramData& encoded, const EepromImage& image) {
  ProgramData e = encoded;
  e.common.ptt_scan_clear = 0;                // written, not read back
  e.common.priority_delay_time = image[174];  // read, never written
  // The flag follows from the on time: 0 gives 0, any other value gives 1, whatever the original
  // flag was.
  e.common.battery_save_enable = e.common.on_time != 0;
  // 255 does not survive the trip; it comes back as 254.
  if (e.common.scan_resume_time == 255) e.common.scan_resume_time = 254;
  // The low four bits of the group tone select the digit that replaces G in a menu's transmit ID:
  // a group tone of 12 turns 1G2 into 1C2.
  const char group_digit = "0123456789ABCDEF"[e.common.group_tone & 0x0F];
  // 255 stands for no menu using the user tones, until the loop finds one.
  e.selcall.user_tones_set = 255;
  for (std::size_t m = 0; m < kSelcallMenuRecords; ++m) {
    SelcallMenu& menu = e.selcall_menus[m];
    // Set before the check below, because it applies to unused menu records as well.
    menu.menu_index = 255;
    const bool taken = m < static_cast<std::size_t>(e.selcall.selcall_menu_count);
    if (!taken) continue;
    menu.emergency_pager_select = 0;
    for (char& c : menu.tx_id_number) {
      if (c == 'G' || c == 'g') c = group_digit;
    }
    // The test for 255 keeps the first match: if menus 2 and 4 both use standard 7, the result
    // stays 2.
    if (menu.selcall_tone_standard == 7 && e.selcall.user_tones_set == 255) {
      e.selcall.user_tones_set = static_cast<std::uint8_t>(m);
    }
  }
  // Has to follow the loop, which settles whether a menu uses the user tones.
  if (e.selcall.user_tones_set == 255) e.selcall.user_tone_frequency.fill(0);  // not taken over
  e.group.first_channel_index = 0;
  // The channel range is derived from the count: 10 channels give 0 to 9.
  e.group.last_channel_index = static_cast<std::uint8_t>(e.group.channel_count - 1);
  return e;
}

ProgramData vhf_program() {
  ProgramData data = testing::new_codec_program();
  data.initial.frequency_range = RANGE_VHF;
  set_band_values(data.initial, RANGE_VHF);
  data.initial.rx_dcs_phase = 0;
  // Resets all channels, so it has to come before the loop that fills in the first ten.
  for (auto& ch : data.group.channels) make_channel_defaults(ch, RANGE_VHF);
  // Both counts must agree, or invariant_violations() reports the record.
  data.group.channel_count = 10;
  data.channel_count = 10;
  for (std::size_t i = 0; i < 10; ++i) {
    ChannelData& ch = data.group.channels[i];
    ch.rx_frequency = 2000 + 100 * i;
    ch.tx_frequency = 2000 + 100 * i;
    ch.tx_tone_type = kToneDcs;
    ch.tx_tone_code = static_cast<std::uint8_t>(1 + i);
    ch.tx_dcs_phase = i % 2;
  }
  // With three menus, index 2 is the last one in use. Its G and the scan resume time of 255
  // exercise two of the changes that expected_after_decode() makes.
  data.selcall.selcall_menu_count = 3;
  testing::set_text(data.selcall_menus[2].tx_id_number, "9G9");
  data.common.scan_resume_time = 255;
  return data;
}

// Menu 3 deleted the way the selcall page does it: its tags leave holes in the
// pool, later menus and their channels move one down.
ProgramData full_program_after_menu_delete() {
  ProgramData data = testing::full_program();
  // Tags take the menu number, 3, while the arrays and channels below use the index, 2.
  remove_menu_tags(data.selcall, 3);
  // Runs upward so that each menu is read before it is overwritten; downward, the last menu would
  // be copied into all of them.
  for (std::size_t m = 2; m + 1 < kSelcallMenuMax; ++m) data.selcall_menus[m] = data.selcall_menus[m + 1];
  make_selcall_menu_defaults(data.selcall_menus[kSelcallMenuMax - 1]);
  data.selcall.selcall_menu_count = 6;
  // Channels on the deleted menu lose selcall and fall back to index 0. Later ones follow their
  // menu, so 5 becomes 4, while the two-tone index keeps its value because that record does not
  // move.
  for (auto& ch : data.group.channels) {
    if (ch.selcall_menu_number == 2) {
      ch.selcall_enable = 0;
      ch.selcall_menu_number = 0;
    } else if (ch.selcall_menu_number > 2 && ch.selcall_menu_number < kTwoToneMenu) {
      --ch.selcall_menu_number;
    }
  }
  return data;
}

TEST(CodecRoundTrip, DecodingAnEncodedProgramGivesItBack) {
  struct Case {
    const char* what;
    ProgramData data;
  };
  Case cases[] = {
      {"new program", testing::new_codec_program()},
      {"full program", testing::full_program()},
      {"tags with holes after a menu delete", full_program_after_menu_delete()},
      {"VHF, no two tone, 10 channels", vhf_program()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramData& original = c.data;
    EepromImage image = filled_image(0xFF);
    encode_image(original, image);

    ProgramData decoded{};
    decode_image(image, decoded);
    // The expected record needs the image too, because one of its fields is read from a byte that
    // encoding leaves alone.
    EXPECT_EQ(describe(decoded), describe(expected_after_decode(original, image)));
    EXPECT_EQ(testing::invariant_violations(decoded), "");

    // Encoding the decoded record again reproduces the image.
    EepromImage again = image;
    // The values that decoding changed must encode to the same bytes as the originals, so 254 has
    // to give the same image as 255 did.
    encode_image(decoded, again);
    EXPECT_EQ(testing::image_differences(again, image), "");
  }
}

TEST(CodecRoundTrip, FullProgramCarriesTheDocumentedDifferences) {
  ProgramData original = testing::full_program();
  // Set to values the decoder does not give back, so that the loss shows in the checks below.
  original.common.ptt_scan_clear = 1;
  original.common.priority_delay_time = 7;
  original.selcall_menus[6].emergency_pager_select = 1;  // no channel uses menu 7
  EepromImage image = filled_image(0xFF);
  encode_image(original, image);
  ProgramData decoded{};
  decode_image(image, decoded);
  EXPECT_EQ(std::string(decoded.selcall_menus[0].tx_id_number.data(), 3), "1C2");  // G became group tone C
  EXPECT_EQ(decoded.selcall_menus[6].emergency_pager_select, 0);
  EXPECT_EQ(decoded.common.ptt_scan_clear, 0);
  EXPECT_EQ(decoded.common.priority_delay_time, 255);  // byte 174 as the image held it
  EXPECT_EQ(decoded.selcall.user_tones_set, 2);        // the first menu with the USER standard
  EXPECT_EQ(decoded.group.emergency_channel_number, 4);
  EXPECT_EQ(decoded.selcall.status_tag_count, 28);
  EXPECT_EQ(decoded.selcall.call_tag_count, 35);
}

// Channel frequencies and band_constant_3 keep 16 bits, band limits 24; higher bits are dropped.
TEST(CodecRoundTrip, OnlyTheLowBitsOfWideFieldsSurvive) {
  ProgramData original = testing::new_codec_program();
  original.group.channels[0].rx_frequency = 0x12345678;
  original.group.channels[0].tx_frequency = 0xABCD0001;
  original.initial.band_limit_high = 0x12345678;
  original.initial.band_limit_low = 0xFF000001;
  original.initial.band_constant_3 = 0x0001FFFF;
  EepromImage image = filled_image(0xFF);
  encode_image(original, image);
  ProgramData decoded{};
  decode_image(image, decoded);
  EXPECT_EQ(decoded.group.channels[0].rx_frequency, 0x5678u);
  EXPECT_EQ(decoded.group.channels[0].tx_frequency, 0x0001u);
  EXPECT_EQ(decoded.initial.band_limit_high, 0x345678u);
  EXPECT_EQ(decoded.initial.band_limit_low, 0x000001u);
  EXPECT_EQ(decoded.initial.band_constant_3, 0xFFFFu);
}

TEST(CodecRoundTrip, DecodingInPlaceFromTheRecordsOwnImage) {
  ProgramData data = testing::full_program();
  encode_image(data, data.image);
  // Copied before decoding, to prove afterwards that the source bytes were not touched. The image
  // is a member of the record being filled, so a decoder that cleared the record first would
  // destroy its own input.
  const EepromImage image = data.image;
  decode_image(data.image, data);
  EXPECT_EQ(data.image, image);
  EXPECT_EQ(data.selcall.selcall_menu_count, 7);
  EXPECT_EQ(data.channel_count, 16);
}

}  // namespace
}  // namespace kv570
