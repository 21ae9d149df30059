#include "tool/channel_csv.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <cstdio>
#include <optional>

#include "console/catalogues.h"
#include "data/defaults.h"
#include "data/tone_tables.h"
#include "model/channel_rules.h"
#include "model/channel_frequency.h"
#include "model/scan_rules.h"
#include "model/side_key_rules.h"
#include "settings/channel_catalogue.h"
#include "settings/value_grammar.h"
#include "tool/shown_text.h"
#include "tool/csv_rows.h"
#include "tool/text_encoding.h"
#include "tool/value_words.h"

namespace kv570 {

namespace {

// The channel setting of the catalogue a column holds, by the channel page's
// item; 0 for the table's own columns.
constexpr std::array<int, kTableColumnCount> kColumnItems = {
    0, kRxFrequencyItem, kTxFrequencyItem, 0, 0, kTxTimerItem, kTxInhibitTimerItem, kBusyLockoutItem,
    kToneLockoutItem, kLowPowerItem, kSquelchSelectItem, kBurstToneItem, kSelcallMenuItem, kEmergencyChannelItem, 0, 0,
};
// The headings of the table's own columns; the others are the catalogue's labels.
constexpr std::array<std::string_view, kTableColumnCount> kOwnHeadings = {
    "CHANNEL", "", "", "RX TONE", "TX TONE", "", "", "", "", "", "", "", "", "", "SCAN MEMORY", "PRIORITY",
};

const Setting& column_setting(ChannelTableColumn column) {
  return catalogue_setting(SettingSection::kChannel, kColumnItems[column]);
}

const std::array<std::string_view, kTableColumnCount>& headings() {
  static const std::array<std::string_view, kTableColumnCount> all = [] {
    std::array<std::string_view, kTableColumnCount> h = kOwnHeadings;
    for (std::size_t c = 0; c < kTableColumnCount; ++c) {
      if (kColumnItems[c] != 0) h[c] = column_setting(static_cast<ChannelTableColumn>(c)).label;
    }
    return h;
  }();
  return all;
}

// The table's own words.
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

struct Tone {
  std::uint8_t type = kToneNone;
  std::uint8_t index = 0;
  std::uint8_t phase = 0;
};

// "NONE", "CTCSS 100.0" (or 100), "DCS 023N" (I or R for inverted; N where
// no letter follows), in any case.
Parsed<Tone> parse_tone(std::string_view value) {
  const std::string v = upper(value);
  const std::string_view form = "not NONE, a CTCSS tone like \"CTCSS 67.0\" or a DCS code like \"DCS 023N\"";
  if (comparable_words(v) == kNoTone) return {Tone{}, {}};
  const auto start = v.find_first_not_of(' ');
  const auto blank = v.find(' ', start == std::string::npos ? 0 : start);
  if (blank == std::string::npos) return Parsed<Tone>::refused(std::string(form));
  const std::string_view kind = std::string_view(v).substr(start, blank - start);
  const std::string_view rest = std::string_view(v).substr(blank + 1);
  if (kind == kCtcss) {
    const auto tone = parse_ctcss_tone(rest);
    if (!tone) return Parsed<Tone>::refused(tone.refusal);
    return {Tone{kToneCtcss, *tone.value, 0}, {}};
  }
  if (kind == kDcs) {
    const auto code = parse_dcs_code(rest, DcsPhase::kHeld);
    if (!code) return Parsed<Tone>::refused(code.refusal);
    return {Tone{kToneDcs, code.value->index, code.value->phase}, {}};
  }
  return Parsed<Tone>::refused(std::string(form));
}

// ---- Reading a table as spreadsheets write it ----

// A number as a table of a decimal-comma locale writes it, with a point, and back.
std::string with_decimal_point(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}
std::string decimal_comma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// ---- The values of a row ----

// The choice columns the channel rules keep, in the order a technician sets them.
struct ChoiceColumn {
  ChannelTableColumn column;
  ChannelSetting setting;
};
constexpr std::array<ChoiceColumn, 7> kSwitchColumns = {{
    {kTableTxTimer, ChannelSetting::kTxTimer},
    {kTableTxInhibitTimer, ChannelSetting::kTxInhibitTimer},
    {kTableBusyLockout, ChannelSetting::kBusyLockout},
    {kTableToneLockout, ChannelSetting::kToneLockout},
    {kTableLowPower, ChannelSetting::kLowPower},
    {kTableSquelch, ChannelSetting::kSquelchSelect},
    {kTableBurstTone, ChannelSetting::kBurstTone},
}};

// A row read: frequencies in units of 10 Hz (nullopt for OFF), tones, and the
// choices of the other columns by column.
struct RowValues {
  std::optional<std::uint32_t> rx;
  std::optional<std::uint32_t> tx;
  Tone rx_tone;
  Tone tx_tone;
  std::array<int, kTableColumnCount> choice{};
};

// A row of the table in channel order: its values by column (empty where the
// table lacks the column), or a row that stands for a channel without values.
enum class RowKind {
  kValues,
  kUnreadable,  // refused as a whole already: its channel is checked no further
  kLeftOut,     // a channel --sparse skips: deleted where it is used
};
struct TableRow {
  int line;
  RowKind kind;
  std::vector<std::string> values;
};
using GivenColumns = std::array<bool, kTableColumnCount>;

// What pass two needs of a row: the emergency and priority marks are placed
// over the whole table at once.
struct ReadRow {
  int line;
  bool unchanged;
  bool emergency;
  int priority;       // PriorityState
  int held_priority;  // what the program held
};

std::string tone_text(const Tone& tone) { return tone_text(tone.type, tone.index, tone.phase); }
Tone rx_tone_of(const ChannelData& c) { return {c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase}; }
Tone tx_tone_of(const ChannelData& c) { return {c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase}; }

bool same_frequency(const std::optional<std::uint32_t>& asked, std::uint32_t count, const ChannelData& c,
                    std::uint16_t range) {
  if (!is_frequency_set(count)) return !asked;
  return asked && *asked == frequency_units(count, c.frequency_grid, range);
}

// A channel as DELETE leaves it, but for the tag, which its number keeps in a table.
void make_unused(ChannelData& c, std::uint16_t range) {
  const auto tag = c.channel_tag;
  make_channel_defaults(c, range);
  c.channel_tag = tag;
}

std::string two_digits(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

class RowReader {
 public:
  RowReader(ProgramData& result, const GivenColumns& given, bool comma_decimals, std::vector<CsvError>& errors)
      : result_(result), given_(given), decimal_comma_(comma_decimals), errors_(errors) {}

  // Reads the row of channel `index` into `result`, over what the channel
  // holds there. A refused row keeps the channel's marks, so that nothing
  // that follows from its refusal is told by other rows.
  ReadRow read(const TableRow& row, std::size_t index) {
    line_ = row.line;
    ChannelData& c = result_.group.channels[index];
    const ChannelData held = c;
    const ReadRow kept{row.line, true, held.emergency_channel != 0, priority_state(held), priority_state(held)};
    if (row.kind == RowKind::kUnreadable) return kept;
    if (row.kind == RowKind::kLeftOut) {
      if (!channel_receives(held)) return kept;
      make_unused(c, result_.initial.frequency_range);
      return {row.line, false, false, PRIORITY_OFF, kept.held_priority};
    }
    const std::vector<std::string>& v = row.values;
    const int expected_number = static_cast<int>(index) + 1;
    if (given_[kTableNumber] && v[kTableNumber] != std::to_string(expected_number) &&
        v[kTableNumber] != two_digits(expected_number)) {
      fail(kTableNumber, v[kTableNumber],
           "channels are numbered 1, 2, 3 ... in order; " + std::to_string(expected_number) + " expected");
      return kept;
    }
    const std::optional<RowValues> asked = parse(v, index, held);
    if (!asked || holds(*asked, held)) return kept;
    if (!apply(*asked, v, index, held)) {
      c = held;
      return kept;
    }
    return {row.line, false, asked->choice[kTableEmergency] != 0, asked->choice[kTablePriority], kept.held_priority};
  }

 private:
  void fail(ChannelTableColumn column, const std::string& value, const std::string& reason) {
    errors_.push_back({line_, std::string(headings()[column]), value, reason});
  }

  // The channel as the page makes it new with this RX FREQUENCY: an unused
  // channel as it is, a used one as DELETE leaves it, then the RX entered.
  ChannelData new_channel(std::size_t index, const std::optional<std::uint32_t>& rx) const {
    ProgramData basis = result_;
    ChannelData& c = basis.group.channels[index];
    if (channel_receives(c)) make_unused(c, basis.initial.frequency_range);
    if (rx && check_rx_frequency(basis, index, *rx).accepted()) apply_rx_frequency(basis, index, *rx);
    return c;
  }

  std::optional<RowValues> parse(const std::vector<std::string>& v, std::size_t index, const ChannelData& held) {
    const std::size_t errors_before = errors_.size();
    const std::uint16_t range = result_.initial.frequency_range;
    RowValues asked;
    for (const ChannelTableColumn column : {kTableRx, kTableTx}) {
      if (!given_[column]) continue;
      const Parsed<SettingValue> frequency = read_setting(column_setting(column), number(v[column]));
      if (!frequency) {
        fail(column, v[column],
             std::string("not a frequency in MHz like ") + (decimal_comma_ ? "450,00625" : "450.00625") +
                 (column == kTableTx ? ", nor OFF or 0" : ", nor OFF"));
        continue;
      }
      if (frequency.value->number == kFrequencyOff) continue;
      (column == kTableRx ? asked.rx : asked.tx) = static_cast<std::uint32_t>(frequency.value->number);
    }
    // What a column the table lacks takes.
    const bool every_column = std::all_of(given_.begin(), given_.end(), [](bool given) { return given; });
    const ChannelData basis = every_column ? held : new_channel(index, asked.rx);
    if (!given_[kTableTx] && is_frequency_set(basis.tx_frequency)) {
      asked.tx = frequency_units(basis.tx_frequency, basis.frequency_grid, range);
    }
    for (const ChannelTableColumn column : {kTableRxTone, kTableTxTone}) {
      const bool rx = column == kTableRxTone;
      Tone& tone = rx ? asked.rx_tone : asked.tx_tone;
      const Tone held_tone = rx ? rx_tone_of(held) : tx_tone_of(held);
      if (!given_[column]) {
        tone = rx ? rx_tone_of(basis) : tx_tone_of(basis);
      } else if (upper(number(v[column])) == trimmed(tone_text(held_tone))) {
        // A code beyond the tone table (a damaged file's) is written as its
        // type alone; that text keeps the code the channel holds.
        tone = held_tone;
      } else if (const auto parsed = parse_tone(number(v[column])); parsed) {
        tone = *parsed.value;
      } else {
        fail(column, v[column], parsed.refusal);
      }
    }
    for (const ChoiceColumn& choice : kSwitchColumns) {
      asked.choice[choice.column] =
          given_[choice.column] ? setting_choice(v, choice.column) : channel_setting(basis, choice.setting);
    }
    if (given_[kTableSelcallMenu]) {
      const Parsed<SettingValue> menu = read_setting(column_setting(kTableSelcallMenu), v[kTableSelcallMenu]);
      if (!menu) fail(kTableSelcallMenu, v[kTableSelcallMenu], selcall_refusal(false));
      asked.choice[kTableSelcallMenu] = menu ? static_cast<int>(menu.value->number) : 0;
    } else {
      asked.choice[kTableSelcallMenu] = channel_setting(basis, ChannelSetting::kSelcallMenu);
    }
    asked.choice[kTableEmergency] = given_[kTableEmergency] ? setting_choice(v, kTableEmergency) : basis.emergency_channel;
    // The first RX puts a channel into scan memory, which the image keeps only while scanning is enabled.
    const bool memory_kept = result_.scan.scan_type != SCAN_DISABLE || !channel_receives(basis);
    asked.choice[kTableScanMemory] =
        given_[kTableScanMemory] ? word(v, kTableScanMemory, kOffOnWords) : memory_kept ? basis.memory_channel : 0;
    asked.choice[kTablePriority] = given_[kTablePriority] ? word(v, kTablePriority, kPriorityWords) : priority_state(basis);
    if (errors_.size() != errors_before) return std::nullopt;
    return asked;
  }

  int word(const std::vector<std::string>& v, ChannelTableColumn column, Words words) {
    const auto index = parse_choice(v[column], words);
    if (!index) fail(column, v[column], index.refusal);
    return index.value.value_or(0);
  }

  // A column of the catalogue's word-chosen settings, read as the setting reads it.
  int setting_choice(const std::vector<std::string>& v, ChannelTableColumn column) {
    const Parsed<SettingValue> chosen = read_setting(column_setting(column), v[column]);
    if (!chosen) fail(column, v[column], chosen.refusal);
    return chosen ? static_cast<int>(chosen.value->number) : 0;
  }

  std::string selcall_refusal(bool two_tone) const {
    if (two_tone) return "two tone is not enabled";
    return "not OFF, TWO TONE or a selcall menu of the program (" +
           std::to_string(result_.selcall.selcall_menu_count) + " defined)";
  }

  // Whether the row says what the channel holds, in the words a table shows it.
  bool holds(const RowValues& asked, const ChannelData& c) const {
    const std::uint16_t range = result_.initial.frequency_range;
    if (!same_frequency(asked.rx, c.rx_frequency, c, range) || !same_frequency(asked.tx, c.tx_frequency, c, range)) {
      return false;
    }
    if (tone_text(asked.rx_tone) != tone_text(rx_tone_of(c)) || tone_text(asked.tx_tone) != tone_text(tx_tone_of(c))) {
      return false;
    }
    const auto setting = [&c](ChannelSetting s) { return channel_setting(c, s); };
    for (const ChoiceColumn& choice : kSwitchColumns) {
      if (asked.choice[choice.column] != setting(choice.setting)) return false;
    }
    return asked.choice[kTableSelcallMenu] == setting(ChannelSetting::kSelcallMenu) &&
           asked.choice[kTableEmergency] == c.emergency_channel && asked.choice[kTableScanMemory] == c.memory_channel &&
           asked.choice[kTablePriority] == priority_state(c);
  }

  // Column by column, as a technician sets them on the channel page: a value
  // the channel already holds changes nothing, any other goes through the
  // channel rules, knock-on changes included. The first refusal ends the row.
  bool apply(const RowValues& asked, const std::vector<std::string>& v, std::size_t index, const ChannelData& held) {
    ProgramData& r = result_;
    ChannelData& c = r.group.channels[index];
    const std::uint16_t range = r.initial.frequency_range;
    // A setting asked of a channel without RX.
    const auto asked_of_unused = [&] {
      fail(kTableRx, v[kTableRx], "a channel without RX FREQUENCY takes no other settings");
      return false;
    };

    if (!asked.rx) {
      // No RX: an unused channel, as DELETE leaves one.
      if (channel_receives(c)) make_unused(c, range);
    } else if (!same_frequency(asked.rx, c.rx_frequency, c, range)) {
      if (!frequency_accepted(kTableRx, v, check_rx_frequency(r, index, *asked.rx))) return false;
      apply_rx_frequency(r, index, *asked.rx);
    }
    if (!asked.tx) {
      if (channel_transmits(c)) switch_transmit_off(r, index);
    } else if (!same_frequency(asked.tx, c.tx_frequency, c, range)) {
      if (!frequency_accepted(kTableTx, v, check_tx_frequency(r, index, *asked.tx))) return false;
      apply_tx_frequency(r, index, *asked.tx);
    }

    for (const bool rx : {true, false}) {
      const Tone& tone = rx ? asked.rx_tone : asked.tx_tone;
      if (tone_text(tone) == tone_text(rx ? rx_tone_of(c) : tx_tone_of(c))) continue;
      if (!channel_receives(c)) return asked_of_unused();
      const ChannelTableColumn column = rx ? kTableRxTone : kTableTxTone;
      const ChannelSetting type = rx ? ChannelSetting::kRxToneType : ChannelSetting::kTxToneType;
      const int type_choice = tone.type == kToneCtcss ? 1 : tone.type == kToneDcs ? 2 : 0;
      const Verdict verdict = check_channel_setting(r, index, type, type_choice);
      if (!verdict.accepted()) {
        fail(column, shown_value(column, v, tone_text(tone)), refusal_words(verdict));
        return false;
      }
      apply_channel_setting(r, index, type, type_choice);
      if (type_choice == 0) continue;
      apply_channel_setting(r, index, rx ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode, tone.index);
      if (tone.type == kToneDcs) {
        apply_channel_setting(r, index, rx ? ChannelSetting::kRxDcsPhase : ChannelSetting::kTxDcsPhase, tone.phase);
      }
      drop_tone_lockout_without_rx_tone(r, index);
    }

    const auto choose = [&](ChannelTableColumn column, ChannelSetting setting) {
      const int value = asked.choice[column];
      if (value == channel_setting(r, index, setting)) return true;
      if (!channel_receives(c)) return asked_of_unused();
      const Verdict verdict = check_channel_setting(r, index, setting, value);
      if (verdict.accepted()) {
        apply_channel_setting(r, index, setting, value);
        drop_tone_lockout_without_rx_tone(r, index);
        return true;
      }
      const std::string shown = shown_value(column, v, setting_text(column_setting(column), {value}));
      fail(column, shown,
           verdict.refusal == Refusal::kNotOffered ? selcall_refusal(value == kSelcallChoiceTwoTone)
                                                   : refusal_words(verdict));
      return false;
    };
    for (const ChoiceColumn& choice : kSwitchColumns) {
      if (!choose(choice.column, choice.setting)) return false;
    }
    if (!choose(kTableSelcallMenu, ChannelSetting::kSelcallMenu)) return false;

    // Scan memory is told against what the program held, since the first RX
    // frequency of a channel puts it into scan memory by itself.
    // A channel the row takes out of use is held as DELETE leaves it.
    const int memory = asked.choice[kTableScanMemory];
    if (memory != (channel_receives(c) ? held.memory_channel : c.memory_channel)) {
      if (!channel_receives(c)) return asked_of_unused();
      const Verdict verdict = check_channel_setting(r, index, ChannelSetting::kScanMemory, memory);
      if (!verdict.accepted()) {
        fail(kTableScanMemory, shown_value(kTableScanMemory, v, std::string(kOffOnWords[memory != 0])),
             refusal_words(verdict));
        return false;
      }
    }
    apply_channel_setting(r, index, ChannelSetting::kScanMemory, memory);
    if (!channel_receives(c) && (asked.choice[kTableEmergency] != 0 || asked.choice[kTablePriority] != PRIORITY_OFF)) {
      return asked_of_unused();
    }
    return true;
  }

  // The value of a column as the row gives it, or as the channel took it where the table lacks the column.
  std::string shown_value(ChannelTableColumn column, const std::vector<std::string>& v, std::string taken) const {
    return given_[column] ? v[column] : taken;
  }

  bool frequency_accepted(ChannelTableColumn column, const std::vector<std::string>& v, const Verdict& verdict) {
    if (verdict.accepted()) return true;
    std::string reason = refusal_words(verdict);
    if (verdict.refusal == Refusal::kMessage && verdict.message == msg::kLimitError) {
      reason += " (" + band_text(result_.initial.frequency_range) + ")";
    } else if (verdict.refusal == Refusal::kMessage) {
      reason += " (not on the channel's rasters with step multiplier " + std::to_string(result_.initial.step_code + 1) +
                ")";
    }
    fail(column, v[column], reason);
    return false;
  }

  // A number's text with a decimal point, where the table's decimal sign is the comma.
  std::string number(const std::string& text) const { return decimal_comma_ ? with_decimal_point(text) : text; }

  ProgramData& result_;
  const GivenColumns& given_;
  bool decimal_comma_;
  std::vector<CsvError>& errors_;
  int line_ = 0;
};

// The emergency channel and the priority channels over the whole table, one
// of each at most: rows that keep what the program holds first, then the
// changed rows, checked against them.
void place_group_marks(ProgramData& r, const std::vector<ReadRow>& rows, std::vector<CsvError>& errors) {
  ChannelGroup& group = r.group;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    group.channels[i].emergency_channel = 0;
    group.channels[i].priority_1 = 0;
    group.channels[i].priority_2 = 0;
  }
  group.emergency_channel_number = kNoChannel;
  group.priority_1_channel = kNoChannel;
  group.priority_2_channel = kNoChannel;
  const auto refuse = [&](const ReadRow& row, ChannelTableColumn column, std::string_view word,
                          const std::string& reason) {
    errors.push_back({row.line, std::string(headings()[column]), std::string(word), reason});
  };

  for (const bool unchanged : {true, false}) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].unchanged != unchanged || !rows[i].emergency) continue;
      const Verdict verdict =
          unchanged ? kAcceptedVerdict : check_channel_setting(r, i, ChannelSetting::kEmergencyChannel, 1);
      if (!verdict.accepted()) {
        refuse(rows[i], kTableEmergency, "ON", refusal_words(verdict));
        continue;
      }
      apply_channel_setting(r, i, ChannelSetting::kEmergencyChannel, 1);
    }
  }
  for (const int state : {PRIORITY_1, PRIORITY_2}) {
    const std::string_view word = kPriorityWords[static_cast<std::size_t>(state)];
    int first = -1;
    for (const bool unchanged : {true, false}) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].unchanged != unchanged || rows[i].priority != state) continue;
        if (first >= 0) {
          refuse(rows[i], kTablePriority, word,
                 std::string(word) + " is channel " + std::to_string(first + 1) + " already");
          continue;
        }
        if (state == PRIORITY_2 && group.priority_1_channel == kNoChannel) {
          refuse(rows[i], kTablePriority, word, std::string(message_words(msg::kSetPriority1Channel)));
          continue;
        }
        if (!unchanged && rows[i].held_priority != state && r.scan.scan_type == SCAN_DISABLE) {
          refuse(rows[i], kTablePriority, word, refusal_words({Refusal::kScanDisabled, 0}));
          continue;
        }
        first = static_cast<int>(i);
        (state == PRIORITY_1 ? group.channels[i].priority_1 : group.channels[i].priority_2) = 1;
        (state == PRIORITY_1 ? group.priority_1_channel : group.priority_2_channel) = static_cast<std::uint8_t>(i);
      }
    }
  }
}

