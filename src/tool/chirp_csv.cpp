/*
 * Turns a CHIRP channel plan into the radio's channels and back. An import decodes the bytes,
 * finds the columns by heading, picks the rows that have a frequency and lets PlanReader turn
 * these into AskedChannel records. The records are tried on a copy of the program data, exported
 * as a channel table, overwritten with the plan's values and handed to import_channels_csv, so the
 * channel rules decide what is accepted. Refusals come back in the table's terms and are reworded
 * with the plan's line and columns. The caller's data is assigned at the very end, so a refused
 * plan leaves it unchanged. The export goes straight from the stored channels to CHIRP rows.
 */
#include "tool/chirp_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "data/defaults.h"
#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/scan_rules.h"
#include "settings/setting_words.h"
#include "settings/value_grammar.h"
#include "tool/csv_rows.h"
#include "tool/shown_text.h"
#include "tool/text_encoding.h"
#include "tool/value_words.h"

namespace kv570 {

namespace {

// These values index kPlanHeadings, kPlanDefaults, ColumnPlaces and the values of a row, so a new
// column needs an entry at the same position in both tables. Their order is also the column order
// of the export; an imported file may have another.
enum PlanColumn {
  kLocation,
  kName,
  kFrequency,
  kDuplex,
  kOffset,
  kTone,
  kRToneFreq,
  kCToneFreq,
  kDtcsCode,
  kDtcsPolarity,
  kRxDtcsCode,
  kCrossMode,
  kMode,
  kTStep,
  kSkip,
  kPower,
  kComment,
  kUrcall,
  kRpt1call,
  kRpt2call,
  kDvcode,
  kPlanColumnCount,
};

constexpr std::array<std::string_view, kPlanColumnCount> kPlanHeadings = {
    "Location", "Name",     "Frequency",  "Duplex",    "Offset", "Tone",  "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep",
    "Skip",     "Power",    "Comment",    "URCALL",    "RPT1CALL", "RPT2CALL", "DVCODE",
};

// What CHIRP takes for a column a file does not have.
constexpr std::array<std::string_view, kPlanColumnCount> kPlanDefaults = {
    "", "", "", "", "0.000000", "", "88.5", "88.5", "023", "NN", "023", "Tone->Tone", "FM", "5.00",
    "", "High", "", "", "", "", "",
};

// The columns the radio has nothing for, with why, told once when a row fills one.
struct UnkeptColumn {
  // A column is reported when a row holds something other than its default; the plan is still
  // imported.
  PlanColumn column;
  std::string_view why;
};
// Columns that share a reason must stay next to each other: the report joins a column to the group
// before it by comparing with the last reason alone, so a D-STAR column moved to the top would get
// a line of its own.
constexpr std::array<UnkeptColumn, 7> kUnkeptColumns = {{
    {kName, "the radio has no channel names"},
    {kComment, "the radio has no channel comments"},
    {kTStep, "the radio's raster follows from the frequencies"},
    {kUrcall, "the radio has no D-STAR"},
    {kRpt1call, "the radio has no D-STAR"},
    {kRpt2call, "the radio has no D-STAR"},
    {kDvcode, "the radio has no D-STAR"},
}};

// The position is what word() returns and what the switch in tones() tests: 1 Tone, 2 TSQL, 3
// DTCS, 4 Cross. Reordering the list means changing the switch.
constexpr std::array<std::string_view, 5> kToneModes = {"", "Tone", "TSQL", "DTCS", "Cross"};
// TX is to the left of the arrow and RX to the right, and an empty side means no tone there. Each
// entry must contain "->", since tones() cuts at it without checking that it was found.
constexpr std::array<std::string_view, 8> kCrossModes = {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "->Tone",
                                                         "->DTCS",     "DTCS->",     "DTCS->DTCS", "Tone->"};
// Same order as the Duplex enum below, because the index word() finds here is compared with those
// enumerators.
constexpr std::array<std::string_view, 5> kDuplexes = {"", "+", "-", "split", "off"};
enum Duplex { kSimplex, kPlus, kMinus, kSplit, kTxOff };
// Both words are accepted and neither is carried into AskedChannel, so FM and NFM rows give the
// same channel.
constexpr std::array<std::string_view, 2> kFmModes = {"FM", "NFM"};

// Columns of the channel table this plan fills; the others keep what the channel holds.
constexpr std::size_t kTableRx = 1;
// These are positions counted from 0 in a line that export_channels_csv writes, with the channel
// number at 0. They must follow that function's column order: the import writes values at these
// positions and plan_words() reads refusals by them.
constexpr std::size_t kTableTx = 2;
constexpr std::size_t kTableRxTone = 3;
constexpr std::size_t kTableTxTone = 4;
constexpr std::size_t kTableLowPower = 9;
constexpr std::size_t kTableScanMemory = 14;
constexpr std::size_t kTablePriority = 15;

// Changes ASCII letters only and leaves other bytes alone, so UTF-8 text stays intact and the
// result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Returns a view into the caller's text, which must outlive it. Text of blanks alone becomes
// empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// CHIRP separates its values by commas.
using PlanRow = CsvRow;

std::vector<PlanRow> read_plan_rows(std::string_view csv, std::vector<CsvError>& errors) {
  return read_csv_rows(csv, ',', errors);
}

// Where each known column is in the file's rows; -1 where the file has none.
using ColumnPlaces = std::array<int, kPlanColumnCount>;

// If a heading occurs twice, its first column counts, as a place that is set is not overwritten.
// Headings that match no known column are passed over. Case is ignored, so "FREQUENCY" finds
// Frequency.
ColumnPlaces column_places(const std::vector<std::string>& headings) {
  ColumnPlaces places;
  places.fill(-1);
  for (std::size_t h = 0; h < headings.size(); ++h) {
    for (std::size_t c = 0; c < kPlanColumnCount; ++c) {
      if (places[c] < 0 && lower(headings[h]) == lower(kPlanHeadings[c])) places[c] = static_cast<int>(h);
    }
  }
  return places;
}

// A tone in the radio's terms: the type, the position in that type's tone table, and for DCS the
// phase, where 1 means inverted. The defaults mean no tone.
struct Tone {
  std::uint8_t type = kToneNone;
  std::uint8_t index = 0;
  std::uint8_t phase = 0;
};

// Writes a tone in the words the channel table uses, because the text is put into the table that
// import_channels_csv reads. The DCS phase travels as the letter after the code, as in "DCS 023N".
std::string table_tone_text(const Tone& tone) {
  if (tone.type == kToneCtcss) return "CTCSS " + ctcss_tone_text(tone.index);
  if (tone.type == kToneDcs) return "DCS " + dcs_code_text({tone.index, tone.phase}, DcsPhase::kHeld);
  return "NONE";
}

// A plan row as the channel it asks for.
struct AskedChannel {
  long location = 0;
  int line = 0;
  // In the units of parse_frequency_mhz, the same that frequency_mhz_text turns back into MHz; the
  // stored channel holds grid counts instead.
  std::uint32_t rx = 0;
  std::optional<std::uint32_t> tx;  // nullopt: TX OFF
  Tone rx_tone;
  Tone tx_tone;
  bool low_power = false;
  char skip = ' ';  // ' ' scanned, 'S' skipped, 'P' priority
  std::vector<std::string> values;  // by PlanColumn, defaults filled in
};

// Reads one row at a time and collects refusals instead of stopping at the first. Call values()
// before location(), since location() reports under the line number that values() stored;
// channel() sets the line itself. Both vectors are held by reference and must outlive the reader.
class PlanReader {
 public:
  PlanReader(std::vector<CsvError>& errors, std::vector<std::string>& report) : errors_(errors), report_(report) {}

