#include "platform/posix/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_codes.h"

namespace kv570 {
namespace {

struct TerminalKeyCase {
  int terminal_key;
  std::uint16_t raw;
  KeyCode read_as;  // after read_key's normalisation
  const char* what;
};

TEST(TerminalKeys, FunctionKeysBecomeEnhancedKeyboardCodes) {
  const TerminalKeyCase cases[] = {
      {KEY_UP, 0x48E0, key::kUp, "Up"},
      {KEY_DOWN, 0x50E0, key::kDown, "Down"},
      {KEY_LEFT, 0x4BE0, key::kLeft, "Left"},
      {KEY_RIGHT, 0x4DE0, key::kRight, "Right"},
      {KEY_HOME, 0x47E0, key::kHome, "Home"},
      {KEY_END, 0x4FE0, key::kEnd, "End"},
      {KEY_PPAGE, 0x49E0, key::kPageUp, "Page Up"},
      {KEY_NPAGE, 0x51E0, key::kPageDown, "Page Down"},
      {KEY_IC, 0x52E0, 0x5200, "Insert"},
      {KEY_DC, 0x53E0, key::kDelete, "Delete"},
      {KEY_ENTER, 0xE00D, key::kEnter, "keypad Enter"},
      {KEY_BACKSPACE, 0x0E08, key::kBackspace, "Backspace"},
      {KEY_F(1), 0x3B00, key::kF1, "F1"},
      {KEY_F(2), 0x3C00, key::kF2, "F2"},
      {KEY_F(5), 0x3F00, key::kF5, "F5"},
      {KEY_F(10), 0x4400, 0x4400, "F10"},
      {KEY_F(11), 0x8500, 0x8500, "F11"},
      {KEY_F(12), 0x8600, 0x8600, "F12"},
      {KEY_A1, 0x4737, 0x4737, "keypad 7"},
      {KEY_B2, 0x4C35, 0x4C35, "keypad 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto raw = raw_code_for_terminal_key(c.terminal_key);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, c.raw);
    EXPECT_EQ(normalize_key(*raw), c.read_as);
  }
}

TEST(TerminalKeys, ApplicationKeypadKeysHaveTheirOwnNumbersAndPadCodes) {
  struct Case {
    std::string_view sequence;
    std::uint16_t raw;
    KeyCode read_as;
  };
  const Case cases[] = {
      {"\033OM", 0xE00D, key::kEnter},   {"\033Ok", 0x4E2B, key::kPadPlus}, {"\033Om", 0x4A2D, key::kPadMinus},
      {"\033Op", 0x5230, 0x5230},        {"\033Ou", 0x4C35, 0x4C35},        {"\033Oy", 0x4939, 0x4939},
      {"\033On", 0x532E, 0x532E},        {"\033Oo", 0xE02F, 0xE02F},
  };
  const std::vector<KeypadKey> keys = application_keypad_keys();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sequence.substr(1)));
    const auto key =
        std::find_if(keys.begin(), keys.end(), [&](const KeypadKey& k) { return k.sequence == c.sequence; });
    ASSERT_NE(key, keys.end());
    EXPECT_GT(key->terminal_key, KEY_MAX) << "not one of the library's own numbers";
    EXPECT_EQ(raw_code_for_terminal_key(key->terminal_key), std::optional<std::uint16_t>(c.raw));
    EXPECT_EQ(normalize_key(c.raw), c.read_as);
  }
}

