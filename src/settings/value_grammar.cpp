/*
 * Turns the words typed for a setting into stored values, and stored values back into text. A
 * parser first brings the input into one shape with trimmed or comparable_words, then reads digits
 * with scaled_decimal or looks a word up in a table, and returns a Parsed with either the value or
 * the reason for the refusal. Numbers with decimals are kept as scaled integers, so limits and
 * steps compare exactly, and scaled_text is the way back. CTCSS and DCS values are indexes into
 * the radio's tables, which tone_label spells out. Misspelled words are ranked by edit distance to
 * offer a suggestion.
 */
#include "settings/value_grammar.h"

#include <algorithm>
#include <cstdlib>

#include "data/program_data.h"
#include "data/tone_tables.h"

namespace kv570 {
namespace {

// A line break is not a blank, so text that still ends in one fails the digit and word tests.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The result points into the caller's characters, so they must outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Empty text needs its own test, because all_of is true for an empty range.
bool all_digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_digit); }

// A decimal number with up to `decimals` decimals, scaled by 10^decimals.
// Trailing zeros past `decimals` are taken ("10.50" for one decimal).
std::optional<std::int64_t> scaled_decimal(std::string_view text, int decimals, char point = '.') {
  const auto at = text.find(point);
  // Without a point, `at` is npos and substr takes the whole text as the whole part.
  const std::string_view whole = text.substr(0, at);
  std::string_view fraction = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
  // Nine digits keep the scaled value far inside 64 bits. Text like ".5" or "-5" is refused here,
  // so a value read is never negative.
  if (whole.empty() || whole.size() > 9 || !all_digits(whole)) return std::nullopt;
  if (at != std::string_view::npos && !all_digits(fraction)) return std::nullopt;
  while (fraction.size() > static_cast<std::size_t>(decimals) && fraction.back() == '0') fraction.remove_suffix(1);
  // Whatever is still too long has a nonzero digit past the limit: "10.55" for one decimal is
  // refused, not rounded.
  if (fraction.size() > static_cast<std::size_t>(decimals)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  // Missing decimals count as 0, so "450.5" with five decimals becomes 45050000.
  for (int i = 0; i < decimals; ++i) {
    const auto digit = static_cast<std::size_t>(i) < fraction.size() ? fraction[static_cast<std::size_t>(i)] - '0' : 0;
    value = value * 10 + digit;
  }
  return value;
}

std::string scaled_text(std::int64_t scaled, int decimals) {
  std::int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  // The sign is split off first, because dividing -5 by 10 gives 0 and would lose it; with one
  // decimal -5 is written "-0.5".
  const bool negative = scaled < 0;
  const std::int64_t magnitude = negative ? -scaled : scaled;
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / unit);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % unit);
    // Leading zeros of the fraction are lost in to_string and put back here: 45000625 with five
    // decimals leaves 625, which becomes "00625" and so "450.00625".
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += "." + fraction;
  }
  return text;
}

// The old index form "13 100.0": the index, then the table's own text.
std::optional<std::pair<int, std::string_view>> index_form(std::string_view text) {
  const auto blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view index = text.substr(0, blank);
  const std::string_view value = trimmed(text.substr(blank));
  // The second part must start with a digit, so "023 N" is left to be read as a code with its
  // phase. The caller trims first, since a leading blank would make the index empty.
  if (!all_digits(index) || index.size() > 3 || value.empty() || !is_digit(value.front())) return std::nullopt;
  // atoi needs a terminated string, which a string_view does not promise, hence the copy.
  return std::pair{std::atoi(std::string(index).c_str()), value};
}

int ctcss_tenths(int index) {
  // The optional is used unchecked: index must be 1 to kCtcssToneCount, and the table's text a
  // number with at most one decimal.
  return static_cast<int>(*scaled_decimal(trimmed(tone_label(kToneCtcss, index, ToneForm::Short)), 1));
}

// Set up during static initialization, so a static object in another source file must not call the
// parsers that quote these texts from its own initializer.
const std::string kCtcssForm = "a CTCSS tone of the radio's table in Hz, from 67.0 to 254.1, like 100.0";
const std::string kDcsForm = "a DCS code of the radio's table as three octal digits, like 023";

// Counts the insertions, deletions and replacements that turn one text into the other, keeping a
// single row of the usual table. "ON" to "OFF" is 2: one replacement and one insertion.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the value of the row before; it is saved because the next column needs
      // it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string comparable_words(std::string_view text) {
  std::string out;
  bool blank_pending = false;
  for (char c : trimmed(text)) {
    if (is_blank(c)) {
      blank_pending = true;
      continue;
    }
    const bool mark = c == '/' || c == ':';
    // A run of blanks is written only when the next character arrives, and dropped beside a mark.
    // "ptt/ call" and "PTT / CALL" both become "PTT/CALL".
    if (blank_pending && !mark && !out.empty() && out.back() != '/' && out.back() != ':') out += ' ';
    blank_pending = false;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

Parsed<int> parse_choice(std::string_view text, ChoiceWords words) {
  const std::string asked = comparable_words(text);
  // The first match wins, so where two stored choices share a word, the text gives the lower one.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (comparable_words(words[i]) == asked) return {static_cast<int>(i), {}};
  }
  return Parsed<int>::refused("not one of " + choice_list(words));
}

