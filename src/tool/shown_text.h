#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv570 {

// How many characters of a value a refusal message shows before it cuts it.
inline constexpr std::size_t kShownValueLength = 60;

// Text of a sheet or a table as a message on a terminal shows it: every byte
// that could act on the terminal or end the message (a control character, a
// C1 control, a byte that is not part of a UTF-8 character) as "\x1b"; every
// character a terminal draws as nothing (a byte-order mark, zero-width
// spaces and joiners, direction marks and overrides, the soft hyphen, line
// and paragraph separators) as "\u{FEFF}"; and the text cut after `length`
// characters with "..." in place of the rest.
std::string shown_text(std::string_view text, std::size_t length = kShownValueLength);

}  // namespace kv570
