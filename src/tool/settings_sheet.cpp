#include "tool/settings_sheet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <span>

#include "codec/codec.h"
#include "codec/digit_codes.h"
#include "console/catalogues.h"
#include "console/key_codes.h"
#include "console/screen_capture.h"
#include "console/screen.h"
#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/initial_rules.h"
#include "model/remaining_memory.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "pages/page_engine.h"
#include "settings/channel_catalogue.h"
#include "settings/setting_catalogue.h"
#include "settings/value_grammar.h"
#include "tool/program_sheet.h"
#include "tool/sheet_values.h"
#include "tool/shown_text.h"
#include "tool/text_encoding.h"
#include "tool/value_words.h"

namespace kv570 {

namespace {

constexpr std::string_view kHeaderSection = "CUSTOMER HEADER";
constexpr std::string_view kInitialSection = "INITIAL SETUP";
constexpr std::string_view kScanSection = "SCAN FEATURE (6/7)";
constexpr std::string_view kSideKeySection = "SIDE KEY SELECT (7/7)";
constexpr std::string_view kChannelPrefix = "CHANNEL ";
constexpr std::string_view kChannelSuffix = " (5/7)";
constexpr std::string_view kMenuPrefix = "SELCALL MENU ";
constexpr std::string_view kMenuSuffix = " (3/7)";
constexpr std::string_view kMenuNumberLabel = "SELCALL NUMBER(1-7,D)";
constexpr std::string_view kToneStandardLabel = "SELCALL TONE STANDARD";
constexpr std::string_view kUserStandard = "USER";
constexpr std::string_view kUserTonesLabel = "selcall.user_tone_frequency";
constexpr int kSelcallPage = 3;
constexpr std::string_view kDeleteLabel = "MODIFY/DELETE SELECT";
constexpr std::string_view kTxFrequencyLabel = "TX FREQUENCY (MHz)";
// The pages whose items a sheet sets through the page's own item table.
struct TablePageSection {
  std::string_view title;
  int page;
};
constexpr std::array<TablePageSection, 2> kTablePageSections = {{
    {"DTMF DATA (2/7)", 2},
    {"TWO TONE AND BURST TONE (4/7)", 4},
}};

constexpr std::array<std::string_view, 8> kHeaderLabels = {"NAME",      "ADDRESS 1", "ADDRESS 2", "TELEPHONE",
                                                           "COMMENT 1", "COMMENT 2", "COMMENT 3", "COMMENT 4"};

// The words of the choices as the screens show them, by choice.
constexpr std::array<std::string_view, 3> kScanTypes = {"DISABLE", "MEMORY", "ROTARY"};
constexpr std::array<std::string_view, 8> kSideKeyFunctions = {"OFF", "MONITOR", "CALL",      "EMERGENCY",
                                                               "H/L", "SCAN",    "SCRAMBLER", "OFF"};
constexpr std::array<std::string_view, 3> kOverTheAirKills = {"OFF", "ON", "DISABLE"};
constexpr std::array<std::string_view, 2> kFrequencyRanges = {"UHF", "VHF"};
constexpr int kSerialNumberDigits = 6;

// The numbers INITIAL SETUP offers for a setting, and where it keeps them.
struct InitialNumber {
  std::string_view label;
  NumberRange offered;
  std::uint8_t InitialData::*field;
};
constexpr std::array<InitialNumber, 4> kInitialNumbers = {{
    {"LOT NUMBER", kLotNumbers, &InitialData::lot_number},
    {"CTCSS DECODER THRESHOLD", kCtcssThresholds, &InitialData::ctcss_decoder_threshold},
    {"A TONE DECODER THRESHOLD", kToneThresholds, &InitialData::a_tone_decoder_threshold},
    {"B TONE DECODER THRESHOLD", kToneThresholds, &InitialData::b_tone_decoder_threshold},
}};

// The tone code rows: label, direction and the tone type they belong to.
struct ToneCodeLabel {
  std::string_view label;
  bool rx;
  std::uint8_t type;
};
constexpr std::array<ToneCodeLabel, 4> kToneCodeLabels = {{
    {"RX CTCSS TONE (Hz)", true, kToneCtcss},
    {"RX DCS CODE", true, kToneDcs},
    {"TX CTCSS TONE (Hz)", false, kToneCtcss},
    {"TX DCS CODE", false, kToneDcs},
}};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Runs of blanks count as one, as the sheet shows values.
std::string single_blanks(std::string_view text) {
  std::string out;
  for (char c : trimmed(text)) {
    if (c == '\t') c = ' ';
    if (c != ' ' || out.back() != ' ') out += c;
  }
  return out;
}

std::optional<int> whole_number(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

struct SheetLine {
  std::string section;
  std::string label;
  std::string value;
};

// "SECTION: LABEL: VALUE", or the same with "BEFORE -> AFTER" as diff writes it;
// a value in double quotes is read as it was quoted. nullopt for a line that
// names no setting; `not_shown` for a diff line whose new side does not show
// the setting at all.
std::optional<SheetLine> parse_line(std::string_view text, bool& not_shown) {
  not_shown = false;
  const auto first = text.find(": ");
  if (first == std::string_view::npos) return std::nullopt;
  SheetLine line{std::string(trimmed(text.substr(0, first))), {}, {}};
  std::string_view rest = text.substr(first + 2);
  const auto second = rest.find(": ");
  if (second != std::string_view::npos) {
    line.label = std::string(trimmed(rest.substr(0, second)));
    rest.remove_prefix(second + 2);
  } else if (!trimmed(rest).empty() && trimmed(rest).back() == ':') {
    const std::string_view label = trimmed(rest);
    line.label = std::string(label.substr(0, label.size() - 1));
    rest = {};
  } else {
    return std::nullopt;
  }
  const auto arrow = sheet_arrow_position(rest);
  if (arrow != std::string_view::npos) rest.remove_prefix(arrow + kSheetArrow.size());
  // The record fields' values are JSON, whose strings keep their quotes.
  if (line.section != kRecordFieldsSection) {
    // Runs of blanks count as one inside quotes too, as the sheet shows values.
    if (const auto quoted = unquoted_sheet_value(trimmed(rest))) {
      line.value = single_blanks(*quoted);
      return line;
    }
  }
  std::string value = single_blanks(rest);
  if (arrow != std::string_view::npos && value == kSheetBlankWord) value.clear();
  if (arrow != std::string_view::npos && value == kSheetNotShownWord) not_shown = true;
  line.value = std::move(value);
  return line;
}

// The number of a numbered section ("CHANNEL nn (5/7)", "SELCALL MENU n (3/7)"), or nullopt.
std::optional<int> number_of_section(std::string_view section, std::string_view prefix, std::string_view suffix,
                                     int highest) {
  if (!section.starts_with(prefix) || !section.ends_with(suffix)) return std::nullopt;
  section.remove_prefix(prefix.size());
  section.remove_suffix(suffix.size());
  const auto number = whole_number(section);
  if (!number || *number < 1 || *number > highest) return std::nullopt;
  return number;
}

std::optional<int> channel_of_section(std::string_view section) {
  return number_of_section(section, kChannelPrefix, kChannelSuffix, static_cast<int>(kChannelCount));
}

// A section title without its page number "(n/7)", in comparable words.
std::string title_words(std::string_view title) {
  std::string words = comparable_words(title);
  const auto open = words.rfind('(');
  if (open != std::string::npos && words.ends_with("/7)")) words = comparable_words(std::string_view(words).substr(0, open));
  return words;
}

// The section a technician's title names, as the sheet writes it: any case
// and blanks, with or without "(n/7)"; "CHANNEL 1" is "CHANNEL 01 (5/7)".
std::optional<std::string> canonical_section(std::string_view written) {
  // Each screen's title in comparable words, split at its run of '#'.
  struct TitlePattern {
    std::string_view screen;
    std::string words;
    std::string before;  // with a '#' run: the words before and after it
    std::string after;
  };
  static const std::vector<TitlePattern> patterns = [] {
    std::vector<std::string_view> screens = program_sheet_screens();
    screens.push_back(kHeaderSection);
    std::vector<TitlePattern> all;
    for (std::string_view screen : screens) {
      TitlePattern p{screen, title_words(screen), {}, {}};
      const auto hash = p.words.find('#');
      if (hash != std::string::npos) {
        const auto end = p.words.find_first_not_of('#', hash);
        p.before = p.words.substr(0, hash);
        p.after = end == std::string::npos ? std::string() : p.words.substr(end);
      }
      all.push_back(std::move(p));
    }
    return all;
  }();
  const std::string asked = title_words(written);
  for (const TitlePattern& p : patterns) {
    if (p.words.find('#') == std::string::npos) {
      if (p.words == asked) return std::string(p.screen);
      continue;
    }
    if (asked.size() <= p.before.size() + p.after.size() || !asked.starts_with(p.before) || !asked.ends_with(p.after)) {
      continue;
    }
    const auto number =
        whole_number(std::string_view(asked).substr(p.before.size(), asked.size() - p.before.size() - p.after.size()));
    if (!number) continue;
    const std::string_view raw = p.screen;
    const auto first = raw.find('#');
    const auto width = std::min(raw.find_first_not_of('#', first), raw.size()) - first;
    std::string digits = std::to_string(*number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return std::string(raw.substr(0, first)) + digits + std::string(raw.substr(first + width));
  }
  return std::nullopt;
}

// The screen a sheet line is set on. A rule that asks before it takes
// something away is answered yes, a few times: the sheet asks for the change.
class YesAnsweringScreen : public ScreenCapture {
 public:
  class AskedTooMuch : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  std::uint16_t wait_raw_key() override {
    if (answers_left_ == 0) throw AskedTooMuch("the page asked more than a sheet line answers");
    --answers_left_;
    return raw_code_for_char('Y');
  }

 private:
  int answers_left_ = 4;
};

class SheetApplier {
 public:
  SheetApplier(ProgramData& data, std::vector<SheetLineError>& errors, std::vector<std::string>& notes)
      : data_(data), errors_(errors), notes_(notes) {}

  void apply(int number, const SheetLine& written) {
    SheetLine line = written;
    const std::string hint = canonicalize(line);
    std::string refusal = reason_to_refuse(number, line);
    if (refusal.starts_with("no such")) refusal += hint;
    if (!refusal.empty()) refuse(number, written, refusal);
    // The form of a value (a code's digits, a tone or a frequency) no other
    // line changes: the sheet is refused in any order.
    for (std::string_view form : {"not a CTCSS tone", "not a DCS code", "not a frequency", "index and"}) {
      if (refusal.starts_with(form)) order_cannot_help_ = true;
    }
    if (refusal == message_words(msg::kInputError)) order_cannot_help_ = true;
  }

  bool order_cannot_help() const { return order_cannot_help_; }

  // A line set through the catalogue changed the program: the screens drawn
  // of it are out of date.
  void program_changed() { sections_.clear(); }

  // A side key line of the sheet, told before the lines are set: a function
  // one key gives up to another moves whatever the order of the two lines.
  void plan_side_key(const SheetLine& line) {
    const std::optional<std::size_t> slot = side_key_slot(line.label);
    const auto chosen = parse_choice(line.value, std::span(kSideKeyFunctions).first(kSlotScrambler + 1));
    if (slot && chosen) planned_keys_[*slot] = static_cast<std::uint8_t>(*chosen.value);
  }

  // Names the line's section and label as the sheet writes them, where a
  // technician wrote them in other case or blanks. The hint names the
  // nearest labels or sections of one the program does not have.
  std::string canonicalize(SheetLine& line) {
    const auto section = canonical_section(line.section);
    if (!section) {
      std::vector<std::string> titles;
      for (std::string_view screen : program_sheet_screens()) titles.push_back(title_words(screen));
      titles.emplace_back(kHeaderSection);
      const std::vector<std::string_view> candidates(titles.begin(), titles.end());
      return did_you_mean(title_words(line.section), candidates);
    }
    line.section = *section;
    // The record fields are named by their place in the program's JSON.
    if (line.section == kRecordFieldsSection) return {};
    if (current(line.section, line.label) != nullptr) return {};
    const auto& drawn = sections_.at(line.section);
    if (!drawn) return {};
    std::vector<std::string_view> labels;
    for (const SheetSetting& setting : drawn->settings) labels.push_back(setting.label);
    // A channel's rows the page hides as the channel is now.
    if (channel_of_section(line.section)) {
      for (const ChannelChoiceSetting& choice : kChannelChoiceSettings) labels.push_back(choice.label);
      for (const ToneCodeLabel& tone : kToneCodeLabels) labels.push_back(tone.label);
    }
    for (std::string_view label : labels) {
      if (comparable_words(label) == comparable_words(line.label)) {
        line.label = std::string(label);
        return {};
      }
    }
    // A label written without its unit ("SCAN SPEED" for "SCAN SPEED(msec)")
    // names the one label it can be.
    const auto without_unit = [](std::string_view label) {
      const std::string words = comparable_words(label);
      return words.ends_with(')') ? words.substr(0, words.rfind('(')) : words;
    };
    std::vector<std::string_view> unit_matches;
    for (std::string_view label : labels) {
      const bool matches = without_unit(label) == comparable_words(line.label);
      if (matches && std::find(unit_matches.begin(), unit_matches.end(), label) == unit_matches.end()) {
        unit_matches.push_back(label);
      }
    }
    if (unit_matches.size() == 1) {
      line.label = std::string(unit_matches.front());
      return {};
    }
    return did_you_mean(line.label, labels);
  }

  // The new side of a diff does not show the setting: a selcall menu it does
  // not have any more is deleted; a channel cannot leave the group on the
  // pages; a row the new side hides (a tone row) sets nothing.
  void apply_not_shown(int number, const SheetLine& written) {
    SheetLine line = written;
    canonicalize(line);
    const auto menu = number_of_section(line.section, kMenuPrefix, kMenuSuffix, static_cast<int>(kSelcallMenuMax));
    if (menu && line.label == kMenuNumberLabel && *menu <= data_.selcall.selcall_menu_count) {
      delete_selcall_menu(data_, *menu);
      settle_counter_flags(data_);
      sections_.clear();
    }
    if (channel_of_section(line.section) && line.label == "CHANNEL NUMBER(01-16)") {
      refuse(number, line, "a channel does not leave the group; MODIFY/DELETE SELECT: DELETE frees it");
    }
  }

  void finish() {
    if (set_aside_tx_) put_back_tx();
    if (previous_section_ == kScanSection) leave_scan_page();
    for (const auto& [number, line] : tables_before_user_) {
      const ProgramData before = data_;
      if (const std::string refusal = set_user_tones(line.value); !refusal.empty()) refuse(number, line, refusal);
      if (!(data_ == before)) sections_.clear();
    }
    // The page's entry of the USER tones is not left before every digit has
    // its own frequency.
    if (uses_user_tones(data_) && !user_tone_table_complete(data_.selcall)) {
      for (const auto& [number, line] : waiting_user_tones_) {
        refuse(number, line,
               "the USER tone table needs 15 different frequencies: a line " + std::string(kRecordFieldsSection) +
                   ": " + std::string(kUserTonesLabel) + ": [...] gives them");
      }
    }
  }

 private:
  void refuse(int number, const SheetLine& line, const std::string& reason) {
    errors_.push_back({number, shown_text(line.section) + ": " + shown_text(line.label) + ": \"" +
                                   shown_text(line.value) + "\": " + reason});
  }

  // The reason a line is refused, or empty when it is applied.
  std::string reason_to_refuse(int number, const SheetLine& line) {
    if (previous_section_ == kScanSection && line.section != kScanSection) leave_scan_page();
    if (set_aside_tx_ && line.section != set_aside_tx_->line.section) put_back_tx();
    previous_section_ = line.section;
    line_number_ = number;
    const bool tx_set_aside = set_aside_tx_ && line.section == set_aside_tx_->line.section && line.label == kTxFrequencyLabel;
    if (const SheetSetting* held = current(line.section, line.label);
        !tx_set_aside && held != nullptr && single_blanks(held->value) == line.value) {
      return {};
    }
    // The program drawn by the screens is kept while lines change nothing.
    const ProgramData before = data_;
    std::string refusal;
    if (line.section == kHeaderSection) {
      refusal = set_header(line);
    } else if (line.section == kInitialSection) {
      refusal = set_initial(line);
    } else if (const auto channel = channel_of_section(line.section)) {
      refusal = set_channel(static_cast<std::size_t>(*channel - 1), line);
    } else if (const auto menu = number_of_section(line.section, kMenuPrefix, kMenuSuffix,
                                                   static_cast<int>(kSelcallMenuMax))) {
      refusal = set_selcall_menu(number, *menu, line);
    } else if (line.section == kScanSection) {
      // PRI2 waits for the end of the section: it needs the PRI1 channel, and
      // a line that moves or clears PRI1 takes PRI2 with it.
      if (comparable_words(line.value).ends_with("PRI2")) {
        waiting_priorities_.emplace_back(number, line);
        return {};
      }
      refusal = set_scan(line);
    } else if (line.section == kSideKeySection) {
      refusal = set_side_key(line);
    } else if (const auto table = std::find_if(kTablePageSections.begin(), kTablePageSections.end(),
                                               [&](const TablePageSection& s) { return s.title == line.section; });
               table != kTablePageSections.end()) {
      refusal = set_on_page(table->page, line);
    } else if (line.section == kRecordFieldsSection && line.label == kUserTonesLabel) {
      // The table before the line that chooses USER waits for the end of the sheet.
      if (!uses_user_tones(data_)) {
        tables_before_user_.emplace_back(number, line);
        return {};
      }
      refusal = set_user_tones(line.value);
    } else if (const auto grid_channel = grid_field_channel(line)) {
      refusal = set_frequency_grid(*grid_channel, line.value);
    } else if (current(line.section, line.label) != nullptr) {
      // A field the image keeps shorter than the record (the two-tone code)
      // is what the program holds once saved.
      if (kept_by_the_image(line)) return {};
      refusal = "a sheet does not set this page's settings; set it on its page";
    } else {
      refusal = "no such setting in this program";
    }
    if (!(data_ == before)) {
      sections_.clear();
      if (line.section == kScanSection) scan_page_changed_ = true;
    }
    return refusal;
  }

  // The setting as the screens show the program now; each section is drawn
  // once until a line changes the program.
  const SheetSetting* current(const std::string& section, const std::string& label) {
    if (!sections_.contains(section)) {
      for (SheetSection& s : program_settings_part(data_, &kNoDate, section)) {
        const std::string title = s.title;
        sections_.emplace(title, std::move(s));
      }
      sections_.emplace(section, std::nullopt);  // a section the program does not have
    }
    const std::optional<SheetSection>& drawn = sections_.at(section);
    if (!drawn) return nullptr;
    for (const SheetSetting& setting : drawn->settings) {
      if (setting.label == label) return &setting;
    }
    return nullptr;
  }

  // "group.channels.N.frequency_grid" of the record fields: the raster of channel N + 1.
  static std::optional<std::size_t> grid_field_channel(const SheetLine& line) {
    constexpr std::string_view kPrefix = "group.channels.";
    constexpr std::string_view kSuffix = ".frequency_grid";
    const std::string_view label = line.label;
    if (line.section != kRecordFieldsSection || !label.starts_with(kPrefix) || !label.ends_with(kSuffix)) {
      return std::nullopt;
    }
    const auto index = whole_number(label.substr(kPrefix.size(), label.size() - kPrefix.size() - kSuffix.size()));
    if (!index || *index >= static_cast<int>(kChannelCount)) return std::nullopt;
    return static_cast<std::size_t>(*index);
  }

  std::string set_frequency_grid(std::size_t index, const std::string& value) {
    if (index >= data_.group.channel_count) return "no such channel in this program";
    const auto grid = whole_number(value);
    if (!grid || *grid > 1) return "not 0 (5 kHz) or 1 (6.25 kHz)";
    const Verdict verdict = check_frequency_grid(data_, index, static_cast<std::uint16_t>(*grid));
    if (!verdict.accepted()) return refusal_words(verdict) + " (the channel's frequencies are not all on that raster)";
    apply_frequency_grid(data_, index, static_cast<std::uint16_t>(*grid));
    return {};
  }

  // The USER tone table as the record fields list it: "[i0,i1,...,i14]", each
  // an index into the selcall tone frequency list, set digit by digit as the
  // page's entry sets them.
  std::string set_user_tones(std::string_view value) {
    if (!uses_user_tones(data_)) return "kept only while a selcall menu uses the USER tone standard";
    const std::string not_a_table = "not 15 indices of the selcall tone frequency list, as [0,1,...]";
    if (!value.starts_with('[') || !value.ends_with(']')) return not_a_table;
    value = value.substr(1, value.size() - 2);
    SelcallData selcall = data_.selcall;
    for (std::size_t digit = 0; digit < selcall.user_tone_frequency.size(); ++digit) {
      const auto comma = value.find(',');
      if ((comma == std::string_view::npos) != (digit + 1 == selcall.user_tone_frequency.size())) return not_a_table;
      const auto index = whole_number(trimmed(value.substr(0, comma)));
      if (!index || !is_listed_tone_frequency(*index)) return not_a_table;
      const std::string digit_name = "digit " + std::string(1, digit_char(static_cast<unsigned>(digit)));
      if (!is_offered_user_tone(*index)) {
        return digit_name + ": " + std::to_string(tone_frequency_hz(*index)) + " Hz is not offered";
      }
      if (const Verdict verdict = check_user_tone(selcall, digit, *index); !verdict.accepted()) {
        return digit_name + ": " + refusal_words(verdict);
      }
      selcall.user_tone_frequency[digit] = static_cast<std::uint8_t>(*index);
      value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    data_.selcall = selcall;
    return {};
  }

  bool kept_by_the_image(const SheetLine& line) const {
    ProgramData saved = data_;
    encode_image(saved, saved.image);
    decode_image(saved.image, saved);
    for (const SheetSection& section : program_settings_part(saved, &kNoDate, line.section)) {
      if (section.title != line.section) continue;
      for (const SheetSetting& setting : section.settings) {
        if (setting.label == line.label) return single_blanks(setting.value) == line.value;
      }
    }
    return false;
  }

  // Leaving the scan page after a change takes SCAN from the side keys
  // without two scan members; lines that change nothing leave them, as they
  // leave everything (a program without a channel group may hold SCAN).
  void leave_scan_page() {
    const ProgramData before = data_;
    for (const auto& [number, line] : waiting_priorities_) {
      if (const std::string refusal = set_scan(line); !refusal.empty()) refuse(number, line, refusal);
    }
    waiting_priorities_.clear();
    if (scan_page_changed_ || !(data_ == before)) drop_scan_keys_without_members(data_);
    scan_page_changed_ = false;
    sections_.clear();
  }

  std::string set_header(const SheetLine& line) {
    const auto label = std::find(kHeaderLabels.begin(), kHeaderLabels.end(), line.label);
    if (label == kHeaderLabels.end()) return "no such line in the customer header";
    if (const ForeignCharacter foreign = first_non_ascii(line.value); !foreign.character.empty()) {
      return foreign.character + " at column " + std::to_string(foreign.column) +
             ": the radio holds only letters, digits, blanks and the signs of a keyboard";
    }
    if (line.value.size() > kRomTextLength) return "longer than " + std::to_string(kRomTextLength) + " characters";
    RomText& text = *header_texts(data_.file_info)[static_cast<std::size_t>(label - kHeaderLabels.begin())];
    text.fill(' ');
    std::copy(line.value.begin(), line.value.end(), text.begin());
    return {};
  }

  // INITIAL SETUP as its screen edits it; a new FREQUENCY RANGE erases the
  // channels once its warning is answered.
  std::string set_initial(const SheetLine& line) {
    InitialData& initial = data_.initial;
    const std::string& value = line.value;
    std::string not_offered;
    const auto word = [&](Words words) -> std::optional<int> {
      const auto parsed = parse_choice(value, words);
      not_offered = parsed.refusal;
      return parsed.value;
    };
    if (line.label == "TEST MODE ENABLE") {
      const auto on = word(kOffOnWords);
      if (!on) return not_offered;
      initial.test_mode_enable = *on == 1 ? 0 : 1;  // kept inverted
    } else if (line.label == "OVER THE AIR KILL") {
      const auto kill = word(kOverTheAirKills);
      if (!kill) return not_offered;
      initial.over_the_air_kill = static_cast<std::uint8_t>(*kill);
    } else if (line.label == "SERIAL NUMBER") {
      const auto digit = [](char c) { return c >= '0' && c <= '9'; };
      if (value.size() != kSerialNumberDigits || !std::all_of(value.begin(), value.end(), digit)) {
        return "not six digits";
      }
      apply_serial_number(initial, std::stoul(value));
    } else if (line.label == "FREQUENCY RANGE") {
      const auto range = word(kFrequencyRanges);
      if (!range) return not_offered;
      if (*range != (initial.frequency_range & 0xFF)) {
        const std::size_t channels =
            data_.group_count > 0 ? std::min<std::size_t>(data_.group.channel_count, kChannelCount) : 0;
        const auto used = std::count_if(data_.group.channels.begin(),
                                        data_.group.channels.begin() + static_cast<std::ptrdiff_t>(channels),
                                        [](const ChannelData& c) { return channel_receives(c); });
        apply_frequency_range(data_, static_cast<std::uint16_t>(*range));
        const std::string_view band = kFrequencyRanges[static_cast<std::size_t>(*range)];
        notes_.push_back("line " + std::to_string(line_number_) + ": FREQUENCY RANGE " + std::string(band) +
                         " erased the channel group (" + std::to_string(used) +
                         " channels in use) and its priority and emergency channels, as the screen does");
      }
    } else if (line.label == "TX + B DELAY(msec)") {
      const NumberForm offered{kTxBDelaySteps.lowest * kTxBDelayStepMsec, kTxBDelaySteps.highest * kTxBDelayStepMsec,
                                       kTxBDelayStepMsec, 0, {}};
      const auto msec = parse_number(value, offered);
      if (!msec) return msec.refusal;
      apply_tx_b_delay(data_, static_cast<std::uint8_t>(*msec.value / kTxBDelayStepMsec));
    } else if (line.label == "RX DCS PHASE") {
      const auto phase = word(kDcsPhaseWords);
      if (!phase) return not_offered;
      initial.rx_dcs_phase = static_cast<std::uint8_t>(*phase);
    } else {
      const auto number = std::find_if(kInitialNumbers.begin(), kInitialNumbers.end(),
                                       [&](const InitialNumber& n) { return n.label == line.label; });
      if (number == kInitialNumbers.end()) return "no such setting of INITIAL SETUP";
      const auto n = parse_number(value, NumberForm{number->offered.lowest, number->offered.highest, 1, 0, {}});
      if (!n) return n.refusal;
      initial.*(number->field) = static_cast<std::uint8_t>(*n.value);
    }
    settle_counter_flags(data_);
    return {};
  }

  std::string set_channel(std::size_t index, const SheetLine& line) {
    if (const std::string added = reach_channel(index); !added.empty()) return added;
    const std::string refusal = set_channel_setting(index, line);
    // The channel is settled once its TX is back.
    if (refusal.empty() && !set_aside_tx_) {
      settle_after_channel_edit(data_, index);
      settle_counter_flags(data_);
    }
    return refusal;
  }

  // A line for the channel after the last adds it, where CHANNEL NUMBER could.
  std::string reach_channel(std::size_t index) {
    if (data_.group_count == 0) create_channel_group(data_);
    const std::size_t count = data_.group.channel_count;
    if (index < count) return {};
    settle_counter_flags(data_);
    if (index == count && can_add_channel(data_)) {
      add_channel(data_);
      settle_counter_flags(data_);
      return {};
    }
    if (!can_add_channel(data_)) return "the program has no room for another channel";
    return "the program has " + std::to_string(count) + " channels; a line for channel " +
           std::to_string(count + 1) + " adds the next";
  }

  std::string set_channel_setting(std::size_t index, const SheetLine& line) {
    ChannelData& c = data_.group.channels[index];
    const std::string& value = line.value;
    if (line.label == "CHANNEL NUMBER(01-16)") {
      return whole_number(value) == static_cast<int>(index + 1) ? std::string() : "is the number of the section";
    }
    if (line.label == kDeleteLabel) {
      const auto choice = word_index(value, std::array<std::string_view, 2>{"MODIFY", "DELETE"});
      if (!choice) return "not one of MODIFY, DELETE";
      if (*choice == 1) {
        delete_channel(data_, index);
        tidy_tone_types(data_, index);
      }
      return {};
    }
    if (line.label == "RX FREQUENCY (MHz)") {
      if (upper(value) == "OFF") return "a used channel keeps an RX FREQUENCY; MODIFY/DELETE SELECT: DELETE frees it";
      const auto frequency = parse_frequency_mhz(value);
      if (!frequency) return frequency.refusal;
      const std::uint32_t units = *frequency.value;
      const Verdict verdict = check_rx_frequency(data_, index, units);
      if (!verdict.accepted()) return set_rx_beside_tx_to_come(index, line, units, refusal_words(verdict));
      apply_rx_frequency(data_, index, units);
      return {};
    }
    // Everything below is reached on the page only once the channel has RX.
    if (!channel_receives(c)) return refusal_words({Refusal::kNeedsRx, 0});
    if (line.label == kTxFrequencyLabel) {
      set_aside_tx_.reset();  // the sheet's TX line decides
      // The page's prompt offers 0 for OFF.
      const auto frequency = parse_frequency_or_off(value);
      if (!frequency) return frequency.refusal;
      if (!*frequency.value) {
        switch_transmit_off(data_, index);
        return {};
      }
      const std::uint32_t units = **frequency.value;
      const Verdict verdict = check_tx_frequency(data_, index, units);
      if (!verdict.accepted()) return refusal_words(verdict);
      apply_tx_frequency(data_, index, units);
      return {};
    }
    for (const ToneCodeLabel& tone : kToneCodeLabels) {
      if (line.label == tone.label) return set_tone_code(index, tone, value);
    }
    for (const ChannelChoiceSetting& choice : kChannelChoiceSettings) {
      if (line.label != choice.label) continue;
      const auto parsed = parse_choice(value, choice.words);
      if (!parsed) return parsed.refusal;
      const int chosen = *parsed.value;
      if (choice.setting == ChannelSetting::kRxToneType || choice.setting == ChannelSetting::kTxToneType) {
        tidy_tone_types(data_, index);
      }
      const bool phase = choice.setting == ChannelSetting::kRxDcsPhase || choice.setting == ChannelSetting::kTxDcsPhase;
      if (phase && (choice.setting == ChannelSetting::kRxDcsPhase ? c.rx_tone_type : c.tx_tone_type) != kToneDcs) {
        return "shown only with the tone type DCS";
      }
      if (chosen == channel_setting(data_, index, choice.setting)) return {};
      const Verdict verdict = check_channel_setting(data_, index, choice.setting, chosen);
      if (!verdict.accepted()) return refusal_words(verdict);
      apply_channel_setting(data_, index, choice.setting, chosen);
      return {};
    }
    return "no such setting of a channel";
  }

  // A new RX the channel's TX does not fit (another raster, another band
  // edge) is set with the TX put aside, as a technician would switch TX off
  // first: the sheet's TX line of the channel sets the TX; without one the
  // TX is put back once the channel's lines are through, or the RX line is
  // refused as the page refuses it.
  std::string set_rx_beside_tx_to_come(std::size_t index, const SheetLine& line, std::uint32_t units,
                                       const std::string& refusal) {
    const ChannelData& c = data_.group.channels[index];
    if (!is_frequency_set(c.tx_frequency)) return refusal;
    ProgramData trial = data_;
    trial.group.channels[index].tx_frequency = kFrequencyNotSet;
    if (!check_rx_frequency(trial, index, units).accepted()) return refusal;
    const std::uint32_t tx_units = frequency_units(c.tx_frequency, c.frequency_grid, data_.initial.frequency_range);
    apply_rx_frequency(trial, index, units);
    data_ = trial;
    set_aside_tx_ = SetAsideTx{line_number_, line, index, tx_units, refusal};
    return {};
  }

  void put_back_tx() {
    const SetAsideTx aside = *set_aside_tx_;
    set_aside_tx_.reset();
    if (!check_tx_frequency(data_, aside.index, aside.tx_units).accepted()) {
      refuse(aside.line_number, aside.line, aside.refusal);
      return;
    }
    apply_tx_frequency(data_, aside.index, aside.tx_units);
    settle_after_channel_edit(data_, aside.index);
    settle_counter_flags(data_);
    sections_.clear();
  }

  // A CTCSS tone by its frequency, a DCS code by its three octal digits
  // (the phase is a row of its own); the old "13 100.0" where both agree.
  std::string set_tone_code(std::size_t index, const ToneCodeLabel& tone, const std::string& value) {
    const ChannelData& c = data_.group.channels[index];
    if ((tone.rx ? c.rx_tone_type : c.tx_tone_type) != tone.type) {
      return std::string(tone.rx ? "RX" : "TX") + " TONE TYPE is not " + (tone.type == kToneCtcss ? "CTCSS" : "DCS");
    }
    int code = 0;
    if (tone.type == kToneCtcss) {
      const auto parsed = parse_ctcss_tone(value);
      if (!parsed) return parsed.refusal;
      code = *parsed.value;
    } else {
      const auto parsed = parse_dcs_code(value, DcsPhase::kNotHeld);
      if (!parsed) return parsed.refusal;
      code = parsed.value->index;
    }
    apply_channel_setting(data_, index, tone.rx ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode, code);
    return {};
  }

  std::string set_scan(const SheetLine& line) {
    if (line.label == "SCAN TYPE") {
      const auto type = parse_choice(line.value, kScanTypes);
      if (!type) return type.refusal;
      apply_scan_type(data_, static_cast<std::uint8_t>(*type.value));
      return {};
    }
    const auto blank = line.label.find(' ');
    const auto number = whole_number(std::string_view(line.label).substr(0, blank));
    if (!number || *number < 1 || *number > static_cast<int>(kChannelCount) ||
        std::string_view(line.label).substr(blank + 1) != "CHANNEL") {
      return "no such setting of the scan page";
    }
    if (data_.scan.scan_type == SCAN_DISABLE) return refusal_words({Refusal::kScanDisabled, 0});
    const std::size_t index = static_cast<std::size_t>(*number - 1);
    if (!channel_receives(data_.group.channels[index])) return "channel " + std::to_string(*number) + " is not in use";
    const std::string_view value = line.value;
    const auto space = value.find(' ');
    const auto memory = word_index(value.substr(0, space), kOffOnWords);
    if (!memory) return "not the scan memory OFF or ON, then the priority OFF, PRI1 or PRI2";
    std::optional<int> priority;
    if (space != std::string_view::npos) {
      if (data_.scan.scan_type != SCAN_MEMORY) return "PRIORITY is shown only while SCAN TYPE is MEMORY";
      priority = word_index(value.substr(space + 1), kPriorityWords);
      if (!priority) return "not the scan memory OFF or ON, then the priority OFF, PRI1 or PRI2";
      const Verdict verdict = check_channel_setting(data_, index, ChannelSetting::kPriority, *priority);
      if (!verdict.accepted()) return refusal_words(verdict);
    }
    apply_channel_setting(data_, index, ChannelSetting::kScanMemory, *memory);
    if (priority) apply_channel_setting(data_, index, ChannelSetting::kPriority, *priority);
    return {};
  }

  // A line for the menu after the last adds it, where SELCALL NUMBER could;
  // "D" deletes the menu, as SELCALL NUMBER D does once confirmed.
  std::string set_selcall_menu(int line_number, int number, const SheetLine& line) {
    settle_counter_flags(data_);
    const int count = data_.selcall.selcall_menu_count;
    if (number > count) {
      if (number != count + 1 || number > highest_selectable_menu(data_)) {
        return number == count + 1 ? "the program has no room for another selcall menu"
                                   : "the program has " + std::to_string(count) + " selcall menus; a line for menu " +
                                         std::to_string(count + 1) + " adds the next";
      }
      add_selcall_menu(data_);
      settle_counter_flags(data_);
    }
    if (line.label == kMenuNumberLabel) {
      if (upper(line.value) == "D") {
        delete_selcall_menu(data_, number);
        settle_counter_flags(data_);
        return {};
      }
      return whole_number(line.value) == number ? std::string() : "is the number of the section, or D to delete it";
    }
    // Choosing USER opens the page's entry of the 15 tone frequencies; the
    // sheet's table line gives them, checked once the sheet is through.
    if (line.label == kToneStandardLabel && upper(line.value) == kUserStandard) {
      apply_tone_standard(data_, number - 1, offered_tone_standard(kUserToneStandard));
      waiting_user_tones_.emplace_back(line_number, line);
      return {};
    }
    return set_on_page(kSelcallPage, line, number);
  }

  // The page's item set as Enter on it would set it, the page drawn in memory.
  std::string set_on_page(int page_number, const SheetLine& line, int part = 0) {
    YesAnsweringScreen console;
    DisplayAttributes display{};
    set_display_attributes(display, false);
    Screen screen{console, display};
    PageContext context{screen, data_};
    const auto& chain = editor_page_chain();
    const auto entry = std::find_if(chain.begin(), chain.end(), [&](const PageEntry& e) { return e.number == page_number; });
    const std::unique_ptr<Page> page = entry->make(context);
    page->draw();
    auto* table = dynamic_cast<TablePage*>(page.get());
    if (table == nullptr) return "a sheet does not set this page's settings; set it on its page";
    if (part != 0 && !table->show_part(part)) return "no such part of the page";
    TextEntryResult result{};
    try {
      result = table->enter_text(line.label, line.value);
    } catch (const YesAnsweringScreen::AskedTooMuch&) {
      return "the page asks more than a sheet line answers; set it on its page";
    }
    switch (result.entry) {
      case TextEntry::kStored:
        return {};
      case TextEntry::kNoSuchItem:
        return "no such setting of this page";
      case TextEntry::kNotReachable:
        return "not open on the page while the settings above hold what they hold";
      case TextEntry::kNotAChoice:
        if (result.offered.starts_with("a number")) return "not " + result.offered;
        return "not one of " + result.offered;
      case TextEntry::kRefused:
        return result.message != 0 ? std::string(message_words(result.message)) : "refused";
    }
    return {};
  }

  static std::optional<std::size_t> side_key_slot(std::string_view label) {
    const std::string asked = comparable_words(label);
    for (std::size_t key = 0; key < kSideKeys; ++key) {
      const std::string number = " (" + std::to_string(key + 1) + ")";
      if (asked == comparable_words("MOMENTARY" + number)) return key;
      if (asked == comparable_words("PRESS AND HOLD" + number)) return key + kSideKeys;
    }
    return std::nullopt;
  }

  std::string set_side_key(const SheetLine& line) {
    const std::optional<std::size_t> press = side_key_slot(line.label);
    if (!press) return "no such setting of the side key page";
    const std::size_t slot = *press;
    const auto chosen = parse_choice(line.value, std::span(kSideKeyFunctions).first(kSlotScrambler + 1));
    if (!chosen) return chosen.refusal;
    SideKeySlots slots = load_side_key_slots(data_.side_keys);
    const auto code = static_cast<std::uint8_t>(*chosen.value);
    if (code == slots[slot]) return {};
    // The key that holds the function and is given another by the sheet is
    // set OFF first, as a technician swapping two keys would; its own line
    // then gives it its new function.
    for (std::size_t holder = 0; holder < kSideKeySlots; ++holder) {
      if (holder != slot && code != KEY_OFF && slots[holder] == code && planned_keys_[holder] &&
          *planned_keys_[holder] != code) {
        assign_side_key_function(slots, holder, KEY_OFF);
      }
    }
    if (const Verdict locked = locked_slot_refusal(slots, slot); !locked.accepted()) return refusal_words(locked);
    // A function another press holds is told as the page tells it; one the
    // press does not offer at all is not among its choices.
    const Verdict refusal = side_key_refusal(data_, slots, slot, code);
    if (refusal == refused_by(msg::kDoubleAssignment)) return refusal_words(refusal);
    if (!side_key_offered(slots, slot, code)) return refusal_words({Refusal::kNotOffered, 0});
    if (!refusal.accepted()) return refusal_words(refusal);
    assign_side_key_function(slots, slot, code);
    store_side_key_slots(slots, data_.side_keys);
    return {};
  }

  static constexpr RomText kNoDate{};
  ProgramData& data_;
  std::vector<SheetLineError>& errors_;
  std::vector<std::string>& notes_;
  std::vector<std::pair<int, SheetLine>> waiting_priorities_;
  std::vector<std::pair<int, SheetLine>> waiting_user_tones_;
  std::vector<std::pair<int, SheetLine>> tables_before_user_;
  std::map<std::string, std::optional<SheetSection>> sections_;
  std::string previous_section_;
  int line_number_ = 0;
  struct SetAsideTx {
    int line_number;
    SheetLine line;  // the RX line
    std::size_t index;
    std::uint32_t tx_units;
    std::string refusal;  // the RX line's, should the TX not fit it
  };
  std::optional<SetAsideTx> set_aside_tx_;
  std::array<std::optional<std::uint8_t>, kSideKeySlots> planned_keys_{};
  bool order_cannot_help_ = false;
  bool scan_page_changed_ = false;  // since the sheet's lines came to the scan page
};

// The sheet applied as a whole. Every line is read first; then all are set
// on a copy of the program in the screens' order (sections, parts, the
// settings of a screen), each through its setting's rule; a line the
// program refuses until another line has been set is tried again after the
// others; last, every line's value must hold in the result.

// The section and part a sheet title names ("CHANNEL 03 (5/7)": the
// channels, part 2).
struct SectionPart {
  SettingSection section;
  std::size_t part;
};

std::optional<SectionPart> section_part_of(std::string_view title) {
  for (SettingSection section : setting_sections()) {
    const std::string_view pattern = section_title_pattern(section);
    const auto hash = pattern.find('#');
    if (hash == std::string_view::npos) {
      if (title == pattern) return SectionPart{section, 0};
      continue;
    }
    const std::string_view before = pattern.substr(0, hash);
    const std::string_view after = pattern.substr(pattern.find_first_not_of('#', hash));
    if (title.size() <= before.size() + after.size() || !title.starts_with(before) || !title.ends_with(after)) continue;
    const auto number = whole_number(title.substr(before.size(), title.size() - before.size() - after.size()));
    if (number && *number >= 1) return SectionPart{section, static_cast<std::size_t>(*number - 1)};
  }
  return std::nullopt;
}

// A section's labels as the sheet writes them: one the screen shows more
// than once numbered in the screen's order ("MOMENTARY (2)").
struct SheetLabel {
  std::string label;
  const Setting* setting;
};

const std::vector<SheetLabel>& sheet_labels(SettingSection section) {
  static const auto table = [] {
    std::array<std::vector<SheetLabel>, 9> labels;
    for (SettingSection s : setting_sections()) {
      const std::span<const Setting> settings = section_settings(s);
      for (const Setting& setting : settings) {
        const auto same = [&setting](const Setting& other) { return other.label == setting.label; };
        std::string label(setting.label);
        if (std::count_if(settings.begin(), settings.end(), same) > 1) {
          label += " (" + std::to_string(std::count_if(settings.data(), &setting, same) + 1) + ")";
        }
        labels[static_cast<std::size_t>(s)].push_back({std::move(label), &setting});
      }
    }
    return labels;
  }();
  return table[static_cast<std::size_t>(section)];
}

// The label a technician wrote, in any case and blanks, or without its unit
// ("SCAN SPEED" for "SCAN SPEED(msec)") where only one label reads so.
const SheetLabel* named_label(const std::vector<SheetLabel>& labels, std::string_view written) {
  const std::string asked = comparable_words(written);
  for (const SheetLabel& label : labels) {
    if (comparable_words(label.label) == asked) return &label;
  }
  const SheetLabel* only = nullptr;
  for (const SheetLabel& label : labels) {
    std::string words = comparable_words(label.label);
    if (words.ends_with(')')) words.erase(words.rfind('('));
    if (words != asked) continue;
    if (only != nullptr) return nullptr;
    only = &label;
  }
  return only;
}

// A value the page does not offer here, refused with those it does offer:
// the choices its rule does not turn away, or the number's range and step.
std::string not_offered_words(const Setting& setting, const ProgramData& data, std::size_t part) {
  if (setting.kind == ValueKind::kNumber) return "not " + number_form_words(setting.number);
  if (setting.kind != ValueKind::kChoice) return "not a value the page offers here";
  std::vector<std::string> offered;
  for (std::size_t choice = 0; choice < setting.words.size(); ++choice) {
    if (setting.words[choice].empty()) continue;
    const SettingValue value{static_cast<std::int64_t>(choice)};
    if (setting.check && setting.check(data, part, value).refusal == Refusal::kNotOffered) continue;
    offered.emplace_back(setting.words[choice]);
  }
  const std::string words = offered_values_words(offered);
  return words.starts_with("a number") ? "not " + words : "not one of " + words;
}

// A line of a section the catalogue declares, read into its setting's value.
struct CatalogueLine {
  int number;
  SheetLine line;  // the section's title and the label as the sheet writes them
  const Setting* setting;
  std::size_t part;
  SettingValue value;
};

// A line still set by driving its page.
struct PageLine {
  int number;
  SheetLine line;
  bool not_shown;
  std::optional<std::string> title;  // the section as the sheet writes it, where it names one
  std::optional<SectionPart> place;
};

struct ReadSheet {
  std::vector<CatalogueLine> catalogue;
  std::vector<PageLine> by_pages;
  std::vector<SheetLineError> unread;
};

SheetLineError line_error(int number, const SheetLine& line, const std::string& reason) {
  return {number, shown_text(line.section) + ": " + shown_text(line.label) + ": \"" + shown_text(line.value) +
                      "\": " + reason};
}

// A line read against the catalogue: its section, label and value, or why
// not. Lines of sections the catalogue does not declare go to their page.
void read_line(const ProgramData& data, int number, const SheetLine& written, bool not_shown, ReadSheet& sheet) {
  const std::optional<std::string> title = canonical_section(written.section);
  const std::optional<SectionPart> place = title ? section_part_of(*title) : std::nullopt;
  // Until every section is declared, the sections the catalogue does not
  // declare yet are set by driving their pages (SheetApplier): this is the
  // one place that sends them there. Delete it, PageLine and SheetApplier
  // (but for the record fields) once all sections are declared.
  if (!place || section_settings(place->section).empty()) {
    sheet.by_pages.push_back({number, written, not_shown, title, place});
    return;
  }
  // The new side of a diff does not show the setting: it sets nothing.
  if (not_shown) return;
  SheetLine line{*title, written.label, written.value};
  const std::vector<SheetLabel>& labels = sheet_labels(place->section);
  const SheetLabel* label = named_label(labels, written.label);
  if (label == nullptr) {
    std::vector<std::string_view> candidates;
    for (const SheetLabel& l : labels) candidates.push_back(l.label);
    sheet.unread.push_back(
        line_error(number, line, "no such setting of this page" + did_you_mean(written.label, candidates)));
    return;
  }
  line.label = label->label;
  const Parsed<SettingValue> value = read_setting(*label->setting, written.value);
  if (!value) {
    const bool listed = label->setting->kind == ValueKind::kChoice && place->part < section_parts(data, place->section);
    sheet.unread.push_back(
        line_error(number, line, listed ? not_offered_words(*label->setting, data, place->part) : value.refusal));
    return;
  }
  sheet.catalogue.push_back({number, std::move(line), label->setting, place->part, *value.value});
}

// The order the lines are set in: sections in the screens' order, their
// parts, the settings of a screen in its order; lines set by their pages
// keep the sheet's order within their section; the record fields last.
struct Step {
  bool catalogue;
  std::size_t index;  // into ReadSheet::catalogue or ReadSheet::by_pages
  int number;
};

std::vector<Step> screen_order(const ReadSheet& sheet) {
  struct Placed {
    Step step;
    std::size_t section_rank;
    std::size_t part;
    std::size_t setting_rank;
  };
  const std::size_t after_the_screens = setting_sections().size();
  const auto rank_of = [](SettingSection section) {
    const auto sections = setting_sections();
    return static_cast<std::size_t>(std::find(sections.begin(), sections.end(), section) - sections.begin());
  };
  std::vector<Placed> placed;
  for (std::size_t i = 0; i < sheet.catalogue.size(); ++i) {
    const CatalogueLine& l = sheet.catalogue[i];
    const std::span<const Setting> settings = section_settings(l.setting->section);
    placed.push_back({{true, i, l.number}, rank_of(l.setting->section), l.part,
                      static_cast<std::size_t>(l.setting - settings.data())});
  }
  for (std::size_t i = 0; i < sheet.by_pages.size(); ++i) {
    const PageLine& l = sheet.by_pages[i];
    const bool record_fields = l.title == std::string(kRecordFieldsSection);
    // A menu deleted renumbers those after it: a page's lines keep the
    // sheet's order among its parts too.
    placed.push_back(
        {{false, i, l.number}, l.place ? rank_of(l.place->section) : after_the_screens + (record_fields ? 0 : 1), 0, 0});
  }
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.section_rank != b.section_rank) return a.section_rank < b.section_rank;
    if (a.part != b.part) return a.part < b.part;
    if (a.setting_rank != b.setting_rank) return a.setting_rank < b.setting_rank;
    return a.step.number < b.step.number;
  });
  std::vector<Step> steps;
  for (const Placed& p : placed) steps.push_back(p.step);
  return steps;
}

bool line_holds(const CatalogueLine& line, const ProgramData& data) {
  return line.part < section_parts(data, line.setting->section) && setting_shown(*line.setting, data, line.part) &&
         line.setting->get(data, line.part) == line.value;
}

// "line 9 (TX FREQUENCY (MHz): OFF)", with the section where it is another one.
std::string line_words(int number, const SheetLine& line, const SheetLine& of) {
  const std::string section = line.section == of.section ? "" : shown_text(line.section) + ": ";
  return "line " + std::to_string(number) + " (" + section + shown_text(line.label) + ": " + shown_text(line.value) + ")";
}

struct Outcome {
  ProgramData program;
  std::vector<SheetLineError> refused;
  std::vector<std::string> notes;
  bool order_cannot_help = false;
};

class WholeSheet {
 public:
  WholeSheet(const ProgramData& data, const ReadSheet& sheet)
      : sheet_(sheet), out_{data, {}, {}, false}, pages_(out_.program, out_.refused, out_.notes),
        states_(sheet.catalogue.size()) {
    for (const PageLine& l : sheet.by_pages) {
      if (l.title == std::string(kSideKeySection) && !l.not_shown) pages_.plan_side_key(l.line);
    }
  }

