// What comes with the programs: versions, manual pages, the bash completion
// of kv570-tool, and the files `cmake --install` lays out for the package.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tmux_driver.h"
#include "support/file_contents.h"
#include "support/scratch_folder.h"

namespace kv570::e2e {
namespace {

using kv570::testing::ScratchFolder;

std::string source_path(std::string_view relative) { return std::string(KV570_SOURCE_DIR) + "/" + std::string(relative); }

using kv570::testing::file_contents;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Versions, TheToolAndTheSimulatorSayTheProjectVersionAndTheFullScreenProgramHasNone) {
  struct Case {
    const char* program;
    std::string output_start;
    int status;
  };
  const Case cases[] = {
      {"kv570-tool", "kv570-tool " KV570_VERSION "\n", 0},
      {"kv570-radio-sim", "kv570-radio-sim " KV570_VERSION "\n", 0},
      // An option word like any other, as its manual says.
      {"kv570", "Usage: kv570 [option[type][port]]\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const ProgramRun run = run_to_completion({binary_path(c.program), "--version"});
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_EQ(run.standard_output.substr(0, c.output_start.size()), c.output_start);
    EXPECT_EQ(run.standard_error, "");
  }
}

// A manual page as plain text, one long line per paragraph, not hyphenated.
std::string rendered_page(std::string_view page) {
  const ProgramRun run = run_to_completion(
      {"groff", "-man", "-Tascii", "-P", "-cbou", "-rLL=400n", "-rHY=0", binary_path("man/" + std::string(page) + ".1")});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  return run.standard_output;
}

TEST(ManualPages, EachRendersWithoutAWarningAndNamesItsProgram) {
  for (const char* page : {"kv570", "kv570-tool", "kv570-radio-sim"}) {
    SCOPED_TRACE(page);
    // As lintian reads them.
    const ProgramRun run = run_to_completion(
        {"man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", binary_path(std::string("man/") + page + ".1")},
        {"LC_ALL=C.UTF-8", "MANROFFSEQ=", "MANWIDTH=80"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    const std::string text = rendered_page(page);
    EXPECT_NE(text.find(std::string("NAME\n       ") + page + " - "), std::string::npos) << text;
    EXPECT_EQ(text.find("@PROJECT_VERSION@"), std::string::npos);
    EXPECT_NE(text.find("kv570 " KV570_VERSION), std::string::npos);
  }
}

// The long option an entry line of a --help starts with ("  -h,--help ...",
// "  --port INT ..."); empty for other lines.
std::string long_option_of(std::string_view line) {
  if (line.substr(0, 2) != "  ") return {};
  line.remove_prefix(2);
  if (line.size() > 3 && line[0] == '-' && line[1] != '-' && line[2] == ',') line.remove_prefix(3);
  if (line.substr(0, 2) != "--") return {};
  const std::size_t end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", 2);
  return std::string(line.substr(0, end));
}

// The entries of a --help: commands (the "Commands:" heading) and the long
// options ("--name", wherever the line lists them). Every help fits 80
// columns and says nothing in the option parser's own notation.
struct HelpEntries {
  std::vector<std::string> commands;
  std::vector<std::string> options;
};
HelpEntries help_entries(std::vector<std::string> command_line) {
  command_line.push_back("--help");
  const ProgramRun run = run_to_completion(command_line);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  HelpEntries entries;
  bool in_commands = false;
  for (const std::string& line : lines_of(run.standard_output)) {
    EXPECT_LE(line.size(), 80u) << line;
    for (const char* leftover : {"TEXT:", "INT:", "=1", "Excludes:", "Needs:", "REQUIRED", "Subcommands:"}) {
      EXPECT_EQ(line.find(leftover), std::string::npos) << line;
    }
    if (!line.empty() && line[0] != ' ') in_commands = line == "Commands:";
    if (const std::string option = long_option_of(line); !option.empty()) {
      entries.options.push_back(option);
    } else if (in_commands && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
      entries.commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return entries;
}

// The option's name as a whole word: --log, not --logx.
bool mentions_option(const std::string& text, const std::string& option) {
  for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const std::size_t end = at + option.size();
    if (end == text.size() || text.find_first_of("abcdefghijklmnopqrstuvwxyz0123456789-", end) != end) return true;
  }
  return false;
}

// A tagged paragraph of a rendered manual page: a line whose first words,
// at the tag's indent, are `words`.
bool has_tag_line(const std::string& text, const std::string& words) {
  const std::string tag = "       " + words;
  for (const std::string& line : lines_of(text)) {
    if (line == tag || line.compare(0, tag.size() + 1, tag + " ") == 0) return true;
  }
  return false;
}

// The manual follows the program: a command or option added to the tool
// without a word in its manual is found here.
TEST(ManualPages, TheToolsPageDescribesEveryCommandAndOptionOfItsHelp) {
  SCOPED_TRACE("the help of each command");
  const std::string text = rendered_page("kv570-tool");
  std::vector<std::vector<std::string>> to_visit = {{}};
  int commands_seen = 0;
  while (!to_visit.empty()) {
    const std::vector<std::string> path = to_visit.back();
    to_visit.pop_back();
    std::vector<std::string> command_line = {binary_path("kv570-tool")};
    command_line.insert(command_line.end(), path.begin(), path.end());
    const HelpEntries entries = help_entries(command_line);
    for (const std::string& option : entries.options) {
      SCOPED_TRACE(option);
      EXPECT_TRUE(mentions_option(text, option));
    }
    for (const std::string& command : entries.commands) {
      to_visit.push_back(path);
      to_visit.back().push_back(command);
    }
    if (path.empty() || !entries.commands.empty()) continue;
    // A command that does the work is a tagged paragraph of COMMANDS, its
    // words at the paragraph's indent ("channels export FILE.ROM").
    std::string words;
    for (const std::string& word : path) words += (words.empty() ? "" : " ") + word;
    SCOPED_TRACE(words);
    EXPECT_TRUE(has_tag_line(text, words)) << text;
    ++commands_seen;
  }
  EXPECT_GE(commands_seen, 1);
}

TEST(ManualPages, TheSimulatorsPageDescribesEveryOptionOfItsHelp) {
  const std::string text = rendered_page("kv570-radio-sim");
  const ProgramRun help = run_to_completion({binary_path("kv570-radio-sim"), "--help"});
  int options_seen = 0;
  for (const std::string& line : lines_of(help.standard_output)) {
    const std::string option = long_option_of(line);
    if (option.empty()) continue;
    SCOPED_TRACE(option);
    EXPECT_TRUE(has_tag_line(text, option) || has_tag_line(text, "-h, " + option)) << text;
    ++options_seen;
  }
  EXPECT_GE(options_seen, 1);
}

// What the completion offers for a command line whose last word is being typed.
std::vector<std::string> completions(const std::string& folder, const std::vector<std::string>& words) {
  std::string script = "cd '" + folder + "' && source '" + source_path("tools/completion/kv570-tool") +
                       "' && COMP_WORDS=('" + binary_path("kv570-tool") + "'";
  for (const std::string& word : words) script += " '" + word + "'";
  script += ") && COMP_CWORD=" + std::to_string(words.size()) +
            " && _kv570_tool && printf '%s\\n' \"${COMPREPLY[@]}\" | sort && complete -p kv570-tool >&2";
  const ProgramRun run = run_to_completion({"bash", "--norc", "--noprofile", "-c", script});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  EXPECT_EQ(run.standard_error, "complete -F _kv570_tool kv570-tool\n");
  std::vector<std::string> offered;
  for (const std::string& line : lines_of(run.standard_output)) {
    if (!line.empty()) offered.push_back(line);
  }
  return offered;
}

TEST(BashCompletion, OffersTheToolsCommandsOptionsAndValues) {
  ScratchFolder folder{"kv570-package"};
  ASSERT_FALSE(folder.path().empty());
  std::ofstream(folder.path() + "/FLEET.ROM") << "x";
  std::ofstream(folder.path() + "/table.csv") << "x";
  using Words = std::vector<std::string>;
  Words serial_devices;
  for (const std::string& line : lines_of(run_to_completion({binary_path("kv570-tool"), "ports"}).standard_output)) {
    if (line.rfind('/', 0) == 0) serial_devices.push_back(line.substr(0, line.find(' ')));
  }
  std::sort(serial_devices.begin(), serial_devices.end());
  struct Case {
    Words typed;
    Words offered;
  };
  const Case cases[] = {
      {{""}, {"apply", "channels", "diff", "export", "list", "match", "new", "ports", "read", "show", "write"}},
      {{"wr"}, {"write"}},
      {{"channels", ""}, {"export", "import"}},
      {{"--port", ""}, {"1", "2"}},
      {{"--port", "2", "re"}, {"read"}},
      {{"write", "--no"}, {"--no-backup"}},
      {{"write", "--i"}, {"--id-from", "--id-menu", "--initial"}},
      // The options of the levels above stay valid after a command.
      {{"read", "--dev"}, {"--device"}},
      {{"read", "--out"}, {"--output-dir"}},
      {{"show", ""}, {"FLEET.ROM", "table.csv"}},
      {{"channels", "import", "FLEET.ROM", "t"}, {"table.csv"}},
      {{"read", "--name", ""}, {}},
      {{"apply", "--output", ""}, {"FLEET.ROM", "table.csv"}},
      {{"--trace", "F"}, {"FLEET.ROM"}},
      {{"list", "--sort", ""}, {"date", "name", "serial"}},
      {{"new", "--band", ""}, {"UHF", "VHF"}},
      {{"match", "--file", "F"}, {"FLEET.ROM"}},
      // The devices of `ports`, not every /dev/tty name.
      {{"read", "--device", ""}, serial_devices},
  };
  for (const Case& c : cases) {
    std::string typed;
    for (const std::string& word : c.typed) typed += "[" + word + "]";
    SCOPED_TRACE(typed);
    EXPECT_EQ(completions(folder.path(), c.typed), c.offered);
  }
}

std::string gunzipped(const std::string& path) {
  const ProgramRun run = run_to_completion({"gzip", "-dc", path});
  EXPECT_EQ(run.exit_status, 0) << path << ": " << run.standard_error;
  return run.standard_output;
}

TEST(Install, LaysOutProgramsManualsCompletionAndTheDebianDocumentation) {
  ScratchFolder prefix{"kv570-package"};
  ASSERT_FALSE(prefix.path().empty());
  const ProgramRun install = run_to_completion({"cmake", "--install", KV570_BINARY_DIR, "--prefix", prefix.path()});
  ASSERT_EQ(install.exit_status, 0) << install.standard_output << install.standard_error;
  const std::string root = prefix.path() + "/";
  for (const char* program : {"kv570", "kv570-tool", "kv570-radio-sim"}) {
    SCOPED_TRACE(program);
    const auto status = std::filesystem::status(root + "bin/" + program);
    EXPECT_TRUE(std::filesystem::is_regular_file(status));
    EXPECT_NE(status.permissions() & std::filesystem::perms::others_exec, std::filesystem::perms::none);
    EXPECT_EQ(gunzipped(root + "share/man/man1/" + program + ".1.gz"),
              file_contents(binary_path(std::string("man/") + program + ".1")));
  }
  EXPECT_EQ(file_contents(root + "share/bash-completion/completions/kv570-tool"),
            file_contents(source_path("tools/completion/kv570-tool")));
  const std::string doc = root + "share/doc/kv570/";
  EXPECT_EQ(file_contents(doc + "copyright"), file_contents(source_path("LICENSE")));
  // The user's guide, not the developers' README.
  EXPECT_EQ(file_contents(doc + "README"), file_contents(source_path("doc/guide.md")));
  EXPECT_FALSE(std::filesystem::exists(doc + "README.md"));
  // The newest entry is the version being installed.
  const std::string changelog = gunzipped(doc + "changelog.gz");
  EXPECT_EQ(changelog.substr(0, changelog.find('\n')), "kv570 (" KV570_VERSION ") unstable; urgency=medium");
  EXPECT_EQ(changelog, file_contents(source_path("doc/changelog")));
}

}  // namespace
}  // namespace kv570::e2e
