#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace kv570 {

// kv570-tool's help in the words of its manual page, in 80 columns: the
// usage line, the description, the arguments, the options with the word of
// their value (--backup-dir DIR, --port 1|2) and the commands. What the
// parser knows of defaults and of options that exclude or need others is
// said by the descriptions, not repeated in its own notation.
class ToolHelpFormatter : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

}  // namespace kv570