  Outcome set(const std::vector<Step>& steps) {
    ProgramData& data = out_.program;
    for (std::size_t i = 0; i < states_.size(); ++i) states_[i].holds = line_holds(sheet_.catalogue[i], data);
    std::vector<std::size_t> waiting;
    for (const Step& step : steps) {
      if (step.catalogue) {
        if (!try_line(step.index)) waiting.push_back(step.index);
        continue;
      }
      const PageLine& l = sheet_.by_pages[step.index];
      const auto set_on_page = [&] {
        if (l.not_shown) {
          pages_.apply_not_shown(l.number, l.line);
        } else {
          pages_.apply(l.number, l.line);
        }
      };
      watching(l.number, l.line, set_on_page);
    }
    // A line refused until another line was set is tried again after the
    // others, until nothing more changes.
    for (bool progress = true; progress && !waiting.empty();) {
      progress = false;
      std::vector<std::size_t> still;
      for (std::size_t i : waiting) {
        if (try_line(i)) {
          progress = true;
        } else {
          still.push_back(i);
        }
      }
      waiting = std::move(still);
    }
    static const SheetLine kSheetEnd{};
    watching(0, kSheetEnd, [&] { pages_.finish(); });
    out_.order_cannot_help = pages_.order_cannot_help();
    tell_lines_that_do_not_hold();
    if (out_.refused.empty()) tell_lines_the_image_does_not_keep();
    return std::move(out_);
  }