// The terminal library set up for one terminal type as the console sets it
// up, reading what "the terminal" sends from a pipe.
class TerminalTypeInput {
 public:
  explicit TerminalTypeInput(const char* terminal_type) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    input_ = ::fdopen(fds[0], "r");
    write_end_ = fds[1];
    output_ = std::fopen("/dev/null", "w");
    if (input_ == nullptr || output_ == nullptr) return;
    screen_ = ::newterm(terminal_type, output_, input_);
    if (screen_ == nullptr) return;
    ::keypad(stdscr, TRUE);
    define_keypad_keys();
    // Whatever a sequence leaves unread shows at once, and a read never hangs.
    ::wtimeout(stdscr, 0);
  }
  ~TerminalTypeInput() {
    if (screen_ != nullptr) {
      ::endwin();
      ::delscreen(screen_);
    }
    if (write_end_ >= 0) ::close(write_end_);
    if (input_ != nullptr) std::fclose(input_);
    if (output_ != nullptr) std::fclose(output_);
  }
  TerminalTypeInput(const TerminalTypeInput&) = delete;
  TerminalTypeInput& operator=(const TerminalTypeInput&) = delete;

  bool ready() const { return screen_ != nullptr; }

  // The capability's string in this terminal type's description, or "".
  static std::string capability(const char* name) {
    const char* value = ::tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string() : std::string(value);
  }

  // The raw PC codes of the keys the library reads from `sent`; a key the PC
  // has no code for shows as 0.
  std::vector<std::uint16_t> read(const std::string& sent) {
    if (::write(write_end_, sent.data(), sent.size()) != static_cast<ssize_t>(sent.size())) return {};
    std::vector<std::uint16_t> codes;
    for (;;) {
      wint_t input = 0;
      const int kind = ::wget_wch(stdscr, &input);
      if (kind == ERR) return codes;
      const auto raw = kind == KEY_CODE_YES ? raw_code_for_terminal_key(static_cast<int>(input))
                                            : raw_code_for_terminal_char(static_cast<char32_t>(input));
      codes.push_back(raw.value_or(0));
    }
  }

 private:
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
  int write_end_ = -1;
  SCREEN* screen_ = nullptr;
};

// What each terminal type sends for each numeric pad key, read from its
// description: the key's own capability where it names one; the application
// keypad sequence where the description switches that mode on (smkx) without
// naming the key; the key's character where it leaves the pad alone.
TEST(TerminalKeys, EveryPadKeyOfEveryTerminalTypeReadsAsThePcKey) {
  struct PadKey {
    const char* what;
    const char* capability;
    std::string_view application_sequence;
    std::uint16_t pad_code;  // read from a sequence: the pad key with Num Lock on
    char character;
    std::uint16_t character_code;  // read from the character, as from the main keyboard
  };
  const PadKey keys[] = {
      {"0", "kpZRO", "\033Op", 0x5230, '0', 0x0B30},     {"1", "kc1", "\033Oq", 0x4F31, '1', 0x0231},
      {"2", "kc2", "\033Or", 0x5032, '2', 0x0332},       {"3", "kc3", "\033Os", 0x5133, '3', 0x0433},
      {"4", "kb1", "\033Ot", 0x4B34, '4', 0x0534},       {"5", "kb2", "\033Ou", 0x4C35, '5', 0x0635},
      {"6", "kb3", "\033Ov", 0x4D36, '6', 0x0736},       {"7", "ka1", "\033Ow", 0x4737, '7', 0x0837},
      {"8", "ka2", "\033Ox", 0x4838, '8', 0x0938},       {"9", "ka3", "\033Oy", 0x4939, '9', 0x0A39},
      {".", "kpDOT", "\033On", 0x532E, '.', 0x342E},     {"+", "kpADD", "\033Ok", 0x4E2B, '+', 0x0D2B},
      {"-", "kpSUB", "\033Om", 0x4A2D, '-', 0x0C2D},     {"*", "kpMUL", "\033Oj", 0x372A, '*', 0x092A},
      {"/", "kpDIV", "\033Oo", 0xE02F, '/', 0x352F},     {"Enter", "kent", "\033OM", 0xE00D, '\r', 0x1C0D},
  };
  for (const char* terminal_type : {"xterm", "xterm-256color", "screen", "tmux", "tmux-256color", "linux", "vt220"}) {
    SCOPED_TRACE(terminal_type);
    TerminalTypeInput terminal(terminal_type);
    ASSERT_TRUE(terminal.ready()) << "no description of the terminal type";
    const bool application_keypad = TerminalTypeInput::capability("smkx").find("\033=") != std::string::npos;
    for (const PadKey& key : keys) {
      SCOPED_TRACE(key.what);
      const std::string named = TerminalTypeInput::capability(key.capability);
      const std::string sent = !named.empty()            ? named
                               : application_keypad      ? std::string(key.application_sequence)
                                                         : std::string(1, key.character);
      const std::uint16_t wanted = sent.size() == 1 ? key.character_code : key.pad_code;
      EXPECT_EQ(terminal.read(sent), std::vector<std::uint16_t>{wanted});
      // Read as the line editor sees it: the key's character, Enter as Enter.
      const KeyCode read_as = normalize_key(wanted);
      if (key.character == '\r') {
        EXPECT_EQ(read_as, key::kEnter);
      } else {
        EXPECT_EQ(read_as & 0xFF, static_cast<KeyCode>(key.character));
      }
    }
  }
}

