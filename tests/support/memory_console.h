#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen_capture.h"

namespace kv570 {

// A screen in memory with a scripted keyboard, for tests. Asking for a key
// when the script is used up throws KeyScriptExhausted, so a test can never
// hang on a screen that waits for more input.
class MemoryConsole : public ScreenCapture {
 public:
  struct Tone {
    int frequency_hz;
    int duration_ms;
  };
  class KeyScriptExhausted : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  void discard_typeahead() override;
  std::uint16_t wait_raw_key() override;
  void sound_tone(int frequency_hz, int duration_ms) override { tones_.push_back({frequency_hz, duration_ms}); }
  void run_shell() override { ++shell_runs_; }

  // Script: keys that arrive while the program waits for them.
  void press(std::uint16_t raw_code) { keys_.push_back({raw_code, false}); }
  void press(std::initializer_list<std::uint16_t> raw_codes);
  // Each character as a US keyboard types it.
  void type(std::string_view text);
  // A key pressed before the program asks for one; read_key discards it.
  void press_ahead(std::uint16_t raw_code) { keys_.push_back({raw_code, true}); }
  std::size_t keys_left() const { return keys_.size(); }
  // Once the script is used up, keys come from `answer`, which looks at the
  // screen as the program waits; nullopt ends the keys as a used-up script does.
  using Answer = std::function<std::optional<std::uint16_t>()>;
  void answer_with(Answer answer) { answer_ = std::move(answer); }

  // The screen text at each moment the program waited for a key, oldest first.
  const std::vector<std::string>& screens_at_key_waits() const { return waits_; }
  const std::vector<Tone>& tones() const { return tones_; }
  int shell_runs() const { return shell_runs_; }

 private:
  struct ScriptedKey {
    std::uint16_t code;
    bool ahead;
  };

  std::deque<ScriptedKey> keys_;
  Answer answer_;
  std::vector<std::string> waits_;
  std::vector<Tone> tones_;
  int shell_runs_ = 0;
};

}  // namespace kv570