// The table's rows in channel order, with their values by column. A row of
// the wrong length is refused by its count and stands for its channel
// unread, so that the rows after it are checked as numbered. With `sparse`,
// each row goes to the channel its number names, and the channels between
// are left out.
std::vector<TableRow> in_channel_order(const std::vector<CsvRow>& rows,
                                       const std::array<int, kTableColumnCount>& places, std::size_t heading_count,
                                       bool sparse, std::vector<CsvError>& errors) {
  std::vector<TableRow> ordered;
  for (const CsvRow& row : rows) {
    if (row.values.size() != heading_count) {
      errors.push_back({.line = row.line,
                        .reason = "expected " + std::to_string(heading_count) + " values, found " +
                                  std::to_string(row.values.size())});
      ordered.push_back({row.line, RowKind::kUnreadable, {}});
      continue;
    }
    std::vector<std::string> values(kTableColumnCount);
    for (std::size_t c = 0; c < kTableColumnCount; ++c) {
      if (places[c] >= 0) values[c] = row.values[static_cast<std::size_t>(places[c])];
    }
    if (sparse) {
      int number = 0;
      const std::string& text = values[kTableNumber];
      const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
      if (failed != std::errc() || end != text.data() + text.size() || number <= static_cast<int>(ordered.size()) ||
          number > static_cast<int>(kChannelCount)) {
        errors.push_back({row.line, std::string(headings()[kTableNumber]), text,
                          "channels are numbered from 1 to " + std::to_string(kChannelCount) + " in increasing order"});
        continue;
      }
      while (static_cast<int>(ordered.size()) + 1 < number) ordered.push_back({row.line, RowKind::kLeftOut, {}});
    }
    ordered.push_back({row.line, RowKind::kValues, std::move(values)});
  }
  return ordered;
}

}  // namespace

