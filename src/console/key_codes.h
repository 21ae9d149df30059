#pragma once

#include <cstdint>

namespace kv570 {

using KeyCode = std::uint16_t;

// Key codes after normalisation by read_key.
namespace key {
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kF1 = 0x3B00;
inline constexpr KeyCode kF2 = 0x3C00;
inline constexpr KeyCode kF5 = 0x3F00;
inline constexpr KeyCode kHome = 0x47E0;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kPageUp = 0x4900;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kPageDown = 0x5100;
inline constexpr KeyCode kDelete = 0x5300;
inline constexpr KeyCode kPlus = 0x0D2B;
inline constexpr KeyCode kPadPlus = 0x4E2B;
inline constexpr KeyCode kMinus = 0x0C2D;
inline constexpr KeyCode kPadMinus = 0x4A2D;

// Raw codes that differ from their normalised form.
inline constexpr KeyCode kRawPadEnter = 0xE00D;
}  // namespace key

// Maps a raw enhanced-keyboard code to the code callers compare against.
KeyCode normalize_key(std::uint16_t raw);

// The raw code a US keyboard gives for a printable character (0x20..0x7E):
// scan code in the high byte, the character in the low byte.
std::uint16_t raw_code_for_char(char c);

inline char key_char(KeyCode code) { return static_cast<char>(code & 0xFF); }

}  // namespace kv570
