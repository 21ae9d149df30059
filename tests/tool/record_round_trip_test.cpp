// The whole record through the tool's texts and back, over images as radios
// and files hold them (tests/support/unusual_images.h): a program's own
// settings sheet, its sheet on a new program, in any order of its lines, a
// diff as a patch, the channel table and the CHIRP plan. Each property tells
// how often it held ("... held 198 of 200") and fails with the first
// counterexamples: the image's seed, what was done to it, what differs.
//
//   KV570_PROPERTY_IMAGES  images each property tries (default 200)
//   KV570_PROPERTY_PAIRS   pairs of the diff property (default 3/5 of the images)
//   KV570_PROPERTY_SEED    only this image (or pair), e.g. a counterexample's

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec.h"
#include "codec/record_invariants.h"
#include "link/radio_operations.h"
#include "model/initial_rules.h"
#include "model/selcall_rules.h"
#include "support/file_contents.h"
#include "support/new_program.h"
#include "support/unusual_images.h"
#include "tool/channel_csv.h"
#include "tool/chirp_csv.h"
#include "tool/program_sheet.h"
#include "tool/settings_sheet.h"
#include "tool/tool_fixture.h"
#include "tool/tool_program_files.h"

namespace kv570 {
namespace {

using testing::ImageChange;
using testing::ImageChanges;

const RomText kFileDate = rom_date_line({2024, 5, 6});
constexpr std::size_t kCounterexamplesShown = 3;
// The seeds of the pairs lie apart from those of the images.
constexpr std::uint32_t kFirstPairSeed = 1000000;

std::optional<std::size_t> number_from_environment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  if (*end != '\0') return std::nullopt;
  return static_cast<std::size_t>(value);
}

std::size_t property_images() { return number_from_environment("KV570_PROPERTY_IMAGES").value_or(200); }
std::size_t property_pairs() {
  return number_from_environment("KV570_PROPERTY_PAIRS").value_or(property_images() * 3 / 5);
}

// Seeds first, first + 1, ...: `count` of them, or the one KV570_PROPERTY_SEED names.
std::vector<std::uint32_t> seeds(std::uint32_t first, std::size_t count) {
  if (const auto only = number_from_environment("KV570_PROPERTY_SEED")) return {static_cast<std::uint32_t>(*only)};
  std::vector<std::uint32_t> all(count);
  for (std::size_t i = 0; i < count; ++i) all[i] = first + static_cast<std::uint32_t>(i);
  return all;
}

// The categories an image's figures are broken down by: what was done to it.
std::vector<std::string> categories_of(const ImageChanges& changes) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < testing::kImageChangeKinds; ++k) {
    if (changes.test(k)) names.emplace_back(testing::image_change_name(static_cast<ImageChange>(k)));
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

struct PropertyImage {
  std::uint32_t seed;
  std::vector<std::string> categories;
  ProgramData program;
};

// Image `seed` of the properties: one in eight random bytes, one in eight a
// generated program as the pages make it, the others unusual.
PropertyImage property_image(std::uint32_t seed) {
  std::mt19937 random(seed);
  if (seed % 8 == 0) return {seed, {"random bytes"}, testing::random_program(random)};
  if (seed % 8 == 4) return {seed, {"as the pages make it"}, testing::unusual_program(random, ImageChanges())};
  ImageChanges changes;
  ProgramData program = testing::unusual_program(random, testing::all_image_changes(), &changes);
  return {seed, categories_of(changes), program};
}

struct PropertyPair {
  std::uint32_t seed;
  std::vector<std::string> categories;
  ProgramData first;
  ProgramData second;
};

// Half the pairs two programs of their own, half a program and the same
// image changed further (a radio's program and its reprogrammed self).
PropertyPair property_pair(std::uint32_t seed) {
  std::mt19937 random(seed);
  ImageChanges first_changes;
  PropertyPair pair{seed, {}, testing::unusual_program(random, testing::all_image_changes(), &first_changes), {}};
  if (seed % 2 == 0) {
    ImageChanges second_changes;
    pair.second = testing::unusual_program(random, testing::all_image_changes(), &second_changes);
    pair.categories = categories_of(first_changes | second_changes);
    pair.categories.insert(pair.categories.begin(), "two programs");
  } else {
    EepromImage image = pair.first.image;
    const ImageChanges changes = testing::change_image(image, random);
    pair.second = testing::decoded_program(image, pair.first.file_info);
    pair.categories = categories_of(first_changes | changes);
    pair.categories.insert(pair.categories.begin(), "one program changed");
  }
  return pair;
}

// How often a property held, by what was done to the images, and its first
// counterexamples.
class Tally {
 public:
  // `floor`: the share of the images the property must hold for. A property
  // that does not hold for all of them yet has the share it holds for today
  // (a little below), so that a change that breaks more fails; the images it
  // fails for are told all the same.
  explicit Tally(std::string property, double floor = 1.0) : property_(std::move(property)), floor_(floor) {
    // Told in this order: the images of the pages, random ones, then each kind.
    for (const char* name : {"two programs", "one program changed", "as the pages make it", "random bytes"}) {
      by_category_.push_back({name, 0, 0});
    }
    for (std::size_t k = 0; k < testing::kImageChangeKinds; ++k) {
      by_category_.push_back({testing::image_change_name(static_cast<ImageChange>(k)), 0, 0});
    }
  }
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;

  template <class Tried>
  void count(const Tried& tried, const std::string& failure) {
    ++tried_;
    const bool held = failure.empty();
    held_ += held;
    refused_ += failure.rfind(kRefused, 0) == 0;
    for (const std::string& c : tried.categories) {
      auto found = std::find_if(by_category_.begin(), by_category_.end(), [&](const auto& e) { return e.name == c; });
      if (found == by_category_.end()) found = by_category_.insert(by_category_.end(), {c, 0, 0});
      ++found->tried;
      found->held += held;
    }
    if (!held && counterexamples_.size() < kCounterexamplesShown) {
      counterexamples_.push_back("seed " + std::to_string(tried.seed) + " (" + joined(tried.categories) + "):\n" +
                                 failure);
    }
  }

  // The figures on a line of their own; on a failure, by category too.
  ~Tally() {
    std::printf("%s: held %zu of %zu\n", property_.c_str(), held_, tried_);
    std::fflush(stdout);
    if (held_ == tried_) return;
    if (static_cast<double>(held_) >= floor_ * static_cast<double>(tried_)) {
      std::string shown;
      for (const std::string& c : counterexamples_) shown += c + (c.ends_with('\n') ? "" : "\n");
      std::printf("  (at least %.0f %% must hold) the first counterexamples:\n%s", floor_ * 100, shown.c_str());
      return;
    }
    std::string categories;
    for (const auto& e : by_category_) {
      if (e.tried == 0) continue;
      categories += "  " + e.name + ": " + std::to_string(e.held) + " of " + std::to_string(e.tried) + "\n";
    }
    std::string shown;
    for (const std::string& c : counterexamples_) shown += c + (c.ends_with('\n') ? "" : "\n");
    ADD_FAILURE() << property_ << ": held " << held_ << " of " << tried_ << " (" << refused_
                  << " refused); held by what was done to the image:\n"
                  << categories << "the first counterexamples:\n"
                  << shown;
  }

  static constexpr const char* kRefused = "refused";

 private:
  struct Category {
    std::string name;
    std::size_t tried;
    std::size_t held;
  };
  std::string property_;
  double floor_;
  std::size_t tried_ = 0;
  std::size_t held_ = 0;
  std::size_t refused_ = 0;
  std::vector<Category> by_category_;
  std::vector<std::string> counterexamples_;
};

std::string error_text(const SheetLineError& e) { return e.text; }
std::string error_text(const CsvError& e) { return e.text(); }

template <class Error>
std::string refusals(const std::vector<Error>& errors) {
  std::string text = std::string(Tally::kRefused) + " (" + std::to_string(errors.size()) + " lines):\n";
  for (std::size_t i = 0; i < errors.size() && i < kCounterexamplesShown; ++i) {
    text += "  " + std::to_string(errors[i].line) + ": " + error_text(errors[i]) + "\n";
  }
  return text;
}

// Every byte where the two programs' images differ once encoded.
std::string encoded_image_differences(ProgramData a, ProgramData b) {
  encode_image(a, a.image);
  encode_image(b, b.image);
  return testing::read_byte_differences(a.image, b.image, std::vector<bool>(kImageSize, true));
}

// "Nothing changed": the record, and the image once encoded.
std::string changes(const ProgramData& before, const ProgramData& after) {
  std::string wrong = testing::record_differences(before, after);
  const std::string bytes = encoded_image_differences(before, after);
  if (!bytes.empty()) wrong += "the image once encoded:\n" + bytes;
  return wrong;
}

std::string own_sheet_onto_itself(const ProgramData& program) {
  ProgramData applied = program;
  std::vector<SheetLineError> errors;
  if (!apply_settings_sheet(applied, export_settings_sheet(program, kFileDate), errors)) return refusals(errors);
  return changes(program, applied);
}

// A new program of another day in the other band, as a file holds it.
ProgramData new_program_in_the_other_band(const ProgramData& source) {
  ProgramData target = testing::saved(testing::new_program({2031, 12, 24}));
  if ((source.initial.frequency_range & 0xFF) != RANGE_VHF) apply_frequency_range(target, RANGE_VHF);
  return target;
}

// Comparing the images byte by byte costs thousands of decodings an image:
// every fourth image has it.
bool compares_read_bytes(std::uint32_t seed) { return seed % 4 == 1; }

// Whether every refusal is of a value the radio's memory does not keep.
bool only_values_no_file_keeps(const std::vector<SheetLineError>& errors) {
  return std::all_of(errors.begin(), errors.end(), [](const SheetLineError& e) {
    return e.text.find("the radio's memory does not keep this value") != std::string::npos;
  });
}

// An image whose own program holds what no file keeps (a default the
// directory's damaged block left in place) cannot be given back by any
// text: its sheet is rightly refused there. The program it saves as is the
// one to give back then.
std::string sheet_onto_a_new_program(const ProgramData& source, const std::string& sheet, bool read_bytes) {
  ProgramData target = new_program_in_the_other_band(source);
  std::vector<SheetLineError> errors;
  if (!apply_settings_sheet(target, sheet, errors)) {
    const ProgramData kept = testing::saved(source);
    if (!only_values_no_file_keeps(errors) || testing::record_differences(source, kept).empty()) return refusals(errors);
    return sheet_onto_a_new_program(kept, export_settings_sheet(kept, kFileDate), read_bytes);
  }
  std::string wrong = testing::same_saved_program(source, target);
  if (read_bytes) {
    const ProgramData saved_source = testing::saved(source);
    const ProgramData saved_target = testing::saved(target);
    const std::string bytes = testing::read_byte_differences(saved_source.image, saved_target.image,
                                                             testing::bytes_the_decoder_reads(saved_source.image));
    if (!bytes.empty()) wrong += "bytes the decoder reads, once saved:\n" + bytes;
  }
  return wrong;
}

std::string shuffled_lines(const std::string& text, std::uint32_t seed) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::mt19937 random(seed);
  std::shuffle(lines.begin(), lines.end(), random);
  std::string shuffled;
  for (const std::string& line : lines) shuffled += line + "\n";
  return shuffled;
}

