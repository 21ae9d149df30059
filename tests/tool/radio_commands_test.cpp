#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "link/link_fixture.h"
#include "link/simulated_radio.h"
#include "tool/tool_commands.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;

// The commands with a simulated radio on the line, in virtual time.
struct RadioCommandFixture : ToolFixture, testing::LinkFixture {
  RadioCommandFixture() {
    make_factory_image(radio.eeprom);
    context.radio = &link;
  }
  // Standard input for fleet mode, from a file beside the test's folder.
  void answer(const char* lines) {
    if (input != nullptr) std::fclose(input);
    std::ofstream(input_path(), std::ios::binary) << lines;
    input = std::fopen(input_path().c_str(), "rb");
    context.in = input;
  }
  ~RadioCommandFixture() {
    if (input == nullptr) return;
    std::fclose(input);
    std::filesystem::remove(input_path());
  }
  std::string input_path() const { return folder + ".in"; }
  std::FILE* input = nullptr;
};

TEST(WriteCommand, InitialModeWritesEveryBlockUnchecked) {
  RadioCommandFixture f;
  ProgramData data = testing::dealer_program();
  data.initial.model_code = 7;  // another model than the radio's: only the normal mode compares
  encode_image(data, data.image);
  WriteOptions options;
  options.path = f.save("FACTORY.ROM", data);
  options.backup = false;
  options.initial = true;
  EXPECT_EQ(run_write(f.context, options), TOOL_DONE) << f.errors();
  EXPECT_TRUE(f.radio.eeprom == data.image);
  for (int writes : f.radio.block_writes) EXPECT_EQ(writes, 1);

  // The radio is now of model 7: the normal mode refuses a program of model 0.
  options.path = f.save("OTHER.ROM", testing::dealer_program());
  options.initial = false;
  EXPECT_EQ(run_write(f.context, options), TOOL_DIFFERENT_OR_REFUSED);
  EXPECT_NE(f.output().find("serial 123456  id -  MODEL TYPE UNMATCH\n"), std::string::npos) << f.output();
}