// Xterm's description names the pad's centre with Num Lock off (kp5), and
// the VT220 keypad's comma that some terminals send for the pad's "+" (kpCMA).
TEST(TerminalKeys, XtermsOtherPadNamesReadAsThePadKeys) {
  TerminalTypeInput terminal("xterm-256color");
  ASSERT_TRUE(terminal.ready());
  const std::pair<const char*, std::uint16_t> keys[] = {{"kp5", 0x4C35}, {"kpCMA", 0x4E2B}};
  for (const auto& [capability, raw] : keys) {
    SCOPED_TRACE(capability);
    const std::string sent = TerminalTypeInput::capability(capability);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(terminal.read(sent), std::vector<std::uint16_t>{raw});
  }
}

// Making the pad's keys known takes no sequence from the keys the terminal
// already had.
TEST(TerminalKeys, CursorAndFunctionKeysStayTheirKeysOnEveryTerminalType) {
  const std::pair<const char*, std::uint16_t> keys[] = {
      {"kcuu1", 0x48E0}, {"kcud1", 0x50E0}, {"kcub1", 0x4BE0}, {"kcuf1", 0x4DE0}, {"khome", 0x47E0},
      {"kend", 0x4FE0},  {"kpp", 0x49E0},   {"knp", 0x51E0},   {"kdch1", 0x53E0}, {"kf1", 0x3B00},
      {"kf2", 0x3C00},   {"kf4", 0x3E00},   {"kf5", 0x3F00},
  };
  for (const char* terminal_type : {"xterm", "xterm-256color", "screen", "tmux", "tmux-256color", "linux", "vt220"}) {
    SCOPED_TRACE(terminal_type);
    TerminalTypeInput terminal(terminal_type);
    ASSERT_TRUE(terminal.ready());
    for (const auto& [capability, raw] : keys) {
      SCOPED_TRACE(capability);
      const std::string sent = TerminalTypeInput::capability(capability);
      if (sent.empty()) continue;  // the terminal type has no such key
      EXPECT_EQ(terminal.read(sent), std::vector<std::uint16_t>{raw});
    }
  }
}

TEST(TerminalKeys, CharactersBecomeUsKeyboardCodes) {
  struct Case {
    char32_t c;
    std::uint16_t raw;
    const char* what;
  };
  const Case cases[] = {
      {'\n', key::kEnter, "Enter as line feed"},
      {'\r', key::kEnter, "Enter as carriage return"},
      {27, key::kEsc, "Esc"},
      {127, key::kBackspace, "Backspace as DEL"},
      {8, key::kBackspace, "Backspace as BS"},
      {'\t', 0x0F09, "Tab"},
      {'+', key::kPlus, "+ steps numbers up"},
      {'-', key::kMinus, "- steps numbers down"},
      {'a', 0x1E61, "a"},
      {'Y', 0x1559, "Y"},
      {'7', 0x0837, "7"},
      {' ', 0x3920, "blank"},
      {'~', 0x297E, "~"},
      {1, 0x1E01, "Ctrl-A"},
      {26, 0x2C1A, "Ctrl-Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(raw_code_for_terminal_char(c.c), std::optional<std::uint16_t>(c.raw));
  }
}

TEST(TerminalKeys, KeysThePcHasNoCodeForAreDropped) {
  for (const int terminal_key : {KEY_RESIZE, KEY_MOUSE, KEY_F(13), KEY_F(24), KEY_SLEFT, 0}) {
    SCOPED_TRACE(terminal_key);
    EXPECT_FALSE(raw_code_for_terminal_key(terminal_key).has_value());
  }
  for (const char32_t c : {U'\u0080', U'\u00E9', U'\u20AC', U'\U0001F600', char32_t{0x110000}}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(raw_code_for_terminal_char(c).has_value());
  }
}

}  // namespace
}  // namespace kv570