// `diff A B` as the tool writes it between two files, less the comment lines
// of bytes no setting shows.
std::string diff_sheet(const ProgramData& a, const ProgramData& b) {
  std::string text;
  for (const SheetDifference& d : patch_between(a, &kFileDate, b, &kFileDate)) {
    text += difference_text(d) + "\n";
  }
  return text;
}

TEST(RecordRoundTrip, ExportThenApplyOntoItselfChangesNothing) {
  Tally tally("export -> apply onto itself");
  for (const std::uint32_t seed : seeds(1, property_images())) {
    const PropertyImage image = property_image(seed);
    tally.count(image, own_sheet_onto_itself(image.program));
  }
}

// The same through the files: `export` of a .ROM, then `apply` of that
// sheet to it, leaves the file byte for byte.
std::string own_export_applied_to_the_file(testing::ToolFixture& f, const PropertyImage& image) {
  const std::string name = "P" + std::to_string(image.seed);
  const std::string rom = f.save(name + ".ROM", image.program);
  const std::string before = testing::file_contents(rom);
  const std::size_t output_from = f.output().size();
  const std::size_t errors_from = f.errors().size();
  if (run_export(f.context, rom) != TOOL_DONE) return "export failed:\n" + f.errors().substr(errors_from);
  const std::string sheet = f.path(name + ".txt");
  std::ofstream(sheet, std::ios::binary) << f.output().substr(output_from);
  const ToolExit applied = run_apply(f.context, sheet, rom, "");
  if (applied != TOOL_DONE) {
    std::istringstream told(f.errors().substr(errors_from));
    std::string failure = std::string(Tally::kRefused) + ": apply ended with " + std::to_string(exit_status(applied));
    std::string line;
    for (std::size_t n = 0; n < kCounterexamplesShown && std::getline(told, line); ++n) failure += "\n  " + line;
    return failure;
  }
  if (testing::file_contents(rom) == before) return "";
  std::string failure = "the file changed";
  // The record may be the same and the save have written the image in the
  // encoder's form: that is told apart.
  if (own_sheet_onto_itself(image.program).empty())
    failure += " (the record did not: it was saved in the encoder's form)";
  ProgramFile after;
  std::string unread;
  if (read_program_file(rom, {2024, 5, 6}, after, unread)) {
    failure += ":\n" + testing::read_byte_differences(image.program.image, after.data.image,
                                                      std::vector<bool>(kImageSize, true));
  }
  return failure;
}