  // The values of a row by column, or nullopt with the row refused.
  std::optional<std::vector<std::string>> values(const PlanRow& row, const ColumnPlaces& places,
                                                 std::size_t heading_count) {
    line_ = row.line;
    // A surplus value means the columns can't be matched up with confidence, for instance after an
    // unquoted comma in a comment, so the row is refused. Too few values are accepted and filled
    // with defaults.
    if (row.values.size() > heading_count) {
      fail("expected " + std::to_string(heading_count) + " values, found " + std::to_string(row.values.size()));
      return std::nullopt;
    }
    std::vector<std::string> v(kPlanColumnCount);
    for (std::size_t c = 0; c < kPlanColumnCount; ++c) {
      const int at = places[c];
      // A row cut short (some tools drop trailing empty values) takes the defaults.
      const bool present = at >= 0 && static_cast<std::size_t>(at) < row.values.size();
      v[c] = present ? row.values[static_cast<std::size_t>(at)] : std::string();
      // An empty cell and a missing column are treated alike. Location, Frequency, Duplex and Skip
      // have an empty default, so for them emptiness survives and keeps its meaning, such as
      // simplex for Duplex.
      if (v[c].empty()) v[c] = kPlanDefaults[c];
    }
    return v;
  }

  std::optional<long> location(const std::vector<std::string>& v, long row_order) {
    // Without a Location the row takes its position below the heading, counted from 0: the first
    // row is 0, the second 1.
    if (v[kLocation].empty()) return row_order;
    long number = 0;
    const std::string& text = v[kLocation];
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be one number that fits a long. "12a" stops early, "" was handled above
    // and too many digits set the error code, so nothing is cut off or wrapped silently.
    if (failed != std::errc() || end != text.data() + text.size()) {
      fail(kLocation, text, "not a whole number");
      return std::nullopt;
    }
    return number;
  }

