/*
 * Runs the tool's commands: it shows, compares, reads and writes radio programs and moves the
 * channel table to and from CSV. Each run_ function loads a program from a file or the radio,
 * refuses what it must not use, and returns a status in which a larger number is a worse result.
 * Results go to context.out, messages and prompts to context.err. A program exists twice, as
 * decoded fields and as an image, and files and radios receive the image, so a changed field needs
 * encode_image first. When writing, RadioWriter secures a backup, or at least the serial number,
 * before it sends a block.
 */
#include "tool/tool_commands.h"

#include <algorithm>
#include <string_view>

#include "codec/codec.h"
#include "console/catalogues.h"
#include "files/rom_format.h"
#include "link/radio_operations.h"
#include "tool/channel_csv.h"
#include "tool/fleet_identity.h"
#include "tool/program_json.h"
#include "tool/program_sheet.h"
#include "tool/tool_files.h"

namespace kv570 {

namespace {

constexpr std::size_t kChannelTableMaxSize = 64 * 1024;
// Names tried for one backup: the plain one, then those ending in "-2" to "-99".
constexpr int kBackupAttempts = 99;

void report(ToolContext& context, const std::string& text) {
  std::fprintf(context.err, "kv570-tool: %s\n", text.c_str());
}

std::string words(int message) { return std::string(message_words(message)); }

// std::localtime, as the tool runs on one thread; it is the same call on every system.
std::tm local_time(std::time_t moment) {
  // The result points to storage that the next call overwrites, so it is copied out at once. A
  // moment that cannot be converted gives all zeros, which print as year 1900.
  const std::tm* parts = std::localtime(&moment);
  return parts != nullptr ? *parts : std::tm{};
}

// The percentage of a transfer as a bar on standard error, when that is a terminal.
class ProgressBar {
 public:
  // Only the pointer to `what` is kept, so the text must outlive the bar; the callers pass
  // literals.
  ProgressBar(ToolContext& context, const char* what) : context_(context), what_(what) {}
  ~ProgressBar() { finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // The callback holds `this`, so it must not be called once the bar is gone.
  ProgressReport report() {
    return [this](int percent) {
      if (!context_.progress_bar) return;
      constexpr int kWidth = 40;
      // The clamp keeps both string lengths between 0 and 40; a negative one would become a huge
      // size. For example, 33 percent gives 33 * 40 / 100 = 13 '#' and 27 '.'.
      const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
      std::fprintf(context_.err, "\r%s [%s%s] %3d%%", what_, std::string(static_cast<std::size_t>(filled), '#').c_str(),
                   std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), percent);
      // The line is redrawn with CR and has no LF yet, so it is flushed by hand.
      std::fflush(context_.err);
      shown_ = true;
    };
  }

  void finish() {
    // Ends the bar's line so that the next message starts on its own. Clearing shown_ afterwards
    // makes a second call, such as the destructor's, do nothing.
    if (shown_) std::fputc('\n', context_.err);
    shown_ = false;
  }

