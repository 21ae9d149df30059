/*
 * Judges images read from a radio, compares a radio with a program, and works out and sends what a
 * write needs. A write has two steps: whole_write_plan or changes_write_plan builds a WritePlan
 * without touching the link, then write_plan sends it and stops at the first result other than
 * LINK_DONE. The identity checks on the link and on an image share one table and one comparison.
 * write_plan checks no identity itself, so that has to come before it.
 */
#include "link/radio_operations.h"

#include <algorithm>

#include "codec/image_layout.h"
#include "data/defaults.h"

namespace kv570 {

namespace {

namespace l = layout;

// The radio's identity bytes against the program: model, step code and range.
struct IdentityCheck {
  std::uint16_t address;
  std::uint8_t mask;
  std::uint8_t (*expected)(const InitialData&);
};
// The masked radio byte is compared with the unmasked expected value, so a program value must fit
// its mask to match. The range mask follows from the field's width: a width of 3, for example,
// would give (1 << 3) - 1 = 0x07.
constexpr IdentityCheck kIdentityChecks[] = {
    {l::kModelCode.at, 0xFF, [](const InitialData& i) { return i.model_code; }},
    {l::kStepCode.at, 0xFF, [](const InitialData& i) { return i.step_code; }},
    {l::kFrequencyRange.at, (1u << l::kFrequencyRange.width) - 1u,
     [](const InitialData& i) { return static_cast<std::uint8_t>(i.frequency_range & 0xFF); }},
};

// Bytes that read 0xFF make a read unusable.
constexpr std::uint16_t kSanityAddresses[] = {l::kModelCode.at, l::kFrequencyRange.at, l::kOverTheAirKill.at,
                                               l::kFirstChannelBlock.at};
constexpr std::uint16_t kDataTypeAddress = l::kDataType.at;
constexpr std::uint8_t kThisRadiosDataType = l::kDataTypeValue;
constexpr std::uint16_t kMultiplierAddress = l::kPatternMultiplier.at;
constexpr std::size_t kSerialNumberBytes = l::kSerialNumberBytes;
// The factory's initial area, which the normal mode leaves to the radio.
constexpr std::size_t kInitialAreaBlocks = l::kInitialAreaBlocks;

}  // namespace

bool is_this_radios_data(const EepromImage& image) { return image[kDataTypeAddress] == kThisRadiosDataType; }

ReadImageCheck check_read_image(const EepromImage& image) {
  // The 0xFF test comes before the data type, so an image that is 0xFF throughout counts as
  // unusable, not as foreign.
  for (std::uint16_t address : kSanityAddresses) {
    if (image[address] == 0xFF) return READ_IMAGE_UNUSABLE;
  }
  return is_this_radios_data(image) ? READ_IMAGE_USABLE : READ_IMAGE_FOREIGN;
}

RadioIdentity check_radio_identity(RadioLink& link, const InitialData& program) {
  // Only the addresses in kIdentityChecks are filled and the rest stays zero, so
  // check_image_identity must look at no others.
  EepromImage radio{};
  for (const IdentityCheck& check : kIdentityChecks) {
    if (read_radio_byte(link, check.address, radio[check.address]) != LINK_DONE) return RadioIdentity::UNREAD;
  }
  return check_image_identity(radio, program);
}

RadioIdentity check_image_identity(const EepromImage& radio, const InitialData& program) {
  for (const IdentityCheck& check : kIdentityChecks) {
    if ((radio[check.address] & check.mask) != check.expected(program)) return RadioIdentity::UNMATCH;
  }
  return RadioIdentity::MATCHES;
}

WritePlan whole_write_plan(bool full) {
  WritePlan plan;
  // A full plan starts at block 0 and carries both bytes inside their blocks, so they are not sent
  // singly.
  plan.data_type = plan.multiplier = !full;
  plan.blocks = blocks_from(full ? 0 : kInitialAreaBlocks);
  return plan;
}

WritePlan changes_write_plan(const EepromImage& image, const EepromImage& radio, bool full) {
  WritePlan plan;
  if (!full) {
    plan.data_type = image[kDataTypeAddress] != radio[kDataTypeAddress];
    plan.multiplier = image[kMultiplierAddress] != radio[kMultiplierAddress];
  }
  for (std::size_t block = full ? 0 : kInitialAreaBlocks; block < kBlockCount; ++block) {
    const auto first = image.bytes.begin() + static_cast<std::ptrdiff_t>(block * kBlockSize);
    // One differing byte sends its whole block. In normal mode a difference in the initial area
    // outside the two single bytes is not planned.
    plan.blocks.set(block, !std::equal(first, first + kBlockSize,
                                       radio.bytes.begin() + static_cast<std::ptrdiff_t>(block * kBlockSize)));
  }
  return plan;
}

LinkResult write_plan(RadioLink& link, const EepromImage& image, const WritePlan& plan, const ProgressReport& progress) {
  LinkResult written = LINK_DONE;
  if (plan.data_type) written = write_radio_byte(link, kDataTypeAddress, image[kDataTypeAddress]);
  if (written == LINK_DONE && plan.multiplier) {
    written = write_radio_byte(link, kMultiplierAddress, image[kMultiplierAddress]);
  }
  if (written == LINK_DONE) written = write_blocks(link, image, plan.blocks, progress);
  return written;
}

LinkResult write_program_blocks(RadioLink& link, const EepromImage& image, const ProgressReport& progress) {
  return write_plan(link, image, whole_write_plan(false), progress);
}

unsigned long image_serial_number(const EepromImage& image) {
  return serial_number_value(
      {image[kSerialNumberAddress], image[kSerialNumberAddress + 1], image[kSerialNumberAddress + 2]});
}

LinkResult read_radio_serial_number(RadioLink& link, unsigned long& serial_number) {
  EepromImage bytes{};
  // serial_number is assigned only after the last byte has arrived, so a failed read leaves the
  // caller's value alone.
  for (std::size_t i = 0; i < kSerialNumberBytes; ++i) {
    const auto address = static_cast<std::uint16_t>(kSerialNumberAddress + i);
    if (read_radio_byte(link, address, bytes[address]) != LINK_DONE) return LINK_FAILED;
  }
  serial_number = image_serial_number(bytes);
  return LINK_DONE;
}

}  // namespace kv570
