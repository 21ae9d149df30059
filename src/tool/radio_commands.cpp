// The commands on the radio's line: read and write, one radio or several
// at once, fleet rounds, and the serial ports there are.
#include "tool/tool_commands.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "codec/codec.h"
#include "codec/image_layout.h"
#include "data/messages.h"
#include "files/interruption.h"
#include "files/named_files.h"
#include "files/rom_format.h"
#include "link/radio_operations.h"
#include "tool/command_support.h"
#include "tool/fleet_identity.h"
#include "tool/gang_display.h"
#include "tool/program_json.h"
#include "tool/tool_program_files.h"

namespace kv570 {

using namespace commands;

namespace {

constexpr int kBackupAttempts = 99;

// Saves `image` as a new file named as backups are (KV570-SERIAL-DATE-TIME.ROM)
// in `folder` (empty: the current one); `name` is the file's name.
bool save_by_serial(ToolContext& context, const std::string& folder, unsigned long serial_number,
                    const FileInfo& header, const EepromImage& image, std::string& name) {
  const std::string contents = write_rom_file(context.today, header, image);
  const std::tm moment = local_time(context.now());
  std::string failure;
  for (int attempt = 1; attempt <= kBackupAttempts; ++attempt) {
    name = (folder.empty() ? std::string() : folder + "/") + backup_file_name(serial_number, moment, attempt);
    const FileCreation created = create_new_file(name, contents, failure);
    if (created == FILE_CREATED) return true;
    if (created != FILE_EXISTS) break;
  }
  report(context, failure);
  return false;
}

// One radio of a write: what it was, what it got, and how it went.
struct RadioOutcome {
  std::optional<unsigned long> serial_number;
  std::string identity;
  ToolExit status = TOOL_DONE;
  std::string result;
  std::string backup_path;      // empty: no backup made
  WritePlan plan;               // what was to be sent
  bool radio_written = false;   // sending began, so the radio may hold part of the program
  int blocks_verified = 0;      // blocks written and read back equal
  double seconds = 0;           // from the first command to the last reply
};

std::string plan_text(const WritePlan& plan) {
  const std::size_t blocks = plan.blocks.count();
  std::string text = std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
  const std::string data_type = std::to_string(layout::kDataType.at);
  const std::string multiplier = std::to_string(layout::kPatternMultiplier.at);
  if (plan.data_type && plan.multiplier) return text + " and bytes " + data_type + " and " + multiplier;
  if (plan.data_type) return text + " and byte " + data_type;
  if (plan.multiplier) return text + " and byte " + multiplier;
  return text;
}

std::string serial_text(unsigned long serial_number) {
  char serial[16];
  std::snprintf(serial, sizeof serial, "%06lu", serial_number % 1000000);
  return serial;
}

std::string time_text(std::time_t moment) {
  const std::tm parts = local_time(moment);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &parts);
  return when;
}

// The outcome's line of the job log; with several radios at once, with its port.
std::string outcome_line(const RadioOutcome& outcome, std::time_t moment, const std::string& port) {
  return time_text(moment) + (port.empty() ? "" : "  port " + port) + "  serial " + (outcome.serial_number ? serial_text(*outcome.serial_number) : "------") +
         "  id " + (outcome.identity.empty() ? "-" : outcome.identity) + "  " + outcome.result + "\n";
}

// "KV570-JOB-20240506-142233.LOG", with "-2", "-3" ... before the extension for later attempts.
std::string job_log_name(const std::tm& moment, int attempt) {
  char name[48];
  std::strftime(name, sizeof name, "KV570-JOB-%Y%m%d-%H%M%S", &moment);
  return std::string(name) + (attempt > 1 ? "-" + std::to_string(attempt) : std::string()) + ".LOG";
}

// The job log of a fleet: the file --log names, added to; or a new file of
// the tool's own name, made with the first line (or when a radio starts, for
// a note of its interruption) and never one that exists.
class JobLog {
 public:
  JobLog(std::string named, std::optional<std::tm> moment) : path_(std::move(named)), moment_(moment) {}

