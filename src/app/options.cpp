/*
 * Turns the first command-line argument into the monitor type and COM port. No argument gives the
 * defaults, color and COM1.
 */
#include "app/options.h"

namespace kv570 {

const std::string_view kUsageText =
    "Usage: kv570 [option[type][port]]\n"
    "    option = - or /: option command\n"
    "      type = C     : color      monitor\n"
    "             M     : monochrome monitor\n"
    "      port = 1     : COM1\n"
    "             2     : COM2\n"
    "    default= KV570 -C1 :color monitor & COM1\n";

std::optional<Options> parse_option_word(int argc, const char* const* argv) {
  Options options;
  if (argc < 2 || argv[1] == nullptr) return options;
  const std::string_view word = argv[1];
  if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) return std::nullopt;
  switch (word[1]) {
    // A digit here picks the port and leaves the monitor at color, so -2 means color on COM2.
    case 'C': case 'c': case '1': break;
    case 'M': case 'm': options.monochrome = true; break;
    case '2': options.selected_port = 1; break;
    default: return std::nullopt;
  }
  // A third character other than 1 or 2 is ignored. A valid one overrides the port chosen above:
  // /M2 gives monochrome on COM2, and -21 ends on COM1.
  if (word.size() >= 3) {
    if (word[2] == '1') options.selected_port = 0;
    if (word[2] == '2') options.selected_port = 1;
  }
  return options;
}

}  // namespace kv570
