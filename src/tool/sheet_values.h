#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv570 {

// The marks of a settings sheet and of diff output: the arrow between the
// two sides of a difference and the words for an empty side and a side that
// does not show the setting.
inline constexpr std::string_view kSheetArrow = " -> ";
inline constexpr std::string_view kSheetBlankWord = "(blank)";
inline constexpr std::string_view kSheetNotShownWord = "(not shown)";

// The section whose values are JSON, which quotes its own strings.
inline constexpr std::string_view kRecordFieldsSection = "RECORD FIELDS NOT ON THE SCREENS";

// A value as a sheet line writes it. A value that holds "->" or a double
// quote, or that is one of the words for a side, is written in double quotes
// with '"' and '\' inside as \" and \\, so that it reads back as written.
std::string sheet_value_text(std::string_view section, std::string_view value);

// Where the arrow of a diff line stands in the text after the label: the
// first one outside double quotes (a quoted value, or a string of a JSON
// value), or npos.
std::size_t sheet_arrow_position(std::string_view text);

// The value that a text written in double quotes stands for, or nullopt
// when the text is not one quoted value.
std::optional<std::string> unquoted_sheet_value(std::string_view text);

}  // namespace kv570