  // The channel a row with a frequency asks for; nullopt with the row refused.
  std::optional<AskedChannel> channel(std::vector<std::string> v, int line, long location, double highest_power) {
    line_ = line;
    // The vector may already hold refusals of other rows, so this row's success is judged by
    // whether the count grew. This lets the function go on after a bad value and report the later
    // columns too.
    const std::size_t errors_before = errors_.size();
    AskedChannel asked;
    asked.location = location;
    asked.line = line;
    const auto rx = parse_frequency_mhz(v[kFrequency]);
    if (!rx) fail(kFrequency, v[kFrequency], rx.refusal);
    asked.rx = rx.value.value_or(0);

    const auto duplex = word(v, kDuplex, kDuplexes);
    if (duplex && *duplex != kSimplex && *duplex != kTxOff) {
      const auto offset = parse_frequency_mhz(v[kOffset]);
      if (!offset) {
        fail(kOffset, v[kOffset], offset.refusal);
      } else if (*duplex == kSplit) {
        // With split, Offset holds the transmit frequency itself, not a distance from Frequency.
        asked.tx = *offset.value;
      } else if (*duplex == kMinus && *offset.value > asked.rx) {
        fail(kOffset, v[kOffset], "below 0 MHz from Frequency " + v[kFrequency]);
      } else {
        // For example, Frequency 145.600 with "-" and Offset 0.600 transmits on 145.000, and with
        // "+" on 146.200.
        asked.tx = *duplex == kPlus ? asked.rx + *offset.value : asked.rx - *offset.value;
      }
    } else if (duplex && *duplex == kSimplex) {
      asked.tx = asked.rx;
    }

    tones(v, asked);

    if (!word(v, kMode, kFmModes)) {
      // word() refused it already; say what the radio does.
      errors_.back().text += " (the radio is FM only)";
    }
    asked.low_power = is_low_power(v[kPower], highest_power);
    const std::string skip = upper(v[kSkip]);
    if (skip == "S" || skip == "P") {
      asked.skip = skip.front();
    } else if (!skip.empty()) {
      fail(kSkip, v[kSkip], "not empty (scanned), S (skipped) or P (priority)");
    }
    // Done last because v is still read above for the refusal texts. The values are kept so that a
    // later refusal from the channel table can quote what the plan said.
    asked.values = std::move(v);
    if (errors_.size() != errors_before) return std::nullopt;
    return asked;
  }

  // "Low", "L", or a figure ("1.0W") below the file's highest.
  static bool is_low_power(std::string_view text, double highest) {
    // With rows of "5.0W" and "1.0W" the highest is 5, so the second is low power. If the rows all
    // give the same figure, none is below the highest and none is low. Text that is neither a low
    // word nor a figure, such as "High", is read as not low without a refusal.
    const std::string word = upper(trimmed(text));
    if (word == "LOW" || word == "L") return true;
    const auto watts = power_figure(text);
    return watts && *watts < highest;
  }

  static std::optional<double> power_figure(std::string_view text) {
    text = trimmed(text);
    // The unit is cut first and blanks trimmed again, so "5 W" reads as 5. A lone "W" becomes
    // empty and gives no figure.
    if (!text.empty() && (text.back() == 'W' || text.back() == 'w')) text = trimmed(text.substr(0, text.size() - 1));
    double figure = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), figure);
    // from_chars also reads "inf" and "nan"; an infinite highest power would make every ordinary
    // figure low, hence the finite check.
    if (text.empty() || failed != std::errc() || end != text.data() + text.size() || !std::isfinite(figure)) {
      return std::nullopt;
    }
    return figure;
  }

  // The channel table's heading in a refusal, named by the plan's columns.
  static std::string_view plan_words(std::size_t table_column) {
    switch (table_column) {
      case kTableRx:
        return "Frequency";
      case kTableTx:
        return "Duplex/Offset";
      case kTableRxTone:
      case kTableTxTone:
        return "Tone";
      case kTableLowPower:
        return "Power";
      case kTableScanMemory:
      case kTablePriority:
        return "Skip";
      default:
        return {};
    }
  }

 private:
  void fail(const std::string& text) { errors_.push_back({line_, text}); }
  void fail(PlanColumn column, const std::string& value, const std::string& reason) {
    fail(std::string(kPlanHeadings[column]) + " \"" + shown_text(value) + "\": " + reason);
  }