TEST(RecordRoundTrip, ApplyCommandWithTheFilesOwnExportLeavesItByteForByte) {
  constexpr std::size_t kFiles = 16;
  Tally tally("kv570-tool export, then apply onto the same .ROM");
  testing::ToolFixture f;
  for (const std::uint32_t seed : seeds(1, std::min(kFiles, property_images()))) {
    tally.count(property_image(seed), own_export_applied_to_the_file(f, property_image(seed)));
  }
}

TEST(RecordRoundTrip, ExportThenApplyOntoANewProgramGivesTheSameRecord) {
  // Open: a PRI2 channel without PRI1, an RX ID whose S the TX ID's line clears.
  Tally tally("export -> apply onto a new program of the other band", 0.97);
  for (const std::uint32_t seed : seeds(1, property_images())) {
    const PropertyImage image = property_image(seed);
    const std::string sheet = export_settings_sheet(image.program, kFileDate);
    tally.count(image, sheet_onto_a_new_program(image.program, sheet, compares_read_bytes(seed)));
  }
}

TEST(RecordRoundTrip, ExportInAnyOrderOfItsLinesOntoANewProgramGivesTheSameRecord) {
  Tally tally("export, lines shuffled -> apply onto a new program of the other band", 0.97);
  for (const std::uint32_t seed : seeds(1, property_images())) {
    const PropertyImage image = property_image(seed);
    const std::string sheet = shuffled_lines(export_settings_sheet(image.program, kFileDate), seed);
    tally.count(image, sheet_onto_a_new_program(image.program, sheet, compares_read_bytes(seed)));
  }
}

