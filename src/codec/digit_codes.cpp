/*
 * Packs code texts into hexadecimal nibbles and reads them back. Packing lays the text out in a
 * character buffer already filled with F, adds end marks where the form has them, and sends the
 * buffer through a substitution table chosen by code kind. Unpacking turns each nibble into its
 * character first, then finds the end of the code and restores V and S by rule. The round trip
 * loses detail: S and V share nibble E, so the suffix flag has to travel beside the bytes, and a G
 * comes back as the digit it was packed as.
 */
#include "codec/digit_codes.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kv570 {
namespace {

constexpr char kEndMark = 'B';
constexpr char kFill = 'F';
constexpr std::string_view kDigitChars = "0123456789ABCDEF";
constexpr std::size_t kLongDigits = 16;
constexpr std::size_t kSelcallDigits = 8;  // a selcall-form code keeps its digits in the last 8 nibbles

// Lies above 0x0F, which plain_nibble cannot exceed, so no ordinary character is mistaken for the
// group-tone marker.
constexpr std::uint8_t kGroupToneNibble = 0x10;  // stands for the low four bits of the group tone

// 'A' (65) gives 10, and 'a' (97) gives 42, whose low four bits are also 10. Other letters still
// give some nibble: without a substitution 'V' gives 31, cut to F, the fill value.
constexpr std::uint8_t plain_nibble(unsigned code) {
  return static_cast<std::uint8_t>((code <= 0x40 ? code - 0x30u : code - 55u) & 0x0Fu);
}

// The nibble of every character for one kind of code, with its substitutions.
constexpr std::array<std::uint8_t, 256> nibble_table(CodeKind kind) {
  std::array<std::uint8_t, 256> table{};
  for (unsigned c = 0; c < table.size(); ++c) table[c] = plain_nibble(c);
  const auto set = [&](char upper, std::uint8_t nibble) {
    table[static_cast<unsigned char>(upper)] = nibble;
    table[static_cast<unsigned char>(upper - 'A' + 'a')] = nibble;
  };
  switch (kind) {
    case CodeKind::TxId:
      set('G', kGroupToneNibble);
      set('S', 0x0E);
      set('V', 0x0E);
      break;
    case CodeKind::RxId:
      set('S', 0x0E);
      set('V', 0x0E);
      break;
    case CodeKind::Ack:
      set('S', 0x0E);
      break;
    case CodeKind::Selectable:
    case CodeKind::RxReset:
      break;
  }
  return table;
}

// Ack must stay the last enumerator: the table count comes from it, and a kind added after it
// would index past the tables.
constexpr std::size_t kCodeKinds = static_cast<std::size_t>(CodeKind::Ack) + 1;
constexpr auto kNibbleTables = [] {
  std::array<std::array<std::uint8_t, 256>, kCodeKinds> tables{};
  for (std::size_t k = 0; k < kCodeKinds; ++k) tables[k] = nibble_table(static_cast<CodeKind>(k));
  return tables;
}();

template <std::size_t N>
void pack(const std::array<char, 2 * N>& chars, CodeKind kind, std::uint8_t group_tone,
          std::span<std::uint8_t, N> out) {
  const auto& table = kNibbleTables[static_cast<std::size_t>(kind)];
  // The tables are built at compile time, so the marker is swapped for the real group tone only
  // here.
  const auto nibble = [&](char c) {
    const std::uint8_t n = table[static_cast<unsigned char>(c)];
    return n == kGroupToneNibble ? static_cast<std::uint8_t>(group_tone & 0x0F) : n;
  };
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = static_cast<std::uint8_t>(nibble(chars[2 * i]) << 4 | nibble(chars[2 * i + 1]));
  }
}

template <std::size_t N>
std::array<char, 2 * N> unpack(std::span<const std::uint8_t, N> bytes) {
  std::array<char, 2 * N> chars{};
  for (std::size_t i = 0; i < N; ++i) {
    chars[2 * i] = digit_char(bytes[i] >> 4);
    chars[2 * i + 1] = digit_char(bytes[i]);
  }
  return chars;
}

// Only the run of F at the end goes: 12F4FFFF becomes 12F4 and keeps its inner F.
void drop_trailing_fill(std::span<char> chars) {
  for (auto i = chars.size(); i-- > 0 && chars[i] == kFill;) chars[i] = '\0';
}

void replace_all(std::span<char> chars, char from, char to) {
  for (char& c : chars) {
    if (c == from) c = to;
  }
}