  bool add(ToolContext& context, const std::string& line, std::string& failure) {
    const std::lock_guard<std::mutex> turn(turn_);
    if (!moment_) return path_.empty() || append_to_file(path_, line, failure);
    return create(context, line, failure);
  }

  // Where an interruption's line goes: the log, made now when it is the
  // tool's own and has no line yet (empty when there is none, or it cannot
  // be made). The radios of several ports ask at the same time.
  std::string path_for_notes(ToolContext& context) {
    const std::lock_guard<std::mutex> turn(turn_);
    std::string failure;
    if (moment_ && !create(context, "", failure)) return {};
    return path_;
  }

 private:
  bool create(ToolContext& context, const std::string& line, std::string& failure) {
    for (int attempt = 1; attempt <= kBackupAttempts; ++attempt) {
      const std::string name = job_log_name(*moment_, attempt);
      const FileCreation created = create_new_file(name, line, failure);
      if (created == FILE_EXISTS) continue;
      if (created != FILE_CREATED) return false;
      path_ = name;
      moment_.reset();
      report(context, "job log in " + name);
      return true;
    }
    return false;
  }

  std::mutex turn_;
  std::string path_;
  std::optional<std::tm> moment_;  // while the tool's own name is still to be made
};

class RadioWriter {
 public:
  // `before_writing` sees each radio once it is known (serial number read) and before anything is written to it.
  using RadioCheck = std::function<void(const RadioOutcome&)>;
  // `log`: the job log, which gets a line when the run is interrupted.
  RadioWriter(ToolContext& context, const WriteOptions& options, JobLog& log, RadioCheck before_writing)
      : context_(context), options_(options), log_(log), before_writing_(std::move(before_writing)) {}

