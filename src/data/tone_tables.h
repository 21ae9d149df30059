#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kv570 {

// Tone index 0 is "no tone"; 1..50 are CTCSS tones and 1..104 DCS codes.
// The radio knows the same lists: their order and length are part of stored programs.
inline constexpr std::size_t kCtcssToneCount = 50;
inline constexpr std::size_t kDcsCodeCount = 104;

enum class ToneForm { Long, Short };

// Long form (channel page): blank-padded to 7. Short form (group information):
// 5 characters for CTCSS, 3 for DCS.
extern const std::array<std::string_view, kCtcssToneCount + 1> kCtcssTableLong;
extern const std::array<std::string_view, kCtcssToneCount + 1> kCtcssTableShort;
extern const std::array<std::string_view, kDcsCodeCount + 1> kDcsTableLong;
extern const std::array<std::string_view, kDcsCodeCount + 1> kDcsTableShort;

// The highest valid index of a tone type: 50 for CTCSS, 104 for DCS, 0 otherwise.
int tone_entry_count(std::uint8_t type);
// The table text of an index; an index outside the table gives an empty text.
std::string_view tone_label(std::uint8_t type, int index, ToneForm form);
// "NO TONE", "CTCSS  " or "DCS    ".
std::string_view tone_type_label(std::uint8_t type);

}  // namespace kv570