  // Returns the position in `words`, ignoring case, or refuses the value and lists what is
  // allowed. An empty word in the list makes an empty cell valid and is shown as "(empty)".
  std::optional<int> word(const std::vector<std::string>& v, PlanColumn column, std::span<const std::string_view> words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (lower(v[column]) == lower(words[i])) return static_cast<int>(i);
    }
    std::string list;
    for (std::string_view w : words) list += (list.empty() ? "" : ", ") + (w.empty() ? std::string("(empty)") : std::string(w));
    fail(column, v[column], "not one of " + list);
    return std::nullopt;
  }

  std::optional<Tone> ctcss(const std::vector<std::string>& v, PlanColumn column) {
    // Parsed twice: first with a tolerance of 0.15 to find the radio's nearest tone, then without
    // that argument. If only the first succeeds, the plan's figure differs from the radio's, and
    // the report names the tone used in its place.
    const auto tone = parse_ctcss_tone(v[column], 0.15);
    if (!tone) {
      fail(column, v[column], tone.refusal);
      return std::nullopt;
    }
    const std::string radio_tone = ctcss_tone_text(*tone.value);
    const auto figure = parse_ctcss_tone(v[column]);
    if (!figure) {
      tell("line " + std::to_string(line_) + ": " + std::string(kPlanHeadings[column]) + " " + v[column] +
           " is the radio's " + radio_tone);
    }
    return Tone{kToneCtcss, *tone.value, 0};
  }

  // `phase_at` 0 takes the polarity's first letter (TX), 1 its second (RX).
  std::optional<Tone> dcs(const std::vector<std::string>& v, PlanColumn column, std::size_t phase_at) {
    std::string code = v[column];
    // Restores leading zeros that a cell read as a number has lost, so "23" becomes "023". Longer
    // text, or text with other characters, goes to the parser unchanged.
    if (!code.empty() && code.size() < 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      code.insert(0, 3 - code.size(), '0');
    }
    const auto parsed = parse_dcs_code(code, DcsPhase::kNotHeld);
    if (!parsed) {
      fail(column, v[column], parsed.refusal);
      return std::nullopt;
    }
    const std::string polarity = upper(v[kDtcsPolarity]);
    // Both letters are checked though one is used, so polarity[phase_at] is in range for 0 and 1.
    // With "NR", TX gets phase 0 and RX gets phase 1.
    const bool readable = polarity.size() == 2 && std::all_of(polarity.begin(), polarity.end(),
                                                              [](char c) { return c == 'N' || c == 'R'; });
    if (!readable) {
      fail(kDtcsPolarity, v[kDtcsPolarity], "not two letters N (normal) or R (inverted), TX first, like NN");
      return std::nullopt;
    }
    return Tone{kToneDcs, parsed.value->index, static_cast<std::uint8_t>(polarity[phase_at] == 'R')};
  }

  // Tone, TSQL and DTCS read fixed columns, and Cross names each side itself. A tone that is
  // refused leaves its side at none, which does no harm because the refusal drops the whole row.
  void tones(const std::vector<std::string>& v, AskedChannel& asked) {
    const auto mode = word(v, kTone, kToneModes);
    if (!mode) return;
    std::string_view cross;
    switch (*mode) {
      case 1:
        // Plain Tone is the same as a Cross mode with an empty RX side, so it shares the code
        // below: TX takes rToneFreq and RX stays open.
        cross = "Tone->";
        break;
      case 2:
        // TSQL uses cToneFreq for both directions; rToneFreq is ignored here.
        if (const auto tone = ctcss(v, kCToneFreq)) asked.tx_tone = asked.rx_tone = *tone;
        return;
      case 3:
        // One code serves both directions, each with its own polarity letter. Only Cross reads
        // RxDtcsCode.
        if (const auto tx = dcs(v, kDtcsCode, 0)) asked.tx_tone = *tx;
        if (const auto rx = dcs(v, kDtcsCode, 1)) asked.rx_tone = *rx;
        return;
      case 4: {
        const auto cross_mode = word(v, kCrossMode, kCrossModes);
        if (!cross_mode) return;
        cross = kCrossModes[static_cast<std::size_t>(*cross_mode)];
        break;
      }
      default:
        return;
    }
    const auto arrow = cross.find("->");
    const std::string_view tx = cross.substr(0, arrow);
    const std::string_view rx = cross.substr(arrow + 2);
    if (tx == "Tone") {
      if (const auto tone = ctcss(v, kRToneFreq)) asked.tx_tone = *tone;
    } else if (tx == "DTCS") {
      if (const auto tone = dcs(v, kDtcsCode, 0)) asked.tx_tone = *tone;
    }
    if (rx == "Tone") {
      if (const auto tone = ctcss(v, kCToneFreq)) asked.rx_tone = *tone;
    } else if (rx == "DTCS") {
      if (const auto tone = dcs(v, kRxDtcsCode, 1)) asked.rx_tone = *tone;
    }
  }

  // Goes to the import's local list, which reaches the caller's report only if the plan is
  // accepted.
  void tell(const std::string& text) {
    if (std::find(report_.begin(), report_.end(), text) == report_.end()) report_.push_back(text);
  }

  std::vector<CsvError>& errors_;
  std::vector<std::string>& report_;
  int line_ = 0;
};

// The lines of a table, split at CR LF, and the values of a line at commas.
std::vector<std::string> split(std::string_view text, std::string_view at) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(at, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + at.size();
  }
  return parts;
}

// The channel the row asks for tried on `trial`, so that the settings the
// plan has no column for follow its knock-ons (TX OFF takes the TX timer).
void try_on_channel(ProgramData& trial, std::size_t index, const AskedChannel& asked) {
  // A refusal is passed over silently in this function, because the real import of the table meets
  // the same value again and reports it. Without its RX frequency the channel stays as it was, and
  // TX and tones are not tried.
  if (!check_rx_frequency(trial, index, asked.rx).accepted()) return;
  apply_rx_frequency(trial, index, asked.rx);
  if (!asked.tx) {
    switch_transmit_off(trial, index);
  } else if (check_tx_frequency(trial, index, *asked.tx).accepted()) {
    apply_tx_frequency(trial, index, *asked.tx);
  }
  // RX goes before TX. For each side the type is set first, then the code, then the DCS phase, as
  // the latter two have meaning only for the type chosen.
  for (const bool rx : {true, false}) {
    const Tone& tone = rx ? asked.rx_tone : asked.tx_tone;
    const ChannelSetting type = rx ? ChannelSetting::kRxToneType : ChannelSetting::kTxToneType;
    const int choice = tone.type == kToneCtcss ? 1 : tone.type == kToneDcs ? 2 : 0;
    if (!check_channel_setting(trial, index, type, choice).accepted()) continue;
    apply_channel_setting(trial, index, type, choice);
    if (choice != 0) {
      apply_channel_setting(trial, index, rx ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode, tone.index);
      if (tone.type == kToneDcs) {
        apply_channel_setting(trial, index, rx ? ChannelSetting::kRxDcsPhase : ChannelSetting::kTxDcsPhase, tone.phase);
      }
    }
    drop_tone_lockout_without_rx_tone(trial, index);
  }
}

