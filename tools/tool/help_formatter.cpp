/*
 * Builds the help text of a command from what CLI11 knows of it. One pass over the visible options
 * writes the usage line and sorts them into positional arguments and named options; the
 * subcommands follow, and the longest term of the three lists sets one description column they
 * share. The sections are then laid out by help_entry and the free text by fill_text.
 */
#include "help_formatter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tool/help_text.h"

namespace kv570 {

namespace {

// The description column: past the longest term, at most this far in, so a
// long term puts its description on the next line instead of squeezing all.
constexpr std::size_t kMostDescriptionColumn = 28;

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string option_term(const CLI::Option* option) {
  std::string term = option->get_name(false, true);
  // An option that takes no values is a flag and stays a bare name.
  if (option->get_items_expected_max() != 0) term += " " + value_word(option->get_type_name());
  return term;
}

std::string section(const std::string& heading, const Entries& entries, std::size_t column) {
  // An empty list gives no text at all, so its heading is left out too.
  if (entries.empty()) return {};
  std::string text = "\n" + heading + ":\n";
  for (const auto& [term, description] : entries) text += help_entry(term, description, column);
  return text;
}

}  // namespace

std::string ToolHelpFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const {
  // Options of an empty group are hidden ones.
  const std::vector<const CLI::Option*> options =
      app->get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
  const std::vector<const CLI::App*> commands =
      app->get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });

  std::string usage = "Usage: " + name;
  Entries arguments;
  Entries named;
  for (const CLI::Option* option : options) {
    if (!option->get_positional()) {
      named.emplace_back(option_term(option), option->get_description());
      continue;
    }
    const std::string word = option->get_name(true);
    // A required FILE that may repeat adds " FILE..." to the usage, an optional one " [FILE...]";
    // the argument list keeps the bare word.
    const std::string repeated = option->get_items_expected_max() > 1 ? word + "..." : word;
    usage += " " + (option->get_required() ? repeated : "[" + repeated + "]");
    arguments.emplace_back(word, option->get_description());
  }
  // "Usage: " is 7 characters, so this lands right after the name and ahead of the arguments
  // already appended.
  if (!named.empty()) usage.insert(name.size() + 7, " [OPTIONS]");
  if (!commands.empty()) usage += app->get_require_subcommand_min() > 0 ? " COMMAND ..." : " [COMMAND ...]";
  Entries listed_commands;
  for (const CLI::App* command : commands) listed_commands.emplace_back(command->get_name(), command->get_description());

  std::size_t longest = 0;
  for (const Entries* entries : {&arguments, &named, &listed_commands}) {
    for (const auto& entry : *entries) longest = std::max(longest, entry.first.size());
  }
  // Four more than the longest term, up to the limit: a longest term of 10 gives column 14, one of
  // 26 gives 28, not 30.
  const std::size_t column = std::min(longest + 4, kMostDescriptionColumn);

  std::string text = fill_text(usage, 0);
  if (!app->get_description().empty()) text += "\n" + fill_text(app->get_description(), 0);
  text += section("Arguments", arguments, column);
  text += section("Options", named, column);
  text += section("Commands", listed_commands, column);
  if (const std::string footer = app->get_footer(); !footer.empty()) text += "\n" + fill_text(footer, 0);
  return text;
}

}  // namespace kv570