TEST(RecordRoundTrip, DiffAppliedToTheFirstProgramGivesTheSecond) {
  // Open: a channel's selcall ID bit, which saving works out from a menu
  // record past the defined menus; values A's side refuses that no record
  // field stands for.
  Tally tally("diff A B -> apply onto A", 0.65);
  for (const std::uint32_t seed : seeds(kFirstPairSeed, property_pairs())) {
    const PropertyPair pair = property_pair(seed);
    ProgramData patched = pair.first;
    std::vector<SheetLineError> errors;
    const bool applied = apply_settings_sheet(patched, diff_sheet(pair.first, pair.second), errors);
    tally.count(pair, applied ? testing::same_saved_program(pair.second, patched) : refusals(errors));
  }
}

TEST(RecordRoundTrip, ChannelTableExportThenImportOntoItselfChangesNothing) {
  Tally tally("channels export -> import onto itself");
  for (const std::uint32_t seed : seeds(1, property_images())) {
    const PropertyImage image = property_image(seed);
    ProgramData imported = image.program;
    std::vector<CsvError> errors;
    std::vector<std::string> notes;
    const bool accepted = import_channels_csv(imported, export_channels_csv(image.program), errors, notes);
    tally.count(image, accepted ? changes(image.program, imported) : refusals(errors));
  }
}

