/*
 * Turns the words of a table or sheet into stored choices and refusals into messages.
 */
#include "tool/value_words.h"

#include <algorithm>

#include "console/catalogues.h"

namespace kv570 {

// Changes only ASCII letters, whatever the locale; other bytes pass through.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Only `value` is put in upper case, so `words` must already be. Of two equal words the first
// wins: "on" in OFF, ON, ON gives 1.
std::optional<int> word_index(std::string_view value, Words words) {
  const std::string v = upper(value);
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (v == words[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::string word_list(Words words) {
  std::string list;
  for (std::string_view w : words) {
    if (list.find(std::string(w)) == std::string::npos) list += (list.empty() ? "" : ", ") + std::string(w);
  }
  return list;
}

std::string refusal_words(const Verdict& verdict) {
  switch (verdict.refusal) {
    case Refusal::kNone:
      return {};
    case Refusal::kMessage:
      return std::string(message_words(verdict.message));
    case Refusal::kNeedsTx:
      return "needs a TX FREQUENCY";
    case Refusal::kNeedsRx:
      return "needs an RX FREQUENCY";
    case Refusal::kNotOffered:
      return "not offered here";
    case Refusal::kScanDisabled:
      return "not kept while SCAN TYPE is DISABLE";
    case Refusal::kDeclined:
      return "the page's question was answered no";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

}  // namespace kv570
