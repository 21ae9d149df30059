/*
 * Holds the encoder and image_field_name to the same map of the EEPROM image. One test lets
 * encode_image reveal which addresses it writes and asks for a name for each; the other checks
 * exact names at chosen addresses, with block positions taken from the encoded image itself.
 */
#include "tool/image_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "codec/codec.h"
#include "codec/codec_programs.h"

namespace kv570 {
namespace {

using testing::filled_image;
using testing::full_program;
using testing::new_codec_program;

// Whatever encoding writes, the byte namer of `diff` has a name for: the
// encoder and the namer walk one map of the image.
TEST(ImageFieldName, EveryByteEncodingWritesIsNamed) {
  for (const ProgramData& program : {new_codec_program(), full_program()}) {
    ProgramData on_zeros = program;
    ProgramData on_ones = program;
    EepromImage zeros = filled_image(0x00);
    EepromImage ones = filled_image(0xFF);
    encode_image(on_zeros, zeros);
    encode_image(on_ones, ones);
    for (std::size_t address = 0; address < kImageSize; ++address) {
      // An address that still holds both fills was not written. One image alone could not tell,
      // because encoding may itself write 0x00 or 0xFF: a written 0xFF looks untouched in ones but
      // shows in zeros.
      if (zeros[address] == 0x00 && ones[address] == 0xFF) continue;
      const auto at = static_cast<std::uint16_t>(address);
      EXPECT_NE(image_field_name(ones, at), "not used") << "address " << address;
    }
  }
}

TEST(ImageFieldName, NamesTheFieldOfEachPartOfTheImage) {
  ProgramData program = full_program();  // two tone, seven menus, 16 channels
  EepromImage image = filled_image(0xFF);
  encode_image(program, image);
  // Block positions are stored in units of 16 bytes, so an entry of 26 means address 416.
  const std::size_t menu_1 = std::size_t{image[68]} * 16;    // the directory's second entry
  // A channel takes 16 bytes: channel 16 ends at channels + 255, and channels + 256 is already
  // past the group.
  const std::size_t channels = std::size_t{image[175]} * 16;  // the first channel block
  const struct {
    std::size_t address;
    const char* expected;
  } cases[] = {
      {5, "not used"},
      {10, "InitialData.band_limit_high"},
      {48, "InitialData.test_mode_enable, InitialData.frequency_range"},
      {62, "data type"},
      {200, "DtmfData.id_memory_2"},
      {348, "burst-tone phase step"},
      {351, "not used"},
      {352 + 45, "two-tone menu block, offset 45 (ack_to_call_code)"},
      {352 + 60, "two-tone menu block, offset 60 (padding)"},
      {menu_1 + 55, "selcall menu 1 block, offset 55 (lead_tone_number, emergency_pager_select, post_lead_tone_gap)"},
      {menu_1 + 56 + 9, "selcall menu 1 block, offset 65 (tag 2)"},
      {channels + 2, "channel 1, offset 2 (rx_tone_code)"},
      {channels + 15 * 16 + 15, "channel 16, offset 15 (channel_tag)"},
      {channels + 16 * 16, "not used"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(image_field_name(image, static_cast<std::uint16_t>(c.address)), c.expected) << "address " << c.address;
  }
}

}  // namespace
}  // namespace kv570
