#include "platform/windows/console_keys.h"

#include "console/key_codes.h"

namespace kv570 {

namespace {

// Virtual-key codes of the Windows keyboard.
constexpr std::uint16_t kVkBack = 0x08;
constexpr std::uint16_t kVkTab = 0x09;
constexpr std::uint16_t kVkReturn = 0x0D;
constexpr std::uint16_t kVkEscape = 0x1B;
constexpr std::uint16_t kVkShift = 0x10;
constexpr std::uint16_t kVkControl = 0x11;
constexpr std::uint16_t kVkMenu = 0x12;
constexpr std::uint16_t kVkCapital = 0x14;
constexpr std::uint16_t kVkLeftWindows = 0x5B;
constexpr std::uint16_t kVkApplications = 0x5D;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr std::uint16_t kVkF10 = 0x79;
constexpr std::uint16_t kVkF11 = 0x7A;
constexpr std::uint16_t kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumLock = 0x90;
constexpr std::uint16_t kVkScroll = 0x91;

constexpr std::uint16_t kScanHome = 0x47;
constexpr std::uint16_t kScanDelete = 0x53;
constexpr std::uint16_t kScanTab = 0x0F;

constexpr std::uint8_t kEnhancedCharacter = 0xE0;

bool is_modifier(std::uint16_t virtual_key) {
  return virtual_key == kVkShift || virtual_key == kVkControl || virtual_key == kVkMenu ||
         virtual_key == kVkCapital || (virtual_key >= kVkLeftWindows && virtual_key <= kVkApplications) ||
         virtual_key == kVkNumLock || virtual_key == kVkScroll;
}

// The character of a key that types a control character, for consoles that
// report the key without it (wine's console does so for Esc).
char16_t control_character_of(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case kVkBack: return 0x08;
    case kVkTab: return 0x09;
    case kVkReturn: return 0x0D;
    case kVkEscape: return 0x1B;
    default: return 0;
  }
}

std::uint16_t code(std::uint16_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>((scan & 0xFF) << 8 | character);
}

// F1-F10 are scan codes 0x3B-0x44 alone, 0x54-0x5D with Shift, 0x5E-0x67
// with Ctrl, 0x68-0x71 with Alt; F11 and F12 are 0x85/0x86, 0x87/0x88,
// 0x89/0x8A, 0x8B/0x8C.
std::uint16_t function_key(const ConsoleKeyPress& key) {
  const bool low = key.virtual_key <= kVkF10;
  const int index = low ? key.virtual_key - kVkF1 : key.virtual_key - kVkF11;
  int scan = low ? 0x3B : 0x85;
  if (key.alt) {
    scan = low ? 0x68 : 0x8B;
  } else if (key.ctrl) {
    scan = low ? 0x5E : 0x89;
  } else if (key.shift) {
    scan = low ? 0x54 : 0x87;
  }
  return code(static_cast<std::uint16_t>(scan + index), 0);
}

}  // namespace

std::optional<std::uint16_t> raw_code_for_key_press(const ConsoleKeyPress& key) {
  if (is_modifier(key.virtual_key)) return std::nullopt;
  if (key.virtual_key >= kVkF1 && key.virtual_key <= kVkF12) return function_key(key);
  const bool grey_range = key.scan_code >= kScanHome && key.scan_code <= kScanDelete;
  if (key.enhanced) {
    if (key.character == u'\r') return 0xE00D;
    if (key.character == u'/') return 0xE02F;
    if (grey_range && !key.ctrl && !key.alt) return code(key.scan_code, kEnhancedCharacter);
    return std::nullopt;
  }
  if (key.alt && !key.ctrl) return std::nullopt;
  const char16_t character = key.character != 0 ? key.character : control_character_of(key.virtual_key);
  if (character == u'\t' && key.shift) return code(kScanTab, 0);
  if (character > 0 && character < 0x80) {
    const auto c = static_cast<std::uint8_t>(character);
    // A character typed without a key behind it (pasted, composed) gets the US keyboard's scan code.
    if (key.scan_code == 0 && c >= 0x20 && c < 0x7F) return raw_code_for_char(static_cast<char>(c));
    return code(key.scan_code, c);
  }
  // The numeric pad's cursor keys with Num Lock off.
  if (character == 0 && grey_range) return code(key.scan_code, 0);
  return std::nullopt;
}

}  // namespace kv570
