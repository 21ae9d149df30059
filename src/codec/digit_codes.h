#pragma once

// Code texts packed two characters per byte as hexadecimal nibbles, first
// character in the upper half. A character c becomes c - 0x30 up to 0x40 and
// c - 55 above, low four bits kept. Nibble B ends a string, nibble F fills.

#include <cstdint>
#include <span>

#include "data/program_data.h"

namespace kv570 {

// Which code a text is: it decides the letter substitutions and, when
// unpacking, how the end of the code is found.
enum class CodeKind : std::uint8_t {
  TxId,        // G is the group-tone digit, S and V are E; E reads back as V (or S)
  Selectable,  // ANI, emergency and repeater access codes
  RxId,        // S and V are E; E reads back as V (or S, by the TX ID's flag)
  RxReset,
  Ack,  // S is E; E reads back as S when the code's flag says so
};

// A nibble as its character of "0123456789ABCDEF".
char digit_char(unsigned nibble);

// A decimal number as one byte of two digits, the first in the upper half:
// 7 gives 0x07, 42 gives 0x42. A number above 99, which only a byte that is
// not decimal decodes to, gives the half-bytes that decode to it again (105
// gives 0xA5, 165 gives 0xFF).
std::uint8_t pack_decimal_number(int number);

// 16-digit code. DTMF form: the digits, B when fewer than 16, then F.
// Selcall form: B, B, six F, then up to 8 digits and F.
void pack_long_code(const Text<16>& code, bool dtmf_form, CodeKind kind, std::uint8_t group_tone,
                    std::span<std::uint8_t, 8> out);
// 8-digit code: the digits, then F.
void pack_short_code(const Text<8>& code, CodeKind kind, std::span<std::uint8_t, 4> out);
// 32-digit ID memory: the digits, B when fewer than 32, then F; empty is B, B, F...
void pack_id_memory(const IdMemory& memory, std::span<std::uint8_t, 16> out);

// The inverses; `s_suffix` is the flag that turns the last V (or E) back into S.
void unpack_long_code(std::span<const std::uint8_t, 8> bytes, bool dtmf_form, CodeKind kind, bool s_suffix,
                      Text<16>& code);
void unpack_short_code(std::span<const std::uint8_t, 4> bytes, CodeKind kind, bool s_suffix, Text<8>& code);
void unpack_id_memory(std::span<const std::uint8_t, 16> bytes, IdMemory& memory);

}  // namespace kv570
