#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_codes.h"
#include "pages/page_engine.h"
#include "support/memory_console.h"

namespace kv570::testing {

// What came of a value entered on a page with its keys.
struct Entered {
  // kNotOffered: no value the editor steps to shows the text, or Enter opened no editor.
  enum class Outcome { kTaken, kRefused, kNotReachable, kNotOffered };
  Outcome outcome;
  // With kRefused: the message line as the page showed it, blanks trimmed;
  // empty when the page refused without a message (asked again, or was told no).
  std::string message = {};
};

// Enters values on a drawn page as a technician does: the cursor keys from
// the first item to the item, Enter, then the value chosen with Right (or
// Left) in a choice editor or typed into a line editor, and Enter. The page
// reads its keys from `console`, which answers them as it looks at the screen.
class PageTypist {
 public:
  PageTypist(Page& page, MemoryConsole& console) : page_(page), console_(console) {}

  // The cursor keys that take the cursor from the first item to `item`, or
  // nullopt when no key path reaches it on the page as it is now.
  std::optional<std::vector<KeyCode>> cursor_path(int item) const;

  // Goes to `item` and sets it to the value shown as `text` (the same words
  // in any case and blanks, or the same number). A choice is stepped until
  // its text shows; a line editor is cleared and `text` typed into it (in a
  // field with a decimal point, the digits placed around the point).
  Entered enter(int item, std::string_view text);

 private:
  Page& page_;
  MemoryConsole& console_;
};

}  // namespace kv570::testing