 private:
  struct Cause {
    int number;
    const SheetLine* line;
  };
  struct LineState {
    bool holds = false;
    std::string refusal;
    std::optional<Cause> changed_by;        // the line whose knock-on took this line's value
    std::optional<SettingValue> replaced;   // what the line's own value replaced
  };

  // Sets a catalogue line through its setting's rule; false while refused.
  bool try_line(std::size_t index) {
    const CatalogueLine& l = sheet_.catalogue[index];
    LineState& state = states_[index];
    ProgramData& data = out_.program;
    const Setting& setting = *l.setting;
    if (l.part >= section_parts(data, setting.section)) {
      state.refusal = "no such part of the page in this program";
      return false;
    }
    if (!setting_shown(setting, data, l.part)) {
      state.refusal = "not open on the page while the settings above hold what they hold";
      return false;
    }
    if (setting.get(data, l.part) == l.value) {
      state.holds = true;
      return true;
    }
    const Verdict verdict = setting.check ? setting.check(data, l.part, l.value) : kAcceptedVerdict;
    if (!verdict.accepted()) {
      state.refusal = verdict.refusal == Refusal::kNotOffered ? not_offered_words(setting, data, l.part)
                                                               : refusal_words(verdict);
      return false;
    }
    state.replaced = setting.get(data, l.part);
    setting.apply(data, l.part, l.value);
    state.holds = true;
    state.changed_by.reset();
    pages_.program_changed();
    note_knock_ons({l.number, &l.line}, index);
    return true;
  }

