#pragma once

#include <cstdint>

namespace kv570 {

// The six text attributes of the screens; only the low byte of each is used.
struct DisplayAttributes {
  std::uint16_t progress;
  std::uint16_t normal;
  std::uint16_t message;
  std::uint16_t highlight;
  std::uint16_t counters;
  std::uint16_t title;

  bool operator==(const DisplayAttributes&) const = default;
};

// Group headings of the pages and of GROUP INFORMATION, in colour and monochrome.
inline constexpr std::uint8_t kHeadingAttribute = 0x0F;

void set_display_attributes(DisplayAttributes& display, bool monochrome);

}  // namespace kv570
