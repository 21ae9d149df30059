/*
 * Feeds a large number of random and damaged images to the decoder and checks that each gives a
 * consistent record. That record is then encoded over a copy of its image and decoded once more,
 * and the result must be consistent too. The first failed assertion ends the test.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "codec/codec.h"
#include "codec_programs.h"
#include "program_dump.h"
#include "record_invariants.h"

namespace kv570 {
namespace {

constexpr int kImages = 100000;
// Bytes where a change moves the structure: directory, group descriptor,
// group count, side keys and scan bits, first channel block.
constexpr std::uint16_t kStructuralBytes[] = {64, 65, 66, 67, 68, 69, 70,  71,  72,  73,  74,  75,  76, 77, 78,
                                              79, 80, 81, 82, 83, 84, 85,  86,  87,  88,  89,  90,  91, 92, 93,
                                              94, 95, 96, 97, 98, 99, 100, 101, 169, 175, 240, 241, 245};
constexpr std::uint8_t kEdgeValues[] = {0x00, 0x01, 0x07, 0x0F, 0x10, 0x13, 0x16,
                                        0x30, 0x7A, 0x7F, 0x80, 0xAA, 0xFE, 0xFF};

// Bytes that encode_image does not write stay 0xFF in the result.
EepromImage encoded(ProgramData data) {
  EepromImage image = testing::filled_image(0xFF);
  encode_image(data, image);
  return image;
}

// Returns the first pair of unequal lines, or an empty string when the texts match, so a failure
// shows one field and not two whole dumps. "x = 1" against "x = 2" gives "x = 1 | x = 2".
std::string first_difference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a);
  std::istringstream in_b(b);
  std::string line_a;
  std::string line_b;
  while (std::getline(in_a, line_a)) {
    if (!std::getline(in_b, line_b) || line_a != line_b) return line_a + " | " + line_b;
  }
  // The first text has ended; a line left over in the second is a difference as well.
  return std::getline(in_b, line_b) ? " | " + line_b : "";
}

// Random images and mutations of real ones, seeded: a failure names the image
// number, which replays the same image.
TEST(CodecRobustness, AnyImageDecodesToAConsistentRecordThatEncodesAgain) {
  ProgramData two_tone_program = testing::new_codec_program();
  two_tone_program.two_tone.two_tone_enable = 1;
  two_tone_program.selcall.selcall_menu_count = 2;
  const EepromImage seeds[] = {encoded(testing::new_codec_program()), encoded(testing::full_program()),
                               encoded(two_tone_program), testing::filled_image(0xFF), testing::filled_image(0x00)};
  // The standard fixes the output of mt19937, and plain modulo is used on it, so the images are
  // the same on each platform. Adding or removing a draw changes all images after it.
  std::mt19937 rng(570);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

  // Kept across iterations on purpose: each decode lands on the leftovers of the one before, which
  // the comparison with a fresh record depends on.
  ProgramData data{};
  for (int n = 0; n < kImages; ++n) {
    EepromImage image;
    // One image in four is fully random; the others are a seed image with one to eight byte
    // changes.
    if (n % 4 == 0) {
      for (auto& b : image.bytes) b = static_cast<std::uint8_t>(rng());
    } else {
      image = seeds[pick(std::size(seeds))];
      for (std::size_t changes = 1 + pick(8); changes > 0; --changes) {
        // Half the changes go to any address and half to a structural byte; the new value is
        // likewise either random or an edge value.
        const std::size_t address = rng() % 2 ? pick(kImageSize) : kStructuralBytes[pick(std::size(kStructuralBytes))];
        image[address] = rng() % 2 ? static_cast<std::uint8_t>(rng()) : kEdgeValues[pick(std::size(kEdgeValues))];
      }
    }

    decode_image(image, data);
    const std::string wrong = testing::invariant_violations(data);
    ASSERT_EQ(wrong, "") << "image " << n;
    // Decoding does not depend on what the record held before.
    if (n % 1000 == 0) {
      ProgramData fresh{};
      decode_image(image, fresh);
      ASSERT_EQ(first_difference(testing::describe(fresh), testing::describe(data)), "") << "image " << n;
    }

    EepromImage again = image;
    // The second record is checked for consistency, not for equality with the first.
    encode_image(data, again);
    ProgramData redecoded{};
    decode_image(again, redecoded);
    ASSERT_EQ(testing::invariant_violations(redecoded), "") << "image " << n << " encoded again";
  }
}

}  // namespace
}  // namespace kv570