  // Writes `image`, the image of `data`, to the radio that is connected now.
  RadioOutcome program_radio(const ProgramData& data, const EepromImage& image, const std::string& identity) {
    RadioOutcome outcome;
    outcome.identity = identity;
    RadioLink& link = *context_.radio;
    const Micros started = link.clock.now();
    EepromImage held{};
    const bool radio_known = options_.backup;
    note_interruption(outcome);
    if (!keep_what_the_radio_holds(outcome, held)) return finish(outcome, started);
    note_interruption(outcome);

    // With the radio's image just read, its identity is checked there and
    // only the blocks that differ are sent.
    outcome.plan = radio_known && !options_.all_blocks ? changes_write_plan(image, held, options_.initial)
                                                       : whole_write_plan(options_.initial);
    RadioIdentity radio_identity = RadioIdentity::MATCHES;
    if (!options_.initial) {
      radio_identity = radio_known ? check_image_identity(held, data.initial) : check_radio_identity(link, data.initial);
    }
    // Identity bytes that could not be read fail as a write that failed.
    LinkResult written = LINK_FAILED;
    if (radio_identity == RadioIdentity::MATCHES) {
      outcome.radio_written = true;
      ProgressBar bar(context_, "writing radio");
      const ProgressReport shown = bar.report();
      written = write_plan(link, image, outcome.plan, [&](int percent) {
        ++outcome.blocks_verified;
        note_interruption(outcome);
        shown(percent);
      });
    }
    close_link(link);
    if (radio_identity == RadioIdentity::UNMATCH) {
      return finish(failed(outcome, TOOL_DIFFERENT_OR_REFUSED, words(msg::kModelTypeUnmatch)), started);
    }
    if (written == LINK_VERIFY_FAILED) {
      return finish(failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kVerifyError)), started);
    }
    if (written != LINK_DONE) {
      if (!link.open_failure.empty()) report(context_, link.open_failure);
      return finish(failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kEepromWriteError)), started);
    }
    if (!options_.json) {
      const bool changes_only = radio_known && !options_.all_blocks;
      if (changes_only && outcome.plan.blocks.none() && !outcome.plan.data_type && !outcome.plan.multiplier) {
        report(context_, "the radio holds the program already; nothing written");
      } else {
        report(context_, "wrote " + plan_text(outcome.plan) +
                             (changes_only ? " that differed from the radio, each read back" : ", each read back"));
      }
    }
    outcome.result = "PROGRAMMED";
    return finish(outcome, started);
  }

 private:
  static RadioOutcome& failed(RadioOutcome& outcome, ToolExit status, const std::string& result) {
    outcome.status = status;
    outcome.result = result;
    return outcome;
  }

  // What an interruption now leaves in the job log and on standard error:
  // how far the radio got, and where its backup is.
  void note_interruption(const RadioOutcome& outcome) {
    RadioOutcome interrupted = outcome;
    interrupted.result = "interrupted after " + std::to_string(outcome.blocks_verified) +
                         (outcome.blocks_verified == 1 ? " block; " : " blocks; ") +
                         (outcome.backup_path.empty() ? "no backup" : "backup " + outcome.backup_path);
    // The bar's line is ended first.
    set_interruption_note(log_.path_for_notes(context_), outcome_line(interrupted, context_.now(), context_.port_name),
                          std::string(context_.progress_bar ? "\n" : "") + "kv570-tool: " +
                              (context_.port_name.empty() ? "" : context_.port_name + ": ") + interrupted.result +
                              "\n",
                          context_.port_index);
  }

  RadioOutcome& finish(RadioOutcome& outcome, Micros started) {
    outcome.seconds = static_cast<double>(context_.radio->clock.now() - started) / static_cast<double>(kSecond);
    return outcome;
  }

  // The radio's program goes to a backup file first (its serial number comes
  // with it) and stays in `held`; without a backup only the serial number is read.
  bool keep_what_the_radio_holds(RadioOutcome& outcome, EepromImage& held) {
    if (!options_.backup) {
      unsigned long serial = 0;
      const LinkResult read = read_radio_serial_number(*context_.radio, serial);
      close_link(*context_.radio);
      if (read != LINK_DONE) {
        report_link_failure(context_, msg::kEepromReadError);
        failed(outcome, TOOL_RADIO_OR_FILE_FAILED, words(msg::kEepromReadError));
        return false;
      }
      outcome.serial_number = serial;
      if (before_writing_) before_writing_(outcome);
      return true;
    }
    // A reading that is not this radio's data would be kept as the backup and
    // could pass the identity check (all zeros do): nothing is written then.
    const ToolExit read = read_radio(context_, held, options_.force, "; nothing written (--force writes all the same)");
    if (read == TOOL_DIFFERENT_OR_REFUSED) {
      outcome.serial_number = image_serial_number(held);
      failed(outcome, read, "NOT KV570 DATA, radio not written");
      return false;
    }
    if (read != TOOL_DONE) {
      failed(outcome, read, "no backup, radio not written");
      return false;
    }
    outcome.serial_number = image_serial_number(held);
    if (before_writing_) before_writing_(outcome);
    FileInfo header{};
    for (RomText* text : header_texts(header)) text->fill(' ');
    constexpr std::string_view kBackupComment = "BACKUP BEFORE WRITE";
    std::copy(kBackupComment.begin(), kBackupComment.end(), header.comment[0].begin());
    std::string name;
    if (!save_by_serial(context_, options_.backup_folder, *outcome.serial_number, header, held, name)) {
      failed(outcome, TOOL_RADIO_OR_FILE_FAILED, "no backup, radio not written");
      return false;
    }
    // Told at once, so a run that is killed still says where the backup is;
    // an interruption from now on names it too.
    outcome.backup_path = name;
    note_interruption(outcome);
    if (options_.json) {
      nlohmann::ordered_json j;
      if (!context_.port_name.empty()) j["port"] = context_.port_name;
      j["serial"] = serial_text(*outcome.serial_number);
      j["backup"] = name;
      print_now(context_, json_dump(j) + "\n");
    } else {
      report(context_, "backup of the radio in " + name);
    }
    return true;
  }

  ToolContext& context_;
  const WriteOptions& options_;
  JobLog& log_;
  RadioCheck before_writing_;
};

