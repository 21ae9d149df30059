#include "platform/posix/error_reason.h"

#include <cstring>

namespace kv570 {

std::string error_reason(int error_number) {
  std::string text = std::strerror(error_number);
  // The system's texts start in upper case ("Permission denied"); an
  // abbreviation such as "I/O" or "ENOSPC" stays as it is.
  const bool capitalised_word = text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'a' && text[1] <= 'z';
  if (capitalised_word) text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

}  // namespace kv570
