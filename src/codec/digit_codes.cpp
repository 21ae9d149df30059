#include "codec/digit_codes.h"

#include <algorithm>
#include <string_view>

namespace kv570 {
namespace {

constexpr char kEndMark = 'B';
constexpr char kFill = 'F';
constexpr std::string_view kDigitChars = "0123456789ABCDEF";
constexpr std::size_t kLongDigits = 16;
constexpr std::size_t kSelcallDigits = 8;  // a selcall-form code keeps its digits in the last 8 nibbles

bool is_letter(char c, char upper) { return c == upper || c == static_cast<char>(upper - 'A' + 'a'); }

std::uint8_t code_nibble(char c, CodeKind kind, std::uint8_t group_tone) {
  const bool s = is_letter(c, 'S');
  const bool v = is_letter(c, 'V');
  switch (kind) {
    case CodeKind::TxId:
      if (is_letter(c, 'G')) return group_tone & 0x0F;
      if (s || v) return 0x0E;
      break;
    case CodeKind::RxId:
      if (s || v) return 0x0E;
      break;
    case CodeKind::Ack:
      if (s) return 0x0E;
      break;
    case CodeKind::Selectable:
    case CodeKind::RxReset:
      break;
  }
  return nibble_of(c);
}

template <std::size_t N>
void pack(const std::array<char, 2 * N>& chars, CodeKind kind, std::uint8_t group_tone,
          std::span<std::uint8_t, N> out) {
  for (std::size_t i = 0; i < N; ++i) {
    out[i] = static_cast<std::uint8_t>(code_nibble(chars[2 * i], kind, group_tone) << 4 |
                                       code_nibble(chars[2 * i + 1], kind, group_tone));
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

std::uint8_t nibble_of(char c) {
  const unsigned code = static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>((code <= 0x40 ? code - 0x30u : code - 55u) & 0x0Fu);
}

char digit_char(unsigned nibble) { return kDigitChars[nibble & 0x0Fu]; }

void pack_long_code(const Text<16>& code, bool dtmf_form, CodeKind kind, std::uint8_t group_tone,
                    std::span<std::uint8_t, 8> out) {
  std::array<char, kLongDigits> chars;
  chars.fill(kFill);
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
    for (std::size_t i = 0; i < kSelcallDigits && code[i] != '\0'; ++i) chars[kSelcallDigits + i] = code[i];
  }
  pack<8>(chars, kind, group_tone, out);
}

void pack_short_code(const Text<8>& code, CodeKind kind, std::span<std::uint8_t, 4> out) {
  std::array<char, 8> chars;
  chars.fill(kFill);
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