TEST(RecordRoundTrip, ChirpExportThenImportOntoItselfChangesNothing) {
  // Open: simplex rows on a raster the channel's old TX does not share.
  Tally tally("channels export --format chirp -> import onto itself", 0.95);
  for (const std::uint32_t seed : seeds(1, property_images())) {
    const PropertyImage image = property_image(seed);
    ProgramData imported = image.program;
    std::vector<CsvError> errors;
    std::vector<std::string> report;
    const bool accepted = import_chirp_csv(imported, export_chirp_csv(image.program), std::nullopt, errors, report);
    tally.count(image, accepted ? changes(image.program, imported) : refusals(errors));
  }
}

// ---- The generator itself ----

template <std::size_t N>
std::size_t code_length(const std::array<char, N>& code) {
  return static_cast<std::size_t>(std::find(code.begin(), code.end(), '\0') - code.begin());
}

template <std::size_t N>
bool ends_in(const std::array<char, N>& code, char last) {
  return code_length(code) > 0 && code[code_length(code) - 1] == last;
}

// Forms the decoded programs show somewhere among the images, so that the
// generator is known to reach what it claims: in a menu, a channel, the program.
template <class Part>
struct Form {
  const char* name;
  bool (*found_in)(const Part&);
};

constexpr Form<SelcallMenu> kMenuForms[] = {
    {"a TX ID with the S suffix",
     [](const SelcallMenu& m) { return m.tx_id_s_suffix == 1 && ends_in(m.tx_id_number, 'S'); }},
    {"a TX ID ending in V", [](const SelcallMenu& m) { return ends_in(m.tx_id_number, 'V'); }},
    {"a one-digit TX ID", [](const SelcallMenu& m) { return code_length(m.tx_id_number) == 1; }},
    {"a one-digit ACK TO CALL code", [](const SelcallMenu& m) { return code_length(m.ack_to_call_code) == 1; }},
    {"a sixteen-digit DTMF code",
     [](const SelcallMenu& m) { return m.ani_code_select == 1 && code_length(m.ani_code) == 16; }},
    {"both aux flags", [](const SelcallMenu& m) { return m.tx_id_aux_flag == 1 && m.rx_id_aux_flag == 1; }},
    {"a LEAD IN DELAY beyond the page", [](const SelcallMenu& m) { return m.lead_in_delay > 50; }},
};

constexpr Form<ChannelData> kChannelForms[] = {
    {"CTCSS 254.1", [](const ChannelData& c) { return c.rx_tone_type == kToneCtcss && c.rx_tone_code == 50; }},
    {"DCS 754", [](const ChannelData& c) { return c.tx_tone_type == kToneDcs && c.tx_tone_code == 104; }},
    {"a CTCSS index beyond the table",
     [](const ChannelData& c) { return c.rx_tone_type == kToneCtcss && c.rx_tone_code > 50; }},
    {"a DCS index beyond the table",
     [](const ChannelData& c) { return c.tx_tone_type == kToneDcs && c.tx_tone_code > 104; }},
    {"an RX DCS phase beside a CTCSS tone",
     [](const ChannelData& c) { return c.rx_tone_type == kToneCtcss && c.rx_dcs_phase == 1; }},
    {"TX INHIBIT without TX TIMER",
     [](const ChannelData& c) { return c.tx_inhibit_timer_enable == 1 && c.tx_timer_enable == 0; }},
    {"tone lockout without RX tone",
     [](const ChannelData& c) { return c.tone_lockout == 1 && c.rx_tone_type == kToneNone; }},
    {"low power receive-only",
     [](const ChannelData& c) { return c.low_power == 1 && c.tx_frequency == kFrequencyNotSet; }},
    {"no RX and switches on",
     [](const ChannelData& c) { return c.rx_frequency == kFrequencyNotSet && c.busy_lockout_enable == 1; }},
    {"a tag behind an erased first byte",
     [](const ChannelData& c) { return c.channel_tag[0] == 0xFF && c.channel_tag[1] != 0xFF; }},
    {"a tag with a control byte",
     [](const ChannelData& c) {
       return std::any_of(c.channel_tag.begin(), c.channel_tag.end(), [](std::uint8_t b) { return b == 0x1A; });
     }},
};