// Describes a channel as finally stored, for the report. A tone index of 0 reads as NONE whatever
// the type says, and the priority is clamped so that it can't index beyond the three words.
std::string channel_summary(const ChannelData& c, std::uint16_t range) {
  const auto frequency = [&](std::uint32_t count) {
    return is_frequency_set(count) ? frequency_mhz_text(frequency_units(count, c.frequency_grid, range))
                                   : std::string("OFF");
  };
  const auto tone = [](std::uint8_t type, std::uint8_t index, std::uint8_t phase) {
    return index == 0 ? std::string("NONE") : table_tone_text({type, index, phase});
  };
  return "RX " + frequency(c.rx_frequency) + ", TX " + frequency(c.tx_frequency) + ", RX TONE " +
         tone(c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase) + ", TX TONE " +
         tone(c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase) + ", LOW POWER " + (c.low_power ? "ON" : "OFF") +
         ", SCAN MEMORY " + (c.memory_channel ? "ON" : "OFF") + ", PRIORITY " +
         std::string(kPriorityWords[static_cast<std::size_t>(std::clamp(static_cast<int>(priority_state(c)), 0, 2))]);
}

}  // namespace

bool is_chirp_csv(std::string_view bytes) {
  const DecodedText decoded = decode_text(bytes);
  if (!decoded.failure.empty()) return false;
  std::vector<CsvError> errors;
  const std::string_view text = decoded.utf8;
  // The first line is enough to recognise a plan; without a line break the whole text is taken.
  // Parse errors go into a local list and are dropped, since this function only answers yes or no.
  const std::vector<PlanRow> rows = read_plan_rows(text.substr(0, text.find_first_of("\r\n")), errors);
  if (rows.empty()) return false;
  const ColumnPlaces places = column_places(rows.front().values);
  // Stricter than the import, which can do without Location.
  return places[kLocation] >= 0 && places[kFrequency] >= 0;
}

std::optional<LocationRange> parse_location_range(std::string_view text) {
  // The search starts at the second character so that a leading minus belongs to the first number:
  // "-5--1" gives -5 to -1. "7", "5-" and "9-3" are turned down.
  const auto dash = text.find('-', 1);
  if (dash == std::string_view::npos) return std::nullopt;
  LocationRange range;
  const auto whole = [](std::string_view part, long& number) {
    const auto [end, failed] = std::from_chars(part.data(), part.data() + part.size(), number);
    return !part.empty() && failed == std::errc() && end == part.data() + part.size();
  };
  if (!whole(text.substr(0, dash), range.first) || !whole(text.substr(dash + 1), range.last) ||
      range.last < range.first) {
    return std::nullopt;
  }
  return range;
}

