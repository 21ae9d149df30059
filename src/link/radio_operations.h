#pragma once

#include <cstdint>

#include "codec/image_layout.h"
#include "data/program_data.h"
#include "link/protocol.h"

namespace kv570 {

// What a read image is good for.
enum ReadImageCheck {
  READ_IMAGE_USABLE = 0,
  READ_IMAGE_UNUSABLE = 1,  // the model code, range, over-the-air kill or first channel block byte reads 0xFF: "EEPROM READ DATA ERROR"
  READ_IMAGE_FOREIGN = 2,   // the data type byte is not this radio's: "NOT KV570 DATA", taken only when confirmed
};
ReadImageCheck check_read_image(const EepromImage& image);

// Whether an image carries this radio's data type.
bool is_this_radios_data(const EepromImage& image);

// The radio's model, step code and range must match the program before it is
// written ("MODEL TYPE UNMATCH" otherwise).
enum class [[nodiscard]] RadioIdentity : std::uint8_t {
  MATCHES,
  UNMATCH,
  UNREAD,  // a byte of it could not be read
};
RadioIdentity check_radio_identity(RadioLink& link, const InitialData& program);
// The same check on an image just read from the radio: MATCHES or UNMATCH.
RadioIdentity check_image_identity(const EepromImage& radio, const InitialData& program);

// What a write sends: the single data type and two-tone multiplier bytes of
// the initial area, and whole blocks.
struct WritePlan {
  bool data_type = false;
  bool multiplier = false;
  BlockSet blocks;
};
// PROGRAM RADIO's plan: those two bytes and the blocks after the initial area (normal), or all blocks (full).
WritePlan whole_write_plan(bool full);
// Only what differs between `image` and `radio`, the radio's image just read.
WritePlan changes_write_plan(const EepromImage& image, const EepromImage& radio, bool full);
// Sends a plan: the bytes first, then the blocks in order, each read back.
LinkResult write_plan(RadioLink& link, const EepromImage& image, const WritePlan& plan, const ProgressReport& progress);

// The writing of PROGRAM RADIO from the main menu, after the identity check:
// the two single bytes, then the blocks after the initial area, each read back.
LinkResult write_program_blocks(RadioLink& link, const EepromImage& image, const ProgressReport& progress);

// The serial number the radio's initial area holds (six BCD digits).
inline constexpr std::uint16_t kSerialNumberAddress = layout::kSerialNumber.at;
unsigned long image_serial_number(const EepromImage& image);
LinkResult read_radio_serial_number(RadioLink& link, unsigned long& serial_number);

}  // namespace kv570
