#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a technician writes a setting's value in a sheet or a table, one
// grammar per kind of value. Each parse gives the value or a refusal that
// says what is allowed.
namespace kv570 {

template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string refusal;  // empty when the value was read

  explicit operator bool() const { return value.has_value(); }
  static Parsed refused(std::string why) { return Parsed{std::nullopt, std::move(why)}; }
};

// The words of a choice, by stored choice, as the screen spells them.
using ChoiceWords = std::span<const std::string_view>;

// A word made comparable: upper case, no blanks at either end or around '/'
// and ':', inner runs of blanks as one ("ptt/ call" and "PTT / CALL" agree).
std::string comparable_words(std::string_view text);

// The stored choice whose word `text` names, in any case and blanks.
Parsed<int> parse_choice(std::string_view text, ChoiceWords words);
// "OFF, ON": each word once, in the screen's spelling, trimmed.
std::string choice_list(ChoiceWords words);

// A CTCSS tone by frequency in Hz ("100.0", "100"; the old "13 100.0" where
// index and tone agree) as its table index 1..50. A tolerance in Hz lets a
// caller take the nearest tone of the table within it (another tool's 69.3).
Parsed<std::uint8_t> parse_ctcss_tone(std::string_view text, double tolerance_hz = 0.0);
// "100.0".
std::string ctcss_tone_text(std::uint8_t index);

// Whether a field holds a DCS code's phase beside the code.
enum class DcsPhase { kNotHeld, kHeld };
struct DcsCode {
  std::uint8_t index = 0;  // 1..104 in the radio's table
  std::uint8_t phase = 0;  // 0 normal, 1 inverted
};
// A DCS code by its three octal digits ("023", "D023"; the old "1 023" where
// index and code agree) with, where the field holds one, the phase after it:
// N normal, I or R inverted ("023N", "023 I"). Without a phase letter the
// phase is normal.
Parsed<DcsCode> parse_dcs_code(std::string_view text, DcsPhase phase);
// "023", or "023N" / "023I" where the field holds the phase.
std::string dcs_code_text(DcsCode code, DcsPhase phase);

// A frequency in MHz: up to three digits, a point (or a comma where asked)
// and up to five decimals, or six where the last is 0. In units of 10 Hz.
Parsed<std::uint32_t> parse_frequency_mhz(std::string_view text, bool decimal_comma = false);
// A frequency field that offers OFF, typed as OFF or 0: nullopt inside.
Parsed<std::optional<std::uint32_t>> parse_frequency_or_off(std::string_view text, bool decimal_comma = false);
// "450.00625": the MHz with five decimals.
std::string frequency_mhz_text(std::uint32_t units, bool decimal_comma = false);

// A number as a page takes it: whole units, or with up to `decimals`
// decimals; kept scaled (10.5 with one decimal is 105).
struct NumberRange {
  std::int32_t lowest = 0;   // scaled
  std::int32_t highest = 0;  // scaled
  std::int32_t step = 1;     // scaled; the lowest is on the step
  int decimals = 0;
  std::string_view zero_word = {};  // the word the page offers for 0 ("OFF"), if any
};
Parsed<std::int32_t> parse_number(std::string_view text, const NumberRange& range);
// "10.5", or the zero word for 0 where the range has one.
std::string number_text(std::int32_t scaled, const NumberRange& range);
// "a number from 0.0 to 25.5 in steps of 0.1, or OFF".
std::string number_range_words(const NumberRange& range);

// The candidates nearest to a misspelled `text` (in comparable words), best
// first, at most `count`; none when nothing is near.
std::vector<std::string_view> nearest_words(std::string_view text, std::span<const std::string_view> candidates,
                                            std::size_t count = 2);
// " (did you mean MONITOR?)", or empty when nothing is near.
std::string did_you_mean(std::string_view text, std::span<const std::string_view> candidates);

}  // namespace kv570
