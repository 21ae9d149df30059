#include "platform/posix/terminal_keys.h"

#include <curses.h>

#include <array>
#include <string>

#include "console/key_codes.h"

namespace kv570 {

namespace {

struct KeyMapping {
  int terminal_key;
  std::uint16_t raw;
};

constexpr std::array<KeyMapping, 30> kFunctionKeys = {{
    {KEY_UP, 0x48E0},       {KEY_DOWN, 0x50E0},     {KEY_LEFT, 0x4BE0},     {KEY_RIGHT, 0x4DE0},
    {KEY_HOME, 0x47E0},     {KEY_END, 0x4FE0},      {KEY_PPAGE, 0x49E0},    {KEY_NPAGE, 0x51E0},
    {KEY_IC, 0x52E0},       {KEY_DC, 0x53E0},       {KEY_ENTER, 0xE00D},    {KEY_BACKSPACE, 0x0E08},
    {KEY_BTAB, 0x0F00},
    // The keypad's corner and centre keys are its digits 7, 9, 5, 1 and 3.
    {KEY_A1, 0x4737},       {KEY_A3, 0x4939},       {KEY_B2, 0x4C35},       {KEY_C1, 0x4F31},
    {KEY_C3, 0x5133},
    {KEY_F(1), 0x3B00},     {KEY_F(2), 0x3C00},     {KEY_F(3), 0x3D00},     {KEY_F(4), 0x3E00},
    {KEY_F(5), 0x3F00},     {KEY_F(6), 0x4000},     {KEY_F(7), 0x4100},     {KEY_F(8), 0x4200},
    {KEY_F(9), 0x4300},     {KEY_F(10), 0x4400},    {KEY_F(11), 0x8500},    {KEY_F(12), 0x8600},
}};

// Codes 0x00..0x1F as the PC reports them. The terminal cannot tell Ctrl-H
// from Backspace, Ctrl-I from Tab, Ctrl-M and Ctrl-J from Enter, Ctrl-[ from
// Esc; the named key wins.
constexpr std::array<std::uint16_t, 32> kControlCharacters = {
    0x0300, 0x1E01, 0x3002, 0x2E03, 0x2004, 0x1205, 0x2106, 0x2207,  // Ctrl-@ .. Ctrl-G
    0x0E08, 0x0F09, 0x1C0D, 0x250B, 0x260C, 0x1C0D, 0x310E, 0x180F,  // Backspace, Tab, Enter, ..
    0x1910, 0x1011, 0x1312, 0x1F13, 0x1414, 0x1615, 0x2F16, 0x1117,  // Ctrl-P .. Ctrl-W
    0x2D18, 0x1519, 0x2C1A, 0x011B, 0x2B1C, 0x1B1D, 0x071E, 0x0C1F,  // Ctrl-X .. Esc .. Ctrl-_
};

constexpr std::uint16_t kRawBackspace = 0x0E08;

struct KeypadMapping {
  std::string_view sequence;
  std::uint16_t raw;
  // What terminal descriptions call the key; the sequence they give may
  // differ from the one above.
  std::array<const char*, 2> capabilities;
};

// The numeric pad in application keypad mode, and the PC codes of its keys with Num Lock on.
constexpr std::array<KeypadMapping, 17> kApplicationKeypad = {{
    {"\033Op", 0x5230, {"kpZRO"}},        {"\033Oq", 0x4F31, {"kc1"}},    {"\033Or", 0x5032, {"kc2"}},
    {"\033Os", 0x5133, {"kc3"}},          {"\033Ot", 0x4B34, {"kb1"}},    {"\033Ou", 0x4C35, {"kb2", "kp5"}},
    {"\033Ov", 0x4D36, {"kb3"}},          {"\033Ow", 0x4737, {"ka1"}},    {"\033Ox", 0x4838, {"ka2"}},
    {"\033Oy", 0x4939, {"ka3"}},          {"\033On", 0x532E, {"kpDOT"}},  {"\033Ok", 0x4E2B, {"kpADD"}},
    {"\033Om", 0x4A2D, {"kpSUB"}},        {"\033Oj", 0x372A, {"kpMUL"}},  {"\033Oo", 0xE02F, {"kpDIV"}},
    {"\033OM", 0xE00D, {"kent"}},
    // The VT220 keypad's comma sits where the PC keypad has "+", and terminals
    // that copy that layout send it for "+".
    {"\033Ol", 0x4E2B, {"kpCMA"}},
}};

// Key numbers for the keypad keys the library does not know, well past the
// numbers from KEY_MAX up that it gives the terminal's own extra keys.
constexpr int kFirstKeypadKey = KEY_MAX + 0x1000;

}  // namespace

std::optional<std::uint16_t> raw_code_for_terminal_key(int terminal_key) {
  for (const auto& mapping : kFunctionKeys) {
    if (mapping.terminal_key == terminal_key) return mapping.raw;
  }
  const int keypad_index = terminal_key - kFirstKeypadKey;
  if (keypad_index >= 0 && keypad_index < static_cast<int>(kApplicationKeypad.size())) {
    return kApplicationKeypad[static_cast<std::size_t>(keypad_index)].raw;
  }
  return std::nullopt;
}

std::vector<KeypadKey> application_keypad_keys() {
  std::vector<KeypadKey> keys;
  for (std::size_t i = 0; i < kApplicationKeypad.size(); ++i) {
    keys.push_back({kApplicationKeypad[i].sequence, kFirstKeypadKey + static_cast<int>(i),
                    kApplicationKeypad[i].capabilities});
  }
  return keys;
}

void define_keypad_keys() {
  const auto define = [](const char* sequence, int terminal_key) {
    const int bound = ::key_defined(sequence);
    // A sequence the library already reads as a key with a PC code stays
    // that key; one that only begins a longer known sequence cannot be a key.
    if (bound < 0 || (bound > 0 && raw_code_for_terminal_key(bound))) return;
    // Keys the description names beyond the standard ones (ka2, kpADD, ...)
    // come with numbers of the library's choosing, which mean nothing here.
    if (bound > 0) ::define_key(sequence, 0);
    ::define_key(sequence, terminal_key);
  };
  for (const KeypadKey& key : application_keypad_keys()) {
    for (const char* capability : key.capabilities) {
      if (capability == nullptr) continue;
      const char* described = ::tigetstr(capability);
      if (described != nullptr && described != reinterpret_cast<const char*>(-1) && *described != '\0') {
        define(described, key.terminal_key);
      }
    }
    define(std::string(key.sequence).c_str(), key.terminal_key);
  }
}

std::optional<std::uint16_t> raw_code_for_terminal_char(char32_t c) {
  if (c < kControlCharacters.size()) return kControlCharacters[c];
  if (c == 0x7F) return kRawBackspace;
  if (c < 0x7F) return raw_code_for_char(static_cast<char>(c));
  return std::nullopt;
}

}  // namespace kv570
