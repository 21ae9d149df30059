/*
 * Lays out help text in columns and picks the word that stands for an option's value. help_entry
 * builds on fill_text, which breaks text into indented lines; value_word works alone on the
 * parser's type name.
 */
#include "tool/help_text.h"

#include <algorithm>
#include <vector>

namespace kv570 {

namespace {

// Empty text gives one empty part, so value_word can read parts[0] without a check.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_capital_word(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The parser's own words for a value, which say less than a check's.
bool is_parser_type(std::string_view type) {
  return type == "TEXT" || type == "INT" || type == "UINT" || type == "FLOAT" || type == "NUMBER";
}

}  // namespace

std::string fill_text(std::string_view text, std::size_t indent, std::size_t width) {
  std::string filled;
  const std::string margin(indent, ' ');
  std::size_t used = 0;  // columns on the current line; 0: none started
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\n\n") == 0) {
      if (used != 0) filled += '\n';
      filled += '\n';
      used = 0;
      // Further line ends are swallowed, so a break is one empty line. At the end of the text this
      // gives npos, which ends the loop.
      at = text.find_first_not_of('\n', at);
      continue;
    }
    if (text[at] == ' ' || text[at] == '\n') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // With 70 columns used and a width of 80, a word of 9 still fits after its blank and one of 10
    // wraps.
    if (used != 0 && used + 1 + word.size() > width) {
      filled += '\n';
      used = 0;
    }
    if (used == 0) {
      filled += margin;
      used = indent;
    } else {
      filled += ' ';
      ++used;
    }
    filled += word;
    used += word.size();
    at = end;
  }
  if (used != 0) filled += '\n';
  return filled;
}

std::string help_entry(std::string_view term, std::string_view description, std::size_t column, std::size_t width) {
  std::string entry = "  " + std::string(term);
  if (description.empty()) return entry + '\n';
  std::string filled = fill_text(description, column, width);
  // At least two blanks must separate term and description: for column 20, an entry of 18
  // characters stays on the line and one of 19 does not.
  if (entry.size() + 2 > column) return entry + '\n' + filled;
  // The first filled line begins with `column` blanks; cutting off the entry's length lets the
  // term take their place.
  return entry + filled.substr(entry.size());
}

std::string value_word(std::string_view type_name) {
  const std::vector<std::string_view> parts = split(type_name, ':');
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view check = parts[i];
    if (check.size() > 2 && check.front() == '{' && check.back() == '}') {
      std::string choices(check.substr(1, check.size() - 2));
      std::replace(choices.begin(), choices.end(), ',', '|');
      return choices;
    }
  }
  const std::string_view type = parts[0];
  if (!is_parser_type(type)) return std::string(type);
  // Goes from the last check back to the first and stops before the type at index 0. "INT" alone
  // has no check and ends as N.
  for (std::size_t i = parts.size(); i-- > 1;) {
    if (is_capital_word(parts[i]) && !is_parser_type(parts[i])) return std::string(parts[i]);
  }
  return type == "TEXT" ? "TEXT" : "N";
}

}  // namespace kv570