  // Runs `change` and names its line as the cause of every other line's
  // value it took.
  template <typename Change>
  void watching(int number, const SheetLine& line, Change change) {
    change();
    note_knock_ons({number, &line}, states_.size());
  }

  void note_knock_ons(Cause cause, std::size_t self) {
    for (std::size_t i = 0; i < states_.size(); ++i) {
      if (i == self || !states_[i].holds || line_holds(sheet_.catalogue[i], out_.program)) continue;
      states_[i].holds = false;
      states_[i].changed_by = cause;
    }
  }

  std::string contradiction(const CatalogueLine& line, const Cause& cause) const {
    if (cause.number == 0) return "contradicts what the sheet's other lines changed with it";
    return "contradicts " + line_words(cause.number, *cause.line, line.line);
  }

  void tell_lines_that_do_not_hold() {
    for (std::size_t i = 0; i < states_.size(); ++i) {
      const LineState& state = states_[i];
      if (state.holds) continue;
      const CatalogueLine& l = sheet_.catalogue[i];
      out_.refused.push_back(line_error(l.number, l.line, state.changed_by ? contradiction(l, *state.changed_by)
                                                                            : state.refusal));
    }
  }

  // Saved, the program must still hold every line: the radio's memory keeps
  // some settings only beside others (battery save only with an ON TIME).
  // The line that makes the difference is the one whose own value, put back
  // to what it replaced, lets the other hold.
  void tell_lines_the_image_does_not_keep() {
    const auto saved = [](ProgramData data) {
      encode_image(data, data.image);
      decode_image(data.image, data);
      return data;
    };
    const ProgramData kept = saved(out_.program);
    for (std::size_t i = 0; i < states_.size(); ++i) {
      const CatalogueLine& l = sheet_.catalogue[i];
      // A setting the saved program no longer shows is told by the line of
      // the setting that hides it, where the sheet has one; without one it
      // goes as on the page.
      if (!setting_shown(*l.setting, kept, l.part) || line_holds(l, kept)) continue;
      std::string reason = "the radio keeps " + setting_text(*l.setting, l.setting->get(kept, l.part));
      for (std::size_t j = 0; j < states_.size(); ++j) {
        const CatalogueLine& other = sheet_.catalogue[j];
        if (j == i || !states_[j].replaced) continue;
        ProgramData trial = out_.program;
        other.setting->apply(trial, other.part, *states_[j].replaced);
        if (!line_holds(l, saved(trial))) continue;
        reason = contradiction(l, {other.number, &other.line}) + ", beside which " + reason;
        break;
      }
      out_.refused.push_back(line_error(l.number, l.line, reason));
    }
  }

