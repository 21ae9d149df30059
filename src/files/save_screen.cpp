/*
 * Runs a six-item form for the customer header and saves the program from it. The form is drawn
 * first, which also fills in a header not yet set; a key loop then moves the highlight and acts on
 * Enter. Fields are edited one at a time on a shared entry line, and accepted text goes straight
 * into the caller's ProgramData, so leaving the screen does not undo it. Saving encodes that data
 * into its image, turns image and header into file text, and hands the text to the file system.
 */
#include "files/save_screen.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "files/rom_format.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

constexpr int kLabelColumn = 18;
constexpr int kValueColumn = 35;
constexpr int kEntryRow = 24;
constexpr int kEntryColumn = 10;
constexpr int kFileNameLength = 8;
constexpr int kPromptFileName = 94;

// The six items; items 2 to 5 edit `count` header texts from `first` (in file order).
struct SaveItem {
  std::string_view label;
  int row;
  int prompt;
  std::size_t first;
  std::size_t count;
};
// Labels are 16 characters wide, filling columns 18 to 33, so column 34 stays blank before the
// value at 35. The first and last items have a count of 0 because the key loop handles them in
// branches of their own.
constexpr std::array<SaveItem, 6> kItems = {{
    {"FILE NAME      :", 5, kPromptFileName, 0, 0},
    {"NAME           :", 7, 95, 0, 1},
    {"ADDRESS        :", 9, 96, 1, 2},
    {"TELEPHONE      :", 12, 97, 3, 1},
    {"COMMENT        :", 14, 98, 4, 4},
    {"SAVE FILE       ", 19, 0, 0, 0},
}};
// These positions must match the order of kItems; they also bound the movement of the highlight.
constexpr std::size_t kFileNameItem = 0;
constexpr std::size_t kSaveFileItem = 5;
// Rows of the eight header texts: name, address 1 and 2, telephone, comment 1 to 4.
constexpr std::array<int, 8> kTextRows = {7, 9, 10, 12, 14, 15, 16, 17};

void draw_label(Screen& screen, std::size_t item, Screen::Role role) {
  screen.select(role);
  screen.write_at(kLabelColumn, kItems[item].row, kItems[item].label);
}

void show_file_name(Screen& screen, const FileInfo& info) {
  screen.select(Screen::Role::Normal);
  screen.write_at(kValueColumn, 5, std::string_view(info.file_name.data(), kFileNameLength));
}

void show_text(Screen& screen, const FileInfo& info, std::size_t index) {
  screen.select(Screen::Role::Normal);
  const RomText& text = *header_texts(info)[index];
  screen.write_at(kValueColumn, kTextRows[index], std::string_view(text.data(), text.size()));
}

// A header that was never entered starts as NONAME and blank texts.
void start_blank_header(ProgramData& data) {
  FileInfo& info = data.file_info;
  // Copies nine bytes: the eight padded name characters and the terminator.
  std::memcpy(info.file_name.data(), "NONAME  ", kFileNameLength + 1);
  info.file_path = make_file_path(info.file_name);
  for (RomText* text : header_texts(info)) text->fill(' ');
}

void draw_save_screen(Screen& screen, ProgramData& data) {
  screen.clear_screen();
  draw_title_line(screen, "SAVE PROGRAM TO DISK  ");
  draw_counter_line_labels(screen);
  for (std::size_t item = 0; item < kItems.size(); ++item) draw_label(screen, item, Screen::Role::Normal);
  // Must come before the values are drawn, so that a fresh header shows its defaults.
  if (data.file_header_set == 0) start_blank_header(data);
  show_file_name(screen, data.file_info);
  for (std::size_t index = 0; index < kTextRows.size(); ++index) show_text(screen, data.file_info, index);
  update_remaining_counters(screen, data);
  screen.write_at(2, 25, kBackToMainMenu);
}

// A header text is corrected as typed; a file name is in capitals, and a
// character typed first replaces the whole name.
enum class EntryKind { HeaderText, FileName };