 private:
  ToolContext& context_;
  const char* what_;
  bool shown_ = false;
};

// A link failure, with the reason when the port could not be opened.
void report_link_failure(ToolContext& context, int message) {
  if (!context.radio->open_failure.empty()) report(context, context.radio->open_failure);
  report(context, "radio: " + words(message));
}

// Reads the radio as READ RADIO does: every block twice, then the checks of
// the image. Data that is not this radio's is taken only with `take_foreign`.
int read_radio(ToolContext& context, EepromImage& image, bool take_foreign) {
  RadioLink& link = *context.radio;
  // The caller's image is overwritten even when the read fails, so it is of use only after
  // TOOL_DONE.
  image.bytes.fill(0xFF);
  int read = LINK_DONE;
  {
    // The inner block ends the bar's line before any failure is reported.
    ProgressBar bar(context, "reading radio");
    read = read_image(link, image, bar.report());
  }
  // Closed before the result is judged, so every return below leaves the link closed.
  close_link(link);
  if (read != LINK_DONE) {
    report_link_failure(context, read == LINK_VERIFY_FAILED ? msg::kVerifyError : msg::kEepromReadError);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  const ReadImageCheck check = check_read_image(image);
  // Unusable data is refused even with `take_foreign`, which only lets the foreign case pass.
  if (check == READ_IMAGE_UNUSABLE) {
    report(context, "radio: " + words(msg::kEepromReadDataError));
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  if (check == READ_IMAGE_FOREIGN) {
    report(context,
           std::string("radio: *** WARNING  NOT KV570 DATA ***") + (take_foreign ? "" : " (--force takes it)"));
    if (!take_foreign) return TOOL_DIFFERENT_OR_REFUSED;
  }
  return TOOL_DONE;
}

int load(ToolContext& context, const std::string& path, ProgramFile& program) {
  std::string failure;
  if (!read_program_file(path, context.today, program, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  return TOOL_DONE;
}

// Only warns; the caller's status stays as it was.
void warn_if_foreign(ToolContext& context, const std::string& path, const EepromImage& image) {
  if (!is_this_radios_data(image)) report(context, path + ": *** WARNING  NOT KV570 DATA ***");
}

// A program from a file, or from the radio for the word "radio".
int load_program_or_radio(ToolContext& context, const std::string& source, ProgramFile& program) {
  // A file that is itself named "radio" has to be given as "./radio".
  if (source != kRadioWord) {
    const int loaded = load(context, source, program);
    if (loaded == TOOL_DONE) warn_if_foreign(context, source, program.data.image);
    return loaded;
  }
  // The radio's image carries no header or date line, so both stay blank. Foreign data is accepted
  // here with a warning, and the fields are decoded only after a good read.
  program.data = new_tool_program(context.today);
  program.date.fill(' ');
  const int read = read_radio(context, program.data.image, true);
  if (read == TOOL_DONE) decode_image(program.data.image, program.data);
  return read;
}

// Writes `image` as it stands; encoding changed fields into it beforehand is the caller's task.
bool save_program(ToolContext& context, const std::string& path, const FileInfo& info, const EepromImage& image) {
  std::string failure;
  if (!replace_file(path, write_rom_file(context.today, info, image), failure)) {
    report(context, failure);
    return false;
  }
  return true;
}

// One radio of a write: what it was, what it got, and how it went.
struct RadioOutcome {
  // Empty until the radio has told its number; outcome_line then prints dashes.
  std::optional<unsigned long> serial_number;
  std::string identity;
  int status = TOOL_DONE;
  std::string result;
};

// Holds references only, so the context and options must outlive it. Nothing is carried from one
// radio to the next.
class RadioWriter {
 public:
  RadioWriter(ToolContext& context, const WriteOptions& options) : context_(context), options_(options) {}

  // Writes `image`, the image of `data`, to the radio that is connected now.
  RadioOutcome program_radio(const ProgramData& data, const EepromImage& image, const std::string& identity) {
    RadioOutcome outcome;
    outcome.identity = identity;
    // On failure the outcome is already filled in, and no block has been written.
    if (!keep_what_the_radio_holds(outcome)) return outcome;

    RadioLink& link = *context_.radio;
    int written = LINK_DONE;
    {
      ProgressBar bar(context_, "writing radio");
      // An initial write sends the image without comparing identities. Otherwise the radio must
      // first match the file's initial data, and a mismatch or link failure there skips the write.
      if (options_.initial) {
        written = write_image(link, image, true, bar.report());
      } else {
        written = check_radio_identity(link, data.initial);
        if (written == LINK_DONE) written = write_program_blocks(link, image, bar.report());
      }
    }
    close_link(link);
    // A mismatch can only come from the check before the first block, so it counts as a refusal
    // (1), not as a failure (3).
    if (written == IDENTITY_UNMATCH) return failed(outcome, TOOL_DIFFERENT_OR_REFUSED, words(msg::kModelTypeUnmatch));
    if (written == LINK_VERIFY_FAILED) return failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kVerifyError));
    if (written != LINK_DONE) {
      if (!link.open_failure.empty()) report(context_, link.open_failure);
      return failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kEepromWriteError));
    }
    outcome.result = "PROGRAMMED";
    return outcome;
  }

 private:
  // Changes the outcome in place and returns it, so that program_radio can fail in one statement.
  static RadioOutcome& failed(RadioOutcome& outcome, int status, const std::string& result) {
    outcome.status = status;
    outcome.result = result;
    return outcome;
  }

  // The radio's program goes to a backup file first (its serial number comes
  // with it); without a backup only the serial number is read.
  bool keep_what_the_radio_holds(RadioOutcome& outcome) {
    if (!options_.backup) {
      unsigned long serial = 0;
      const int read = read_radio_serial_number(*context_.radio, serial);
      close_link(*context_.radio);
      if (read != LINK_DONE) {
        report_link_failure(context_, msg::kEepromReadError);
        failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kEepromReadError));
        return false;
      }
      outcome.serial_number = serial;
      return true;
    }
    EepromImage held{};
    // Foreign data is accepted, so a radio holding another program can still be backed up and then
    // written.
    const int read = read_radio(context_, held, true);
    if (read != TOOL_DONE) {
      failed(outcome, read, "no backup, radio not written");
      return false;
    }
    // Taken from the image just read, which saves a second exchange with the radio.
    outcome.serial_number = image_serial_number(held);
    FileInfo header{};
    for (RomText* text : header_texts(header)) text->fill(' ');
    constexpr std::string_view kBackupComment = "BACKUP BEFORE WRITE";
    // The copy has no length check, so this text must fit in a RomText; the blanks filled in above
    // remain behind it.
    std::copy(kBackupComment.begin(), kBackupComment.end(), header.comment[0].begin());
    const std::string contents = write_rom_file(context_.today, header, held);
    // Taken once, so all attempts share one time stamp and differ only in their suffix.
    const std::tm moment = local_time(context_.now());
    std::string failure;
    for (int attempt = 1; attempt <= kBackupAttempts; ++attempt) {
      const std::string name = (options_.backup_folder.empty() ? std::string() : options_.backup_folder + "/") +
                               backup_file_name(*outcome.serial_number, moment, attempt);
      const FileCreation created = create_new_file(name, contents, failure);
      if (created == FILE_CREATED) {
        std::fprintf(context_.err, "kv570-tool: backup of the radio in %s\n", name.c_str());
        return true;
      }
      // Only a taken name leads to another attempt. Any other failure, or 99 taken names, ends
      // with the radio unwritten.
      if (created != FILE_EXISTS) break;
    }
    report(context_, failure);
    failed(outcome, TOOL_RADIO_OR_FILE_FAILED, "no backup, radio not written");
    return false;
  }