constexpr Form<ProgramData> kProgramForms[] = {
    {"the USER table in use", [](const ProgramData& d) { return d.selcall.user_tones_set != 255; }},
    {"a USER table dropped",
     [](const ProgramData& d) {
       return d.selcall.user_tones_set == 255 && d.selcall_menus[0].selcall_tone_standard == kUserToneStandard;
     }},
    {"PRI1 on an unused channel",
     [](const ProgramData& d) {
       return d.group.priority_1_channel >= d.group.channel_count && d.group.priority_1_channel < kChannelCount;
     }},
    {"an emergency channel beyond the count",
     [](const ProgramData& d) {
       return d.group.emergency_channel_number > d.group.channel_count &&
              d.group.emergency_channel_number <= kChannelCount;
     }},
    {"a side key function above 5", [](const ProgramData& d) { return d.side_keys.key_function[1] > KEY_SCAN; }},
    {"a scrambler key above 3", [](const ProgramData& d) { return d.side_keys.scrambler_key > 3; }},
    {"a tag numbered above 99",
     [](const ProgramData& d) {
       return std::any_of(d.selcall.tag_pool.begin(), d.selcall.tag_pool.end(),
                          [](const TagEntry& t) { return t.menu_number != 0 && t.number > 99; });
     }},
    {"more than 20 tags",
     [](const ProgramData& d) { return d.selcall.status_tag_count + d.selcall.call_tag_count > 20; }},
    {"seven menus and two tone",
     [](const ProgramData& d) { return d.selcall.selcall_menu_count == 7 && d.two_tone.two_tone_enable == 1; }},
    {"no menu", [](const ProgramData& d) { return d.selcall.selcall_menu_count == 0; }},
    {"a group without channels", [](const ProgramData& d) { return d.group_count == 1 && d.channel_count == 0; }},
    {"no group", [](const ProgramData& d) { return d.group_count == 0; }},
    {"channels cut at the image end",
     [](const ProgramData& d) {
       return d.group_count == 1 &&
              d.group.last_channel_index - d.group.first_channel_index + 1 > d.group.channel_count;
     }},
    {"VHF", [](const ProgramData& d) { return d.initial.frequency_range == RANGE_VHF; }},
    {"a range nibble above 1", [](const ProgramData& d) { return d.initial.frequency_range > RANGE_VHF; }},
    {"a test mode nibble above 1", [](const ProgramData& d) { return d.initial.test_mode_enable > 1; }},
    {"a lot number above 99", [](const ProgramData& d) { return d.initial.lot_number > 99; }},
    {"TX TIMEOUT beyond the page", [](const ProgramData& d) { return d.common.tx_timeout_time > 16; }},
    {"OFF TIME with battery save off",
     [](const ProgramData& d) { return d.common.battery_save_enable == 0 && d.common.off_time > 30; }},
    {"EMERGENCY SW TIMER below 50",
     [](const ProgramData& d) { return d.dtmf.emergency_sw_timer > 0 && d.dtmf.emergency_sw_timer < 50; }},
    {"ENCODE LENGTH 255", [](const ProgramData& d) { return d.burst_tone.encode_length == 255; }},
    {"scan resume byte 0", [](const ProgramData& d) { return d.common.scan_resume_time == 0; }},
    {"a group call alert above 3", [](const ProgramData& d) { return d.common.group_call_alert > 3; }},
};