// Edits a copy of `length` characters on the entry line; Esc keeps the field.
void edit_on_entry_line(Screen& screen, int prompt, char* field, int length, EntryKind kind) {
  // Sized for the longest field edited here; a length above 30 would overrun it.
  std::array<char, kRomTextLength> copy{};
  std::memcpy(copy.data(), field, static_cast<std::size_t>(length));
  show_prompt(screen, prompt);
  screen.select(Screen::Role::Highlight);
  const EditResult result = kind == EntryKind::FileName
                                ? edit_replaceable_field(screen, kEntryRow, kEntryColumn, length, true, copy.data())
                                : edit_field(screen, 0, kEntryRow, kEntryColumn, length, false, copy.data());
  if (result == EDIT_ACCEPTED) {
    std::memcpy(field, copy.data(), static_cast<std::size_t>(length));
  }
  show_prompt(screen, kPromptBlank);
}

void edit_file_name(Screen& screen, ProgramData& data) {
  FileInfo& info = data.file_info;
  edit_on_entry_line(screen, kPromptFileName, info.file_name.data(), kFileNameLength, EntryKind::FileName);
  // The edit copies back eight characters only, so the terminator is set separately.
  info.file_name[kFileNameLength] = '\0';
  data.file_header_set = 1;
  // The path is derived from the name and has to be rebuilt after each edit, since saving uses the
  // path.
  info.file_path = make_file_path(info.file_name);
  show_file_name(screen, info);
}

void edit_texts(Screen& screen, FileInfo& info, const SaveItem& item) {
  // ADDRESS, with first 1 and count 2, edits texts 1 and 2, shown on rows 9 and 10. Esc in one
  // text still goes on to the next.
  for (std::size_t index = item.first; index < item.first + item.count; ++index) {
    RomText& text = *header_texts(info)[index];
    edit_on_entry_line(screen, item.prompt, text.data(), static_cast<int>(text.size()), EntryKind::HeaderText);
    show_text(screen, info, index);
  }
}

// Encodes and writes the file; 0 when saved, else the message to show.
int save_file(ProgramData& data, FileSystem& files, const DateSource& dates) {
  // The file is written from the image, so encoding comes first; the image stays updated even when
  // saving fails.
  encode_image(data, data.image);
  const std::string contents = write_rom_file(dates.today(), data.file_info, data.image);
  switch (save_program_file(files, file_path_text(data.file_info.file_path), contents)) {
    case SAVE_DONE: return msg::kNone;
    case SAVE_NO_SPACE: return msg::kInsufficientDiskSpace;
    case SAVE_INVALID_NAME: return msg::kInvalidFileName;
  }
  // Reached only by a result without a case above, which is then reported as an invalid name.
  return msg::kInvalidFileName;
}

}  // namespace

void run_save_screen(Screen& screen, ProgramData& data, FileSystem& files, const DateSource& dates) {
  draw_save_screen(screen, data);
  std::size_t current = kFileNameItem;
  std::size_t previous = kFileNameItem;
  for (;;) {
    // Normal before highlight: when the item has not changed, both calls draw the same label and
    // the last must win.
    draw_label(screen, previous, Screen::Role::Normal);
    draw_label(screen, current, Screen::Role::Highlight);
    previous = current;
    const KeyCode k = screen.read_key();
    if (k == key::kEsc) return;
    if (k == key::kUp && current > kFileNameItem) --current;
    if (k == key::kDown && current < kSaveFileItem) ++current;
    if (k != key::kEnter) continue;

    if (current == kFileNameItem) {
      edit_file_name(screen, data);
    } else if (current != kSaveFileItem) {
      edit_texts(screen, data.file_info, kItems[current]);
    } else {
      const ConfirmResult answer = confirm_until_answered(screen);
      // Cancelling leaves the whole screen, whereas any answer other than yes clears the prompt
      // and returns to the items.
      if (answer == CONFIRM_CANCELLED) return;
      if (answer == CONFIRM_YES) {
        const int message = save_file(data, files, dates);
        if (message == msg::kNone) return;
        show_message(screen, message);
      }
      show_prompt(screen, kPromptBlank);
    }
  }
}

}  // namespace kv570