  ToolContext& context_;
  const WriteOptions& options_;
};

// Builds the line for both the output and the job log, such as "2024-05-06 14:22:33  serial 123456
// id -  PROGRAMMED".
std::string outcome_line(const RadioOutcome& outcome, std::time_t moment) {
  const std::tm parts = local_time(moment);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &parts);
  char serial[16] = "------";
  // The remainder keeps the column six digits wide: 42 prints as 000042 and 1234567 as 234567.
  if (outcome.serial_number) std::snprintf(serial, sizeof serial, "%06lu", *outcome.serial_number % 1000000);
  return std::string(when) + "  serial " + serial + "  id " + (outcome.identity.empty() ? "-" : outcome.identity) +
         "  " + outcome.result + "\n";
}

// Waits for Enter (true) or q or the end of the input (false).
bool next_radio_connected(ToolContext& context, int radio) {
  std::fprintf(context.err, "Connect radio %d and press Enter (q and Enter to stop): ", radio);
  std::fflush(context.err);
  char line[64];
  if (std::fgets(line, sizeof line, context.in) == nullptr) {
    // At the end of the input no Enter was typed, so the prompt's line is ended here.
    std::fputc('\n', context.err);
    return false;
  }
  // Only the first character counts, so "quit" stops as well and an empty line goes on.
  return line[0] != 'q' && line[0] != 'Q';
}

