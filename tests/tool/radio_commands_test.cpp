#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
    int status;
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
  EXPECT_EQ(testing::file_contents(f.path("JOB.LOG")), output);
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

}  // namespace
}  // namespace kv570