// Seconds to the millisecond, so the same run prints the same text.
double rounded_seconds(double seconds) { return std::round(seconds * 1000) / 1000; }

std::string outcome_json(const RadioOutcome& outcome, std::time_t moment, const std::string& port, bool trace_lost) {
  nlohmann::ordered_json j;
  j["time"] = time_text(moment);
  if (!port.empty()) j["port"] = port;
  j["serial"] = outcome.serial_number ? nlohmann::ordered_json(serial_text(*outcome.serial_number)) : nullptr;
  j["id"] = outcome.identity.empty() ? nullptr : nlohmann::ordered_json(outcome.identity);
  j["result"] = outcome.result;
  j["exit_status"] = exit_status(outcome.status);
  j["backup"] = outcome.backup_path.empty() ? nullptr : nlohmann::ordered_json(outcome.backup_path);
  nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
  if (outcome.plan.data_type) bytes.push_back(62);
  if (outcome.plan.multiplier) bytes.push_back(59);
  j["bytes_to_write"] = bytes;
  j["blocks_to_write"] = outcome.plan.blocks.count();
  j["blocks_verified"] = outcome.blocks_verified;
  j["seconds"] = rounded_seconds(outcome.seconds);
  if (trace_lost) j["trace"] = "incomplete";
  return json_dump(j);
}

// Asks for the next radio (`radios`: "radio 3") and waits for Enter (true)
// or q or the end of the input (false).
bool next_radio_connected(ToolContext& context, const std::string& radios) {
  std::fprintf(context.err, "Connect %s and press Enter (q and Enter to stop): ", radios.c_str());
  std::fflush(context.err);
  std::string line;
  int c = 0;
  while ((c = std::fgetc(context.in)) != EOF && c != '\n') line += static_cast<char>(c);
  // At the end of the input the terminal shows no line end of its own.
  if (c == EOF) {
    std::fputc('\n', context.err);
    if (line.empty()) return false;
  }
  return line.empty() || (line[0] != 'q' && line[0] != 'Q');
}

// Runs `work(own_context, port)` for every port at the same time, each on a
// thread of its own with a context of its own: its line, name and note.
template <typename Work>
void on_every_port(ToolContext& context, GangDisplay& display, const Work& work) {
  std::vector<ToolContext> contexts(context.ports.size(), context);
  std::vector<std::thread> threads;
  for (std::size_t port = 0; port < contexts.size(); ++port) {
    ToolContext& own = contexts[port];
    own.ports.clear();
    own.radio = context.ports[port].link;
    own.port_name = context.ports[port].device;
    own.port_index = port;
    own.display = &display;
    threads.emplace_back([&work, &own, port] { work(own, port); });
  }
  for (std::thread& thread : threads) thread.join();
  display.finish();
}

// One radio read and saved, and the line that tells it.
struct ReadOutcome {
  ToolExit status = TOOL_DONE;
  std::string line;  // with its end; empty when the radio failed
};