TEST(WriteCommand, FilesThatCannotBeWrittenAreRefusedBeforeTheRadio) {
  const struct {
    const char* name;
    void (*change)(ProgramData&);
    bool force;
    ToolExit status;
    const char* error;
  } cases[] = {
      {"no channel group", [](ProgramData& d) { d.group_count = 0; }, false, TOOL_DIFFERENT_OR_REFUSED,
       "NO GROUP AVAILABLE"},
      {"not this radio's data", [](ProgramData& d) { d.image[62] = 3; }, false, TOOL_DIFFERENT_OR_REFUSED,
       "*** WARNING  NOT KV570 DATA *** (--force writes it)"},
      {"not this radio's data, forced", [](ProgramData& d) { d.image[62] = 3; }, true, TOOL_DONE, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioCommandFixture f;
    ProgramData data = testing::new_program();
    encode_image(data, data.image);
    c.change(data);
    if (data.group_count == 0) encode_image(data, data.image);
    WriteOptions options;
    options.path = f.save("IN.ROM", data);
    options.backup = false;
    options.force = c.force;
    EXPECT_EQ(run_write(f.context, options), c.status);
    EXPECT_NE(f.errors().find(c.error), std::string::npos) << f.errors();
    EXPECT_EQ(f.port.opens > 0, c.status == TOOL_DONE);
  }
}

TEST(WriteCommand, AFleetStopsWhenNoIdentityIsLeft) {
  RadioCommandFixture f;
  f.answer("\n\n\n");
  WriteOptions options;
  options.path = f.save("FLEET.ROM", testing::dealer_program());
  options.backup = false;
  options.repeat = true;
  options.id_from = "99999999";
  options.log_path = f.path("JOB.LOG");
  EXPECT_EQ(run_write(f.context, options), TOOL_DIFFERENT_OR_REFUSED);
  const std::string output = f.output();
  EXPECT_NE(output.find("id 99999999  PROGRAMMED\n"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
  // The log's lines as standard output's (a text file of Windows ends them in CR LF).
  std::string log = testing::file_contents(f.path("JOB.LOG"));
  std::erase(log, '\r');
  EXPECT_EQ(log, output);
  EXPECT_NE(f.errors().find("TX ID NUMBER 100000000: INPUT ERROR; no identity for radio 2"), std::string::npos)
      << f.errors();
}

TEST(WriteCommand, AFailedRadioKeepsItsIdentityForTheNext) {
  RadioCommandFixture f;
  f.answer("\n\n");
  f.radio.faults.silent = {3, 4};  // the first radio does not give its serial number
  WriteOptions options;
  options.path = f.save("FLEET.ROM", testing::dealer_program());
  options.backup = false;
  options.repeat = true;
  options.id_from = "0500";
  options.log_path = f.path("JOB.LOG");
  EXPECT_EQ(run_write(f.context, options), TOOL_RADIO_OR_FILE_FAILED);
  const std::string output = f.output();
  EXPECT_NE(output.find("serial ------  id 0500  EEPROM READ ERROR\n"), std::string::npos) << output;
  EXPECT_NE(output.find("serial 000000  id 0500  PROGRAMMED\n"), std::string::npos) << output;
}

// The radio holds the dealer's program already, but channel 5's tag; a write
// with a backup sends only that channel's block, verified, and nothing else.
TEST(WriteCommand, WithABackupOnlyTheBlocksThatDifferAreWritten) {
  const struct {
    const char* name;
    bool backup;
    bool all_blocks;
    bool initial;
    int blocks_written;
    int bytes_written;
  } cases[] = {
      {"changes only", true, false, false, 1, 0},
      {"--all-blocks", true, true, false, 124, 2},
      {"--no-backup", false, false, false, 124, 2},
      {"--initial with backup", true, false, true, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioCommandFixture f;
    ProgramData data = testing::dealer_program();
    f.radio.eeprom = data.image;
    data.group.channels[4].channel_tag = {'C', 'A', 'B', ' ', '5', ' ', ' ', ' '};
    encode_image(data, data.image);
    WriteOptions options;
    options.path = f.save("IN.ROM", data);
    options.backup = c.backup;
    options.all_blocks = c.all_blocks;
    options.initial = c.initial;
    options.backup_folder = f.folder;
    EXPECT_EQ(run_write(f.context, options), TOOL_DONE) << f.errors();
    EXPECT_TRUE(f.radio.eeprom == data.image);
    int blocks_written = 0;
    for (int writes : f.radio.block_writes) blocks_written += writes;
    EXPECT_EQ(blocks_written, c.blocks_written);
    EXPECT_EQ(f.radio.byte_writes, c.bytes_written);
  }
}

// Bytes 62 and 59 travel singly, and only when the radio's differ.
TEST(WriteCommand, SingleBytesAreWrittenWhenTheRadioDiffers) {
  RadioCommandFixture f;
  const ProgramData data = testing::dealer_program();
  f.radio.eeprom = data.image;
  f.radio.eeprom[59] ^= 0x01;
  WriteOptions options;
  options.path = f.save("IN.ROM", data);
  options.backup_folder = f.folder;
  options.json = true;
  EXPECT_EQ(run_write(f.context, options), TOOL_DONE) << f.errors();
  EXPECT_EQ(f.radio.byte_writes, 1);
  EXPECT_TRUE(f.radio.eeprom == data.image);
  // The backup is named on a line of its own as soon as it is complete, then the radio's line.
  const std::string output = f.output();
  const auto end_of_backup_line = output.find('\n');
  ASSERT_NE(end_of_backup_line, std::string::npos) << output;
  const auto backup = nlohmann::json::parse(output.substr(0, end_of_backup_line));
  const auto j = nlohmann::json::parse(output.substr(end_of_backup_line + 1));
  EXPECT_EQ(backup, nlohmann::json({{"serial", "123456"}, {"backup", j["backup"]}}));
  EXPECT_TRUE(std::filesystem::is_regular_file(j["backup"].get<std::string>()));
  EXPECT_EQ(j["bytes_to_write"], nlohmann::json::array({59}));
  EXPECT_EQ(j["blocks_to_write"], 0);
  EXPECT_EQ(j["result"], "PROGRAMMED");
  EXPECT_EQ(j["serial"], "123456");
  EXPECT_NE(j["backup"].get<std::string>().find("KV570-123456-"), std::string::npos);
}

// The model check is made on the backup's reading: no byte is read again.
TEST(WriteCommand, TheModelCheckUsesTheBackupsReading) {
  RadioCommandFixture f;
  ProgramData data = testing::dealer_program();
  f.radio.eeprom = data.image;
  f.radio.eeprom[29] = 7;  // another step code
  WriteOptions options;
  options.path = f.save("IN.ROM", data);
  options.backup_folder = f.folder;
  EXPECT_EQ(run_write(f.context, options), TOOL_DIFFERENT_OR_REFUSED);
  EXPECT_NE(f.output().find("MODEL TYPE UNMATCH"), std::string::npos) << f.output();
  for (int commands : f.radio.commands_on_block) EXPECT_EQ(commands, 2);  // each block read twice, nothing else
}

// A radio that reads as not KV570 data, or as all zeros, is not written (nor
// kept as a backup) unless --force.
TEST(WriteCommand, ARadioWithoutKv570DataIsNotWrittenUnlessForced) {
  const struct {
    const char* name;
    void (*spoil)(EepromImage&);
    const char* error;
  } cases[] = {
      {"data type 3", [](EepromImage& e) { e[62] = 3; }, "radio: *** WARNING  NOT KV570 DATA ***"},
      {"all zeros", [](EepromImage& e) { e.bytes.fill(0); }, "radio: reads as all zeros, *** WARNING  NOT KV570 DATA ***"},
  };
  for (const auto& c : cases) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (force ? ", forced" : ""));
      RadioCommandFixture f;
      ProgramData data = testing::new_program();
      encode_image(data, data.image);
      c.spoil(f.radio.eeprom);
      WriteOptions options;
      options.path = f.save("IN.ROM", data);
      options.backup_folder = f.folder;
      options.force = force;
      EXPECT_EQ(run_write(f.context, options), force ? TOOL_DONE : TOOL_DIFFERENT_OR_REFUSED);
      EXPECT_NE(f.errors().find(std::string(c.error) + (force ? "\n" : "; nothing written")), std::string::npos)
          << f.errors();
      EXPECT_EQ(f.radio.eeprom[62] == 2, force);
      const bool backup_made = std::any_of(std::filesystem::directory_iterator(f.folder),
                                           std::filesystem::directory_iterator(), [](const auto& e) {
                                             return e.path().filename().string().rfind("KV570-", 0) == 0;
                                           });
      EXPECT_EQ(backup_made, force);
    }
  }
}

// A radio connected twice in one job, and an identity given again after a
// radio failed part way, are named before the radio is written.
TEST(WriteCommand, AFleetWarnsOfASerialNumberOrIdentityGivenTwice) {
  RadioCommandFixture f;
  f.answer("\n\n\n");
  f.radio.faults.bad_write = {40, 4};  // the first radio fails its verify after some blocks
  WriteOptions options;
  options.path = f.save("FLEET.ROM", testing::dealer_program());
  options.repeat = true;
  options.all_blocks = true;
  options.id_from = "0500";
  options.backup_folder = f.folder;
  options.log_path = f.path("JOB.LOG");
  EXPECT_EQ(run_write(f.context, options), TOOL_RADIO_OR_FILE_FAILED);
  const std::string output = f.output();
  EXPECT_NE(output.find("serial 000000  id 0500  VERIFY ERROR"), std::string::npos) << output;
  EXPECT_NE(output.find("serial 000000  id 0500  PROGRAMMED"), std::string::npos) << output;
  EXPECT_NE(output.find("serial 000000  id 0501  PROGRAMMED"), std::string::npos) << output;
  const std::string errors = f.errors();
  EXPECT_NE(errors.find("warning: id 0500 goes to radio 2 although radio 1 got it in part"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("warning: radio 3 has serial 000000, which radio 2 of this job had"), std::string::npos)
      << errors;
  // The prompt after the last Enter ends its line at the end of the input.
  EXPECT_NE(errors.find("Connect radio 4 and press Enter (q and Enter to stop): \n"), std::string::npos) << errors;
}

// A fleet's own job log is a new file: a name taken already (by another
// job in the same second, or a planted file) is left alone for the next free one.
TEST(WriteCommand, AFleetsOwnJobLogNeverTakesANameThatExists) {
  RadioCommandFixture f;
  f.answer("\n");
  const std::time_t moment = f.context.now();
  char base[32];
  std::strftime(base, sizeof base, "KV570-JOB-%Y%m%d-%H%M%S", std::localtime(&moment));
  const std::string taken = f.path(std::string(base) + ".LOG");
  std::ofstream(taken, std::ios::binary) << "another job\n";
  WriteOptions options;
  options.path = f.save("FLEET.ROM", testing::dealer_program());
  options.backup = false;
  options.repeat = true;
  const std::filesystem::path started_in = std::filesystem::current_path();
  std::filesystem::current_path(f.folder);
  const ToolExit status = run_write(f.context, options);
  std::filesystem::current_path(started_in);
  EXPECT_EQ(status, TOOL_DONE) << f.errors();
  EXPECT_EQ(testing::file_contents(taken), "another job\n");
  const std::string own = std::string(base) + "-2.LOG";
  // The log's lines end in CR LF on Windows.
  std::string log = testing::file_contents(f.path(own));
  std::erase(log, '\r');
  EXPECT_EQ(log, f.output());
  EXPECT_NE(f.errors().find("job log in " + own + "\n"), std::string::npos) << f.errors();
}

TEST(ReadCommand, JsonNamesTheFileAndTheSerialNumber) {
  RadioCommandFixture f;
  f.radio.eeprom = testing::dealer_program().image;
  ReadOptions options;
  options.path = f.path("OUT.ROM");
  options.json = true;
  EXPECT_EQ(run_read(f.context, options), TOOL_DONE) << f.errors();
  const auto j = nlohmann::json::parse(f.output());
  EXPECT_EQ(j["file"], options.path);
  EXPECT_EQ(j["serial"], "123456");
  EXPECT_EQ(j["kv570_data"], true);
  EXPECT_GT(j["seconds"].get<double>(), 0);
}

// Every command that prints JSON prints it whole when a name or a text is not
// UTF-8 (a Latin-1 file or folder name): an invalid byte becomes U+FFFD, a
// header byte above 0x7F its PC character. Windows names are Unicode: there
// the names are never invalid.
TEST(JsonOutput, NamesAndTextsThatAreNotUtf8AreReplacedNotFatal) {
#ifdef _WIN32
  constexpr bool kNamesAreBytes = false;
#else
  constexpr bool kNamesAreBytes = true;
#endif
  const std::string latin1 = "caf\xE9";
  const std::string replaced = "caf\xEF\xBF\xBD";  // U+FFFD
  const struct {
    const char* command;
    ToolExit (*run)(RadioCommandFixture&, const std::string& name);
    bool name_shown;       // the output holds the name, else only header texts
    bool json_lines;       // a document on each line, else one over all lines
    std::string expected;  // in the output, once it is valid JSON
  } cases[] = {
      {"read --json",
       [](RadioCommandFixture& f, const std::string& name) {
         ReadOptions options;
         options.path = f.path(name + ".ROM");
         options.json = true;
         return run_read(f.context, options);
       },
       true, true, replaced + ".ROM\""},
      {"write --json --backup-dir",
       [](RadioCommandFixture& f, const std::string& name) {
         std::filesystem::create_directory(f.path(name));
         WriteOptions options;
         options.path = f.save("IN.ROM", testing::dealer_program());
         options.backup_folder = f.path(name);
         options.json = true;
         return run_write(f.context, options);
       },
       true, true, replaced + "/KV570-123456-"},
      {"show --json",
       [](RadioCommandFixture& f, const std::string& name) {
         ProgramData data = testing::dealer_program();
         data.file_info.name[0] = '\xE9';
         return run_show(f.context, f.save(name + ".ROM", data), true);
       },
       false, false, "\"name\": \"\xCE\x98"},  // 0xE9 is the PC's capital theta
      {"diff --json",
       [](RadioCommandFixture& f, const std::string& name) {
         ProgramData data = testing::dealer_program();
         const std::string before = f.save(name + "1.ROM", data);
         data.file_info.name[0] = '\xE9';
         return run_diff(f.context, before, f.save(name + "2.ROM", data), true);
       },
       false, false, "\"after\": \"\xCE\x98"},
  };
  for (const auto& c : cases) {
    if (c.name_shown && !kNamesAreBytes) continue;
    SCOPED_TRACE(c.command);
    RadioCommandFixture f;
    f.radio.eeprom = testing::dealer_program().image;
    const ToolExit status = c.run(f, c.name_shown ? latin1 : "IN");
    EXPECT_LE(status, TOOL_DIFFERENT_OR_REFUSED) << f.errors();
    const std::string output = f.output();
    ASSERT_FALSE(output.empty()) << f.errors();
    for (std::size_t start = 0; c.json_lines && start < output.size(); start = output.find('\n', start) + 1) {
      EXPECT_TRUE(nlohmann::json::accept(output.substr(start, output.find('\n', start) - start))) << output;
    }
    if (!c.json_lines) {
      EXPECT_TRUE(nlohmann::json::accept(output)) << output;
    }
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
  }
}

// The bar is drawn again only when the percentage it shows changes.
TEST(ProgressBar, IsDrawnOncePerPercentage) {
  RadioCommandFixture f;
  f.radio.eeprom = testing::dealer_program().image;
  f.context.progress_bar = true;
  ReadOptions options;
  options.path = f.path("OUT.ROM");
  EXPECT_EQ(run_read(f.context, options), TOOL_DONE) << f.errors();
  const std::string bar = f.errors();
  std::vector<std::string> drawn;
  for (std::size_t start = bar.find('\r'); start != std::string::npos; start = bar.find('\r', start + 1)) {
    drawn.push_back(bar.substr(start + 1, bar.find_first_of("\r\n", start + 1) - start - 1));
  }
  ASSERT_FALSE(drawn.empty()) << bar;
  EXPECT_EQ(std::adjacent_find(drawn.begin(), drawn.end()), drawn.end()) << "a percentage drawn twice";
  EXPECT_EQ(drawn.back(), "reading radio [########################################] 100%");
  EXPECT_EQ(bar.back(), '\n');
}

// Three simulated radios, each on a port of its own with its own clock.
struct GangFixture : ToolFixture {
  explicit GangFixture(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      lines.push_back(std::make_unique<testing::LinkFixture>());
      ProgramData data = testing::dealer_program();
      data.initial.serial_number = {0x00, 0x00, static_cast<std::uint8_t>(i + 1)};
      encode_image(data, lines.back()->radio.eeprom);
      context.ports.push_back({std::string(1, static_cast<char>('A' + i)), &lines.back()->link});
    }
    context.radio = &lines.front()->link;
  }
  ~GangFixture() {
    if (input == nullptr) return;
    std::fclose(input);
    std::filesystem::remove(folder + ".in");
  }
  void answer(const char* text) {
    std::ofstream(folder + ".in", std::ios::binary) << text;
    input = std::fopen((folder + ".in").c_str(), "rb");
    context.in = input;
  }
  std::vector<std::unique_ptr<testing::LinkFixture>> lines;
  std::FILE* input = nullptr;
};

// Fleet rounds on three ports: identities go out in port order; those of
// failed radios go out again first, in order, so that every identity is
// given to exactly one programmed radio; a radio met again and an identity
// sent in part before are warned of.
TEST(GangWrite, FleetRoundsGiveEveryIdentityToOneRadio) {
  GangFixture f(3);
  f.answer("\n\n\n");
  f.lines[1]->radio.faults.silent = {3, 8};      // port B does not answer in rounds 1 and 2
  f.lines[2]->radio.faults.bad_write = {40, 4};  // port C fails its verify in round 1
  WriteOptions options;
  options.path = f.save("FLEET.ROM", testing::dealer_program());
  options.backup = false;
  options.repeat = true;
  options.id_from = "0500";
  options.log_path = f.path("JOB.LOG");
  EXPECT_EQ(run_write(f.context, options), TOOL_RADIO_OR_FILE_FAILED);
  const std::vector<std::string> expected{
      "port A  serial 000001  id 0500  PROGRAMMED",  "port B  serial ------  id 0501  EEPROM READ ERROR",
      "port C  serial 000003  id 0502  VERIFY ERROR", "port A  serial 000001  id 0501  PROGRAMMED",
      "port B  serial ------  id 0502  EEPROM READ ERROR", "port C  serial 000003  id 0503  PROGRAMMED",
      "port A  serial 000001  id 0502  PROGRAMMED",  "port B  serial 000002  id 0504  PROGRAMMED",
      "port C  serial 000003  id 0505  PROGRAMMED"};
  const std::string log = testing::file_contents(f.path("JOB.LOG"));
  for (const std::string& text : {f.output(), log}) {
    std::istringstream lines(text);
    std::vector<std::string> outcomes;
    // The job log ends its lines in CR LF on Windows.
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      outcomes.push_back(line.substr(21));
    }
    EXPECT_EQ(outcomes, expected) << text;
  }
  const std::string errors = f.errors();
  EXPECT_NE(errors.find("Connect radios 1 to 3, one on each port, and press Enter"), std::string::npos) << errors;
  EXPECT_NE(errors.find("kv570-tool: A: warning: radio 4 has serial 000001, which radio 1 of this job had\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("kv570-tool: A: warning: id 0502 goes to radio 7 although radio 3 got it in part\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("kv570-tool: C: VERIFY ERROR after 36 blocks; no backup\n"), std::string::npos) << errors;
}

// A port that cannot be opened is told once, with its reason only.
TEST(ReadCommand, AnOpenFailureIsReportedOnce) {
  RadioCommandFixture f;
  f.port.open_failure = "Cannot open /dev/ttyS0: no permission; membership of group dialout gives it";
  ReadOptions options;
  options.path = f.path("OUT.ROM");
  EXPECT_EQ(run_read(f.context, options), TOOL_RADIO_OR_FILE_FAILED);
  EXPECT_EQ(f.errors(), "kv570-tool: Cannot open /dev/ttyS0: no permission; membership of group dialout gives it\n");
}

}  // namespace
}  // namespace kv570