bool import_chirp_csv(ProgramData& data, std::string_view bytes, const std::optional<LocationRange>& rows,
                      std::vector<CsvError>& errors, std::vector<std::string>& report) {
  // The caller's list may not be empty on entry, so failures are recognised by growth from this
  // count.
  const std::size_t errors_before = errors.size();
  const DecodedText decoded = decode_text(bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({1, "not a CHIRP channel plan: " + decoded.failure});
    return false;
  }
  std::vector<PlanRow> plan = read_plan_rows(decoded.utf8, errors);
  if (errors.size() != errors_before) return false;
  const ColumnPlaces places = plan.empty() ? ColumnPlaces{} : column_places(plan.front().values);
  if (plan.empty() || places[kFrequency] < 0) {
    errors.push_back({plan.empty() ? 1 : plan.front().line,
                      "not a CHIRP channel plan: the first line must name the columns, Frequency among them"});
    return false;
  }
  const std::size_t heading_count = plan.front().values.size();
  const int heading_line = plan.front().line;
  plan.erase(plan.begin());

  // Kept apart from `report` so that a refused plan adds no notes to it.
  std::vector<std::string> told;
  PlanReader reader(errors, told);
  // Entry i of `taken` later becomes channel i + 1. The location and line stay usable after the
  // values have been moved out into the asked channel.
  struct Taken {
    long location;
    int line;
    std::vector<std::string> values;
  };
  std::vector<Taken> taken;
  for (std::size_t r = 0; r < plan.size(); ++r) {
    auto v = reader.values(plan[r], places, heading_count);
    if (!v) continue;
    const auto location = reader.location(*v, static_cast<long>(r));
    if (!location) continue;
    // Empty memories are skipped, but only after their value count and Location were read, so an
    // unreadable Location refuses the plan even there. Rows outside the range are skipped before
    // their frequency and tones are looked at.
    if ((*v)[kFrequency].empty()) continue;
    if (rows && (*location < rows->first || *location > rows->last)) continue;
    taken.push_back({*location, plan[r].line, std::move(*v)});
  }
  if (errors.size() != errors_before) return false;
  // Channels are numbered without gaps in Location order: Locations 5, 9 and 12 become channels 1,
  // 2 and 3. Rows with the same Location are both kept, in file order.
  std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.location < b.location; });
  if (taken.empty()) {
    errors.push_back({heading_line, rows ? "no row with a frequency has a Location in the range given"
                                         : "no row has a frequency"});
    return false;
  }
  if (taken.size() > kChannelCount) {
    errors.push_back({heading_line, std::to_string(taken.size()) + " rows have a frequency" +
                                        (rows ? " in the range given" : "") + "; the radio holds " +
                                        std::to_string(kChannelCount) +
                                        " channels: pick at most 16 Locations with --rows FIRST-LAST"});
    return false;
  }

  // Taken from the chosen rows alone, so another row range can change which figures count as low.
  // It must be complete before the first call of channel().
  double highest_power = 0;
  for (const Taken& t : taken) {
    highest_power = std::max(highest_power, PlanReader::power_figure(t.values[kPower]).value_or(0));
  }
  // A row refused here leaves its channel as it is, so that the other rows
  // are still checked against the channel rules and every refusal is told.
  std::vector<std::optional<AskedChannel>> asked;
  // A refused row still takes its place as nullopt, so index i means the same row in `taken`,
  // `asked` and the channels.
  for (Taken& t : taken) asked.push_back(reader.channel(std::move(t.values), t.line, t.location, highest_power));

  // The channel table the plan asks for: each row over what its channel
  // holds once the plan's frequencies and tones are on it.
  const std::size_t count = asked.size();
  // Channels from here on do not exist yet, so their slots get defaults below instead of whatever
  // they contain, except the tag, which stays with its slot.
  const std::size_t held = data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
  ProgramData trial = data;
  if (trial.group_count == 0) create_channel_group(trial);
  for (std::size_t i = held; i < kChannelCount; ++i) {
    ChannelData& c = trial.group.channels[i];
    const auto tag = c.channel_tag;
    make_channel_defaults(c, data.initial.frequency_range);
    c.channel_tag = tag;
  }
  // A copy from before the plan's frequencies and tones are applied, whose knock-on changes could
  // alter priority and scan memory. What a channel "holds" is read from here.
  const ProgramData before_rows = trial;
  trial.group.channel_count = static_cast<std::uint8_t>(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (asked[i]) try_on_channel(trial, i, *asked[i]);
  }
  const std::vector<std::string> trial_lines = split(export_channels_csv(trial), "\r\n");

  // Priority: a channel keeps the one it holds; others take PRI1, then PRI2.
  std::array<int, kChannelCount> priority{};
  std::array<bool, 3> priority_taken{};
  // Two passes, so that a channel's own priority is reserved before others pick. If channels 1 and
  // 2 are both "P" and channel 2 holds PRI1, channel 2 keeps it and channel 1 gets PRI2. In a
  // single pass channel 1 would take PRI1 first.
  for (std::size_t i = 0; i < count; ++i) {
    const int held_priority = priority_state(before_rows.group.channels[i]);
    if (asked[i] && asked[i]->skip == 'P' && held_priority != PRIORITY_OFF && !priority_taken[static_cast<std::size_t>(held_priority)]) {
      priority[i] = held_priority;
      priority_taken[static_cast<std::size_t>(held_priority)] = true;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!asked[i] || asked[i]->skip != 'P' || priority[i] != PRIORITY_OFF) continue;
    for (const int state : {PRIORITY_1, PRIORITY_2}) {
      if (!priority_taken[static_cast<std::size_t>(state)]) {
        priority[i] = state;
        priority_taken[static_cast<std::size_t>(state)] = true;
        break;
      }
    }
    // Both states are gone, so this "P" is refused. The import goes on, so that the table's
    // refusals are reported along with it.
    if (priority[i] == PRIORITY_OFF) {
      errors.push_back({asked[i]->line, "Skip \"P\": the radio has two priority channels, PRI1 and PRI2, taken by "
                                       "earlier rows"});
    }
  }

  const bool scan_disabled = data.scan.scan_type == SCAN_DISABLE;
  std::string table = trial_lines.front() + "\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    // The trial line stands in for a refused row. Leaving it out would shift the rows below and
    // attach their refusals to the wrong plan lines.
    if (!asked[i]) {
      table += trial_lines[i + 1] + "\r\n";
      continue;
    }
    const AskedChannel& a = *asked[i];
    // Starts from the trial's values, so a column not assigned below, such as the TX timer, keeps
    // what the trial made of it. The plan's values are written again because the trial may have
    // passed over a refused one, which must still reach the import.
    std::vector<std::string> values = split(trial_lines[i + 1], ",");
    const ChannelData& held_channel = before_rows.group.channels[i];
    values[kTableRx] = frequency_mhz_text(a.rx);
    values[kTableTx] = a.tx ? frequency_mhz_text(*a.tx) : "OFF";
    values[kTableRxTone] = table_tone_text(a.rx_tone);
    values[kTableTxTone] = table_tone_text(a.tx_tone);
    values[kTableLowPower] = a.low_power ? "ON" : "OFF";
    // With scan disabled the scan page takes no member, so Skip keeps what the channel holds.
    const bool memory = scan_disabled ? held_channel.memory_channel != 0
                        : a.skip == 'P' && priority_state(held_channel) != PRIORITY_OFF
                            ? held_channel.memory_channel != 0
                            : a.skip != 'S';
    values[kTableScanMemory] = memory ? "ON" : "OFF";
    values[kTablePriority] = priority[i] == PRIORITY_1 ? "PRI1" : priority[i] == PRIORITY_2 ? "PRI2" : "OFF";
    std::string line;
    // The comma depends on the line not being empty yet, which works because the first value, the
    // channel number, is never empty.
    for (const std::string& value : values) line += (line.empty() ? "" : ",") + value;
    table += line + "\r\n";
  }

  ProgramData result = data;
  std::vector<CsvError> table_errors;
  std::vector<std::string> notes;
  // The table is checked even if rows were refused before, so that the user sees both kinds of
  // refusal at once. Earlier errors then still lead to the failure path, whatever the table import
  // returned.
  if (!import_channels_csv(result, table, table_errors, notes) || errors.size() != errors_before) {
    // Told by the plan's line and columns: "TX TONE \"CTCSS 67.0\": ..." becomes "Tone \"TSQL\" (TX CTCSS 67.0): ...".
    const std::vector<std::string> headings = split(trial_lines.front(), ",");
    std::vector<bool> rx_refused(count, false);
    for (const CsvError& e : table_errors) {
      const std::size_t row = e.line >= 2 ? static_cast<std::size_t>(e.line - 2) : 0;
      const bool of_row = row < count && asked[row];
      const int line = row < count ? taken[row].line : heading_line;
      std::string text = e.text;
      for (std::size_t column = 0; column < headings.size() && of_row; ++column) {
        const std::string prefix = headings[column] + " \"";
        const auto close = text.find("\": ");
        const std::string_view words = PlanReader::plan_words(column);
        // Rewording needs a refusal that begins with this heading and a quoted value. One that
        // fits no column, or a column the plan lacks, is passed on in the table's words.
        if (words.empty() || text.rfind(prefix, 0) != 0 || close == std::string::npos) continue;
        const std::string table_value = text.substr(prefix.size(), close - prefix.size());
        const std::vector<std::string>& v = asked[row]->values;
        std::string plan_value;
        if (column == kTableRx) rx_refused[row] = true;
        // TX = RX is refused with its RX, told once.
        if (column == kTableTx && rx_refused[row] && v[kDuplex].empty()) {
          // Empty text marks the refusal as dropped. This depends on the RX refusal of a row
          // coming before its TX refusal, since that is what sets rx_refused.
          text.clear();
          break;
        }
        if (column == kTableRx) {
          plan_value = "Frequency \"" + v[kFrequency] + "\"";
        } else if (column == kTableTx) {
          plan_value = "Duplex \"" + v[kDuplex] + "\", Offset \"" + v[kOffset] + "\" (TX " + table_value + ")";
        } else if (column == kTableLowPower) {
          plan_value = "Power \"" + v[kPower] + "\"";
        } else if (column == kTableScanMemory || column == kTablePriority) {
          plan_value = "Skip \"" + v[kSkip] + "\"";
        } else {
          plan_value = "Tone \"" + v[kTone] + "\" (" + (column == kTableRxTone ? "RX " : "TX ") + table_value + ")";
        }
        // The text from close + 1 on still starts with ": ", so the reason follows the new wording
        // directly.
        text = shown_text(plan_value) + text.substr(close + 1);
        break;
      }
      if (!text.empty()) errors.push_back({line, text});
    }
    // Rows were handled in Location order, and the reader's refusals came before the table's.
    // Sorting brings them into file order; entries the caller already had are left where they
    // were.
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const CsvError& a, const CsvError& b) { return a.line < b.line; });
    return false;
  }

  for (std::size_t i = 0; i < count; ++i) {
    report.push_back("channel " + std::to_string(i + 1) + " from Location " + std::to_string(taken[i].location) +
                     " (line " + std::to_string(taken[i].line) +
                     "): " + channel_summary(result.group.channels[i], result.initial.frequency_range));
  }
  report.insert(report.end(), told.begin(), told.end());
  // Columns of the same reason are told together ("URCALL, RPT1CALL are not kept: ...").
  std::vector<std::pair<std::string_view, std::string>> unkept_by_reason;
  // From here on each `asked` entry holds a value, because a refused row would have added an error
  // and returned above. That is why they are dereferenced unchecked.
  for (const UnkeptColumn& unkept : kUnkeptColumns) {
    if (places[unkept.column] < 0) continue;
    const bool filled = std::any_of(asked.begin(), asked.end(), [&](const std::optional<AskedChannel>& a) {
      return a->values[unkept.column] != kPlanDefaults[unkept.column];
    });
    if (!filled) continue;
    if (unkept_by_reason.empty() || unkept_by_reason.back().first != unkept.why) {
      unkept_by_reason.emplace_back(unkept.why, std::string(kPlanHeadings[unkept.column]));
    } else {
      unkept_by_reason.back().second += ", " + std::string(kPlanHeadings[unkept.column]);
    }
  }
  for (const auto& [why, columns] : unkept_by_reason) {
    report.push_back(columns + (columns.find(',') == std::string::npos ? " is" : " are") + " not kept: " +
                     std::string(why));
  }
  if (scan_disabled && std::any_of(asked.begin(), asked.end(), [](const std::optional<AskedChannel>& a) { return a->skip != 'P'; })) {
    report.push_back("Skip is not taken: scanning is disabled, so the channels keep their scan memory");
  }
  report.insert(report.end(), notes.begin(), notes.end());
  // The one place where the caller's data changes.
  data = result;
  return true;
}

