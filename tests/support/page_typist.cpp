#include "support/page_typist.h"

#include <algorithm>
#include <deque>
#include <set>

#include "settings/value_grammar.h"
#include "support/screen_fixture.h"

namespace kv570::testing {

namespace {

std::string trimmed_text(std::string text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Editors write their field from this column of the entry line; messages
// stand on the message line from column 2.
constexpr int kEntryColumn = 10;
constexpr int kEntryRow = 24;
constexpr int kMessageRow = 22;
// More keys than any editor of the pages needs: a page that wants more is at fault.
constexpr int kMostSteps = 4096;
constexpr int kMostAnswersAfterEnter = 8;

// The keys that put `text` into a line editor just opened, `entry` being
// the entry line from the field's column: in a field with a decimal point,
// the digits placed around the point (the editor steps over it); in any
// other, the field cleared and the text typed.
std::deque<std::uint16_t> typing_keys(std::string_view entry, std::string_view text) {
  std::deque<std::uint16_t> keys;
  // The field's text ends at the first blank after it starts (a hint may follow).
  const auto start = std::min(entry.find_first_not_of(' '), entry.size());
  const std::string_view field = entry.substr(0, std::min(entry.find(' ', start), entry.size()));
  const auto field_point = field.find('.');
  if (field_point != std::string_view::npos) {
    const auto text_point = std::min(text.find('.'), text.size());
    const std::string_view whole = text.substr(0, text_point);
    const std::string_view fraction = text_point < text.size() ? text.substr(text_point + 1) : std::string_view();
    const std::size_t decimals = field.size() - field_point - 1;
    std::string digits(field_point > whole.size() ? field_point - whole.size() : 0, '0');
    digits += whole;
    digits += fraction.substr(0, decimals);
    digits.resize(field_point + decimals, '0');
    for (char c : digits) keys.push_back(raw_code_for_char(c));
    return keys;
  }
  for (std::size_t i = 0; i < entry.size(); ++i) keys.push_back(raw::kDelete);
  for (char c : text) keys.push_back(raw_code_for_char(c));
  return keys;
}

}  // namespace

std::optional<std::vector<KeyCode>> PageTypist::cursor_path(int item) const {
  struct Reached {
    int item;
    std::vector<KeyCode> keys;
  };
  std::vector<Reached> reached = {{page_.first_item(), {}}};
  for (std::size_t next = 0; next < reached.size(); ++next) {
    if (reached[next].item == item) return reached[next].keys;
    for (const KeyCode k : {key::kUp, key::kDown, key::kLeft, key::kRight}) {
      const int to = page_.on_key(reached[next].item, k);
      if (std::none_of(reached.begin(), reached.end(), [to](const Reached& r) { return r.item == to; })) {
        std::vector<KeyCode> keys = reached[next].keys;
        keys.push_back(k);
        reached.push_back({to, std::move(keys)});
      }
    }
  }
  return std::nullopt;
}

Entered PageTypist::enter(int item, std::string_view text) {
  const auto path = cursor_path(item);
  if (!path) return {Entered::Outcome::kNotReachable};
  int at = page_.first_item();
  page_.draw_cursor(at, true);
  for (const KeyCode k : *path) {
    page_.draw_cursor(at, false);
    at = page_.on_key(at, k);
    page_.draw_cursor(at, true);
  }

  enum class Phase { kOpening, kStepping, kTyping, kAfterEnter, kGivingUp };
  Phase phase = Phase::kOpening;
  bool stepping_right = true;
  std::set<std::string> seen;
  std::deque<std::uint16_t> typing;
  int answers = 0;
  bool refused = false;
  std::string message;
  const auto entry_line = [this] { return trimmed_text(console_.text_at(kEntryColumn, kEntryRow, 80 - kEntryColumn)); };
  const auto message_line = [this] { return trimmed_text(console_.text_at(2, kMessageRow, 78)); };

  console_.answer_with([&]() -> std::optional<std::uint16_t> {
    if (++answers > kMostSteps) return std::nullopt;
    if (phase == Phase::kOpening) {
      // A line editor waits with its block cursor at the start of its field; a
      // choice editor leaves the cursor after the value it wrote there.
      const bool line_editor = console_.cursor_shape() == Console::CursorShape::Block &&
                               console_.cursor_column() == kEntryColumn && console_.cursor_row() == kEntryRow;
      if (line_editor) {
        typing = typing_keys(console_.text_at(kEntryColumn, kEntryRow, 80 - kEntryColumn), text);
        phase = Phase::kTyping;
      } else {
        phase = Phase::kStepping;
      }
    }
    switch (phase) {
      case Phase::kStepping: {
        const std::string shown = entry_line();
        if (names_shown_value(shown, text)) {
          phase = Phase::kAfterEnter;
          answers = 0;
          return raw::kEnter;
        }
        if (!seen.insert(shown).second) {
          if (!stepping_right) {
            phase = Phase::kGivingUp;
            return raw::kEsc;
          }
          // Right has come round: Left reaches what Right does not (the first of two choices).
          stepping_right = false;
          seen = {shown};
        }
        return stepping_right ? raw::kRight : raw::kLeft;
      }
      case Phase::kTyping:
        if (!typing.empty()) {
          const std::uint16_t next = typing.front();
          typing.pop_front();
          return next;
        }
        if (message_line().empty()) {
          phase = Phase::kAfterEnter;
          answers = 0;
          return raw::kEnter;
        }
        // The field filled up and ended the editor, and the page refused it.
        phase = Phase::kAfterEnter;
        answers = 0;
        [[fallthrough]];
      case Phase::kAfterEnter:
        // The page asks again: the value is refused; a message says why.
        if (answers > kMostAnswersAfterEnter) return std::nullopt;
        if (!refused) message = message_line();
        refused = true;
        return raw::kEsc;
      case Phase::kGivingUp:
      case Phase::kOpening:
        return raw::kEsc;
    }
    return std::nullopt;
  });
  struct StopAnswering {
    MemoryConsole& console;
    ~StopAnswering() { console.answer_with({}); }
  } stop_answering{console_};
  page_.on_enter(at);

  // Enter that opened no editor offers no value either.
  if (phase == Phase::kGivingUp || phase == Phase::kOpening) return {Entered::Outcome::kNotOffered};
  if (refused) return {Entered::Outcome::kRefused, message};
  return {Entered::Outcome::kTaken};
}

}  // namespace kv570::testing
