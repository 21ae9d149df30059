#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/program_data.h"

namespace kv570 {

// A byte that differs between two images.
struct ByteDifference {
  std::uint16_t address;
  std::uint8_t before;
  std::uint8_t after;
  std::string field;  // what the layout keeps there ("not used" where it names nothing)
};

// What the layout of `image` keeps at `address`: a record field, a block of
// the variable part with the field at its offset, or "not used".
std::string image_field_name(const EepromImage& image, std::uint16_t address);

// The bytes of `after` that differ from `before` and that the settings shown
// do not tell: changing only that byte of `before`, or putting back only that
// byte of `after`, leaves `shown` of the image as it was.
using ShownSettings = std::function<std::string(const EepromImage&)>;
std::vector<ByteDifference> hidden_byte_differences(const EepromImage& before, const EepromImage& after,
                                                    const ShownSettings& shown);

// "# BYTE 59 (0x03B): 00 -> 01 InitialData ...", a comment line of a settings sheet.
std::string byte_difference_text(const ByteDifference& difference);

}  // namespace kv570
