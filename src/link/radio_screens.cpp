#include "link/radio_screens.h"

#include <array>
#include <iterator>
#include <string_view>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "pages/page_header.h"
#include "views/configuration.h"

namespace kv570 {

namespace {

enum ConnectAnswer { CONNECT_OTHER = 0, CONNECT_YES = 1, CONNECT_NO = 2, CONNECT_ESC = 3 };

constexpr int kInstructionColumn = 24;
constexpr std::array<std::string_view, 5> kInstructions = {
    "1. CONNECT PROGRAMMING CABLE.",
    "2. PRESS AND HOLD THE TOP BUTTON",
    "  ON THE LEFT SIDE WHILE TURNING",
    "  ON THE POWER.",
    "3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT.",
};
constexpr int kFirstInstructionRow = 13;

// The port stays open for the whole operation and is closed on every way out.
struct LinkClosing {
  RadioLink& link;
  ~LinkClosing() { close_link(link); }
};

// Asks until the answer is Y, N or Esc, then clears the prompt area and the instructions.
int ask_connect(Screen& screen) {
  int answer = CONNECT_OTHER;
  do {
    answer = show_connect_instructions(screen);
  } while (answer == CONNECT_OTHER);
  show_prompt(screen, kPromptBlank);
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    screen.blank_at(kInstructionColumn, kFirstInstructionRow + static_cast<int>(i), static_cast<int>(kInstructions[i].size()));
  }
  return answer;
}

void draw_progress(Screen& screen, int percent) {
  screen.select(Screen::Role::Progress);
  screen.printf_at(30, 7, "%3d percent completed.", percent);
  screen.console().flush();
}

// A failure message; when the port could not be opened, the entry line names
// the device and the reason while the message waits.
void show_link_message(Screen& screen, const RadioLink& link, int number) {
  const bool explain = !link.open_failure.empty();
  if (explain) {
    screen.select(Screen::Role::Normal);
    screen.write_at(2, 24, std::string_view(link.open_failure).substr(0, 79));
  }
  show_message(screen, number);
  if (explain) screen.blank_at(2, 24, 79);
}

void show_status(Screen& screen, std::string_view text) {
  screen.select(Screen::Role::Highlight);
  screen.write_at(34, 11, text);
  screen.console().flush();
}

// The radio's identity bytes must match the program: model, step code and range.
struct IdentityCheck {
  std::uint16_t address;
  std::uint8_t mask;
  std::uint8_t (*expected)(const ProgramData&);
};
constexpr IdentityCheck kIdentityChecks[] = {
    {14, 0xFF, [](const ProgramData& d) { return d.initial.model_code; }},
    {29, 0xFF, [](const ProgramData& d) { return d.initial.step_code; }},
    {48, 0x0F, [](const ProgramData& d) { return static_cast<std::uint8_t>(d.initial.frequency_range & 0xFF); }},
};

// Bytes that read 0xFF make a read unusable.
constexpr std::uint16_t kSanityAddresses[] = {14, 48, 63, 175};
constexpr std::uint16_t kDataTypeAddress = 62;
constexpr std::uint8_t kThisRadiosDataType = 2;
constexpr std::uint16_t kMultiplierAddress = 59;

}  // namespace

int show_connect_instructions(Screen& screen) {
  screen.select(Screen::Role::Normal);
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    screen.write_at(kInstructionColumn, kFirstInstructionRow + static_cast<int>(i), kInstructions[i]);
  }
  char answer[1] = {0};
  const EditResult edit = edit_field(screen, 0, 24, 10, 1, true, answer);
  int result = CONNECT_OTHER;
  if (edit == EDIT_CANCELLED) {
    result = CONNECT_ESC;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'Y' || answer[0] == 'y')) {
    result = CONNECT_YES;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'N' || answer[0] == 'n')) {
    result = CONNECT_NO;
  }
  show_message(screen, result == CONNECT_OTHER ? msg::kInputError : msg::kNone);
  return result;
}

int run_read_radio(Screen& screen, ProgramData& data, RadioLink& link) {
  LinkClosing closing{link};
  screen.clear_screen();
  draw_title_line(screen, "READ RADIO            ");
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);

  if (ask_connect(screen) != CONNECT_YES) return 1;

  show_status(screen, "DATA READING !!");
  const int read = read_image(link, data.image, [&screen](int percent) { draw_progress(screen, percent); });
  close_link(link);
  if (read == LINK_FAILED) {
    show_link_message(screen, link, msg::kEepromReadError);
    return -1;
  }
  if (read == LINK_VERIFY_FAILED) {
    show_message(screen, msg::kVerifyError);
    return -1;
  }
  for (std::uint16_t address : kSanityAddresses) {
    if (data.image[address] == 0xFF) {
      show_message(screen, msg::kEepromReadDataError);
      return -1;
    }
  }
  if (data.image[kDataTypeAddress] != kThisRadiosDataType) {
    ConfirmResult answer;
    do {
      screen.select(Screen::Role::Message);
      screen.write_at(2, 22, "*** WARNING  NOT KV570 DATA *** Do you want to proceed ?");
      answer = confirm_yes_no(screen);
    } while (answer == CONFIRM_INVALID);
    show_prompt(screen, kPromptBlank);
    if (answer != CONFIRM_YES) return -1;
  }
  decode_image(data.image, data);
  return 0;
}

int run_program_radio(Screen& screen, ProgramData& data, RadioLink& link, bool initial_setup) {
  LinkClosing closing{link};
  screen.clear_screen();
  draw_title_line(screen, "PROGRAM RADIO         ");
  draw_counter_line_labels(screen);
  update_remaining_counters(screen, data);
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);

  if (!initial_setup && data.group_count == 0) {
    show_configuration_counts(screen, data);
    return 0;
  }
  if (ask_connect(screen) != CONNECT_YES) return 1;

  show_status(screen, "DATA WRITING !!");
  encode_image(data, data.image);
  const auto progress = [&screen](int percent) { draw_progress(screen, percent); };

  int written = LINK_DONE;
  if (initial_setup) {
    written = write_image(link, data.image, true, progress);
  } else {
    std::array<std::uint8_t, std::size(kIdentityChecks)> radio_values{};
    for (std::size_t i = 0; i < radio_values.size(); ++i) {
      if (read_radio_byte(link, kIdentityChecks[i].address, radio_values[i]) != LINK_DONE) {
        close_link(link);
        show_link_message(screen, link, msg::kEepromWriteError);
        return -1;
      }
    }
    for (std::size_t i = 0; i < radio_values.size(); ++i) {
      if ((radio_values[i] & kIdentityChecks[i].mask) != kIdentityChecks[i].expected(data)) {
        close_link(link);
        show_message(screen, msg::kModelTypeUnmatch);
        return -1;
      }
    }
    written = write_radio_byte(link, kDataTypeAddress, data.image[kDataTypeAddress]);
    if (written == LINK_DONE) written = write_radio_byte(link, kMultiplierAddress, data.image[kMultiplierAddress]);
    if (written == LINK_DONE) written = write_image(link, data.image, false, progress);
  }
  close_link(link);
  if (written == LINK_DONE) return 0;
  if (written == LINK_VERIFY_FAILED) {
    show_message(screen, msg::kVerifyError);
  } else {
    show_link_message(screen, link, msg::kEepromWriteError);
  }
  return -1;
}

}  // namespace kv570