// Writes 21 columns in PlanColumn order; those the radio has no value for carry CHIRP's defaults.
std::string export_chirp_csv(const ProgramData& data) {
  std::string csv;
  for (std::string_view heading : kPlanHeadings) csv += (csv.empty() ? "" : ",") + std::string(heading);
  csv += "\r\n";
  const std::size_t count =
      data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
  const std::uint16_t range = data.initial.frequency_range;
  // The extra zero only lengthens the fraction, on the understanding that frequency_mhz_text
  // writes a decimal point.
  const auto mhz = [](std::uint32_t units) { return frequency_mhz_text(units) + "0"; };
  for (std::size_t i = 0; i < count; ++i) {
    const ChannelData& c = data.group.channels[i];
    // A channel without a receive frequency gets no row, but the others keep their numbers: with
    // channel 3 empty the Locations run 1, 2, 4. Reading that file back closes the gap.
    if (!channel_receives(c)) continue;
    std::array<std::string, kPlanColumnCount> v;
    for (std::size_t k = 0; k < kPlanColumnCount; ++k) v[k] = kPlanDefaults[k];
    v[kLocation] = std::to_string(i + 1);
    const std::uint32_t rx = frequency_units(c.rx_frequency, c.frequency_grid, range);
    v[kFrequency] = mhz(rx);
    if (!channel_transmits(c)) {
      v[kDuplex] = "off";
    } else {
      const std::uint32_t tx = frequency_units(c.tx_frequency, c.frequency_grid, range);
      // The difference is always taken as larger minus smaller, since the units are unsigned. RX
      // 146.000 and TX 145.400 give "-" and 0.600. "split" is accepted on import but not written
      // here.
      v[kDuplex] = tx == rx ? "" : tx > rx ? "+" : "-";
      v[kOffset] = mhz(tx > rx ? tx - rx : rx - tx);
    }
    // An index of 0 or beyond the type's table counts as no tone, so the text functions below are
    // not called with an index outside it.
    const auto kind = [](std::uint8_t type, std::uint8_t index, int count_of) {
      if (index == 0 || index > count_of) return kToneNone;
      return type == kToneCtcss || type == kToneDcs ? type : kToneNone;
    };
    const std::uint8_t tx_kind = kind(c.tx_tone_type, c.tx_tone_code, tone_entry_count(c.tx_tone_type));
    const std::uint8_t rx_kind = kind(c.rx_tone_type, c.rx_tone_code, tone_entry_count(c.rx_tone_type));
    // TX letter first, as dcs() reads it. A side without DCS stays N, whatever phase the channel
    // still stores.
    char polarity[3] = "NN";
    if (tx_kind == kToneDcs && c.tx_dcs_phase) polarity[0] = 'R';
    if (rx_kind == kToneDcs && c.rx_dcs_phase) polarity[1] = 'R';
    const auto dcs = [](std::uint8_t index) { return dcs_code_text({index, 0}, DcsPhase::kNotHeld); };
    if (tx_kind == kToneNone && rx_kind == kToneNone) {
      v[kTone] = "";
    } else if (tx_kind == kToneCtcss && rx_kind == kToneNone) {
      v[kTone] = "Tone";
      v[kRToneFreq] = ctcss_tone_text(c.tx_tone_code);
    } else if (tx_kind == kToneCtcss && rx_kind == kToneCtcss && c.tx_tone_code == c.rx_tone_code) {
      v[kTone] = "TSQL";
      v[kCToneFreq] = ctcss_tone_text(c.rx_tone_code);
    } else if (tx_kind == kToneDcs && rx_kind == kToneDcs && c.tx_tone_code == c.rx_tone_code) {
      v[kTone] = "DTCS";
      v[kDtcsCode] = dcs(c.tx_tone_code);
      v[kDtcsPolarity] = polarity;
    } else {
      v[kTone] = "Cross";
      const std::string tx_word = tx_kind == kToneCtcss ? "Tone" : tx_kind == kToneDcs ? "DTCS" : "";
      const std::string rx_word = rx_kind == kToneCtcss ? "Tone" : rx_kind == kToneDcs ? "DTCS" : "";
      // The combinations that get here, such as "->Tone" or "DTCS->", are all found in
      // kCrossModes, so the import can read them back.
      v[kCrossMode] = tx_word + "->" + rx_word;
      if (tx_kind == kToneCtcss) v[kRToneFreq] = ctcss_tone_text(c.tx_tone_code);
      if (tx_kind == kToneDcs) v[kDtcsCode] = dcs(c.tx_tone_code);
      if (rx_kind == kToneCtcss) v[kCToneFreq] = ctcss_tone_text(c.rx_tone_code);
      if (rx_kind == kToneDcs) v[kRxDtcsCode] = dcs(c.rx_tone_code);
      v[kDtcsPolarity] = polarity;
    }
    // The tuning step CHIRP offers for the channel's raster.
    v[kTStep] = c.frequency_grid == kGrid5kHz ? "5.00" : "6.25";
    // Priority hides the scan memory state in this column. On import, a "P" channel that already
    // has a priority therefore keeps its own scan memory.
    v[kSkip] = priority_state(c) != PRIORITY_OFF ? "P" : c.memory_channel ? "" : "S";
    v[kPower] = c.low_power ? "Low" : "High";
    std::string line;
    // Location comes first and is never empty, so empty values after it still get their comma.
    for (const std::string& value : v) line += (line.empty() ? "" : ",") + value;
    csv += line + "\r\n";
  }
  return csv;
}

}  // namespace kv570