std::string_view channel_table_heading(ChannelTableColumn column) { return headings()[column]; }

std::string export_channels_csv(const ProgramData& data, char separator) {
  const std::string between(1, separator);
  std::string csv;
  for (std::string_view heading : headings()) csv += (csv.empty() ? "" : between) + std::string(heading);
  csv += "\r\n";
  const int count =
      data.group_count > 0 ? std::clamp<int>(data.group.channel_count, 0, static_cast<int>(kChannelCount)) : 0;
  for (int i = 0; i < count; ++i) {
    const auto part = static_cast<std::size_t>(i);
    const ChannelData& c = data.group.channels[part];
    const auto word = [](Words words, int index) {
      return index >= 0 && static_cast<std::size_t>(index) < words.size()
                 ? std::string(words[static_cast<std::size_t>(index)])
                 : std::string("?");
    };
    // A switch a damaged file holds beyond its words is written "?"; a menu number as its number.
    const auto setting_word = [&](ChannelTableColumn column) {
      const Setting& setting = column_setting(column);
      const SettingValue value = setting.get(data, part);
      if (column != kTableSelcallMenu && (value.number < 0 || static_cast<std::size_t>(value.number) >= setting.words.size())) {
        return std::string("?");
      }
      return setting_text(setting, value);
    };
    const auto catalogue_text = [&](ChannelTableColumn column) {
      const Setting& setting = column_setting(column);
      return setting_text(setting, setting.get(data, part));
    };
    const std::array<std::string, kTableColumnCount> values = {
        std::to_string(i + 1),
        catalogue_text(kTableRx),
        catalogue_text(kTableTx),
        tone_text(c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase),
        tone_text(c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase),
        setting_word(kTableTxTimer),
        setting_word(kTableTxInhibitTimer),
        setting_word(kTableBusyLockout),
        setting_word(kTableToneLockout),
        setting_word(kTableLowPower),
        setting_word(kTableSquelch),
        setting_word(kTableBurstTone),
        setting_word(kTableSelcallMenu),
        setting_word(kTableEmergency),
        word(kOffOnWords, c.memory_channel),
        word(kPriorityWords, priority_state(c)),
    };
    std::string line;
    for (const std::string& value : values) {
      line += (line.empty() ? "" : between) + (separator == ',' ? value : decimal_comma(value));
    }
    csv += line + "\r\n";
  }
  return csv;
}

