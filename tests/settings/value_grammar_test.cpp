/*
 * Checks how typed text is turned into setting values: choices, CTCSS tones, DCS codes,
 * frequencies and number ranges. A table names a kind of value, a text and either the value in
 * plain writing or part of the refusal. One helper picks the parser for the kind and writes the
 * parsed value back as text, so all kinds share one comparison. Separate tests cover the decimal
 * comma and the suggestion for a misspelled label.
 */
#include "settings/value_grammar.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace kv570 {
namespace {

// A choice is read as its position in this list, from 0, so 80/80 gives 0 and ptt/ call gives 1.
// Blanks around the slash and the case of letters do not matter, but the slash itself does.
constexpr std::array<std::string_view, 3> kSquelch = {"80/ 80", "PTT / CALL", "OFF"};
// Lowest, highest, step and decimals. The limits count in the last decimal, so 0 to 255 with one
// decimal means 0.0 to 25.5: 10.5 is 105, and 25.6 would be 256, above the highest.
constexpr NumberRange kInhibit{0, 255, 1, 1, {}};
// No decimals and steps of 15 from 15, so 30 is read and 20 refused. The word OFF is accepted
// besides the numbers.
constexpr NumberRange kTimeout{15, 600, 15, 0, "OFF"};

// Each kind's parse, giving the value it read as text or the refusal.
struct GrammarCase {
  const char* kind;
  std::string text;
  std::string read;     // the value read, written plainly; empty when refused
  std::string refusal;  // part of the refusal's words; empty when read
};

// Returns the value as text and hands the refusal out through the reference. The refusal is copied
// before the result is tested, so it is set on both paths and replaces whatever the caller's
// string held.
std::string read_as_text(const std::string& kind, const std::string& text, std::string& refusal) {
  if (kind == "choice") {
    const auto parsed = parse_choice(text, kSquelch);
    refusal = parsed.refusal;
    return parsed ? std::to_string(*parsed.value) : "";
  }
  if (kind == "ctcss") {
    const auto parsed = parse_ctcss_tone(text);
    refusal = parsed.refusal;
    return parsed ? ctcss_tone_text(*parsed.value) : "";
  }
  if (kind == "ctcss~") {
    // The second argument is how far in Hz a tone may lie from the table: 69.3 is 0.1 from 69.4
    // and is taken as that tone, while 69.6 is 0.2 away and is refused.
    const auto parsed = parse_ctcss_tone(text, 0.15);
    refusal = parsed.refusal;
    return parsed ? ctcss_tone_text(*parsed.value) : "";
  }
  if (kind == "dcs" || kind == "dcs+phase") {
    // The phase setting goes to the parser and to the writer alike. Where it is held, 023 without
    // a letter comes back as 023N; where it is not, the letter in 023N is refused.
    const DcsPhase phase = kind == "dcs" ? DcsPhase::kNotHeld : DcsPhase::kHeld;
    const auto parsed = parse_dcs_code(text, phase);
    refusal = parsed.refusal;
    return parsed ? dcs_code_text(*parsed.value, phase) : "";
  }
  if (kind == "frequency") {
    const auto parsed = parse_frequency_or_off(text);
    refusal = parsed.refusal;
    if (!parsed) return "";
    // Two levels are unwrapped here: the outer one says that the text was read, the inner one is
    // empty for OFF. Both off and 0 end in that empty value.
    return *parsed.value ? frequency_mhz_text(**parsed.value) : "OFF";
  }
  // A kind not handled above is a number, read against kTimeout unless it is inhibit.
  const NumberRange& range = kind == "inhibit" ? kInhibit : kTimeout;
  const auto parsed = parse_number(text, range);
  refusal = parsed.refusal;
  return parsed ? number_text(*parsed.value, range) : "";
}

TEST(ValueGrammar, ReadsWhatTechniciansWriteAndSaysWhatIsAllowed) {
  // A leading index is accepted only when it belongs to the value after it: 13 100.0 is read, 12
  // 100.0 is refused. Trailing zeros are harmless, but a further digit that counts is not, so
  // 450.006250 is read and 450.006251 refused.
  const GrammarCase cases[] = {
      {"choice", "80/80", "0", ""},
      {"choice", "  ptt/ call ", "1", ""},
      {"choice", "ptt  /  call", "1", ""},
      {"choice", "PTTCALL", "", "not one of 80/ 80, PTT / CALL, OFF"},
      {"ctcss", "100.0", "100.0", ""},
      {"ctcss", "100", "100.0", ""},
      {"ctcss", "67.00", "67.0", ""},
      {"ctcss", "13 100.0", "100.0", ""},
      {"ctcss", "12 100.0", "", "index and tone do not agree"},
      // A bare number is a tone, never an index.
      {"ctcss", "13", "", "from 67.0 to 254.1, like 100.0 (nearest 67.0)"},
      {"ctcss", "100.1", "", "(nearest 100.0)"},
      {"ctcss", "Hz", "", "not a CTCSS tone of the radio's table"},
      {"ctcss~", "69.3", "69.4", ""},
      {"ctcss~", "69.6", "", "nearest 69.4"},
      {"dcs", "023", "023", ""},
      {"dcs", "D023", "023", ""},
      {"dcs", "1 023", "023", ""},
      {"dcs", "23 023", "", "index and code do not agree"},
      {"dcs", "023N", "", "holds no phase"},
      {"dcs", "23", "", "three octal digits, like 023"},
      {"dcs", "089", "", "three octal digits"},
      {"dcs", "024", "", "024 is not in the radio's table of DCS codes"},
      {"dcs+phase", "023", "023N", ""},
      {"dcs+phase", "023i", "023I", ""},
      {"dcs+phase", "754 R", "754I", ""},
      {"dcs+phase", "023X", "", "then N (normal) or I (inverted)"},
      {"frequency", "450.00625", "450.00625", ""},
      {"frequency", "450.006250", "450.00625", ""},
      {"frequency", "150", "150.00000", ""},
      {"frequency", "off", "OFF", ""},
      {"frequency", "0", "OFF", ""},
      {"frequency", "450.006251", "", "not a frequency in MHz like 450.00625, nor OFF or 0"},
      {"frequency", "1450.0", "", "like 450.00625"},
      {"frequency", "450,5", "", "like 450.00625"},
      {"inhibit", "10", "10.0", ""},
      {"inhibit", "10.50", "10.5", ""},
      {"inhibit", "25.6", "", "not a number from 0.0 to 25.5 in steps of 0.1"},
      {"inhibit", "1.05", "", "from 0.0 to 25.5"},
      {"timeout", "off", "OFF", ""},
      {"timeout", "30", "30", ""},
      {"timeout", "20", "", "not a number from 15 to 600 in steps of 15, or OFF"},
      {"timeout", "-15", "", "in steps of 15"},
  };
  for (const auto& c : cases) {
    std::string refusal;
    const std::string read = read_as_text(c.kind, c.text, refusal);
    EXPECT_EQ(read, c.read) << c.kind << " \"" << c.text << "\": " << refusal;
    if (c.read.empty()) {
      // Only a part of the refusal is looked for, so a row can name the words that matter to it
      // and leave out the rest.
      EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.kind << " \"" << c.text << "\": " << refusal;
    }
  }
}

TEST(ValueGrammar, FrequencyWithDecimalComma) {
  // The value counts steps of 10 Hz: 45000625 times 10 Hz is 450.00625 MHz.
  EXPECT_EQ(parse_frequency_mhz("450,00625", true).value, 45000625u);
  EXPECT_EQ(frequency_mhz_text(45000625u, true), "450,00625");
  // With the decimal comma chosen, a point is refused, and the example in the refusal is written
  // with a comma as well.
  EXPECT_NE(parse_frequency_mhz("450.00625", true).refusal.find("450,00625"), std::string::npos);
}

TEST(ValueGrammar, NamesTheNearestOfMisspelledLabels) {
  constexpr std::array<std::string_view, 4> labels = {"MONITOR", "MOMENTARY (1)", "SCAN TYPE", "SQUELCH LEVEL"};
  // The suggestion starts with a blank, ready to be added to a message. A missing letter or just
  // the first word in small letters still finds its label, and a text close to none of them gives
  // an empty string.
  EXPECT_EQ(did_you_mean("MONITR", labels), " (did you mean MONITOR?)");
  EXPECT_EQ(did_you_mean("squelch", labels), " (did you mean SQUELCH LEVEL?)");
  EXPECT_EQ(did_you_mean("BATTERY SAVE", labels), "");
}

}  // namespace
}  // namespace kv570
