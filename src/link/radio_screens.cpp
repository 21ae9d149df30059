/*
 * Runs the two full-screen radio operations, reading a radio into the program data and writing the
 * program data to a radio. Both draw their screen, wait for a Y at the cable instructions,
 * transfer with a running percentage, close the link and then report a failure. A read lands in a
 * separate image and replaces the program data only after its checks; a write encodes the program
 * data first and, except in initial setup, compares the radio's identity before sending anything.
 */
#include "link/radio_screens.h"

#include <array>
#include <string_view>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "link/radio_operations.h"
#include "pages/page_header.h"
#include "views/configuration.h"

namespace kv570 {

namespace {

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
  // The guard holds a reference, so the link must outlive it. It also runs after the explicit
  // close_link calls below, so close_link has to accept a second call on the same link.
  RadioLink& link;
  ~LinkClosing() { close_link(link); }
};

// Asks until the answer is Y, N or Esc, then clears the prompt area and the instructions.
ConnectAnswer ask_connect(Screen& screen) {
  ConnectAnswer answer = ConnectAnswer::OTHER;
  do {
    // Each round redraws the instructions, and the call has already shown the input error for an
    // answer of OTHER.
    answer = show_connect_instructions(screen);
  } while (answer == ConnectAnswer::OTHER);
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
    // The first line: the reason; what follows is advice for a terminal.
    const std::string_view reason = std::string_view(link.open_failure).substr(0, link.open_failure.find('\n'));
    screen.write_at(2, 24, reason.substr(0, 79));
  }
  show_message(screen, number);
  if (explain) screen.blank_at(2, 24, 79);
}

void show_status(Screen& screen, std::string_view text) {
  screen.select(Screen::Role::Highlight);
  screen.write_at(34, 11, text);
  screen.console().flush();
}

}  // namespace

ConnectAnswer show_connect_instructions(Screen& screen) {
  screen.select(Screen::Role::Normal);
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    screen.write_at(kInstructionColumn, kFirstInstructionRow + static_cast<int>(i), kInstructions[i]);
  }
  // One character with no room for a terminator, so it is compared as a character and not as a
  // string. The initial 0 matches neither letter, so an accepted but untouched field ends as
  // OTHER.
  char answer[1] = {0};
  const EditResult edit = edit_field(screen, 0, 24, 10, 1, true, answer);
  ConnectAnswer result = ConnectAnswer::OTHER;
  if (edit == EDIT_CANCELLED) {
    result = ConnectAnswer::ESC;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'Y' || answer[0] == 'y')) {
    result = ConnectAnswer::YES;
  } else if (edit == EDIT_ACCEPTED && (answer[0] == 'N' || answer[0] == 'n')) {
    result = ConnectAnswer::NO;
  }
  show_message(screen, result == ConnectAnswer::OTHER ? msg::kInputError : msg::kNone);
  return result;
}

RadioScreenResult run_read_radio(Screen& screen, ProgramData& data, RadioLink& link) {
  LinkClosing closing{link};
  screen.clear_screen();
  draw_title_line(screen, "READ RADIO            ");
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);

  if (ask_connect(screen) != ConnectAnswer::YES) return RadioScreenResult::ABANDONED;

  show_status(screen, "DATA READING !!");
  // The radio is read aside: a failed or declined read must leave no byte of
  // another radio in the image, which the next save or programming would carry.
  EepromImage read_bytes{};
  // Bytes the read does not store keep 0xFF, the value check_read_image rejects at its sanity
  // addresses.
  read_bytes.bytes.fill(0xFF);
  const LinkResult read = read_image(link, read_bytes, [&screen](int percent) { draw_progress(screen, percent); });
  // Closed before any message or question, so the port is not held while the user answers.
  // show_link_message still reads link.open_failure after this, so closing must leave that text in
  // place.
  close_link(link);
  if (read == LINK_FAILED) {
    show_link_message(screen, link, msg::kEepromReadError);
    return RadioScreenResult::FAILED;
  }
  if (read == LINK_VERIFY_FAILED) {
    show_message(screen, msg::kVerifyError);
    return RadioScreenResult::FAILED;
  }
  const ReadImageCheck check = check_read_image(read_bytes);
  if (check == READ_IMAGE_UNUSABLE) {
    show_message(screen, msg::kEepromReadDataError);
    return RadioScreenResult::FAILED;
  }
  if (check == READ_IMAGE_FOREIGN) {
    ConfirmResult answer;
    do {
      screen.select(Screen::Role::Message);
      screen.write_at(2, 22, "*** WARNING  NOT KV570 DATA *** Do you want to proceed ?");
      answer = confirm_yes_no(screen);
    } while (answer == CONFIRM_INVALID);
    show_prompt(screen, kPromptBlank);
    // Only a clear yes goes on; any other final answer leaves the program data as it was.
    if (answer != CONFIRM_YES) return RadioScreenResult::FAILED;
  }
  // The image is stored first and decoded from there, so data.image and the decoded fields come
  // from the same read.
  data.image = read_bytes;
  decode_image(data.image, data);
  return RadioScreenResult::DONE;
}

RadioScreenResult run_program_radio(Screen& screen, ProgramData& data, RadioLink& link, bool initial_setup) {
  LinkClosing closing{link};
  screen.clear_screen();
  draw_title_line(screen, "PROGRAM RADIO         ");
  draw_counter_line_labels(screen);
  update_remaining_counters(screen, data);
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 25, kBackToMainMenu);

  // Tested before the cable question, so the user is not asked to connect a radio when there is
  // nothing to write.
  if (!initial_setup && data.group_count == 0) {
    show_configuration_counts(screen, data);
    return RadioScreenResult::DONE;
  }
  if (ask_connect(screen) != ConnectAnswer::YES) return RadioScreenResult::ABANDONED;

  show_status(screen, "DATA WRITING !!");
  // From here data.image holds the newly encoded program, even if the identity check or the write
  // then fails. Abandoning at the instructions leaves it unchanged.
  encode_image(data, data.image);
  const auto progress = [&screen](int percent) { draw_progress(screen, percent); };

  LinkResult written = LINK_DONE;
  if (initial_setup) {
    written = write_image(link, data.image, true, progress);
  } else {
    // In normal mode this is the first use of the link and it only reads, so a mismatch or an
    // unread byte ends the operation with the radio unwritten. UNREAD goes through
    // show_link_message because the cause may be a port that did not open.
    const RadioIdentity identity = check_radio_identity(link, data.initial);
    if (identity != RadioIdentity::MATCHES) {
      close_link(link);
      if (identity == RadioIdentity::UNMATCH) {
        show_message(screen, msg::kModelTypeUnmatch);
      } else {
        show_link_message(screen, link, msg::kEepromWriteError);
      }
      return RadioScreenResult::FAILED;
    }
    written = write_program_blocks(link, data.image, progress);
  }
  close_link(link);
  if (written == LINK_DONE) return RadioScreenResult::DONE;
  if (written == LINK_VERIFY_FAILED) {
    show_message(screen, msg::kVerifyError);
  } else {
    show_link_message(screen, link, msg::kEepromWriteError);
  }
  return RadioScreenResult::FAILED;
}

}  // namespace kv570