bool import_channels_csv(ProgramData& data, std::string_view csv_bytes, std::vector<CsvError>& errors,
                         std::vector<std::string>& notes, bool sparse) {
  const std::size_t errors_before = errors.size();
  const DecodedText decoded = decode_text(csv_bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({.line = 1, .reason = "not a channel table: " + decoded.failure});
    return false;
  }
  const std::string_view csv = decoded.utf8;
  const std::optional<char> separator = heading_separator(csv);
  std::vector<CsvRow> rows = read_csv_rows(csv, separator.value_or(','), errors);
  if (errors.size() != errors_before) return false;

  // Headings are read in any case and order; RX FREQUENCY is needed, and CHANNEL where numbers skip.
  const std::vector<std::string> headings = rows.empty() ? std::vector<std::string>() : rows.front().values;
  const std::array<std::string_view, kTableColumnCount>& columns = kv570::headings();
  std::array<int, kTableColumnCount> places;
  places.fill(-1);
  std::vector<std::string> unknown;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const auto column = std::find_if(columns.begin(), columns.end(),
                                     [&](std::string_view heading) { return upper(heading) == upper(headings[h]); });
    if (column == columns.end() || places[static_cast<std::size_t>(column - columns.begin())] >= 0) {
      unknown.push_back(headings[h]);
    } else {
      places[static_cast<std::size_t>(column - columns.begin())] = static_cast<int>(h);
    }
  }
  const bool known = places[kTableRx] >= 0 && (!sparse || places[kTableNumber] >= 0);
  if (known && !unknown.empty()) {
    errors.push_back({.line = rows.front().line,
                      .reason = "heading \"" + shown_text(unknown.front()) + "\" is not a column of a channel table" +
                                did_you_mean(unknown.front(), columns) + "; the columns are " + word_list(columns)});
    return false;
  }
  if (!known) {
    // Say what was found, so that a table saved another way can be told apart.
    std::string found;
    if (decoded.encoding == TextEncoding::kUtf16Le || decoded.encoding == TextEncoding::kUtf16Be) {
      found = std::string(encoding_name(decoded.encoding)) + " text whose ";
    }
    found += separator ? "first line is separated by " + separator_name(*separator) + " but " : "first line ";
    errors.push_back({.line = rows.empty() ? 1 : rows.front().line,
                      .reason = "not a channel table: the " + found + "must be the headings " + word_list(columns) +
                                " (RX FREQUENCY (MHz) at least" + (sparse ? ", and CHANNEL" : "") + ", in any order)"});
    return false;
  }
  const int heading_line = rows.front().line;
  GivenColumns given;
  for (std::size_t c = 0; c < kTableColumnCount; ++c) given[c] = places[c] >= 0;
  const std::vector<TableRow> ordered =
      in_channel_order({rows.begin() + 1, rows.end()}, places, headings.size(), sparse, errors);
  const std::size_t held = data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
  // A program without channels exports the headings alone, which read back as it.
  if (ordered.empty() && held > 0) errors.push_back({.line = heading_line, .reason = "no channels"});
  for (std::size_t i = kChannelCount; i < ordered.size(); ++i) {
    errors.push_back({.line = ordered[i].line,
                      .reason = "channel " + std::to_string(i + 1) + ": a program holds at most " +
                                std::to_string(kChannelCount) + " channels"});
  }
  const std::size_t count = std::min(ordered.size(), kChannelCount);

  // Each row starts from what its channel holds; a channel the program does
  // not have yet starts unused, with the tag its number had.
  ProgramData result = data;
  for (std::size_t i = held; i < kChannelCount; ++i) make_unused(result.group.channels[i], data.initial.frequency_range);
  if (data.group_count == 0) create_channel_group(result);
  result.group.channel_count = static_cast<std::uint8_t>(count);
  result.channel_count = static_cast<std::int16_t>(count);

  std::vector<ReadRow> read;
  RowReader reader(result, given, separator.value_or(',') != ',', errors);
  for (std::size_t i = 0; i < count; ++i) read.push_back(reader.read(ordered[i], i));
  // A table that says what every channel holds changes nothing, not even the
  // marks a damaged file holds out of range, which placing them anew would drop.
  if (errors.size() == errors_before && count == held &&
      std::all_of(read.begin(), read.end(), [](const ReadRow& row) { return row.unchanged; })) {
    return true;
  }
  place_group_marks(result, read, errors);
  if (errors.size() != errors_before) {
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const CsvError& a, const CsvError& b) { return a.line < b.line; });
    return false;
  }

  // A key loses its function only where the table took its basis: a key a
  // file held without it already stays as it was.
  const auto had_basis = [&data](void (*drop)(ProgramData&)) {
    ProgramData as_held = data;
    drop(as_held);
    return as_held.side_keys == data.side_keys;
  };
  const SideKeyData keys_before = result.side_keys;
  if (had_basis(drop_scan_keys_without_members)) drop_scan_keys_without_members(result);
  if (had_basis(drop_emergency_keys_without_emergency_channel)) drop_emergency_keys_without_emergency_channel(result);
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

std::size_t channel_table_length(std::string_view csv) {
  const std::size_t last = csv.find_last_not_of(", \t\r\n");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace kv570