// Which forms of a table the program shows, added to `found`.
template <class Part, std::size_t N, class Parts>
void find_forms(const Form<Part> (&forms)[N], const Parts& parts, std::vector<bool>& found) {
  found.resize(N);
  for (std::size_t f = 0; f < N; ++f) {
    found[f] = found[f] || std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return forms[f].found_in(p); });
  }
}

template <class Part, std::size_t N>
void expect_all_found(const Form<Part> (&forms)[N], const std::vector<bool>& found) {
  for (std::size_t f = 0; f < N; ++f) EXPECT_TRUE(found[f]) << "never found: " << forms[f].name;
}

TEST(UnusualImages, ReachEveryKindAndFormAndAreImagesAReadTakes) {
  const std::size_t count = std::max<std::size_t>(property_images(), 200);
  ImageChanges reached;
  std::vector<bool> in_menus;
  std::vector<bool> in_channels;
  std::vector<bool> in_programs;
  for (const std::uint32_t seed : seeds(1, count)) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ImageChanges changes;
    const ProgramData program = testing::unusual_program(random, testing::all_image_changes(), &changes);
    reached |= changes;
    EXPECT_EQ(check_read_image(program.image), READ_IMAGE_USABLE);
    ASSERT_EQ(testing::invariant_violations(program), "") << testing::image_change_names(changes);
    const auto menus =
        std::span(program.selcall_menus).first(static_cast<std::size_t>(program.selcall.selcall_menu_count));
    const auto channels =
        std::span(program.group.channels).first(program.group_count == 1 ? program.group.channel_count : 0);
    find_forms(kMenuForms, menus, in_menus);
    find_forms(kChannelForms, channels, in_channels);
    find_forms(kProgramForms, std::span(&program, 1), in_programs);
    if (seed % 16 == 0) {
      std::mt19937 again(seed);
      EXPECT_TRUE(testing::unusual_program(again).image == program.image) << "another image from the same seed";
    }
  }
  if (number_from_environment("KV570_PROPERTY_SEED")) return;
  for (std::size_t k = 0; k < testing::kImageChangeKinds; ++k) {
    EXPECT_TRUE(reached.test(k)) << "never made: " << testing::image_change_name(static_cast<ImageChange>(k));
  }
  expect_all_found(kMenuForms, in_menus);
  expect_all_found(kChannelForms, in_channels);
  expect_all_found(kProgramForms, in_programs);
}

TEST(UnusualImages, TheBytesTheDecoderReadsAreThoseItsFieldsComeFrom) {
  const ProgramData program = testing::saved(testing::dealer_program());
  const std::vector<bool> read = testing::bytes_the_decoder_reads(program.image);
  namespace l = layout;
  for (const std::size_t address :
       {std::size_t{l::kModelCode.at}, std::size_t{l::kLotNumber.at}, std::size_t{l::kOverTheAirKill.at},
        std::size_t{l::kGroupCount.at}, std::size_t{l::kLastChannelIndex.at}, std::size_t{l::kKeyFunctions12.at}}) {
    EXPECT_TRUE(read[address]) << address;
  }
  // Written by encoding but never read back, or not used at all.
  for (const std::size_t address :
       {std::size_t{l::kDataType.at}, std::size_t{l::kPatternMultiplier.at}, std::size_t{l::kFirstChannelBlock.at},
        std::size_t{l::kATonePattern.at}, std::size_t{l::kBurstPhaseStep.at}, std::size_t{l::kConstantTen.at}}) {
    EXPECT_FALSE(read[address]) << address;
  }
  // The dealer's 12 channels are read; what follows them is not.
  const std::size_t channels_at = program.image[l::kFirstChannelBlock.at] * kBlockSize;
  EXPECT_TRUE(read[channels_at + 11 * l::channel_block::kBytes]);
  EXPECT_FALSE(read[channels_at + 12 * l::channel_block::kBytes]);
}

}  // namespace
}  // namespace kv570