ReadOutcome read_and_save(ToolContext& context, const ReadOptions& options) {
  ReadOutcome outcome;
  EepromImage image{};
  const Micros started = context.radio->clock.now();
  outcome.status = read_radio(context, image, options.force);
  if (outcome.status != TOOL_DONE) return outcome;
  const double seconds = static_cast<double>(context.radio->clock.now() - started) / static_cast<double>(kSecond);
  FileInfo header{};
  for (RomText* text : header_texts(header)) text->fill(' ');
  std::copy_n(options.name.begin(), std::min(options.name.size(), kRomTextLength), header.name.begin());
  for (std::size_t i = 0; i < options.comments.size() && i < header.comment.size(); ++i) {
    const std::string& comment = options.comments[i];
    std::copy_n(comment.begin(), std::min(comment.size(), kRomTextLength), header.comment[i].begin());
  }
  std::string path = options.path;
  const bool saved = options.output_folder.empty()
                         ? save_program(context, path, header, image, {options.force, nullptr})
                         : save_by_serial(context, options.output_folder, image_serial_number(image), header, image, path);
  if (!saved) {
    outcome.status = TOOL_RADIO_OR_FILE_FAILED;
    return outcome;
  }
  if (options.json) {
    nlohmann::ordered_json j;
    if (!context.port_name.empty()) j["port"] = context.port_name;
    j["file"] = path;
    j["serial"] = serial_text(image_serial_number(image));
    j["kv570_data"] = is_this_radios_data(image);
    j["seconds"] = rounded_seconds(seconds);
    if (trace_incomplete(context)) j["trace"] = "incomplete";
    outcome.line = json_dump(j) + "\n";
  } else {
    outcome.line = path + ": serial " + serial_text(image_serial_number(image)) + "\n";
  }
  return outcome;
}

// Programs one radio on each port at the same time, round after round in
// fleet mode. Each port has its own line, backup, write and verification;
// the lines come in port order once the round is over, and a port that
// fails leaves the others to finish.
ToolExit write_on_every_port(ToolContext& context, const WriteOptions& options, const ProgramData& program,
                             JobLog& log) {
  const std::size_t count = context.ports.size();
  GangDisplay display(context, "writing");
  // The radios this job has written, so a radio connected again or an
  // identity sent again is named before it happens.
  struct Written {
    std::size_t radio;
    unsigned long serial_number;
    std::string identity;  // empty: none, or the radio took it
  };
  std::vector<Written> written;
  std::mutex turns;  // `written` while the ports' threads run
  // Identities are counted from --id-from; those of failed radios go out again first, in order.
  std::set<unsigned long> returned;
  unsigned long next_new = 0;
  ToolExit status = TOOL_DONE;
  for (std::size_t round = 0;; ++round) {
    const std::size_t first_radio = round * count + 1;
    std::vector<ProgramData> data(count, program);
    std::vector<EepromImage> images(count, program.image);
    std::vector<std::string> identities(count);
    std::vector<unsigned long> offsets(count);
    std::set<unsigned long> still_returned = returned;
    unsigned long still_new = next_new;
    bool refused = false;
    for (std::size_t port = 0; port < count && options.id_from; ++port) {
      offsets[port] = still_returned.empty() ? still_new++ : still_returned.extract(still_returned.begin()).value();
      identities[port] = identity_number(*options.id_from, offsets[port]);
      if (give_identity(data[port], options.id_menu, identities[port]) != IDENTITY_GIVEN) {
        report(context, "TX ID NUMBER " + identities[port] + ": " + words(msg::kInputError) +
                            "; no identity for radio " + std::to_string(first_radio + port));
        refused = true;
        break;
      }
      encode_image(data[port], images[port]);
    }
    if (refused) {
      status = std::max(status, TOOL_DIFFERENT_OR_REFUSED);
      break;
    }
    if (options.repeat && !next_radio_connected(context, "radios " + std::to_string(first_radio) + " to " +
                                                             std::to_string(first_radio + count - 1) +
                                                             ", one on each port,")) {
      break;
    }
    returned = std::move(still_returned);
    next_new = still_new;

    std::vector<RadioOutcome> outcomes(count);
    on_every_port(context, display, [&](ToolContext& own, std::size_t port) {
      const std::size_t radio = first_radio + port;
      RadioWriter writer(own, options, log, [&, radio](const RadioOutcome& outcome) {
        const std::lock_guard<std::mutex> turn(turns);
        for (const Written& w : written) {
          if (outcome.serial_number && *outcome.serial_number == w.serial_number) {
            report(own, "warning: radio " + std::to_string(radio) + " has serial " + serial_text(w.serial_number) +
                            ", which radio " + std::to_string(w.radio) + " of this job had");
          }
          if (!outcome.identity.empty() && outcome.identity == w.identity) {
            report(own, "warning: id " + w.identity + " goes to radio " + std::to_string(radio) +
                            " although radio " + std::to_string(w.radio) + " got it in part");
          }
        }
      });
      outcomes[port] = writer.program_radio(data[port], images[port], identities[port]);
    });

    for (std::size_t port = 0; port < count; ++port) {
      const RadioOutcome& outcome = outcomes[port];
      const std::string& name = context.ports[port].device;
      const std::string line = outcome_line(outcome, context.now(), name);
      const std::string shown =
          options.json ? outcome_json(outcome, context.now(), name, trace_incomplete(context)) + "\n" : line;
      std::fputs(shown.c_str(), context.out);
      std::string failure;
      if (!log.add(context, line, failure)) {
        report(context, failure);
        status = std::max(status, TOOL_RADIO_OR_FILE_FAILED);
      }
      clear_interruption_note(port);
      if (outcome.status != TOOL_DONE && outcome.radio_written) {
        // Told again below the other ports' messages: how far the failed radio got, and its backup.
        ToolContext named = context;
        named.port_name = name;
        report(named, outcome.result + " after " + std::to_string(outcome.blocks_verified) +
                          (outcome.blocks_verified == 1 ? " block" : " blocks") +
                          (outcome.backup_path.empty() ? "; no backup" : "; backup " + outcome.backup_path));
      }
      if (outcome.radio_written && outcome.serial_number) {
        written.push_back({first_radio + port, *outcome.serial_number,
                           outcome.status == TOOL_DONE ? std::string() : identities[port]});
      }
      if (outcome.status != TOOL_DONE && options.id_from) returned.insert(offsets[port]);
      status = std::max(status, outcome.status);
    }
    std::fflush(context.out);
    if (!options.repeat) break;
  }
  return status;
}

}  // namespace

