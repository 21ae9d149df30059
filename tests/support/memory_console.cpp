/*
 * Plays a test's keys to the program: queued keys go first, then the answer callback, and a wait
 * that neither can serve throws with a screen dump.
 */
#include "support/memory_console.h"

#include "console/key_codes.h"

namespace kv570 {

void MemoryConsole::press(std::initializer_list<std::uint16_t> raw_codes) {
  for (auto code : raw_codes) press(code);
}

void MemoryConsole::type(std::string_view text) {
  for (char c : text) press(raw_code_for_char(c));
}

void MemoryConsole::discard_typeahead() {
  while (!keys_.empty() && keys_.front().ahead) keys_.pop_front();
}

std::uint16_t MemoryConsole::wait_raw_key() {
  waits_.push_back(full_text());
  if (keys_.empty() && answer_) {
    if (const auto answered = answer_()) return *answered;
  }
  // Tested again because the callback may have queued keys itself before returning nullopt.
  if (keys_.empty()) {
    throw KeyScriptExhausted("the program asked for a key after the test's key script ended; screen:\n" + dump());
  }
  const auto code = keys_.front().code;
  keys_.pop_front();
  return code;
}

}  // namespace kv570