std::string choice_list(ChoiceWords words) {
  std::vector<std::string> seen;
  std::string list;
  for (std::string_view word : words) {
    const std::string w(trimmed(word));
    if (std::find(seen.begin(), seen.end(), w) != seen.end()) continue;
    seen.push_back(w);
    list += (list.empty() ? "" : ", ") + w;
  }
  return list;
}

Parsed<std::uint8_t> parse_ctcss_tone(std::string_view text, double tolerance_hz) {
  text = trimmed(text);
  if (const auto old = index_form(text)) {
    // Called without the tolerance, so the old form must name a tone of the table exactly before
    // its index is compared. The text gets shorter on each call, so this ends.
    const auto tone = parse_ctcss_tone(old->second);
    if (tone && *tone.value == old->first) return tone;
    return Parsed<std::uint8_t>::refused("index and tone do not agree; write the tone alone, " + kCtcssForm);
  }
  const auto asked = scaled_decimal(text, 2);
  if (!asked) return Parsed<std::uint8_t>::refused("not " + kCtcssForm);
  const std::int64_t hundredths = *asked;
  int best = 0;
  std::int64_t best_gap = 0;
  for (int i = 1; i <= static_cast<int>(kCtcssToneCount); ++i) {
    const std::int64_t gap = std::llabs(hundredths - ctcss_tenths(i) * 10);
    // The comparison is strict, so of two tones equally near the lower index is kept.
    if (best == 0 || gap < best_gap) best = i, best_gap = gap;
  }
  // Adding 0.5 rounds to whole hundredths: 0.29 times 100 falls just below 29 in floating point
  // and would be cut to 28. The default of 0 still gives 0, an exact match.
  const auto allowed = static_cast<std::int64_t>(tolerance_hz * 100.0 + 0.5);
  if (best_gap == 0 || best_gap <= allowed) return {static_cast<std::uint8_t>(best), {}};
  return Parsed<std::uint8_t>::refused("not " + kCtcssForm + " (nearest " + ctcss_tone_text(static_cast<std::uint8_t>(best)) +
                                       ")");
}

std::string ctcss_tone_text(std::uint8_t index) { return std::string(trimmed(tone_label(kToneCtcss, index, ToneForm::Short))); }

Parsed<DcsCode> parse_dcs_code(std::string_view text, DcsPhase phase) {
  text = trimmed(text);
  if (const auto old = index_form(text)) {
    const auto code = parse_dcs_code(old->second, phase);
    if (code && code.value->index == old->first) return code;
    return Parsed<DcsCode>::refused("index and code do not agree; write the code alone, " + kDcsForm);
  }
  std::string asked = comparable_words(text);
  if (!asked.empty() && asked.front() == 'D') asked.erase(0, 1);
  DcsCode code;
  if (!asked.empty() && (asked.back() == 'N' || asked.back() == 'I' || asked.back() == 'R')) {
    if (phase == DcsPhase::kNotHeld) {
      return Parsed<DcsCode>::refused("this field holds no phase: write " + kDcsForm + " without N or I");
    }
    code.phase = asked.back() == 'N' ? 0 : 1;
    asked.pop_back();
    // "023 I" leaves "023 " once the letter is gone, hence the second trim. A new string is built
    // before the old one is replaced, so the view stays valid.
    asked = std::string(trimmed(asked));
  }
  const std::string with_phase = phase == DcsPhase::kHeld ? ", then N (normal) or I (inverted), like 023N" : "";
  // Short codes are not filled up: "23" is refused, because the table is compared as text of three
  // digits.
  const bool octal = asked.size() == 3 && std::all_of(asked.begin(), asked.end(), [](char c) { return c >= '0' && c <= '7'; });
  if (!octal) return Parsed<DcsCode>::refused("not " + kDcsForm + with_phase);
  for (int i = 1; i <= static_cast<int>(kDcsCodeCount); ++i) {
    if (tone_label(kToneDcs, i, ToneForm::Short) == asked) {
      code.index = static_cast<std::uint8_t>(i);
      return {code, {}};
    }
  }
  return Parsed<DcsCode>::refused(asked + " is not in the radio's table of DCS codes");
}

std::string dcs_code_text(DcsCode code, DcsPhase phase) {
  std::string text(tone_label(kToneDcs, code.index, ToneForm::Short));
  if (phase == DcsPhase::kHeld) text += code.phase == 0 ? 'N' : 'I';
  return text;
}