ToolExit run_read(ToolContext& context, const ReadOptions& options) {
  if (context.ports.size() < 2) {
    const ReadOutcome outcome = read_and_save(context, options);
    std::fputs(outcome.line.c_str(), context.out);
    return outcome.status;
  }
  std::vector<ReadOutcome> outcomes(context.ports.size());
  {
    GangDisplay display(context, "reading");
    on_every_port(context, display,
                  [&](ToolContext& own, std::size_t port) { outcomes[port] = read_and_save(own, options); });
  }
  ToolExit status = TOOL_DONE;
  for (const ReadOutcome& outcome : outcomes) {
    std::fputs(outcome.line.c_str(), context.out);
    status = std::max(status, outcome.status);
  }
  return status;
}

ToolExit run_write(ToolContext& context, const WriteOptions& options) {
  ProgramFile program;
  if (const ToolExit loaded = load(context, options.path, program); loaded != TOOL_DONE) return loaded;
  if (!is_this_radios_data(program.data.image) && !options.force) {
    report(context, options.path + ": *** WARNING  NOT KV570 DATA *** (--force writes it)");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  if (!options.initial && program.data.group_count == 0) {
    report(context, options.path + ": NO GROUP AVAILABLE");
    return TOOL_DIFFERENT_OR_REFUSED;
  }
  if (options.id_from) {
    ProgramData check = program.data;
    if (give_identity(check, options.id_menu, *options.id_from) == IDENTITY_NO_MENU) {
      report(context, options.path + ": no selcall menu " + std::to_string(options.id_menu));
      return TOOL_DIFFERENT_OR_REFUSED;
    }
  }
  JobLog log(options.log_path, options.repeat && options.log_path.empty()
                                   ? std::optional<std::tm>(local_time(context.now()))
                                   : std::nullopt);
  if (context.ports.size() > 1) return write_on_every_port(context, options, program.data, log);

  // What this job has written already, so a radio connected twice or an
  // identity sent again is named before it happens.
  struct Written {
    int radio;
    unsigned long serial_number;
    std::string identity;
  };
  std::vector<Written> written;
  int radio = 0;
  RadioWriter writer(context, options, log, [&](const RadioOutcome& outcome) {
    for (const Written& w : written) {
      if (outcome.serial_number && *outcome.serial_number == w.serial_number) {
        report(context, "warning: radio " + std::to_string(radio) + " has serial " + serial_text(w.serial_number) +
                            ", which radio " + std::to_string(w.radio) + " of this job had");
      }
      if (!outcome.identity.empty() && outcome.identity == w.identity) {
        report(context, "warning: id " + w.identity + " goes to radio " + std::to_string(radio) +
                            " although radio " + std::to_string(w.radio) + " got it in part");
      }
    }
  });
  ToolExit status = TOOL_DONE;
  unsigned long identities_given = 0;
  for (radio = 1;; ++radio) {
    // The file's image travels as it is, so that a backup restores a radio
    // byte for byte; only an identity is encoded into it.
    ProgramData data = program.data;
    EepromImage image = program.data.image;
    const std::string identity = options.id_from ? identity_number(*options.id_from, identities_given) : std::string();
    if (!identity.empty()) {
      if (give_identity(data, options.id_menu, identity) != IDENTITY_GIVEN) {
        report(context, "TX ID NUMBER " + identity + ": " + words(msg::kInputError) + "; no identity for radio " +
                            std::to_string(radio));
        status = std::max(status, TOOL_DIFFERENT_OR_REFUSED);
        break;
      }
      encode_image(data, image);
    }
    if (options.repeat && !next_radio_connected(context, "radio " + std::to_string(radio))) break;
    const RadioOutcome outcome = writer.program_radio(data, image, identity);
    const std::string line = outcome_line(outcome, context.now(), "");
    const std::string shown =
        options.json ? outcome_json(outcome, context.now(), "", trace_incomplete(context)) + "\n" : line;
    std::fputs(shown.c_str(), context.out);
    std::fflush(context.out);
    std::string failure;
    if (!log.add(context, line, failure)) {
      report(context, failure);
      status = std::max(status, TOOL_RADIO_OR_FILE_FAILED);
    }
    clear_interruption_note();
    if (outcome.radio_written && outcome.serial_number) {
      // A failed write leaves its identity to the next radio although the radio may hold part of it.
      written.push_back({radio, *outcome.serial_number, outcome.status == TOOL_DONE ? std::string() : identity});
    }
    if (outcome.status == TOOL_DONE && options.id_from) ++identities_given;
    status = std::max(status, outcome.status);
    if (!options.repeat) break;
  }
  return status;
}

ToolExit run_ports(ToolContext& context, const std::vector<SerialPortEntry>& ports, const ComPortChoice (&com)[2]) {
  std::size_t width = 0;
  for (const SerialPortEntry& port : ports) width = std::max(width, port.device.size());
  if (ports.empty()) std::fputs("no serial ports found\n", context.out);
  for (const SerialPortEntry& port : ports) {
    std::string choices;
    for (int i = 0; i < 2; ++i) {
      if (com[i].device == port.device) choices += (choices.empty() ? "  [--port " : ", --port ") + std::to_string(i + 1);
    }
    if (!choices.empty()) choices += "]";
    std::fprintf(context.out, "%-*s  %s%s\n", static_cast<int>(width), port.device.c_str(), port.description.c_str(),
                 choices.c_str());
  }
  for (int i = 0; i < 2; ++i) {
    const bool present = std::any_of(ports.begin(), ports.end(),
                                     [&](const SerialPortEntry& port) { return port.device == com[i].device; });
    std::fprintf(context.out, "COM%d (--port %d) selects %s%s%s%s\n", i + 1, i + 1, com[i].device.c_str(),
                 com[i].named_by.empty() ? "" : (", named by " + com[i].named_by).c_str(),
                 present ? "" : ", not among the ports found", com[i].note.empty() ? "" : ("; " + com[i].note).c_str());
  }
  return TOOL_DONE;
}

}  // namespace kv570
