/*
 * Quotes and unquotes values so that they can hold the marks of a sheet or diff line.
 * sheet_value_text adds the quotes and escapes, and unquoted_sheet_value takes them off. It shares
 * quoted_end with sheet_arrow_position, so both agree on where a quoted text closes.
 */
#include "tool/sheet_values.h"

namespace kv570 {

namespace {

// The end of the quoted text that starts at `open` (the position past its
// closing quote), or npos when it is not closed.
std::size_t quoted_end(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character, so that \" does not close the text.
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string sheet_value_text(std::string_view section, std::string_view value) {
  const bool marked = value.find("->") != std::string_view::npos || value.find('"') != std::string_view::npos ||
                      value == kSheetBlankWord || value == kSheetNotShownWord;
  if (section == kRecordFieldsSection || !marked) return std::string(value);
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::size_t sheet_arrow_position(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      const std::size_t end = quoted_end(text, i);
      if (end == std::string_view::npos) return std::string_view::npos;
      // The loop's own ++i then lands just past the closing quote.
      i = end - 1;
    } else if (text.substr(i).starts_with(kSheetArrow)) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::optional<std::string> unquoted_sheet_value(std::string_view text) {
  if (!text.starts_with('"') || quoted_end(text, 0) != text.size()) return std::nullopt;
  std::string value;
  // The check above puts the closing quote last, so a backslash here has a character after it:
  // "a\"b" gives a"b.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\\') ++i;
    value += text[i];
  }
  return value;
}

}  // namespace kv570
