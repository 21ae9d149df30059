/*
 * Turns a CHIRP channel plan into channels of the radio and writes channels back out as such a
 * plan. An import reads rows by heading, turns each into an asked channel, tries it on a copy of
 * the data, and writes a channel table that import_channels_csv checks against the channel rules.
 * The copy replaces the caller's data after the last check, so a refused plan changes nothing. The
 * import also reads back its own export to see which rows ask for no change, so the export and
 * PlanReader must agree on words and columns.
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

// The values index kPlanHeadings, kPlanDefaults and the value list of a row, so the three must
// keep the same order. kPlanColumnCount must stay last, as it sizes them.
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

// Headings are compared without regard to case on import and written as they stand here on export.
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

// The columns that hold numbers, written with a decimal comma where the plan
// is separated by semicolons or TABs.
constexpr std::array<PlanColumn, 6> kNumberColumns = {kFrequency, kOffset, kRToneFreq, kCToneFreq, kTStep, kPower};

// The columns the radio has nothing for, with why, told once when a row fills one.
struct UnkeptColumn {
  PlanColumn column;
  std::string_view why;
};
// Columns that share a reason must stay next to each other: the report compares a reason with the
// last one told only, so a stray entry would start a second sentence for the same reason.
constexpr std::array<UnkeptColumn, 7> kUnkeptColumns = {{
    {kName, "the radio has no channel names"},
    {kComment, "the radio has no channel comments"},
    {kTStep, "the radio's raster follows from the frequencies"},
    {kUrcall, "the radio has no D-STAR"},
    {kRpt1call, "the radio has no D-STAR"},
    {kRpt2call, "the radio has no D-STAR"},
    {kDvcode, "the radio has no D-STAR"},
}};

// PlanReader::word returns a position in this list, which the code then compares with ToneMode. A
// word added here needs its enumerator at the same place.
constexpr std::array<std::string_view, 5> kToneModes = {"", "Tone", "TSQL", "DTCS", "Cross"};
enum ToneMode { kNoToneMode, kToneMode, kTsqlMode, kDtcsMode, kCrossToneMode };
// The part before the arrow is the TX tone and the part after it the RX tone; an empty side means
// no tone that way. tones() cuts the word at the arrow, so a new entry needs "->" in it.
constexpr std::array<std::string_view, 8> kCrossModes = {"Tone->Tone", "Tone->DTCS", "DTCS->Tone", "->Tone",
                                                         "->DTCS",     "DTCS->",     "DTCS->DTCS", "Tone->"};
// The order must match the Duplex enumerators, as with the tone modes. With "split" the Offset
// column holds the TX frequency itself, not a distance from RX.
constexpr std::array<std::string_view, 5> kDuplexes = {"", "+", "-", "split", "off"};
enum Duplex { kSimplex, kPlus, kMinus, kSplit, kTxOff };
// Both words are accepted, and which of the two a row uses is not stored in the asked channel.
constexpr std::array<std::string_view, 2> kFmModes = {"FM", "NFM"};

// Changes A to Z only and leaves other bytes alone, so UTF-8 text passes through whole and the
// result does not depend on the locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Where each known column is in the file's rows; -1 where the file has none.
using ColumnPlaces = std::array<int, kPlanColumnCount>;

// Finds columns in whatever order the file has them. Of two headings with the same name the first
// counts, since a place once set is not overwritten; unknown headings are passed over.
ColumnPlaces column_places(const std::vector<std::string>& headings) {
  ColumnPlaces places;
  places.fill(-1);
  for (std::size_t h = 0; h < headings.size(); ++h) {
    for (std::size_t c = 0; c < kPlanColumnCount; ++c) {
      if (places[c] < 0 && lower(headings[h]) == lower(kPlanHeadings[c])) places[c] = static_cast<int>(h);
    }
  }
  // CHIRP takes a plan's only tone column for both tones.
  if (places[kRToneFreq] < 0) places[kRToneFreq] = places[kCToneFreq];
  // If a plan has only cToneFreq, say at place 6, the line before has set rToneFreq to 6 and this
  // one does nothing. If it has neither, both stay -1 and take their defaults.
  if (places[kCToneFreq] < 0) places[kCToneFreq] = places[kRToneFreq];
  return places;
}

// A tone as the radio's tables number it: `index` picks the entry in the CTCSS or DCS table named
// by `type`, and `phase` is 1 for inverted DCS. CTCSS tones keep phase 0, so that the member-wise
// comparison finds equal tones equal.
struct Tone {
  std::uint8_t type = kToneNone;
  std::uint8_t index = 0;
  std::uint8_t phase = 0;
  bool operator==(const Tone&) const = default;
};

// Gives the words of the channel table, such as "CTCSS 67.0" or "DCS 023N", since
// import_channels_csv must be able to read them back.
std::string table_tone_text(const Tone& tone) {
  if (tone.type == kToneCtcss) return "CTCSS " + ctcss_tone_text(tone.index);
  if (tone.type == kToneDcs) return "DCS " + dcs_code_text({tone.index, tone.phase}, DcsPhase::kHeld);
  return "NONE";
}

// A plan row as the channel it asks for.
struct AskedChannel {
  // Location and line are for telling the user where a channel came from; same_channel leaves them
  // out, along with the row's own words.
  long location = 0;
  int line = 0;
  std::uint32_t rx = 0;
  std::optional<std::uint32_t> tx;  // nullopt: TX OFF
  Tone rx_tone;
  Tone tx_tone;
  bool low_power = false;
  char skip = ' ';  // ' ' scanned, 'S' skipped, 'P' priority
  std::vector<std::string> values;  // by PlanColumn, defaults filled in

  // Whether two rows ask for the same channel, whatever their words.
  bool same_channel(const AskedChannel& other) const {
    // TX is compared as a frequency, so a row with Duplex "split" and one with "+" are the same
    // channel if they arrive at the same TX.
    return rx == other.rx && tx == other.tx && rx_tone == other.rx_tone && tx_tone == other.tx_tone &&
           low_power == other.low_power && skip == other.skip;
  }
};

// Reads one row at a time and collects its refusals. The order of calls matters: values() sets the
// line that location() reports, and channel() sets it again because the import calls it in a later
// pass. The reader keeps references to both lists, which must outlive it.
class PlanReader {
 public:
  PlanReader(std::vector<CsvError>& errors, std::vector<std::string>& report) : errors_(errors), report_(report) {}

  // The values of a row by column, or nullopt with the row refused.
  std::optional<std::vector<std::string>> values(const CsvRow& row, const ColumnPlaces& places,
                                                 std::size_t heading_count, bool decimal_comma) {
    line_ = row.line;
    // More values than headings is refused, because the surplus belongs to no column; in a
    // comma-separated plan an unquoted decimal comma such as 145,500 has this effect when the row
    // is otherwise full.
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
      // An empty value counts as a missing column: an empty Mode reads as FM and an empty Offset
      // as 0.000000. Columns whose default is itself empty, Location and Frequency among them,
      // stay empty for the callers to test.
      if (v[c].empty()) v[c] = kPlanDefaults[c];
    }
    // Turns 145,500 into 145.500 for the number parsers. In a comma-separated plan the numbers are
    // left as they are.
    if (decimal_comma) {
      for (const PlanColumn column : kNumberColumns) std::replace(v[column].begin(), v[column].end(), ',', '.');
    }
    return v;
  }

  std::optional<long> location(const std::vector<std::string>& v, long row_order) {
    // Without a Location the row takes the number the caller passes, which in the import counts
    // from 0 for the first row below the headings.
    if (v[kLocation].empty()) return row_order;
    long number = 0;
    const std::string& text = v[kLocation];
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up, so "5a" and "5.0" are refused. A negative number is a valid
    // Location here; the caller decides what lies within the channel numbers.
    if (failed != std::errc() || end != text.data() + text.size()) {
      fail(kLocation, text, "not a whole number");
      return std::nullopt;
    }
    return number;
  }

  // The channel a row with a frequency asks for; nullopt with the row refused.
  std::optional<AskedChannel> channel(std::vector<std::string> v, int line, long location, double highest_power) {
    line_ = line;
    // The row goes on being read after a refusal so that its other columns are checked too;
    // comparing this count at the end tells whether anything was refused.
    const std::size_t errors_before = errors_.size();
    AskedChannel asked;
    asked.location = location;
    asked.line = line;
    const auto rx = parse_frequency_mhz(v[kFrequency]);
    if (!rx) fail(kFrequency, v[kFrequency], rx.refusal);
    // 0 only stands in to let the reading go on: the refusal just recorded keeps the channel from
    // being returned.
    asked.rx = rx.value.value_or(0);

    const auto duplex = word(v, kDuplex, kDuplexes);
    // Offset is parsed only where Duplex makes use of it, so whatever it holds in a simplex or TX
    // off row is ignored. With "off" the TX stays nullopt, which means TX OFF.
    if (duplex && *duplex != kSimplex && *duplex != kTxOff) {
      const auto offset = parse_frequency_mhz(v[kOffset]);
      if (!offset) {
        fail(kOffset, v[kOffset], offset.refusal);
      } else if (*duplex == kSplit) {
        asked.tx = *offset.value;
      } else if (*duplex == kMinus && *offset.value > asked.rx) {
        // The frequencies are unsigned, so a larger offset would wrap round to a huge TX frequency
        // instead of going below zero.
        fail(kOffset, v[kOffset], "below 0 MHz from Frequency " + v[kFrequency]);
      } else {
        // For Frequency 145.600 and Offset 0.600, "+" gives TX 146.200 and "-" gives TX 145.000.
        asked.tx = *duplex == kPlus ? asked.rx + *offset.value : asked.rx - *offset.value;
      }
    } else if (duplex && *duplex == kSimplex) {
      asked.tx = asked.rx;
    }

    tones(v, asked);

    if (!word(v, kMode, kFmModes)) {
      // word() refused it already; say what the radio does.
      errors_.back().reason += " (the radio is FM only)";
    }
    // An optional bool: the condition tests whether the word was understood, and the value inside
    // says whether it means low power.
    if (const auto low = is_low_power(v[kPower], highest_power)) {
      asked.low_power = *low;
    } else {
      fail(kPower, v[kPower], "not High, Low (H, L) or a power in watts like 5.0W");
    }
    const std::string skip = upper(v[kSkip]);
    if (skip == "S" || skip == "P") {
      asked.skip = skip.front();
    } else if (!skip.empty()) {
      fail(kSkip, v[kSkip], "not empty (scanned), S (skipped) or P (priority)");
    }
    // Moved last, since the checks above still read `v`. The values stay with the channel so that
    // a later refusal by the channel rules can quote the plan's own words.
    asked.values = std::move(v);
    if (errors_.size() != errors_before) return std::nullopt;
    return asked;
  }

  // "High", "Low", "H", "L", or a figure ("1.0W") below the file's highest;
  // nullopt for any other word.
  static std::optional<bool> is_low_power(std::string_view text, double highest) {
    const std::string word = upper(trimmed(text));
    if (word == "LOW" || word == "L") return true;
    if (word == "HIGH" || word == "H") return false;
    const auto watts = power_figure(text);
    if (!watts) return std::nullopt;
    // The highest figure itself counts as high. In a plan with 1.0W and 5.0W rows the first are
    // low and the second high; where each row says 1.0W, all are high.
    return *watts < highest;
  }

  static std::optional<double> power_figure(std::string_view text) {
    text = trimmed(text);
    // The blank before the unit goes as well, so "5.0 W" and "5.0W" both give 5.0.
    if (!text.empty() && (text.back() == 'W' || text.back() == 'w')) text = trimmed(text.substr(0, text.size() - 1));
    double figure = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), figure);
    // The number must fill the whole text. from_chars also accepts "inf" and "nan", which the
    // finite check turns away because they cannot be ranked against other powers.
    if (text.empty() || failed != std::errc() || end != text.data() + text.size() || !std::isfinite(figure)) {
      return std::nullopt;
    }
    return figure;
  }

 private:
  void fail(const std::string& text) { refuse({.line = line_, .reason = text}); }
  void fail(PlanColumn column, const std::string& value, const std::string& reason) {
    refuse({line_, std::string(kPlanHeadings[column]), value, reason});
  }
  // A value that serves two tones (a lone tone column, a DCS code both ways) is refused once.
  void refuse(CsvError error) {
    // Goes back from the newest refusal and stops at the first one of another line, so only the
    // current row is compared. Column, value and reason must all be equal for the new refusal to
    // be dropped.
    for (auto e = errors_.rbegin(); e != errors_.rend() && e->line == error.line; ++e) {
      if (e->column == error.column && e->value == error.value && e->reason == error.reason) return;
    }
    errors_.push_back(std::move(error));
  }

  std::optional<int> word(const std::vector<std::string>& v, PlanColumn column, std::span<const std::string_view> words) {
    // Case does not matter. The result is the position in `words`, which callers use as an
    // enumerator or as an index into the same list.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (lower(v[column]) == lower(words[i])) return static_cast<int>(i);
    }
    // The refusal lists the accepted words, with an empty one shown as "(empty)" so that it can be
    // seen in the message.
    std::string list;
    for (std::string_view w : words) list += (list.empty() ? "" : ", ") + (w.empty() ? std::string("(empty)") : std::string(w));
    fail(column, v[column], "not one of " + list);
    return std::nullopt;
  }

  std::optional<std::uint8_t> ctcss(const std::vector<std::string>& v, PlanColumn column) {
    // The first parse allows a small margin around the radio's tones. The second, without the
    // margin, finds out whether the value was exact; if it was not, the tone is still taken, but a
    // note says which one the radio uses.
    const auto tone = parse_ctcss_tone(v[column], 0.15);
    if (!tone) {
      fail(column, v[column], tone.refusal);
      return std::nullopt;
    }
    if (!parse_ctcss_tone(v[column])) {
      tell("line " + std::to_string(line_) + ": " + std::string(kPlanHeadings[column]) + " " + v[column] +
           " is the radio's " + ctcss_tone_text(*tone.value));
    }
    return *tone.value;
  }

  std::optional<std::uint8_t> dcs(const std::vector<std::string>& v, PlanColumn column) {
    std::string code = v[column];
    // Spreadsheets that take the codes for numbers drop leading zeros: "23" becomes "023" and "7"
    // becomes "007". Text with anything but digits is left for the parser to refuse, and the
    // refusal quotes the value as the file has it.
    if (!code.empty() && code.size() < 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      code.insert(0, 3 - code.size(), '0');
    }
    // The code is read without a phase letter, since a plan keeps the phase in DtcsPolarity.
    const auto parsed = parse_dcs_code(code, DcsPhase::kNotHeld);
    if (!parsed) {
      fail(column, v[column], parsed.refusal);
      return std::nullopt;
    }
    return parsed.value->index;
  }

  // The DCS phases, TX first (1 inverted), or nullopt with the row refused.
  std::optional<std::array<std::uint8_t, 2>> dcs_phases(const std::vector<std::string>& v) {
    const std::string polarity = upper(v[kDtcsPolarity]);
    const bool readable = polarity.size() == 2 && std::all_of(polarity.begin(), polarity.end(),
                                                              [](char c) { return c == 'N' || c == 'R'; });
    if (!readable) {
      fail(kDtcsPolarity, v[kDtcsPolarity], "not two letters N (normal) or R (inverted), TX first, like NN");
      return std::nullopt;
    }
    // "NR" gives {0, 1}: TX normal, RX inverted. The export writes the letters in the same order.
    return std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(polarity[0] == 'R'),
                                       static_cast<std::uint8_t>(polarity[1] == 'R')};
  }

  // The tones a row's Tone mode asks for.
  void tones(const std::vector<std::string>& v, AskedChannel& asked) {
    // An unreadable mode leaves both tones at none, but word() has recorded the refusal, so the
    // row does not become a channel.
    const auto mode = word(v, kTone, kToneModes);
    if (!mode) return;
    std::string_view cross;
    switch (*mode) {
      case kToneMode:
        // Plain "Tone" is handled as the cross mode "Tone->": the TX tone comes from rToneFreq and
        // there is no RX tone.
        cross = "Tone->";
        break;
      case kTsqlMode:
        // TSQL takes both tones from cToneFreq; rToneFreq is not looked at, even if the row fills
        // it.
        if (const auto tone = ctcss(v, kCToneFreq)) asked.tx_tone = asked.rx_tone = {kToneCtcss, *tone, 0};
        return;
      case kDtcsMode: {
        // Code and polarity are both read before either is tested, so that a row with both
        // unreadable is told about both.
        const auto code = dcs(v, kDtcsCode);
        const auto phases = dcs_phases(v);
        if (!code || !phases) return;
        asked.tx_tone = {kToneDcs, *code, (*phases)[0]};
        asked.rx_tone = {kToneDcs, *code, (*phases)[1]};
        return;
      }
      case kCrossToneMode: {
        const auto cross_mode = word(v, kCrossMode, kCrossModes);
        if (!cross_mode) return;
        cross = kCrossModes[static_cast<std::size_t>(*cross_mode)];
        break;
      }
      default:
        return;
    }
    const auto arrow = cross.find("->");
    // "->DTCS" splits into an empty TX side and "DTCS" for RX. An empty side matches none of the
    // cases below, and its tone stays at none.
    const std::string_view tx = cross.substr(0, arrow);
    const std::string_view rx = cross.substr(arrow + 2);
    std::optional<std::array<std::uint8_t, 2>> phases;
    // The polarity is read only if a side uses DCS, so an odd value in a row without DCS is not
    // refused. Returning here when it is unreadable is what lets the code below use `phases`
    // without another test.
    if ((tx == "DTCS" || rx == "DTCS") && !(phases = dcs_phases(v))) return;
    if (tx == "Tone") {
      if (const auto tone = ctcss(v, kRToneFreq)) asked.tx_tone = {kToneCtcss, *tone, 0};
    } else if (tx == "DTCS") {
      if (const auto code = dcs(v, kDtcsCode)) asked.tx_tone = {kToneDcs, *code, (*phases)[0]};
    }
    if (rx == "Tone") {
      if (const auto tone = ctcss(v, kCToneFreq)) asked.rx_tone = {kToneCtcss, *tone, 0};
    } else if (rx == "DTCS") {
      // In cross mode the RX code has its own column, RxDtcsCode, while the TX code comes from
      // DtcsCode; in plain DTCS mode DtcsCode serves both ways.
      if (const auto code = dcs(v, kRxDtcsCode)) asked.rx_tone = {kToneDcs, *code, (*phases)[1]};
    }
  }

  void tell(const std::string& text) {
    // A note is told once even if several steps give it. The order of first telling is kept.
    if (std::find(report_.begin(), report_.end(), text) == report_.end()) report_.push_back(text);
  }

  std::vector<CsvError>& errors_;
  std::vector<std::string>& report_;
  int line_ = 0;
};

// The lines of a table, split at CR LF, and the values of a line at commas.
std::vector<std::string> split(std::string_view text, std::string_view at) {
  // There is at least one part, and text ending in the separator gives an empty last part: "a,b,"
  // gives "a", "b" and "". Quotes have no meaning here, so it suits the table this program writes
  // itself and not a user's file.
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
  // What the rules do not accept is passed over without a word here. The import later writes the
  // asked values into the channel table, where import_channels_csv refuses them with a reason.
  if (!check_rx_frequency(trial, index, asked.rx).accepted()) return;
  apply_rx_frequency(trial, index, asked.rx);
  if (!asked.tx) {
    switch_transmit_off(trial, index);
  } else if (check_tx_frequency(trial, index, *asked.tx).accepted()) {
    apply_tx_frequency(trial, index, *asked.tx);
  }
  // Each tone is set type first, then code, then phase for DCS: the code is an index into the
  // table of the chosen type. A type that is not accepted leaves that side's tone alone and goes
  // on to the other side.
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

// Tells what the channel holds in the words of the channel table. The import calls it on the
// finished result, so the report also shows what the channel rules changed along the way.
std::string channel_summary(const ChannelData& c, std::uint16_t range) {
  const auto frequency = [&](std::uint32_t count) {
    return is_frequency_set(count) ? frequency_mhz_text(frequency_units(count, c.frequency_grid, range))
                                   : std::string("OFF");
  };
  const auto tone = [](std::uint8_t type, std::uint8_t index, std::uint8_t phase) {
    // Code 0 means no tone, whatever the type says.
    return index == 0 ? std::string("NONE") : table_tone_text({type, index, phase});
  };
  return "RX " + frequency(c.rx_frequency) + ", TX " + frequency(c.tx_frequency) + ", RX TONE " +
         tone(c.rx_tone_type, c.rx_tone_code, c.rx_dcs_phase) + ", TX TONE " +
         tone(c.tx_tone_type, c.tx_tone_code, c.tx_dcs_phase) + ", LOW POWER " + (c.low_power ? "ON" : "OFF") +
         ", SCAN MEMORY " + (c.memory_channel ? "ON" : "OFF") + ", PRIORITY " +
         std::string(kPriorityWords[static_cast<std::size_t>(std::clamp(static_cast<int>(priority_state(c)), 0, 2))]);
}

// A channel as DELETE leaves it, but for the tag its number keeps.
void make_unused(ChannelData& c, std::uint16_t range) {
  // Saved first because make_channel_defaults sets the whole channel.
  const auto tag = c.channel_tag;
  make_channel_defaults(c, range);
  c.channel_tag = tag;
}

// The plan's rows read, with the separator and decimal sign its heading line shows.
struct ReadPlan {
  std::vector<CsvRow> rows;  // the heading line first
  // Starts as all zeros, which would read as each column being found at place 0. For a text
  // without rows it stays so, and has_frequency must therefore be tested before a place is used.
  ColumnPlaces places{};
  char separator = ',';
  bool has_frequency = false;
};

ReadPlan read_plan(std::string_view text, std::vector<CsvError>& errors) {
  ReadPlan plan;
  // A heading line that shows no separator, such as one with a single column, is read as
  // comma-separated.
  plan.separator = heading_separator(text).value_or(',');
  plan.rows = read_csv_rows(text, plan.separator, errors);
  if (!plan.rows.empty()) plan.places = column_places(plan.rows.front().values);
  plan.has_frequency = !plan.rows.empty() && plan.places[kFrequency] >= 0;
  return plan;
}

// The channels our own plan of `data` asks for, by channel index: what each
// used channel's row says it holds.
std::array<std::optional<AskedChannel>, kChannelCount> channels_as_exported(const ProgramData& data) {
  std::array<std::optional<AskedChannel>, kChannelCount> exported;
  // Both lists are thrown away: notes and refusals about the program's own export are of no use to
  // the user. A channel whose exported row is refused has no entry, and a plan row for it is then
  // treated as a change.
  std::vector<CsvError> errors;
  std::vector<std::string> told;
  const ReadPlan plan = read_plan(export_chirp_csv(data), errors);
  PlanReader reader(errors, told);
  for (std::size_t r = 1; r < plan.rows.size(); ++r) {
    const auto v = reader.values(plan.rows[r], plan.places, plan.rows.front().values.size(), false);
    if (!v) continue;
    const auto location = reader.location(*v, 0);
    if (!location || *location < 1 || *location > static_cast<long>(kChannelCount)) continue;
    // The highest power is passed as 0 because the export writes High or Low, never a figure to
    // compare.
    exported[static_cast<std::size_t>(*location - 1)] = reader.channel(*v, plan.rows[r].line, *location, 0);
  }
  return exported;
}

// A refusal of the channel table the plan was turned into, told by the plan's line and columns.
CsvError in_plan_words(const CsvError& e, const AskedChannel* asked, int line) {
  // The line is replaced even when there is no asked channel; the column and value are replaced
  // only for the table columns a plan can set, and others keep the table's heading.
  CsvError told = e;
  told.line = line;
  if (asked == nullptr || e.column.empty()) return told;
  const std::vector<std::string>& v = asked->values;
  const auto column = [&](PlanColumn c, std::string reason) {
    told.column = std::string(kPlanHeadings[c]);
    told.value = v[c];
    told.reason = std::move(reason);
  };
  if (e.column == channel_table_heading(kTableRx)) {
    column(kFrequency, e.reason);
  } else if (e.column == channel_table_heading(kTableTx)) {
    // A plan has no TX column, so a TX refusal is told on Offset, together with the TX frequency
    // that was worked out and the Duplex it came from.
    column(kOffset, "TX " + e.value + " (Duplex " + (v[kDuplex].empty() ? "empty" : v[kDuplex]) + "): " + e.reason);
  } else if (e.column == channel_table_heading(kTableRxTone) || e.column == channel_table_heading(kTableTxTone)) {
    column(kTone, (e.column == channel_table_heading(kTableRxTone) ? "RX " : "TX ") + e.value + ": " + e.reason);
  } else if (e.column == channel_table_heading(kTableLowPower)) {
    column(kPower, e.reason);
  } else if (e.column == channel_table_heading(kTableScanMemory) || e.column == channel_table_heading(kTablePriority)) {
    column(kSkip, e.reason);
  }
  return told;
}

}  // namespace

// Stricter than the import: the first line must name Location as well as Frequency, whereas the
// import manages without Location. Only the heading line is read as a table, and refusals are
// dropped since the answer is just yes or no.
bool is_chirp_csv(std::string_view bytes) {
  const DecodedText decoded = decode_text(bytes);
  if (!decoded.failure.empty()) return false;
  std::vector<CsvError> errors;
  const std::string_view text = decoded.utf8;
  const ReadPlan plan = read_plan(text.substr(0, text.find_first_of("\r\n")), errors);
  return plan.has_frequency && plan.places[kLocation] >= 0;
}

std::optional<LocationRange> parse_location_range(std::string_view text) {
  const auto whole = [](std::string_view part, long& number) {
    const auto [end, failed] = std::from_chars(part.data(), part.data() + part.size(), number);
    return !part.empty() && failed == std::errc() && end == part.data() + part.size();
  };
  LocationRange range;
  // The search starts at the second character so that a leading minus belongs to the number: "-5"
  // is the single Location -5, and "-3-5" runs from -3 to 5. "7-3", "5-" and empty text are
  // refused.
  const auto dash = text.find('-', 1);
  if (dash == std::string_view::npos) {
    if (!whole(text, range.first)) return std::nullopt;
    range.last = range.first;
    return range;
  }
  if (!whole(text.substr(0, dash), range.first) || !whole(text.substr(dash + 1), range.last) ||
      range.last < range.first) {
    return std::nullopt;
  }
  return range;
}

bool import_chirp_csv(ProgramData& data, std::string_view bytes, const std::optional<LocationRange>& rows,
                      std::vector<CsvError>& errors, std::vector<std::string>& report) {
  // The caller's list may already hold refusals. This count marks where those of this import
  // begin, both for testing whether there are any and for sorting them.
  const std::size_t errors_before = errors.size();
  const DecodedText decoded = decode_text(bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({.line = 1, .reason = "not a CHIRP channel plan: " + decoded.failure});
    return false;
  }
  ReadPlan plan = read_plan(decoded.utf8, errors);
  if (errors.size() != errors_before) return false;
  if (!plan.has_frequency) {
    const std::optional<char> separator = heading_separator(decoded.utf8);
    errors.push_back({.line = plan.rows.empty() ? 1 : plan.rows.front().line,
                      .reason = std::string("not a CHIRP channel plan: the first line ") +
                                (separator ? "is separated by " + separator_name(*separator) + " but " : "") +
                                "must name the columns, Frequency among them (" + word_list(kPlanHeadings) + ")"});
    return false;
  }
  const bool decimal_comma = plan.separator != ',';
  const std::size_t heading_count = plan.rows.front().values.size();
  const int heading_line = plan.rows.front().line;

  // Notes wait here and go into `report` once the import has succeeded, so that a refused plan
  // leaves the report untouched.
  std::vector<std::string> told;
  PlanReader reader(errors, told);
  struct Taken {
    long location;
    int line;
    std::vector<std::string> values;
  };
  std::vector<Taken> taken;
  for (std::size_t r = 1; r < plan.rows.size(); ++r) {
    auto v = reader.values(plan.rows[r], plan.places, heading_count, decimal_comma);
    if (!v) continue;
    const auto location = reader.location(*v, static_cast<long>(r - 1));
    if (!location) continue;
    // Comes after the Location has been read, so an unreadable Location is refused even in a row
    // without a frequency. Rows outside the range asked for are dropped next, before their tones,
    // power and frequency are looked at.
    if ((*v)[kFrequency].empty()) continue;
    if (rows && (*location < rows->first || *location > rows->last)) continue;
    taken.push_back({*location, plan.rows[r].line, std::move(*v)});
  }
  if (errors.size() != errors_before) return false;
  // Rows with the same Location keep their file order, which lets the check for duplicates below
  // name the earlier line as the one that came first.
  std::stable_sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.location < b.location; });
  if (taken.empty()) {
    if (rows) {
      errors.push_back({.line = heading_line, .reason = "no row with a frequency has a Location in the range given"});
      return false;
    }
    report.push_back("no row has a frequency: the channels stay as they are");
    return true;
  }

  // Locations 1 to 16 are the channel numbers; a plan whose Locations lie
  // elsewhere gives channels 1, 2, 3 ... in Location order.
  const bool numbered_by_location = taken.front().location >= 1 &&
                                    taken.back().location <= static_cast<long>(kChannelCount);
  // The number of channels the data has now, 0 without a channel group. Below it a channel has
  // contents to keep; from it on the entries are reset before use.
  const std::size_t held = data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
  std::size_t count = taken.size();
  if (numbered_by_location) {
    for (std::size_t t = 1; t < taken.size(); ++t) {
      if (taken[t].location != taken[t - 1].location) continue;
      errors.push_back({taken[t].line, std::string(kPlanHeadings[kLocation]), std::to_string(taken[t].location),
                        "channel " + std::to_string(taken[t].location) + " is line " +
                            std::to_string(taken[t - 1].line) + " already"});
    }
    // The channel count does not shrink in this case: with 8 channels held and 3 as the last
    // Location it stays 8, and with 12 as the last Location it grows to 12. In a plan numbered
    // elsewhere the count is the number of rows taken.
    count = std::max(held, static_cast<std::size_t>(taken.back().location));
  } else if (taken.size() > kChannelCount) {
    errors.push_back({.line = heading_line,
                      .reason = std::to_string(taken.size()) + " rows have a frequency" +
                                (rows ? " in the range given" : "") + "; the radio holds " +
                                std::to_string(kChannelCount) +
                                " channels: pick at most 16 Locations with --rows FIRST-LAST"});
  }
  if (errors.size() != errors_before) {
    // Duplicates were found in Location order, but refusals are told in line order. Entries the
    // caller had before are left where they are.
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const CsvError& a, const CsvError& b) { return a.line < b.line; });
    return false;
  }

  double highest_power = 0;
  for (const Taken& t : taken) {
    // Only the rows taken count. High, Low and unreadable words add 0, so they do not affect how
    // the figures are ranked.
    highest_power = std::max(highest_power, PlanReader::power_figure(t.values[kPower]).value_or(0));
  }
  // The row of each channel. A row refused here leaves its channel as it is,
  // so that the other rows are still checked against the channel rules and
  // every refusal is told.
  std::array<std::optional<AskedChannel>, kChannelCount> asked;
  // Points into `taken`, which must not grow or be sorted again from here on.
  std::array<const Taken*, kChannelCount> row_of{};
  for (std::size_t t = 0; t < taken.size(); ++t) {
    const std::size_t index = numbered_by_location ? static_cast<std::size_t>(taken[t].location - 1) : t;
    row_of[index] = &taken[t];
    // The values are copied, not moved, because the report at the end looks through them for
    // columns the radio does not keep.
    asked[index] = reader.channel(taken[t].values, taken[t].line, taken[t].location, highest_power);
  }

  // The channel table the plan asks for: each row over what its channel
  // holds once the plan's frequencies and tones are on it; a row that asks
  // for what its channel holds, as our own export says it, keeps it all.
  const auto exported = channels_as_exported(data);
  ProgramData trial = data;
  if (trial.group_count == 0) create_channel_group(trial);
  // Clears what entries beyond the present count may still hold, so that a channel added by the
  // plan starts as an unused one and not with old settings.
  for (std::size_t i = held; i < kChannelCount; ++i) make_unused(trial.group.channels[i], data.initial.frequency_range);
  trial.group.channel_count = static_cast<std::uint8_t>(count);
  std::array<bool, kChannelCount> kept{};   // the channel as it is
  std::array<bool, kChannelCount> tried{};  // the channel the plan's row asks for
  std::vector<std::size_t> deleted;
  for (std::size_t i = 0; i < count; ++i) {
    ChannelData& c = trial.group.channels[i];
    if (row_of[i] == nullptr) {
      // No row: a used channel is deleted, an unused one stays as it is.
      kept[i] = !channel_receives(c);
      if (!kept[i]) {
        make_unused(c, data.initial.frequency_range);
        deleted.push_back(i);
      }
      continue;
    }
    // A refused row also counts as kept, though the import can no longer succeed: the table can
    // then still be built and checked for the other rows. A row equal to the channel's own export
    // keeps the channel's settings that a plan has no column for.
    kept[i] = !asked[i] || (i < held && exported[i] && asked[i]->same_channel(*exported[i]));
    tried[i] = !kept[i];
    if (tried[i]) try_on_channel(trial, i, *asked[i]);
  }
  const std::vector<std::string> trial_lines = split(export_channels_csv(trial), "\r\n");

  // Priority: a channel keeps the one it holds; others take PRI1, then PRI2;
  // a PRI2 left alone becomes PRI1, as DELETE leaves it.
  std::array<int, kChannelCount> priority{};
  // Indexed by priority state, so the states must stay below 3.
  std::array<bool, 3> priority_taken{};
  const auto take = [&](std::size_t i, int state) {
    priority[i] = state;
    priority_taken[static_cast<std::size_t>(state)] = true;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const int held_priority = priority_state(trial.group.channels[i]);
    // A channel that an asked row changes gives up its priority unless its Skip is P; untouched
    // channels keep theirs whatever comes before them.
    if (held_priority == PRIORITY_OFF || (tried[i] && asked[i]->skip != 'P')) continue;
    if (!tried[i] || !priority_taken[static_cast<std::size_t>(held_priority)]) take(i, held_priority);
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Only rows that ask for priority and did not keep one come this far. If channel 2 keeps PRI2,
    // a new P row on channel 5 gets PRI1, and a further one is refused.
    if (!tried[i] || asked[i]->skip != 'P' || priority[i] != PRIORITY_OFF) continue;
    for (const int state : {PRIORITY_1, PRIORITY_2}) {
      if (!priority_taken[static_cast<std::size_t>(state)]) {
        take(i, state);
        break;
      }
    }
    if (priority[i] == PRIORITY_OFF) {
      errors.push_back({asked[i]->line, std::string(kPlanHeadings[kSkip]), asked[i]->values[kSkip],
                        "the radio has two priority channels, PRI1 and PRI2, taken by earlier rows"});
    }
  }
  // If channel 1 held PRI1 and its row now says S, channel 4 with PRI2 moves up to PRI1, even if
  // channel 4 itself has no change.
  if (!priority_taken[static_cast<std::size_t>(PRIORITY_1)] && priority_taken[static_cast<std::size_t>(PRIORITY_2)]) {
    const auto second = std::find(priority.begin(), priority.end(), PRIORITY_2);
    *second = PRIORITY_1;
  }

  const bool scan_disabled = data.scan.scan_type == SCAN_DISABLE;
  std::string table = trial_lines.front() + "\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::string> values = split(trial_lines[i + 1], ",");
    // Written for untouched channels too, since the move from PRI2 to PRI1 may concern one of
    // them.
    values[kTablePriority] = kPriorityWords[static_cast<std::size_t>(priority[i])];
    if (tried[i]) {
      const AskedChannel& a = *asked[i];
      const ChannelData& held_channel = data.group.channels[i];
      // Puts the asked values in place of the tried ones. Where the trial passed over a value the
      // rules do not accept, the table still carries it, and import_channels_csv refuses it
      // instead of the plan losing it silently.
      values[kTableRx] = frequency_mhz_text(a.rx);
      values[kTableTx] = a.tx ? frequency_mhz_text(*a.tx) : "OFF";
      values[kTableRxTone] = table_tone_text(a.rx_tone);
      values[kTableTxTone] = table_tone_text(a.tx_tone);
      values[kTableLowPower] = a.low_power ? "ON" : "OFF";
      // With scan disabled the scan page takes no member, so Skip keeps what the channel holds.
      const bool held_here = i < held && channel_receives(held_channel);
      // Three cases: with scanning disabled a used channel keeps its scan memory and a new one
      // gets OFF; a P row on a channel that already has priority keeps it as well, since P says
      // nothing about scan memory; otherwise S gives OFF, and both empty and P give ON.
      const bool memory = scan_disabled ? held_here && held_channel.memory_channel != 0
                          : a.skip == 'P' && held_here && priority_state(held_channel) != PRIORITY_OFF
                              ? held_channel.memory_channel != 0
                              : a.skip != 'S';
      values[kTableScanMemory] = memory ? "ON" : "OFF";
    }
    std::string line;
    // The first value is the channel number and so never empty, which means that empty values
    // further on still get their comma.
    for (const std::string& value : values) line += (line.empty() ? "" : ",") + value;
    table += line + "\r\n";
  }

  ProgramData result = data;
  std::vector<CsvError> table_errors;
  std::vector<std::string> notes;
  // The table import stands first in the condition so that it runs even when plan rows were
  // refused: its refusals are then told along with those. It works on `result`, and `data` is
  // still untouched on failure.
  if (!import_channels_csv(result, table, table_errors, notes) || errors.size() != errors_before) {
    for (const CsvError& e : table_errors) {
      const std::size_t index = e.line >= 2 ? static_cast<std::size_t>(e.line - 2) : kChannelCount;
      const bool of_row = index < count && row_of[index] != nullptr;
      const CsvError told_error =
          in_plan_words(e, of_row && asked[index] ? &*asked[index] : nullptr, of_row ? row_of[index]->line : heading_line);
      // Different table refusals can end up in the same plan words, as scan memory and priority
      // are both told on Skip. One is enough.
      const bool again = std::any_of(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                                     [&](const CsvError& other) {
                                       return other.line == told_error.line && other.text() == told_error.text();
                                     });
      if (!again) errors.push_back(told_error);
    }
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const CsvError& a, const CsvError& b) { return a.line < b.line; });
    return false;
  }

  for (std::size_t i = 0; i < count; ++i) {
    // Channels without a row are either unchanged or in `deleted`, which is told next.
    if (row_of[i] == nullptr) continue;
    report.push_back("channel " + std::to_string(i + 1) + " from Location " + std::to_string(row_of[i]->location) +
                     " (line " + std::to_string(row_of[i]->line) +
                     "): " + channel_summary(result.group.channels[i], result.initial.frequency_range));
  }
  for (const std::size_t i : deleted) {
    report.push_back("channel " + std::to_string(i + 1) + " deleted: the plan has no row of Location " +
                     std::to_string(i + 1));
  }
  report.insert(report.end(), told.begin(), told.end());
  // Columns of the same reason are told together ("URCALL, RPT1CALL are not kept: ...").
  std::vector<std::pair<std::string_view, std::string>> unkept_by_reason;
  for (const UnkeptColumn& unkept : kUnkeptColumns) {
    if (plan.places[unkept.column] < 0) continue;
    // Compared as text with the default, so a column the file has but leaves empty is not
    // reported, while a TStep of "6.25" is.
    const bool filled = std::any_of(taken.begin(), taken.end(), [&](const Taken& t) {
      return t.values[unkept.column] != kPlanDefaults[unkept.column];
    });
    if (!filled) continue;
    // Looks at the last group only and relies on the order of kUnkeptColumns.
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
  // P rows are left out, because priority is taken even with scanning disabled.
  if (scan_disabled && std::any_of(taken.begin(), taken.end(), [&](const Taken& t) { return upper(t.values[kSkip]) != "P"; })) {
    report.push_back("Skip is not taken: scanning is disabled, so the channels keep their scan memory");
  }
  report.insert(report.end(), notes.begin(), notes.end());
  // The one place where the caller's data changes on an import, after the last step that can
  // refuse.
  data = result;
  return true;
}

// Writes the used channels with Location as the channel number. What a column says here must read
// back to the same channel in PlanReader: the import compares rows with this text to tell a change
// from none.
std::string export_chirp_csv(const ProgramData& data, char separator) {
  const bool decimal_comma = separator != ',';
  const std::string between(1, separator);
  std::string csv;
  for (std::string_view heading : kPlanHeadings) csv += (csv.empty() ? "" : between) + std::string(heading);
  csv += "\r\n";
  const std::size_t count =
      data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
  const std::uint16_t range = data.initial.frequency_range;
  const auto mhz = [](std::uint32_t units) { return frequency_mhz_text(units) + "0"; };
  for (std::size_t i = 0; i < count; ++i) {
    const ChannelData& c = data.group.channels[i];
    // Unused channels get no line, so the Locations may skip. On import a missing Location leaves
    // such a channel unused.
    if (!channel_receives(c)) continue;
    std::array<std::string, kPlanColumnCount> v;
    // Starting from the defaults lets the code below set only the columns the channel has
    // something to say about.
    for (std::size_t k = 0; k < kPlanColumnCount; ++k) v[k] = kPlanDefaults[k];
    v[kLocation] = std::to_string(i + 1);
    const std::uint32_t rx = frequency_units(c.rx_frequency, c.frequency_grid, range);
    v[kFrequency] = mhz(rx);
    if (!channel_transmits(c)) {
      v[kDuplex] = "off";
    } else {
      const std::uint32_t tx = frequency_units(c.tx_frequency, c.frequency_grid, range);
      // RX 145.600 with TX 145.000 gives "-" and an Offset of 0.600. The smaller is taken from the
      // larger because the frequencies are unsigned, and equal ones give an empty Duplex with
      // Offset 0. "split" is not written.
      v[kDuplex] = tx == rx ? "" : tx > rx ? "+" : "-";
      v[kOffset] = mhz(tx > rx ? tx - rx : rx - tx);
    }
    // A code of 0 or one past the end of its table counts as no tone, so the table lookups below
    // get entries that exist.
    const auto kind = [](std::uint8_t type, std::uint8_t index, int count_of) {
      if (index == 0 || index > count_of) return kToneNone;
      return type == kToneCtcss || type == kToneDcs ? type : kToneNone;
    };
    const std::uint8_t tx_kind = kind(c.tx_tone_type, c.tx_tone_code, tone_entry_count(c.tx_tone_type));
    const std::uint8_t rx_kind = kind(c.rx_tone_type, c.rx_tone_code, tone_entry_count(c.rx_tone_type));
    // TX first, then RX, with room for the terminating zero because it is assigned as a string. A
    // side without DCS stays N, whatever phase the channel holds.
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
      // Equal codes with different phases are still plain DTCS, since the polarity tells the two
      // apart: TX normal and RX inverted gives "NR".
      v[kDtcsPolarity] = polarity;
    } else {
      // What is left is two different tones, CTCSS one way and DCS the other, or a lone tone other
      // than CTCSS on TX. Each gives a word of kCrossModes: RX CTCSS alone gives "->Tone", TX DCS
      // alone gives "DTCS->".
      v[kTone] = "Cross";
      const std::string tx_word = tx_kind == kToneCtcss ? "Tone" : tx_kind == kToneDcs ? "DTCS" : "";
      const std::string rx_word = rx_kind == kToneCtcss ? "Tone" : rx_kind == kToneDcs ? "DTCS" : "";
      v[kCrossMode] = tx_word + "->" + rx_word;
      if (tx_kind == kToneCtcss) v[kRToneFreq] = ctcss_tone_text(c.tx_tone_code);
      if (tx_kind == kToneDcs) v[kDtcsCode] = dcs(c.tx_tone_code);
      if (rx_kind == kToneCtcss) v[kCToneFreq] = ctcss_tone_text(c.rx_tone_code);
      if (rx_kind == kToneDcs) v[kRxDtcsCode] = dcs(c.rx_tone_code);
      v[kDtcsPolarity] = polarity;
    }
    // The tuning step CHIRP offers for the channel's raster.
    v[kTStep] = c.frequency_grid == kGrid5kHz ? "5.00" : "6.25";
    // Priority goes before scan memory, so a P row does not show whether the channel is in scan
    // memory. The import makes up for this by keeping that setting on a channel that already has
    // priority.
    v[kSkip] = priority_state(c) != PRIORITY_OFF ? "P" : c.memory_channel ? "" : "S";
    v[kPower] = c.low_power ? "Low" : "High";
    if (decimal_comma) {
      // Done last, when the numbers are complete. High and Low in the Power column have no point
      // and stay as they are.
      for (const PlanColumn column : kNumberColumns) std::replace(v[column].begin(), v[column].end(), '.', ',');
    }
    std::string line;
    for (const std::string& value : v) line += (line.empty() ? "" : between) + value;
    csv += line + "\r\n";
  }
  return csv;
}

}  // namespace kv570