  const ReadSheet& sheet_;
  Outcome out_;
  SheetApplier pages_;
  std::vector<LineState> states_;
};


}  // namespace

std::string export_settings_sheet(const ProgramData& data, const RomText& file_date) {
  std::string text =
      "# KV570 ZRT settings sheet: one setting a line, SECTION: LABEL: VALUE.\n"
      "# kv570-tool apply sets the lines of a sheet on a program; lines may be left out.\n";
  for (const SheetSection& section : program_sheet(data, &file_date)) {
    for (const SheetSetting& setting : section.settings) {
      text += section.title + ": " + setting.label + ": " + sheet_value_text(section.title, setting.value) + "\n";
    }
  }
  return text;
}

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors) {
  std::vector<std::string> notes;
  return apply_settings_sheet(data, sheet_bytes, errors, notes);
}

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors,
                          std::vector<std::string>& notes) {
  const DecodedText decoded = decode_text(sheet_bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({1, "not a settings sheet: " + decoded.failure});
    return false;
  }
  std::string_view text = decoded.utf8;
  ReadSheet sheet;
  for (int number = 1; !text.empty(); ++number) {
    const auto end = text.find('\n');
    std::string_view row = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (trimmed(row).empty() || trimmed(row).front() == '#') continue;
    bool not_shown = false;
    if (const auto line = parse_line(row, not_shown)) {
      read_line(data, number, *line, not_shown, sheet);
    } else {
      sheet.unread.push_back({number, shown_text(trimmed(row)) + ": not SECTION: LABEL: VALUE"});
    }
  }
  // The lines set through their pages may still depend on the order: where
  // some are refused, the sheet is set again from the program as it was,
  // the refused lines after the others, as long as that leaves fewer
  // refused. What no order takes is told as the screens' order refuses it.
  std::vector<Step> steps = screen_order(sheet);
  const Outcome first = WholeSheet(data, sheet).set(steps);
  Outcome best = first;
  while (!best.refused.empty() && !best.order_cannot_help) {
    const auto refused = [&best](const Step& step) {
      return std::any_of(best.refused.begin(), best.refused.end(),
                         [&](const SheetLineError& e) { return e.line == step.number; });
    };
    std::stable_partition(steps.begin(), steps.end(), [&](const Step& step) { return !refused(step); });
    Outcome next = WholeSheet(data, sheet).set(steps);
    if (next.refused.size() >= best.refused.size()) break;
    best = std::move(next);
  }
  if (!best.refused.empty() || !sheet.unread.empty()) {
    const std::size_t errors_before = errors.size();
    errors.insert(errors.end(), sheet.unread.begin(), sheet.unread.end());
    if (!best.refused.empty()) errors.insert(errors.end(), first.refused.begin(), first.refused.end());
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const SheetLineError& x, const SheetLineError& y) { return x.line < y.line; });
    return false;
  }
  data = best.program;
  notes.insert(notes.end(), best.notes.begin(), best.notes.end());
  return true;
}

}  // namespace kv570
