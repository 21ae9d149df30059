// kv570-tool list and match: the customer library, against the radio simulator program.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "e2e/tmux_driver.h"
#include "files/rom_format.h"
#include "support/program_fixture.h"
#include "support/radio_sim_process.h"
#include "support/rom_files.h"
#include "support/scratch_folder.h"

namespace kv570::e2e {
namespace {

using kv570::testing::RadioSimProcess;
using kv570::testing::ScratchFolder;

// A customer's program for a radio of this model with one selcall menu and one channel.
ProgramData customer_program(const char* name, std::uint32_t rx_frequency) {
  // Start from a fresh program so that two customers differ only in the values passed in. In the
  // match test these are the name and the frequency, and all other fields stay equal between the
  // files.
  ProgramData data = kv570::testing::new_program();
  data.file_info = kv570::testing::filled_info();
  data.file_info.name = kv570::testing::text30(name);
  // Three bytes of two digits each: the list test below expects them printed as 000201.
  data.initial.serial_number = {0x00, 0x02, 0x01};
  data.selcall.selcall_menu_count = 1;
  // Copies the four characters without the terminating zero, so the field holds just the digits.
  std::memcpy(data.selcall_menus[0].tx_id_number.data(), "2222", 4);
  data.group.channels[0].rx_frequency = rx_frequency;
  data.group.channels[0].tx_frequency = rx_frequency;
  data.group.channels[0].memory_channel = 1;
  // Must come after the last field is set: save() writes data.image and not the decoded fields, so
  // a later change would not reach the file.
  encode_image(data, data.image);
  return data;
}

// The stream is a temporary that is destroyed at the end of the statement, so the file is flushed
// and closed before the tool or the simulator opens it. Binary mode keeps the bytes as
// write_rom_file made them.
void save(const std::string& path, const ProgramData& data, CalendarDate date) {
  std::ofstream(path, std::ios::binary) << write_rom_file(date, data.file_info, data.image);
}

// Takes the arguments by value because the path of the program is put in front of them.
ProgramRun tool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), binary_path("kv570-tool"));
  return run_to_completion(arguments);
}

// The returning radio: read once, ranked against the library, then the same
// radio after a channel was changed on it.
TEST(ToolLibrary, MatchTellsWhichFileTheRadioHolds) {
  ScratchFolder folder("kv570-library-e2e");
  ASSERT_TRUE(folder.made());
  std::filesystem::create_directory(folder.file("LIB"));
  save(folder.file("LIB/ACME.ROM"), customer_program("ACME TAXI", 32000), {2024, 5, 6});
  save(folder.file("LIB/BRAVO.ROM"), customer_program("BRAVO HIRE", 32400), {2023, 3, 4});
  std::ofstream(folder.file("LIB/BROKEN.ROM"), std::ios::binary) << "broken\r\n";
  // Same channel data as ACME.ROM, but with an empty name, another serial number and another date.
  // The match must still be called identical, so those three do not count as differences.
  ProgramData on_radio = customer_program("", 32000);
  on_radio.initial.serial_number = {0x00, 0x09, 0x99};
  save(folder.file("RADIO.ROM"), on_radio, {2024, 1, 1});

  {
    // The inner block ends this simulator's lifetime before RADIO.ROM is rewritten and a second
    // simulator is started on it.
    RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.file("RADIO.ROM")});
    ASSERT_FALSE(sim.device.empty());
    const ProgramRun match = tool({"match", "--device", sim.device, folder.file("LIB")});
    EXPECT_EQ(match.exit_status, 0) << match.standard_error;
    EXPECT_EQ(match.standard_output.substr(0, match.standard_output.find('\n')), "identical to ACME.ROM");
    EXPECT_NE(match.standard_output.find("       0  ACME.ROM   ACME TAXI\n"), std::string::npos)
        << match.standard_output;
    // The unreadable file is reported on standard error only; it neither stops the ranking nor
    // changes the exit status of 0.
    EXPECT_NE(match.standard_error.find("1 file is not a program"), std::string::npos) << match.standard_error;
  }

  ProgramData changed = on_radio;
  changed.group.channels[0].rx_frequency = 32002;
  // The copy still carries the image with 32000 in it, so it is encoded again to bring 32002 into
  // the saved file.
  encode_image(changed, changed.image);
  save(folder.file("RADIO.ROM"), changed, {2024, 1, 1});
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.file("RADIO.ROM")});
  ASSERT_FALSE(sim.device.empty());
  const ProgramRun match = tool({"match", folder.file("LIB"), "--json", "--device", sim.device});
  // Status 1 means that no file in the library is identical, where the first run gave 0.
  EXPECT_EQ(match.exit_status, 1) << match.standard_error;
  EXPECT_NE(match.standard_output.find("\"identical\": []"), std::string::npos) << match.standard_output;
  const auto acme = match.standard_output.find("\"file\": \"ACME.ROM\"");
  const auto bravo = match.standard_output.find("\"file\": \"BRAVO.ROM\"");
  // The order in the output is the ranking. ACME differs from the radio in one receive frequency,
  // 32000 against 32002, while BRAVO has 32400 for both receive and transmit. If ACME were absent
  // its position would be npos, the largest value, and the comparison would fail.
  EXPECT_LT(acme, bravo) << match.standard_output;
}

TEST(ToolLibrary, ListReadsTheFolderGivenWithItsOptions) {
  ScratchFolder folder("kv570-library-e2e");
  ASSERT_TRUE(folder.made());
  std::filesystem::create_directory(folder.file("OLD"));
  save(folder.file("ACME.ROM"), customer_program("ACME TAXI", 32000), {2024, 5, 6});
  save(folder.file("OLD/BRAVO.ROM"), customer_program("BRAVO HIRE", 32400), {2023, 3, 4});
  std::ofstream(folder.file("BROKEN.ROM"), std::ios::binary) << "broken\r\n";

  // The -r option is what reaches OLD/BRAVO.ROM. The lower-case "hire" still finds BRAVO HIRE and
  // drops ACME TAXI, yet the unreadable file stays listed, after the programs.
  const ProgramRun list = tool({"list", "-r", "--sort", "date", "--grep", "hire", folder.path()});
  EXPECT_EQ(list.exit_status, 0) << list.standard_error;
  EXPECT_EQ(list.standard_output,
            "FILE           NAME                            DATE        SERIAL  LOT  BAND  CHANNELS  SELCALL MENUS\n"
            "OLD/BRAVO.ROM  BRAVO HIRE                      2023/03/04  000201    1  UHF          1  1\n"
            "BROKEN.ROM     not a program: not a readable .ROM program file\n");
  // The same unreadable file that left the status at 0 above makes it 1 with --strict.
  EXPECT_EQ(tool({"list", "--strict", folder.path()}).exit_status, 1);
  const ProgramRun bad_sort = tool({"list", "--sort", "size", folder.path()});
  // An unknown sort key is a usage error with its own status, apart from the 1 of --strict.
  EXPECT_EQ(bad_sort.exit_status, 2);
}

}  // namespace
}  // namespace kv570::e2e