// With the flag, the walk back from the end drops F fills, passes over other
// digits and turns the first `mark` into S. Without it only trailing F go.
void apply_suffix_rule(std::span<char> chars, bool s_suffix, char mark) {
  if (!s_suffix) {
    drop_trailing_fill(chars);
    return;
  }
  // With mark V, 1V2VFFFF becomes 1V2S: the walk ends at the first match, so an earlier V stays.
  for (auto i = chars.size(); i-- > 0;) {
    if (chars[i] == kFill) {
      chars[i] = '\0';
    } else if (chars[i] == mark) {
      chars[i] = 'S';
      return;
    }
  }
}

}  // namespace

char digit_char(unsigned nibble) { return kDigitChars[nibble & 0x0Fu]; }

std::uint8_t pack_decimal_number(int number) {
  // Two decimal digits; a number above 99 (only a damaged byte decodes to
  // one) goes back as the half-bytes that decode to it, not as other digits.
  const int value = std::clamp(number, 0, 165);
  // Capping the upper half at 15 lets the lower half take the rest: 160 splits into 15 and 10,
  // giving 0xFA.
  const int high = std::min(value / 10, 15);
  return static_cast<std::uint8_t>(high << 4 | (value - 10 * high));
}

void pack_long_code(const Text<16>& code, bool dtmf_form, CodeKind kind, std::uint8_t group_tone,
                    std::span<std::uint8_t, 8> out) {
  std::array<char, kLongDigits> chars;
  chars.fill(kFill);
  // Set ahead of the copy so that an empty code gives BB and then fill in either form.
  chars[0] = chars[1] = kEndMark;
  if (dtmf_form) {
    for (std::size_t i = 0; i < kLongDigits; ++i) {
      if (code[i] == '\0') {
        chars[i] = kEndMark;
        break;
      }
      chars[i] = code[i];
    }
  } else {
    // 123 packs as BB FF FF FF 12 3F FF FF.
    for (std::size_t i = 0; i < kSelcallDigits && code[i] != '\0'; ++i) chars[kSelcallDigits + i] = code[i];
  }
  pack<8>(chars, kind, group_tone, out);
}

void pack_short_code(const Text<8>& code, CodeKind kind, std::span<std::uint8_t, 4> out) {
  std::array<char, 8> chars;
  chars.fill(kFill);
  // No end mark is added here, so an empty code is four bytes of 0xFF.
  for (std::size_t i = 0; i < chars.size() && code[i] != '\0'; ++i) chars[i] = code[i];
  pack<4>(chars, kind, 0, out);
}

void pack_id_memory(const IdMemory& memory, std::span<std::uint8_t, 16> out) {
  std::array<char, 32> chars;
  chars.fill(kFill);
  chars[0] = chars[1] = kEndMark;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (memory[i] == '\0') {
      chars[i] = kEndMark;
      break;
    }
    chars[i] = memory[i];
  }
  pack<16>(chars, CodeKind::Selectable, 0, out);
}

void unpack_long_code(std::span<const std::uint8_t, 8> bytes, bool dtmf_form, CodeKind kind, bool s_suffix,
                      Text<16>& code) {
  const auto chars = unpack<8>(bytes);
  code.fill('\0');
  if (dtmf_form) {
    for (std::size_t i = 0; i < kLongDigits && chars[i] != kEndMark; ++i) code[i] = chars[i];
    return;
  }
  for (std::size_t i = 0; i < kSelcallDigits; ++i) code[i] = chars[kSelcallDigits + i];
  const std::span<char> digits(code.data(), kSelcallDigits);
  if (kind == CodeKind::TxId) {
    // Must run before the suffix rule, which looks for V: 123EFFFF reads as 123V, or as 123S with
    // the flag.
    replace_all(digits, 'E', 'V');
    apply_suffix_rule(digits, s_suffix, 'V');
  } else {
    drop_trailing_fill(digits);
  }
}

void unpack_short_code(std::span<const std::uint8_t, 4> bytes, CodeKind kind, bool s_suffix, Text<8>& code) {
  const auto chars = unpack<4>(bytes);
  std::copy(chars.begin(), chars.end(), code.begin());
  switch (kind) {
    case CodeKind::RxId:
      replace_all(code, 'E', 'V');
      apply_suffix_rule(code, s_suffix, 'V');
      break;
    case CodeKind::Ack:
      // E is not renamed to V for this kind, so the mark is E itself, and without the flag it
      // stays E.
      apply_suffix_rule(code, s_suffix, 'E');
      break;
    case CodeKind::TxId:
    case CodeKind::Selectable:
    case CodeKind::RxReset:
      drop_trailing_fill(code);
      break;
  }
}

void unpack_id_memory(std::span<const std::uint8_t, 16> bytes, IdMemory& memory) {
  const auto chars = unpack<16>(bytes);
  memory.fill('\0');
  if (chars[0] == kEndMark && chars[1] == kEndMark) return;
  for (std::size_t i = 0; i < chars.size() && chars[i] != kEndMark; ++i) memory[i] = chars[i];
}

}  // namespace kv570
