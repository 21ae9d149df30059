/*
 * Runs the dialogue that loads a program file. Enter opens the choice of a name, which is stored
 * in the program data with its path. After a confirmation that path is read into the EEPROM image,
 * and a data-type byte other than this radio's brings up a question. Only then is the header taken
 * over and the image decoded into the program data. The loop then waits for the next Enter or Esc.
 */
#include "files/load_screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "codec/codec.h"
#include "codec/image_layout.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "files/rom_format.h"

namespace kv570 {

namespace {

constexpr int kEntryRow = 24;
constexpr int kEntryColumn = 10;
constexpr std::size_t kNameLength = 8;
constexpr int kPromptFileName = 94;
constexpr int kPromptChooseFile = 106;
constexpr std::string_view kFileNameLabel = "FILE NAME     :";
constexpr std::string_view kDataLoading = "DATA LOADING !!";

// The file list: rows 13 to 21, five names a row.
constexpr int kListFirstRow = 13;
constexpr std::array<int, 5> kListColumns = {7, 21, 35, 49, 63};
// Nine rows of five names make 45; later names are not drawn, but the arrow keys still reach them.
constexpr std::size_t kListMax = 9 * kListColumns.size();

// This radio's data carries 2 in the data-type byte.
constexpr std::size_t kDataTypeAddress = layout::kDataType.at;
constexpr std::uint8_t kThisRadiosData = layout::kDataTypeValue;

// The header: labels left of the values at column 42, one row per text
// (name, address 1 and 2, telephone, comment 1 to 4), the date above them.
constexpr int kHeaderLabelColumn = 30;
constexpr int kHeaderValueColumn = 42;
constexpr int kDateRow = 3;
constexpr int kFirstTextRow = 4;
struct HeaderLabel {
  int row;
  std::string_view text;
};
// Row 6 and rows 9 to 11 have no label, since they hold the second address text and the later
// comments.
constexpr std::array<HeaderLabel, 5> kHeaderLabels = {{
    {3, "DATE      :"},
    {4, "NAME      :"},
    {5, "ADDRESS   :"},
    {7, "TELEPHONE :"},
    {8, "COMMENT   :"},
}};

using WorkingName = std::array<char, kNameLength>;

// The name must end in a four-character extension, as those from list_rom_files do; a shorter one
// would make the subtraction wrap around. The result points into `file` and must not outlive it.
std::string_view without_extension(const std::string& file) { return std::string_view(file).substr(0, file.size() - 4); }

// The result is padded with blanks and has no terminator, so it must be used with its length.
WorkingName working_name_of(const std::string& file) {
  WorkingName name;
  name.fill(' ');
  const std::string_view base = without_extension(file);
  std::copy_n(base.begin(), std::min(base.size(), kNameLength), name.begin());
  return name;
}

// Everything from the first blank on becomes blank.
void cut_at_first_blank(WorkingName& name) {
  // Once set, the flag stays set, so characters after a gap go too: "AB CD" becomes "AB".
  bool blank = false;
  for (char& c : name) {
    blank = blank || c == ' ' || c == '\0';
    if (blank) c = ' ';
  }
}

void show_working_name(Screen& screen, const WorkingName& name) {
  screen.select(Screen::Role::Highlight);
  // The whole field is blanked first, or the end of a longer name shown before would remain.
  screen.blank_at(kEntryColumn, kEntryRow, static_cast<int>(kNameLength));
  const std::string_view text(name.data(), name.size());
  screen.write_at(kEntryColumn, kEntryRow, text.substr(0, text.find(' ')));
}

void draw_load_screen(Screen& screen, FileSystem& files) {
  screen.clear_screen();
  draw_title_line(screen, "LOAD PROGRAM FROM DISK");
  screen.select(Screen::Role::Normal);
  screen.write_at(2, 5, kFileNameLabel);
  screen.write_at(7, 11, "FILE NAME");
  screen.write_at(19, 5, "NONAME   ");
  screen.write_at(2, 25, kBackToMainMenu);
  const std::vector<std::string> names = list_rom_files(files);
  for (std::size_t i = 0; i < names.size() && i < kListMax; ++i) {
    // Index 7 lands on row 13 + 7 / 5 = 14 in column entry 7 % 5 = 2, which is column 35.
    const int row = kListFirstRow + static_cast<int>(i / kListColumns.size());
    const int column = kListColumns[i % kListColumns.size()];
    screen.write_at(column, row, std::string(without_extension(names[i])) + "    ");
  }
}

// Lets the user pick the file; false when abandoned with Esc.
bool choose_file(Screen& screen, ProgramData& data, FileSystem& files) {
  WorkingName name;
  name.fill(' ');
  // The directory is read again for each choice, so a file that appeared after the screen was
  // drawn can be picked without being in the drawn list.
  const std::vector<std::string> names = list_rom_files(files);
  // With no files no key is read here, and the blank name becomes NONAME below.
  if (!names.empty()) {
    show_prompt(screen, kPromptChooseFile);
    std::size_t match = 0;
    name = working_name_of(names[match]);
    show_working_name(screen, name);
    for (bool chosen = false; !chosen;) {
      const KeyCode k = screen.read_key();
      // Leaving here is still free of effects: the program data is written only after the loop.
      if (k == key::kEsc) return false;
      if (k == key::kEnter) {
        show_prompt(screen, kPromptBlank);
        chosen = true;
      } else if (k == key::kF1) {
        // F1 takes NONAME by leaving the name blank for the test after the loop.
        name.fill(' ');
        show_prompt(screen, kPromptBlank);
        chosen = true;
      } else if (k == key::kF2) {
        show_prompt(screen, kPromptBlank);
        show_prompt(screen, kPromptFileName);
        screen.select(Screen::Role::Highlight);
        // The edit works on a copy, so an edit that is not accepted keeps the shown name. The
        // choice ends either way.
        WorkingName typed = name;
        // A character typed first replaces the shown name.
        if (edit_replaceable_field(screen, kEntryRow, kEntryColumn, static_cast<int>(kNameLength), true, typed.data()) ==
            EDIT_ACCEPTED) {
          name = typed;
        }
        show_prompt(screen, kPromptBlank);
        chosen = true;
      } else if (k == key::kUp || k == key::kDown || k == key::kLeft || k == key::kRight) {
        // All four arrows step forward, and the last name is followed by the first: with three
        // names, index 2 goes to 0.
        match = (match + 1) % names.size();
        name = working_name_of(names[match]);
      } else {
        // Other keys skip the redraw below and wait for the next key.
        continue;
      }
      cut_at_first_blank(name);
      show_working_name(screen, name);
    }
  }
  // After the cut, a blank first character means the whole name is blank. Exactly eight bytes are
  // copied, without the literal's terminator.
  if (name[0] == ' ') std::memcpy(name.data(), "NONAME  ", kNameLength);

  // From here on the choice is recorded in the program data, and it stays there even if the user
  // then answers no or the file cannot be read.
  data.file_header_set = 1;
  screen.select(Screen::Role::Normal);
  screen.blank_at(19, 5, static_cast<int>(kNameLength));
  screen.write_at(19, 5, std::string_view(name.data(), name.size()));
  show_prompt(screen, kPromptBlank);
  FileInfo& info = data.file_info;
  std::copy(name.begin(), name.end(), info.file_name.begin());
  // The name fills the first eight characters, and the ninth is its terminator.
  info.file_name[kNameLength] = '\0';
  info.file_path = make_file_path(info.file_name);
  return true;
}

// Reads the chosen file into `info` and `image`, which change only when the whole file reads.
bool read_chosen_file(FileSystem& files, const Text<13>& path, RomText& date, FileInfo& info, EepromImage& image) {
  std::string contents;
  if (load_program_file(files, file_path_text(path), contents) != FILE_OK) {
    return false;
  }
  return read_rom_file(contents, date, info, image) == ROM_READ_OK;
}

bool accepted_as_this_radios_data(Screen& screen, const EepromImage& image) {
  if (image[kDataTypeAddress] == kThisRadiosData) return true;
  // The question is written again after each invalid answer. Only a yes accepts the data;
  // cancelling counts as a refusal.
  ConfirmResult answer;
  do {
    screen.select(Screen::Role::Message);
    screen.write_at(2, 22, "*** WARNING KV570 DATA *** Do you want to proceed ?");
    answer = confirm_yes_no(screen);
  } while (answer == CONFIRM_INVALID);
  show_prompt(screen, kPromptBlank);
  return answer == CONFIRM_YES;
}

}  // namespace

void show_file_header(Screen& screen, const RomText& date, const FileInfo& info) {
  screen.select(Screen::Role::Normal);
  for (const HeaderLabel& label : kHeaderLabels) screen.write_at(kHeaderLabelColumn, label.row, label.text);
  screen.write_at(kHeaderValueColumn, kDateRow, std::string_view(date.data(), date.size()));
  int row = kFirstTextRow;
  // The order of header_texts fixes the rows: name on 4, addresses on 5 and 6, telephone on 7 and
  // comments on 8 to 11.
  for (const RomText* text : header_texts(info)) {
    screen.write_at(kHeaderValueColumn, row++, std::string_view(text->data(), text->size()));
  }
}

void run_load_screen(Screen& screen, ProgramData& data, FileSystem& files) {
  draw_load_screen(screen, files);
  for (;;) {
    screen.select(Screen::Role::Highlight);
    screen.write_at(2, 5, kFileNameLabel);
    KeyCode k;
    do {
      k = screen.read_key();
    } while (k != key::kEsc && k != key::kEnter);
    if (k == key::kEsc) return;
    if (!choose_file(screen, data, files)) return;

    const ConfirmResult answer = confirm_until_answered(screen);
    show_prompt(screen, kPromptBlank);
    if (answer == CONFIRM_CANCELLED) return;
    // A no returns to waiting for Enter, where another file can be chosen, while cancelling leaves
    // the screen.
    if (answer == CONFIRM_NO) continue;

    screen.select(Screen::Role::Highlight);
    screen.write_at(5, 8, kDataLoading);
    RomText date;
    // The copy already holds the chosen name and path. Reading replaces only its header texts, so
    // assigning it back below keeps both.
    FileInfo info = data.file_info;
    if (!read_chosen_file(files, data.file_info.file_path, date, info, data.image)) {
      show_message(screen, msg::kLoadError);
      show_prompt(screen, kPromptBlank);
    } else {
      // Declined: the image keeps the file's data; the program and its header stay.
      if (!accepted_as_this_radios_data(screen, data.image)) continue;
      data.file_info = info;
      decode_image(data.image, data);
      show_prompt(screen, kPromptBlank);
      show_file_header(screen, date, data.file_info);
    }
    screen.select(Screen::Role::Normal);
    screen.blank_at(5, 8, static_cast<int>(kDataLoading.size()));
  }
}

}  // namespace kv570