Parsed<std::uint32_t> parse_frequency_mhz(std::string_view text, bool decimal_comma) {
  text = trimmed(text);
  const char point = decimal_comma ? ',' : '.';
  const auto at = text.find(point);
  const auto fraction = at == std::string_view::npos ? 0 : text.size() - at - 1;
  const bool sixth_is_zero = fraction == 6 && text.back() == '0';
  // Tested ahead of scaled_decimal, which would take nine whole digits and any run of trailing
  // zeros. With three digits at most, the largest result is 99999999, which fits the 32 bits.
  const auto units = (at == std::string_view::npos ? text.size() : at) <= 3 && (fraction <= 5 || sixth_is_zero)
                         ? scaled_decimal(text, 5, point)
                         : std::nullopt;
  if (!units) {
    return Parsed<std::uint32_t>::refused(std::string("not a frequency in MHz like ") +
                                          (decimal_comma ? "450,00625" : "450.00625"));
  }
  // Units of 10 Hz are the MHz with five decimals.
  return {static_cast<std::uint32_t>(*units), {}};
}

Parsed<std::optional<std::uint32_t>> parse_frequency_or_off(std::string_view text, bool decimal_comma) {
  const std::string asked = comparable_words(text);
  // OFF is an empty optional inside a successful result, so a caller tests the Parsed first and
  // then the optional.
  if (asked == "OFF" || asked == "0") return {std::optional<std::uint32_t>(), {}};
  const auto frequency = parse_frequency_mhz(text, decimal_comma);
  if (!frequency) return Parsed<std::optional<std::uint32_t>>::refused(frequency.refusal + ", nor OFF or 0");
  return {frequency.value, {}};
}

std::string frequency_mhz_text(std::uint32_t units, bool decimal_comma) {
  std::string text = scaled_text(units, 5);
  if (decimal_comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

Parsed<std::int32_t> parse_number(std::string_view text, const NumberRange& range) {
  const std::string asked = comparable_words(text);
  // The word for 0 is tried before the range, so 0 can be reached this way even where it lies
  // below the lowest number.
  if (!range.zero_word.empty() && asked == comparable_words(range.zero_word)) return {0, {}};
  const auto scaled = scaled_decimal(asked, range.decimals);
  // Steps count from the lowest: with lowest 5 and step 10, 25 passes and 20 does not. The step
  // must not be 0.
  if (!scaled || *scaled < range.lowest || *scaled > range.highest || (*scaled - range.lowest) % range.step != 0) {
    return Parsed<std::int32_t>::refused("not " + number_range_words(range));
  }
  return {static_cast<std::int32_t>(*scaled), {}};
}

std::string number_text(std::int32_t scaled, const NumberRange& range) {
  if (scaled == 0 && !range.zero_word.empty()) return std::string(range.zero_word);
  return scaled_text(scaled, range.decimals);
}

std::string number_range_words(const NumberRange& range) {
  std::string words = "a number from " + scaled_text(range.lowest, range.decimals) + " to " +
                      scaled_text(range.highest, range.decimals);
  if (range.step != 1 || range.decimals > 0) words += " in steps of " + scaled_text(range.step, range.decimals);
  if (!range.zero_word.empty()) words += ", or " + std::string(range.zero_word);
  return words;
}

std::vector<std::string_view> nearest_words(std::string_view text, std::span<const std::string_view> candidates,
                                            std::size_t count) {
  const std::string asked = comparable_words(text);
  std::vector<std::pair<std::size_t, std::string_view>> ranked;
  for (std::string_view candidate : candidates) {
    const std::string known = comparable_words(candidate);
    const std::size_t distance = edit_distance(asked, known);
    // Near: a third of the word may be wrong, or the asked text is part of it.
    const bool part = asked.size() >= 3 && known.find(asked) != std::string::npos;
    // "MONITR" for MONITOR has distance 1, and 3 is not more than 7, so it is near. A text
    // contained in the candidate ranks as 0, level with an exact match.
    if (distance * 3 <= std::max(asked.size(), known.size()) || part) ranked.emplace_back(part ? 0 : distance, candidate);
  }
  // The stable sort keeps candidates of equal distance in the order they were given.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string_view> nearest;
  for (const auto& [distance, candidate] : ranked) {
    if (nearest.size() == count) break;
    if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end()) nearest.push_back(candidate);
  }
  return nearest;
}

std::string did_you_mean(std::string_view text, std::span<const std::string_view> candidates) {
  const auto nearest = nearest_words(text, candidates);
  if (nearest.empty()) return {};
  std::string words;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    // The last of several words is joined with " or " and earlier ones with commas, as in "A, B or
    // C".
    words += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + std::string(trimmed(nearest[i]));
  }
  return " (did you mean " + words + "?)";
}

}  // namespace kv570