std::string job_log_name(std::time_t moment) {
  const std::tm parts = local_time(moment);
  char name[48];
  std::strftime(name, sizeof name, "KV570-JOB-%Y%m%d-%H%M%S.LOG", &parts);
  return name;
}

}  // namespace

// Foreign data is shown all the same; its warning goes to context.err and so stays out of the JSON
// or sheet.
int run_show(ToolContext& context, const std::string& path, bool json) {
  ProgramFile program;
  if (const int loaded = load(context, path, program); loaded != TOOL_DONE) return loaded;
  warn_if_foreign(context, path, program.data.image);
  const std::string text = json ? program_json(program.data, &program.date).dump(2) + "\n"
                                : sheet_text(program_sheet(program.data, &program.date));
  std::fputs(text.c_str(), context.out);
  return TOOL_DONE;
}

int run_diff(ToolContext& context, const std::string& first, const std::string& second) {
  ProgramFile a;
  ProgramFile b;
  if (const int loaded = load_program_or_radio(context, first, a); loaded != TOOL_DONE) return loaded;
  if (const int loaded = load_program_or_radio(context, second, b); loaded != TOOL_DONE) return loaded;
  // A radio holds no customer header: headers are compared between files only.
  const bool headers = first != kRadioWord && second != kRadioWord;
  const auto differences = compare_sheets(program_sheet(a.data, headers ? &a.date : nullptr),
                                          program_sheet(b.data, headers ? &b.date : nullptr));
  for (const SheetDifference& d : differences) std::fprintf(context.out, "%s\n", difference_text(d).c_str());
  // Loading fails only with 3, since foreign data is accepted, so 1 here means that differences
  // were found.
  return differences.empty() ? TOOL_DONE : TOOL_DIFFERENT_OR_REFUSED;
}

int run_read(ToolContext& context, const ReadOptions& options) {
  EepromImage image{};
  if (const int read = read_radio(context, image, options.force); read != TOOL_DONE) return read;
  FileInfo header{};
  for (RomText* text : header_texts(header)) text->fill(' ');
  // A longer name is cut at kRomTextLength, a shorter one keeps its trailing blanks. Comments are
  // treated alike, and those beyond the header's comment lines are dropped.
  std::copy_n(options.name.begin(), std::min(options.name.size(), kRomTextLength), header.name.begin());
  for (std::size_t i = 0; i < options.comments.size() && i < header.comment.size(); ++i) {
    const std::string& comment = options.comments[i];
    std::copy_n(comment.begin(), std::min(comment.size(), kRomTextLength), header.comment[i].begin());
  }
  // The image is saved as read, without decoding and encoding it again.
  if (!save_program(context, options.path, header, image)) return TOOL_RADIO_OR_FILE_FAILED;
  std::fprintf(context.out, "%s: serial %06lu\n", options.path.c_str(), image_serial_number(image) % 1000000);
  return TOOL_DONE;
}

