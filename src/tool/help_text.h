#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv570 {

// The layout of kv570-tool's help, for a terminal of 80 columns.
inline constexpr std::size_t kHelpWidth = 80;

// `text` filled into lines of at most `width` columns, each starting with
// `indent` blanks; line ends count as blanks, an empty line is kept as a
// paragraph break. A word longer than a line stands on a line of its own.
std::string fill_text(std::string_view text, std::size_t indent, std::size_t width = kHelpWidth);

// One entry of a list: `term` two columns in, `description` filled from
// `column` on, or from the next line when the term reaches the column.
std::string help_entry(std::string_view term, std::string_view description, std::size_t column,
                       std::size_t width = kHelpWidth);

// The word an option's value is shown by, from the parser's type name with
// its checks ("TYPE:CHECK:CHECK"): a set of choices as "1|2", else our own
// word for the check ("TEXT:PATH:DIR" is DIR), else the type, a number as N.
std::string value_word(std::string_view type_name);

}  // namespace kv570
