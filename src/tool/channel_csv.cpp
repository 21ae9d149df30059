#include "tool/channel_csv.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>

#include "console/catalogues.h"
#include "data/defaults.h"
#include "data/tone_tables.h"
#include "pages/channel_rules.h"
#include "pages/frequency_entry.h"
#include "pages/page_header.h"
#include "pages/scan_page.h"
#include "pages/side_key_rules.h"

namespace kv570 {

namespace {

enum Column {
  kNumber,
  kRx,
  kTx,
  kRxTone,
  kTxTone,
  kTxTimer,
  kTxInhibitTimer,
  kBusyLockout,
  kToneLockout,
  kLowPower,
  kSquelch,
  kBurstTone,
  kSelcallMenu,
  kEmergency,
  kScanMemory,
  kPriority,
  kColumnCount,
};

constexpr std::array<std::string_view, kColumnCount> kHeadings = {
    "CHANNEL",         "RX FREQUENCY (MHz)",      "TX FREQUENCY (MHz)",  "RX TONE",           "TX TONE",
    "TX TIMER ENABLE", "TX INHIBIT TIMER ENABLE", "BUSY LOCKOUT ENABLE", "TONE LOCKOUT",      "LOW POWER",
    "SQUELCH SELECT",  "BURST TONE ENABLE",       "SELCALL MENU NUMBER", "EMERGENCY CHANNEL", "SCAN MEMORY",
    "PRIORITY",
};

// The words of the choice columns, by stored choice: the pages' words.
using Words = std::span<const std::string_view>;
constexpr std::array<std::string_view, 2> kOffOn = {"OFF", "ON"};
constexpr std::array<std::string_view, 3> kToneLockouts = {"OFF", "INCORRECT", "CORRECT"};
constexpr std::array<std::string_view, 2> kSquelchSelects = {"EXTERNAL", "INTERNAL"};
constexpr std::array<std::string_view, 3> kPriorities = {"OFF", "PRI1", "PRI2"};
constexpr std::string_view kOff = "OFF";
constexpr std::string_view kTwoTone = "TWO TONE";
constexpr std::string_view kNoTone = "NONE";
constexpr std::string_view kCtcss = "CTCSS";
constexpr std::string_view kDcs = "DCS";
constexpr std::array<char, 2> kDcsPhases = {'N', 'I'};

constexpr double kUnitsPerMhz = 100000.0;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string tone_text(std::uint8_t type, std::uint8_t index, std::uint8_t phase) {
  if (index == 0 || (type != kToneCtcss && type != kToneDcs)) return std::string(kNoTone);
  const std::string label(trimmed(tone_label(type, index, ToneForm::Short)));
  if (type == kToneCtcss) return std::string(kCtcss) + " " + label;
  return std::string(kDcs) + " " + label + kDcsPhases[phase != 0];
}

std::string band_text(std::uint16_t frequency_range) {
  const BandLimits& band = band_limits(frequency_range);
  char text[48];
  std::snprintf(text, sizeof text, "%3.2lf to %3.2lf MHz", band.lowest / kUnitsPerMhz, band.highest / kUnitsPerMhz);
  return text;
}

// One line of the table, split at its commas; blanks and double quotes around a value go.
std::vector<std::string> split_line(std::string_view line) {
  std::vector<std::string> values;
  for (;;) {
    const auto comma = line.find(',');
    std::string_view value = trimmed(line.substr(0, comma));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = trimmed(value.substr(1, value.size() - 2));
    }
    values.emplace_back(value);
    if (comma == std::string_view::npos) return values;
    line.remove_prefix(comma + 1);
  }
}

std::optional<int> word_index(std::string_view value, Words words) {
  const std::string v = upper(value);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (v == words[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string word_list(Words words) {
  std::string list;
  for (std::string_view w : words) list += (list.empty() ? "" : ", ") + std::string(w);
  return list;
}

// "450.00625": up to three digits, a point and up to five decimals.
bool is_frequency_text(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return !whole.empty() && whole.size() <= 3 && fraction.size() <= 5 && digits(whole) && digits(fraction);
}

struct Tone {
  std::uint8_t type = kToneNone;
  std::uint8_t index = 0;
  std::uint8_t phase = 0;
};

std::optional<Tone> parse_tone(std::string_view value) {
  const std::string v = upper(value);
  if (v == kNoTone) return Tone{};
  const auto blank = v.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  const std::string_view kind = std::string_view(v).substr(0, blank);
  std::string rest;
  for (char c : std::string_view(v).substr(blank + 1)) {
    if (c != ' ') rest += c;
  }
  const bool dcs = kind == kDcs;
  if (!dcs && kind != kCtcss) return std::nullopt;
  Tone tone{dcs ? kToneDcs : kToneCtcss, 0, 0};
  if (dcs) {
    const auto phase = rest.empty() ? kDcsPhases.end() : std::find(kDcsPhases.begin(), kDcsPhases.end(), rest.back());
    if (phase == kDcsPhases.end()) return std::nullopt;
    tone.phase = static_cast<std::uint8_t>(phase - kDcsPhases.begin());
    rest.pop_back();
  }
  for (int i = 1; i <= tone_entry_count(tone.type); ++i) {
    if (trimmed(tone_label(tone.type, i, ToneForm::Short)) == rest) {
      tone.index = static_cast<std::uint8_t>(i);
      return tone;
    }
  }
  return std::nullopt;
}

// What a line asks for beyond the channel record itself.
struct ImportedChannel {
  int line;
  ChannelData channel;
  bool emergency;
  int priority;  // PriorityState
};

class RowReader {
 public:
  RowReader(const ProgramData& data, int line, std::vector<CsvError>& errors)
      : data_(data), line_(line), errors_(errors) {}

  // The channel of one line, or nullopt after its errors.
  std::optional<ImportedChannel> read(const std::vector<std::string>& v, int expected_number,
                                      const ChannelData& old_channel) {
    const std::size_t errors_before = errors_.size();
    if (v.size() != kColumnCount) {
      fail("expected " + std::to_string(kColumnCount) + " values, found " + std::to_string(v.size()));
      return std::nullopt;
    }
    ImportedChannel imported{line_, old_channel, false, PRIORITY_OFF};
    ChannelData& c = imported.channel;
    const std::uint16_t range = data_.initial.frequency_range;
    const std::array<std::uint8_t, 8> tag = old_channel.channel_tag;
    make_channel_defaults(c, range);
    c.channel_tag = tag;
    const ChannelData unused = c;

    if (v[kNumber] != std::to_string(expected_number) && v[kNumber] != two_digits(expected_number)) {
      fail(kNumber, v[kNumber],
           "channels are numbered 1, 2, 3 ... in order; " + std::to_string(expected_number) + " expected");
    }
    read_frequencies(v, c);
    // Settings that need RX or TX are checked against what the line gives, so
    // that a frequency refused is told once, not again for every such setting.
    const bool rx = upper(v[kRx]) != kOff;
    const bool tx = upper(v[kTx]) != kOff;

    if (const auto tone = tone_of(v, kRxTone)) {
      c.rx_tone_type = tone->type;
      c.rx_tone_code = tone->index;
      c.rx_dcs_phase = tone->phase;
    }
    if (const auto tone = tone_of(v, kTxTone)) {
      if (tone->type != kToneNone && !tx) fail(kTxTone, v[kTxTone], "needs a TX FREQUENCY");
      c.tx_tone_type = tone->type;
      c.tx_tone_code = tone->index;
      c.tx_dcs_phase = tone->phase;
    }

    c.tx_timer_enable = transmit_switch(v, kTxTimer, tx);
    c.tx_inhibit_timer_enable = transmit_switch(v, kTxInhibitTimer, tx);
    if (c.tx_inhibit_timer_enable && !c.tx_timer_enable) {
      fail(kTxInhibitTimer, v[kTxInhibitTimer], std::string(message_words(msg::kTxTimerNotEnable)));
    }
    c.busy_lockout_enable = transmit_switch(v, kBusyLockout, tx);
    const int lockout = choice(v, kToneLockout, kToneLockouts, tx);
    if (lockout != 0 && !has_rx_tone(c)) {
      fail(kToneLockout, v[kToneLockout], std::string(message_words(msg::kSetCtcssOrDcs)));
    }
    c.tone_lockout = lockout != 0;
    c.tone_lockout_type = static_cast<std::uint8_t>(lockout == 2);
    c.low_power = transmit_switch(v, kLowPower, tx);
    c.squelch_select = static_cast<std::uint16_t>(choice(v, kSquelch, kSquelchSelects, true));
    c.burst_tone_enable = transmit_switch(v, kBurstTone, tx);
    if (c.burst_tone_enable && data_.burst_tone.frequency == 0xFFFF) {
      fail(kBurstTone, v[kBurstTone], std::string(message_words(msg::kSetBurstToneFrequency)));
    }
    read_selcall_menu(v, c);
    imported.emergency = transmit_switch(v, kEmergency, tx) != 0;
    c.memory_channel = static_cast<std::uint8_t>(choice(v, kScanMemory, kOffOn, true));
    imported.priority = choice(v, kPriority, kPriorities, true);

    // A channel without RX is unused: the pages reach none of its other settings.
    if (!rx && errors_.size() == errors_before) {
      ChannelData asked = c;
      asked.frequency_grid = unused.frequency_grid;
      if (!(asked == unused) || imported.emergency || imported.priority != PRIORITY_OFF) {
        fail(kRx, v[kRx], "a channel without RX FREQUENCY takes no other settings");
      }
    }
    if (errors_.size() != errors_before) return std::nullopt;
    return imported;
  }

 private:
  static std::string two_digits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
  }

  void fail(const std::string& text) { errors_.push_back({line_, text}); }
  void fail(Column column, const std::string& value, const std::string& why) {
    fail(std::string(kHeadings[column]) + " \"" + value + "\": " + why);
  }

  // RX first, then TX, placed on the rasters as the channel page places them.
  void read_frequencies(const std::vector<std::string>& v, ChannelData& c) {
    const std::uint16_t range = data_.initial.frequency_range;
    for (const Column column : {kRx, kTx}) {
      if (upper(v[column]) == kOff) continue;
      if (!is_frequency_text(v[column])) {
        fail(column, v[column], "not a frequency in MHz like 450.00625, nor OFF");
        continue;
      }
      const bool rx = column == kRx;
      if (!rx && upper(v[kRx]) == kOff) {
        fail(column, v[column], "needs an RX FREQUENCY");
        continue;
      }
      if (!rx && !is_frequency_set(c.rx_frequency)) continue;  // RX refused already
      const std::uint32_t other = rx ? c.tx_frequency : c.rx_frequency;
      const FrequencyPlacement placed = place_frequency(entered_frequency_units(v[column].c_str()), other,
                                                        c.frequency_grid, range, data_.initial.step_code);
      if (placed.message == msg::kLimitError) {
        fail(column, v[column], std::string(message_words(placed.message)) + " (" + band_text(range) + ")");
      } else if (placed.message != 0) {
        fail(column, v[column],
             std::string(message_words(placed.message)) + " (not on the channel's rasters with step multiplier " +
                 std::to_string(data_.initial.step_code + 1) + ")");
      } else {
        (rx ? c.rx_frequency : c.tx_frequency) = placed.count;
        (rx ? c.tx_frequency : c.rx_frequency) = placed.other_count;
        c.frequency_grid = placed.grid;
      }
    }
  }

  std::optional<Tone> tone_of(const std::vector<std::string>& v, Column column) {
    const auto tone = parse_tone(v[column]);
    if (!tone) fail(column, v[column], "not NONE, a CTCSS tone like \"CTCSS 67.0\" or a DCS code like \"DCS 023N\"");
    return tone;
  }

  // The choice of a column; a choice other than the first needs TX when `allowed` is false.
  int choice(const std::vector<std::string>& v, Column column, Words words, bool allowed) {
    const auto index = word_index(v[column], words);
    if (!index) {
      fail(column, v[column], "not one of " + word_list(words));
      return 0;
    }
    if (*index != 0 && !allowed) {
      fail(column, v[column], "needs a TX FREQUENCY");
      return 0;
    }
    return *index;
  }

  std::uint8_t transmit_switch(const std::vector<std::string>& v, Column column, bool tx) {
    return static_cast<std::uint8_t>(choice(v, column, kOffOn, tx));
  }

  // OFF, a menu 1..n defined on the selcall page, or TWO TONE while two tone is enabled.
  void read_selcall_menu(const std::vector<std::string>& v, ChannelData& c) {
    const std::string value = upper(v[kSelcallMenu]);
    if (value == kOff) return;
    if (value == kTwoTone) {
      if (data_.two_tone.two_tone_enable == 0) {
        fail(kSelcallMenu, v[kSelcallMenu], "two tone is not enabled");
        return;
      }
      c.selcall_enable = 1;
      c.selcall_menu_number = kTwoToneMenu;
      return;
    }
    const int menus = data_.selcall.selcall_menu_count;
    for (int menu = 1; menu <= menus && menu <= static_cast<int>(kSelcallMenuMax); ++menu) {
      if (value == std::to_string(menu)) {
        c.selcall_enable = 1;
        c.selcall_menu_number = static_cast<std::uint8_t>(menu - 1);
        return;
      }
    }
    fail(kSelcallMenu, v[kSelcallMenu],
         "not OFF, TWO TONE or a selcall menu of the program (" + std::to_string(menus) + " defined)");
  }

  const ProgramData& data_;
  int line_;
  std::vector<CsvError>& errors_;
};

// The emergency channel and the priority channels, one of each at most, as the pages allow them.
void place_group_marks(ProgramData& data, const std::vector<ImportedChannel>& channels, std::vector<CsvError>& errors) {
  ChannelGroup& group = data.group;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (!channels[i].emergency) continue;
    const int refusal = emergency_refusal(data, i);
    if (refusal != 0) {
      errors.push_back(
          {channels[i].line, std::string(kHeadings[kEmergency]) + " \"ON\": " + std::string(message_words(refusal))});
      continue;
    }
    group.channels[i].emergency_channel = 1;
    group.emergency_channel_number = static_cast<std::uint8_t>(i + 1);
  }
  for (const int state : {PRIORITY_1, PRIORITY_2}) {
    const ImportedChannel* first = nullptr;
    for (std::size_t i = 0; i < channels.size(); ++i) {
      if (channels[i].priority != state) continue;
      const std::string word(kPriorities[static_cast<std::size_t>(state)]);
      if (first != nullptr) {
        errors.push_back({channels[i].line, std::string(kHeadings[kPriority]) + " \"" + word + "\": " + word +
                                                " is channel " + std::to_string(first - channels.data() + 1) +
                                                " already"});
        continue;
      }
      if (state == PRIORITY_2 && group.priority_1_channel == kNoChannel) {
        errors.push_back({channels[i].line, std::string(kHeadings[kPriority]) + " \"" + word +
                                                "\": " + std::string(message_words(msg::kSetPriority1Channel))});
        continue;
      }
      first = &channels[i];
      (state == PRIORITY_1 ? group.channels[i].priority_1 : group.channels[i].priority_2) = 1;
      (state == PRIORITY_1 ? group.priority_1_channel : group.priority_2_channel) = static_cast<std::uint8_t>(i);
    }
  }
}

}  // namespace

std::string export_channels_csv(const ProgramData& data) {
  std::string csv;
  for (std::string_view heading : kHeadings) csv += (csv.empty() ? "" : ",") + std::string(heading);
  csv += "\r\n";
  const int count =
      data.group_count > 0 ? std::clamp<int>(data.group.channel_count, 0, static_cast<int>(kChannelCount)) : 0;
  const std::uint16_t range = data.initial.frequency_range;
  for (int i = 0; i < count; ++i) {
    const ChannelData& c = data.group.channels[static_cast<std::size_t>(i)];
    const auto frequency = [&](std::uint32_t count_value) {
      return std::string(trimmed(frequency_text(count_value, c.frequency_grid, range)));
    };
    const auto word = [](Words words, int index) {
      return index >= 0 && static_cast<std::size_t>(index) < words.size()
                 ? std::string(words[static_cast<std::size_t>(index)])
                 : std::string("?");
    };
    const std::string selcall = c.selcall_enable == 0                   ? std::string(kOff)
                                : c.selcall_menu_number == kTwoToneMenu ? std::string(kTwoTone)
                                                                        : std::to_string(c.selcall_menu_number + 1);
    const std::array<std::string, kColumnCount> values = {
        std::to_string(i + 1),
        frequency(c.rx_frequency),
        frequency(c.tx_frequency),
        tone_text(c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase),
        tone_text(c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase),
        word(kOffOn, c.tx_timer_enable),
        word(kOffOn, c.tx_inhibit_timer_enable),
        word(kOffOn, c.busy_lockout_enable),
        word(kToneLockouts, c.tone_lockout == 0 ? 0 : 1 + (c.tone_lockout_type != 0)),
        word(kOffOn, c.low_power),
        word(kSquelchSelects, c.squelch_select),
        word(kOffOn, c.burst_tone_enable),
        selcall,
        word(kOffOn, c.emergency_channel),
        word(kOffOn, c.memory_channel),
        word(kPriorities, priority_state(c)),
    };
    std::string line;
    for (const std::string& value : values) line += (line.empty() ? "" : ",") + value;
    csv += line + "\r\n";
  }
  return csv;
}

bool import_channels_csv(ProgramData& data, std::string_view csv, std::vector<CsvError>& errors,
                         std::vector<std::string>& notes) {
  std::vector<std::pair<int, std::string>> lines;
  int number = 0;
  while (!csv.empty()) {
    const auto end = csv.find('\n');
    std::string line(csv.substr(0, end));
    csv.remove_prefix(end == std::string_view::npos ? csv.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!trimmed(line).empty()) lines.emplace_back(number, std::move(line));
  }

  const std::size_t errors_before = errors.size();
  // Headings are read in any case.
  std::vector<std::string> headings = lines.empty() ? std::vector<std::string>() : split_line(lines.front().second);
  std::vector<std::string> expected;
  for (std::string_view heading : kHeadings) expected.push_back(upper(heading));
  for (std::string& heading : headings) heading = upper(heading);
  if (headings != expected) {
    errors.push_back({lines.empty() ? 1 : lines.front().first,
                      "not a channel table: the first line must be the headings " + word_list(kHeadings)});
    return false;
  }
  lines.erase(lines.begin());
  if (lines.empty()) errors.push_back({number, "no channels"});
  if (lines.size() > kChannelCount) {
    errors.push_back({lines[kChannelCount].first, "more than " + std::to_string(kChannelCount) + " channels"});
  }
  if (errors.size() != errors_before) return false;

  ProgramData result = data;
  std::vector<ImportedChannel> channels;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RowReader reader(data, lines[i].first, errors);
    if (auto channel = reader.read(split_line(lines[i].second), static_cast<int>(i) + 1, data.group.channels[i])) {
      channels.push_back(std::move(*channel));
    }
  }
  if (errors.size() != errors_before) return false;

  ChannelGroup& group = result.group;
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    if (i < channels.size()) {
      group.channels[i] = channels[i].channel;
    } else {
      make_channel_defaults(group.channels[i], data.initial.frequency_range);
    }
  }
  result.group_count = 1;
  result.channel_count = static_cast<std::int16_t>(channels.size());
  group.channel_count = static_cast<std::uint8_t>(channels.size());
  group.priority_1_channel = kNoChannel;
  group.priority_2_channel = kNoChannel;
  group.emergency_channel_number = kNoChannel;
  place_group_marks(result, channels, errors);
  if (errors.size() != errors_before) return false;

  const SideKeyData keys_before = result.side_keys;
  drop_scan_keys_without_members(result);
  drop_emergency_keys_without_emergency_channel(result);
  for (std::size_t k = 0; k < keys_before.key_function.size(); ++k) {
    if (keys_before.key_function[k] != result.side_keys.key_function[k]) {
      notes.push_back(
          "side key " + std::to_string(k + 1) + " switched OFF: " +
          (keys_before.key_function[k] == KEY_SCAN ? "fewer than two scan members" : "no emergency channel"));
    }
  }
  data = result;
  return true;
}

}  // namespace kv570
