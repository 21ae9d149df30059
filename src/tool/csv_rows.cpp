/*
 * Finds which character separates a table's values and splits the text into rows of values. The
 * separator heading_separator finds in the first line with text is what read_csv_rows needs as its
 * argument, since it does no detection itself. The reader goes through the text once, counting
 * lines as it goes, so that rows and errors carry the line they start on. Nothing is kept between
 * calls.
 */
#include "tool/csv_rows.h"

#include <algorithm>
#include <array>

#include "tool/shown_text.h"

namespace kv570 {

namespace {

// The separators spreadsheets save with: a comma, or where the comma is the
// decimal sign (most European locales) a semicolon; TAB in "Unicode text".
constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};

// A TAB is a blank unless it separates the values.
bool is_blank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

std::string_view without_blanks(std::string_view text, char separator) {
  while (!text.empty() && is_blank(text.front(), separator)) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back(), separator)) text.remove_suffix(1);
  return text;
}

bool at_row_end(std::string_view csv, std::size_t i) { return i >= csv.size() || csv[i] == '\n' || csv[i] == '\r'; }

}  // namespace

std::string CsvError::text() const {
  if (column.empty()) return reason;
  return column + " \"" + shown_text(value) + "\": " + reason;
}

std::string separator_name(char separator) {
  return separator == ',' ? "commas" : separator == ';' ? "semicolons" : "TABs";
}

std::optional<char> heading_separator(std::string_view csv) {
  std::array<std::size_t, kSeparators.size()> counts{};
  bool quoted = false;
  bool seen_text = false;
  for (char c : csv) {
    // A doubled quote flips this twice and so leaves it as it was.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\n' || c == '\r')) {
      if (seen_text) break;
      continue;
    }
    if (c != ' ') seen_text = true;
    for (std::size_t k = 0; k < kSeparators.size(); ++k) {
      if (!quoted && c == kSeparators[k]) ++counts[k];
    }
  }
  // max_element gives the first of equal counts, so the order of kSeparators settles a tie: one
  // semicolon and one TAB give the semicolon.
  const auto most = std::max_element(counts.begin(), counts.end());
  if (*most == 0) return std::nullopt;
  return kSeparators[static_cast<std::size_t>(most - counts.begin())];
}

std::vector<CsvRow> read_csv_rows(std::string_view csv, char separator, std::vector<CsvError>& errors) {
  std::vector<CsvRow> rows;
  int line = 1;
  std::size_t i = 0;
  while (i < csv.size()) {
    CsvRow row{line, {}};
    for (;;) {
      while (i < csv.size() && is_blank(csv[i], separator)) ++i;
      std::string value;
      if (i < csv.size() && csv[i] == '"') {
        const int opened_at = line;
        bool closed = false;
        for (++i; i < csv.size();) {
          const char c = csv[i++];
          // Tested before the closing quote, or "a""b" would end after a instead of giving a"b.
          if (c == '"' && i < csv.size() && csv[i] == '"') {
            value += '"';
            ++i;
          } else if (c == '"') {
            closed = true;
            break;
          } else {
            if (c == '\n') ++line;
            value += c;
          }
        }
        if (!closed) {
          // The rows completed so far are still returned; the row being read is dropped.
          errors.push_back({.line = opened_at, .reason = "a double quote is not closed"});
          return rows;
        }
        // Text after the closing quote stays with the value, to be refused with it.
        while (!at_row_end(csv, i) && csv[i] != separator) value += csv[i++];
        // Blanks just inside the quotes go too: " a " becomes a.
        value = std::string(without_blanks(value, separator));
      } else {
        const std::size_t start = i;
        while (!at_row_end(csv, i) && csv[i] != separator) ++i;
        value = std::string(without_blanks(csv.substr(start, i - start), separator));
      }
      row.values.push_back(std::move(value));
      if (i < csv.size() && csv[i] == separator) {
        ++i;
        // Another value is read even at the end of the text, so "a," gives two values, the second
        // empty.
        continue;
      }
      // CR and LF together are taken as one line end, which keeps the line count right.
      if (i < csv.size() && csv[i] == '\r') ++i;
      if (i < csv.size() && csv[i] == '\n') ++i;
      ++line;
      break;
    }
    // A dropped row has already been counted in `line`, so later rows keep their true numbers.
    if (std::any_of(row.values.begin(), row.values.end(), [](const std::string& v) { return !v.empty(); })) {
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace kv570