// The file and its options are checked before any radio is touched. Then each pass of the loop
// handles one radio, and the worst status is returned.
int run_write(ToolContext& context, const WriteOptions& options) {
  ProgramFile program;
  if (const int loaded = load(context, options.path, program); loaded != TOOL_DONE) return loaded;
  if (!is_this_radios_data(program.data.image) && !options.force) {
    report(context, options.path + ": *** WARNING  NOT KV570 DATA *** (--force writes it)");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  // An initial write is let through without a group.
  if (!options.initial && program.data.group_count == 0) {
    report(context, options.path + ": NO GROUP AVAILABLE");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  if (options.id_from) {
    // Tried on a copy, so that a missing menu is found before the first radio; whether each number
    // is accepted is seen in the loop.
    ProgramData check = program.data;
    if (give_identity(check, options.id_menu, *options.id_from) == IDENTITY_NO_MENU) {
      report(context, options.path + ": no selcall menu " + std::to_string(options.id_menu));
      return TOOL_DIFFERENT_OR_REFUSED;
    }
  }
  // Only a repeated job gets a log by default. The name is made once, so all its radios share one
  // log.
  const std::string log_path =
      options.repeat && options.log_path.empty() ? job_log_name(context.now()) : options.log_path;

  RadioWriter writer(context, options);
  int status = TOOL_DONE;
  unsigned long identities_given = 0;
  // Ends after one radio unless `repeat` is set; otherwise when the user stops or an identity is
  // refused.
  for (int radio = 1;; ++radio) {
    // The file's image travels as it is, so that a backup restores a radio
    // byte for byte; only an identity is encoded into it.
    ProgramData data = program.data;
    // Copied afresh for each radio, so the previous radio's identity does not remain in it.
    EepromImage image = program.data.image;
    const std::string identity = options.id_from ? identity_number(*options.id_from, identities_given) : std::string();
    if (!identity.empty()) {
      if (give_identity(data, options.id_menu, identity) != IDENTITY_GIVEN) {
        report(context, "TX ID NUMBER " + identity + ": " + words(msg::kInputError) + "; no identity for radio " +
                            std::to_string(radio));
        // Keeps a worse status from an earlier radio.
        status = std::max<int>(status, TOOL_DIFFERENT_OR_REFUSED);
        break;
      }
      encode_image(data, image);
    }
    // Asked only once the identity is encoded, so a refused number ends the job before another
    // radio is requested.
    if (options.repeat && !next_radio_connected(context, radio)) break;
    const RadioOutcome outcome = writer.program_radio(data, image, identity);
    const std::string line = outcome_line(outcome, context.now());
    std::fputs(line.c_str(), context.out);
    // Flushed so that the result is visible before the next prompt.
    std::fflush(context.out);
    std::string failure;
    // A failed log raises the status but does not stop the job, as the radio has already been
    // handled.
    if (!log_path.empty() && !append_to_file(log_path, line, failure)) {
      report(context, failure);
      status = std::max<int>(status, TOOL_RADIO_OR_FILE_FAILED);
    }
    // A failed radio does not use up its identity: if radios 1 and 2 succeed and 3 fails, the
    // count stays 2 and radio 4 gets the number meant for 3.
    if (outcome.status == TOOL_DONE && options.id_from) ++identities_given;
    status = std::max(status, outcome.status);
    if (!options.repeat) break;
  }
  return status;
}

int run_channels_export(ToolContext& context, const std::string& path) {
  ProgramFile program;
  if (const int loaded = load(context, path, program); loaded != TOOL_DONE) return loaded;
  warn_if_foreign(context, path, program.data.image);
  std::fputs(export_channels_csv(program.data).c_str(), context.out);
  return TOOL_DONE;
}

int run_channels_import(ToolContext& context, const std::string& rom_path, const std::string& csv_path) {
  ProgramFile program;
  if (const int loaded = load(context, rom_path, program); loaded != TOOL_DONE) return loaded;
  std::string csv;
  std::string failure;
  if (!read_small_file(csv_path, kChannelTableMaxSize, csv, failure)) {
    report(context, failure);
    return TOOL_RADIO_OR_FILE_FAILED;
  }
  std::vector<CsvError> errors;
  std::vector<std::string> notes;
  // The import changes only the program in memory, so returning here leaves the file as it was,
  // even if some rows were already taken.
  if (!import_channels_csv(program.data, csv, errors, notes)) {
    for (const CsvError& e : errors) std::fprintf(context.err, "%s:%d: %s\n", csv_path.c_str(), e.line, e.text.c_str());
    report(context, rom_path + " left unchanged");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  for (const std::string& note : notes) report(context, note);
  // The import filled the fields, but save_program writes the image.
  encode_image(program.data, program.data.image);
  if (!save_program(context, rom_path, program.data.file_info, program.data.image)) return TOOL_RADIO_OR_FILE_FAILED;
  std::fprintf(context.out, "%s: %d channels\n", rom_path.c_str(), static_cast<int>(program.data.group.channel_count));
  return TOOL_DONE;
}

}  // namespace kv570
