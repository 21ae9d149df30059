// kv570-tool against the radio simulator program on a pseudo-terminal.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/codec.h"
#include "e2e/tmux_driver.h"
#include "files/rom_format.h"
#include "support/file_contents.h"
#include "support/program_fixture.h"
#include "support/radio_sim_process.h"
#include "support/scratch_folder.h"

namespace kv570::e2e {
namespace {

using kv570::testing::RadioSimProcess;

// Runs the command-line tool as a real child process against simulated radios, and judges it by
// exit status, printed text and the files it leaves. A typical test makes a Folder, encodes a
// program with radio_program(), saves it there as a .ROM file and starts a RadioSimProcess, whose
// device path goes to the tool. Runs that need no input go through tool(); those that wait for
// Enter or are ended by a signal go through InteractiveRun. Two orders matter: the device path
// must be checked for being empty before it is used, and a simulator must be stopped before the
// file named by its --save option is read.
std::string tool_path() { return binary_path("kv570-tool"); }

using kv570::testing::file_contents;
using kv570::testing::ScratchFolder;

// The image and header of a .ROM file (erased and blank when it cannot be read).
struct RomFile {
  EepromImage image{};
  FileInfo info{};
};
RomFile read_rom(const std::string& path) {
  RomFile rom;
  rom.image.bytes.fill(0xFF);
  RomText date{};
  // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in void
  // functions. After a failed read the caller therefore still gets a RomFile and goes on, with the
  // failure recorded under the file's path.
  EXPECT_EQ(read_rom_file(file_contents(path), date, rom.info, rom.image), ROM_READ_OK) << path;
  return rom;
}

// A program of a radio of this model with its serial number and one selcall menu.
ProgramData radio_program(std::uint8_t serial_low) {
  ProgramData data = kv570::testing::new_program();
  // Three bytes that the tool prints as six hexadecimal digits: a serial_low of 0x31 appears as
  // "000131" in output lines, in JSON and in backup names.
  data.initial.serial_number = {0x00, 0x01, serial_low};
  data.selcall.selcall_menu_count = 1;
  // Copies the four characters without a terminating zero. The fleet tests look at this same menu
  // entry to see which identity a radio was given.
  std::memcpy(data.selcall_menus[0].tx_id_number.data(), "1111", 4);
  // The tool shows 32000 as 450.00000 MHz; the diff and CHIRP export tests expect that text, so a
  // change here must be carried over to them.
  data.group.channels[0].rx_frequency = 32000;
  data.group.channels[0].tx_frequency = 32000;
  data.group.channels[0].memory_channel = 1;
  // Has to come last: Folder::save() writes `image`, not the fields, so a field set after this is
  // missing from the file until encode_image() runs again. Tests that alter a returned program
  // repeat the call for that reason.
  encode_image(data, data.image);
  return data;
}

// A folder of the test's own for files, backups and logs.
struct Folder {
  // A constructor cannot use ASSERT, so a missing folder is recorded as a failure and the test
  // carries on.
  Folder() {
    if (!scratch.made()) ADD_FAILURE() << "no folder for the test's files";
  }
  // `path` refers to the string inside this object's own `scratch`; a copied Folder would keep
  // referring to the one it was copied from.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string file(const std::string& name) const { return path + "/" + name; }
  // Returns the full path, so that a call can stand directly in an argument list. The date is
  // fixed, which keeps the file independent of the day of the run, and the temporary stream is
  // closed at the end of its statement, so the file is complete before another process is told its
  // name.
  std::string save(const std::string& name, const ProgramData& data) const {
    std::ofstream(file(name), std::ios::binary) << write_rom_file({2024, 5, 6}, data.file_info, data.image);
    return file(name);
  }
  // Gives plain names, not paths, in whatever order the folder yields them. Hidden names count
  // too, "." and ".." included, and one test relies on that to find leftover temporary files. A
  // folder that cannot be opened gives an empty list.
  std::vector<std::string> names_starting(const std::string& prefix) const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        // rfind() from position 0 can only match at the very start, which makes it a prefix test.
        if (std::string(entry->d_name).rfind(prefix, 0) == 0) names.emplace_back(entry->d_name);
      }
      ::closedir(dir);
    }
    return names;
  }
  ScratchFolder scratch{"kv570-tool-e2e"};
  // Must stay below `scratch`: members are initialised in the order of their declaration, and this
  // reference is taken from it.
  const std::string& path = scratch.path();
};

// Puts the tool's path in front as argv[0] and blocks until the run has ended. Standard input is
// empty, so a run that has to be answered needs InteractiveRun instead. `environment` takes the
// entries of run_to_completion().
ProgramRun tool(std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
  arguments.insert(arguments.begin(), tool_path());
  return run_to_completion(arguments, environment);
}

// A round trip: the file read from the radio is written back to the same simulator, and the image
// it saves at its end must equal the one it started with. The name and comments given to `read` go
// to the file's header and leave the image alone.
TEST(Tool, ReadThenWriteLeavesTheRadioAsItWas) {
  Folder folder;
  const ProgramData on_radio = radio_program(0x01);
  RadioSimProcess sim(binary_path("kv570-radio-sim"),
                      {"--rom", folder.save("RADIO.ROM", on_radio), "--save", folder.file("SAVED.ROM")});
  ASSERT_FALSE(sim.device.empty());

  const ProgramRun read = tool({"read", "--device", sim.device, "--name", "ACME TAXI", "--comment", "FLEET 1",
                                "--comment", "SPARE", folder.file("READ.ROM")});
  EXPECT_EQ(read.exit_status, 0) << read.standard_error;
  EXPECT_EQ(read.standard_output, folder.file("READ.ROM") + ": serial 000101\n");
  const RomFile saved_read = read_rom(folder.file("READ.ROM"));
  EXPECT_TRUE(saved_read.image == on_radio.image);
  // The header fields are 30 characters wide and filled up with blanks: "ACME TAXI" has 9, so 21
  // follow, and "SPARE" has 5, so 25 follow. The length is passed explicitly, so that no
  // terminating zero is needed. The second --comment lands in comment[1].
  EXPECT_EQ(std::string(saved_read.info.name.data(), 30), "ACME TAXI" + std::string(21, ' '));
  EXPECT_EQ(std::string(saved_read.info.comment[1].data(), 30), "SPARE" + std::string(25, ' '));

  const ProgramRun write = tool({"write", "--no-backup", "--device", sim.device, folder.file("READ.ROM")});
  EXPECT_EQ(write.exit_status, 0) << write.standard_error;
  // The id is "-" because the run hands out no identities; with --id-from the number given would
  // stand there.
  EXPECT_NE(write.standard_output.find("serial 000101  id -  PROGRAMMED\n"), std::string::npos)
      << write.standard_output;
  // The simulator writes SAVED.ROM when it ends, so it has to be stopped before the file is read.
  ASSERT_EQ(sim.stop(), 0);
  EXPECT_TRUE(read_rom(folder.file("SAVED.ROM")).image == on_radio.image);
}

// Follows a CHIRP plan the whole way: imported into a .ROM file, written to the radio, decoded
// from what the radio then holds, and exported as CHIRP again. Each stage uses the result of the
// one before, hence the ASSERTs on the import and on the simulator's end.
TEST(Tool, AChirpPlanImportedIsWhatTheRadioGets) {
  Folder folder;
  const ProgramData on_radio = radio_program(0x07);
  RadioSimProcess sim(binary_path("kv570-radio-sim"),
                      {"--rom", folder.save("RADIO.ROM", on_radio), "--save", folder.file("SAVED.ROM")});
  ASSERT_FALSE(sim.device.empty());
  const std::string rom = folder.save("PLAN.ROM", on_radio);
  std::ofstream(folder.file("plan.csv"), std::ios::binary)
      << "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,CrossMode,Mode,Power\r\n"
         "12,GATE,446.006250,,0.000000,TSQL,88.5,69.3,023,NN,Tone->Tone,NFM,1W\r\n"
         "3,BASE,440.000000,+,5.000000,DTCS,88.5,88.5,047,NR,Tone->Tone,FM,5W\r\n";

  const ProgramRun imported = tool({"channels", "import", rom, folder.file("plan.csv")});
  ASSERT_EQ(imported.exit_status, 0) << imported.standard_error;
  // Traced from the second row: 440 MHz with duplex "+" and offset 5 transmits on 445. Polarity
  // "NR" is normal for transmitting and reversed for receiving, hence 047N and 047I. 5W turns low
  // power off, while the other row's 1W turns it on.
  EXPECT_NE(imported.standard_output.find("channel 3 from Location 3 (line 3): RX 440.00000, TX 445.00000, "
                                          "RX TONE DCS 047I, TX TONE DCS 047N, LOW POWER OFF"),
            std::string::npos)
      << imported.standard_output;
  // A tone the radio does not have is replaced by its own 69.4 and reported with the line of the
  // plan. The export at the end of the test shows 69.4 as well, so the replacement is what was
  // stored.
  EXPECT_NE(imported.standard_output.find("line 2: cToneFreq 69.3 is the radio's 69.4"), std::string::npos);
  const ProgramRun written = tool({"write", "--no-backup", "--device", sim.device, rom});
  EXPECT_EQ(written.exit_status, 0) << written.standard_error;
  ASSERT_EQ(sim.stop(), 0);

  ProgramData radio{};
  decode_image(read_rom(folder.file("SAVED.ROM")).image, radio);
  // Locations 3 and 12 are channels 3 and 12; the group keeps its 16 channels.
  ASSERT_EQ(radio.group.channel_count, 16);
  // The array counts from 0 and channels from 1, so channel 3 is index 2 and channel 12 is index
  // 11.
  const ChannelData& base = radio.group.channels[2];
  const ChannelData& gate = radio.group.channels[11];
  EXPECT_EQ(base.tx_tone_type, kToneDcs);
  EXPECT_EQ(base.rx_dcs_phase, 1);
  EXPECT_EQ(base.low_power, 0);
  EXPECT_EQ(gate.rx_tone_type, kToneCtcss);
  EXPECT_EQ(gate.low_power, 1);
  // The row has no duplex and a zero offset, so both directions share one frequency.
  EXPECT_EQ(gate.rx_frequency, gate.tx_frequency);
  // The radio's own export of what it now holds reads back as the same two channels.
  const ProgramRun exported = tool({"channels", "export", "--format", "chirp", folder.file("SAVED.ROM")});
  // The line break in front ties the match to the start of a row. Some columns differ from the
  // plan that went in: the name is empty, the tone is 69.4 and the mode is FM where the plan had
  // NFM.
  EXPECT_NE(exported.standard_output.find("\r\n12,,446.006250,,0.000000,TSQL,88.5,69.4,023,NN,023,Tone->Tone,FM,6.25,"),
            std::string::npos)
      << exported.standard_output;
}

// What only the command line shows: --rows of one Location, --separator on a
// CHIRP export, and a file past the size limit refused as an input.
TEST(Tool, ChirpPlansOnTheCommandLine) {
  Folder folder;
  const std::string rom = folder.save("RADIO.ROM", radio_program(0x08));
  // With a semicolon as separator the decimal sign becomes a comma: 450.000000 is written
  // 450,000000 and the tuning step 6,25.
  const ProgramRun semicolons =
      tool({"channels", "export", "--format", "chirp", "--separator", ";", rom});
  ASSERT_EQ(semicolons.exit_status, 0) << semicolons.standard_error;
  EXPECT_NE(semicolons.standard_output.find("\r\n1;;450,000000;;0,000000;;88,5;88,5;023;NN;023;Tone->Tone;FM;6,25;"),
            std::string::npos)
      << semicolons.standard_output;

  std::ofstream(folder.file("plan.csv"), std::ios::binary)
      << "Location,Frequency\r\n1,450.000000\r\n2,446.006250\r\n3,446.012500\r\n";
  const ProgramRun one = tool({"channels", "import", "--rows", "2", rom, folder.file("plan.csv")});
  EXPECT_EQ(one.exit_status, 0) << one.standard_error;
  EXPECT_EQ(one.standard_output.rfind("channel 2 from Location 2 (line 3): RX 446.00625", 0), 0u)
      << one.standard_output;

  const std::string before = file_contents(rom);
  {
    // The block ends the stream's life, so that all of the file is on disk before the tool opens
    // it.
    std::ofstream big(folder.file("big.csv"), std::ios::binary);
    // The blanks alone make up the limit of 32 * 1024 * 1024 = 33554432 bytes. The header line
    // adds 20 bytes and the last line break 2, so the file is 22 bytes too long.
    big << "Location,Frequency\r\n" << std::string(32 * 1024 * 1024, ' ') << "\r\n";
  }
  const ProgramRun too_long = tool({"channels", "import", rom, folder.file("big.csv")});
  EXPECT_EQ(too_long.exit_status, 1);
  EXPECT_EQ(too_long.standard_error, "kv570-tool: " + folder.file("big.csv") +
                                         ": longer than the 33554432 bytes (32 MiB) a channel table or CHIRP plan "
                                         "may have\n");
  // The refused import must leave its target byte for byte as the earlier import left it.
  EXPECT_EQ(file_contents(rom), before);
}

// Shows that the automatic backup is good enough to recover with: a write fails its verify, the
// backup is found by the radio's serial number, and writing it back gives the original image.
TEST(Tool, ABackupUndoesAWriteThatFailedToVerify) {
  Folder folder;
  const ProgramData on_radio = radio_program(0x02);
  ProgramData other = on_radio;
  // The program to be written has to differ from the radio's, or the final comparison would hold
  // even if nothing had been restored. The change of fields takes effect with the encode_image()
  // below.
  other.group.channels[0].rx_frequency = 32400;
  for (auto& channel : other.group.channels) channel.squelch_select = 0;
  encode_image(other, other.image);
  // The first four writes of block 30 (a channel block) read back wrong.
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.save("RADIO.ROM", on_radio), "--save",
                                                       folder.file("SAVED.ROM"), "--bad-write", "30:4"});
  ASSERT_FALSE(sim.device.empty());

  // No --no-backup here, so the tool reads the radio into --backup-dir first. Block 30 reads back
  // wrong for four writes, as many as the attempts the trace test sees announced (\"attempt 1 of
  // 4\"), so the retries run out and the status is 3.
  const ProgramRun failed =
      tool({"write", "--device", sim.device, "--backup-dir", folder.path, folder.save("OTHER.ROM", other)});
  EXPECT_EQ(failed.exit_status, 3);
  EXPECT_NE(failed.standard_output.find("serial 000102  id -  VERIFY ERROR\n"), std::string::npos)
      << failed.standard_output;
  // The name holds the serial number of the radio, 000102, so the prefix finds the backup without
  // knowing the rest of the name.
  const std::vector<std::string> backups = folder.names_starting("KV570-000102-");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_NE(failed.standard_error.find("backup of the radio in " + folder.file(backups[0])), std::string::npos);
  EXPECT_TRUE(read_rom(folder.file(backups[0])).image == on_radio.image);

  // The same simulator can take this write, because the four bad writes of block 30 were used up
  // by the failed run.
  const ProgramRun restored = tool({"write", "--no-backup", "--device", sim.device, folder.file(backups[0])});
  EXPECT_EQ(restored.exit_status, 0) << restored.standard_error;
  ASSERT_EQ(sim.stop(), 0);
  EXPECT_TRUE(read_rom(folder.file("SAVED.ROM")).image == on_radio.image);
}

// A program running with its standard input and output on pipes.
class InteractiveRun {
 public:
  // Starts argv[0] with execv(), which does not search PATH, so it must be a path. If the pipes
  // cannot be made, the members keep their -1: output_until() then returns an empty string and the
  // destructor has nothing to end.
  explicit InteractiveRun(const std::vector<std::string>& argv) {
    int in[2];
    int out[2];
    // Close-on-exec keeps the parent's pipe ends out of the started program and out of simulators
    // started later. If the program held a copy of the write end of its own input, closing input_
    // would never give it an end of file. dup2() clears the flag on the copies it makes, so
    // standard input and output stay open.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      // Standard error is thrown away: tests using this class judge the run by standard output,
      // the exit and the files.
      const int null_output = ::open("/dev/null", O_WRONLY);
      ::dup2(null_output, STDERR_FILENO);
      // execv() wants pointers to writable characters and a null pointer at the end. The pointers
      // lead into `words`, which is therefore not changed once they have been taken.
      std::vector<std::string> words = argv;
      std::vector<char*> pointers;
      for (auto& w : words) pointers.push_back(w.data());
      pointers.push_back(nullptr);
      ::execv(pointers[0], pointers.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The ends the child uses have just been closed here. With the output's write end held only by
    // the program, read() reports the end of the output when the program is gone.
    input_ = in[1];
    output_ = out[0];
  }
  // Runs also when an ASSERT has left the test early, so a tool still waiting for Enter does not
  // outlive its test. SIGKILL cannot be caught, which means the wait after it ends, and the wait
  // leaves no zombie behind.
  ~InteractiveRun() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    // The test is more than a formality: pid_ is -1 after a failed fork or once the child has been
    // waited for, and kill(-1, ...) would signal every process the user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  InteractiveRun(const InteractiveRun&) = delete;
  InteractiveRun& operator=(const InteractiveRun&) = delete;

  // Sends the characters as they are and adds no line break, so the caller has to include the "\n"
  // that stands for Enter. A partial write counts as a failure.
  bool type(const std::string& line) {
    return ::write(input_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

  // Output until `text` has appeared, or what came within the time limit.
  std::string output_until(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The search covers everything received since the start, not just what is new. A text that
    // already appeared in an earlier round is found at once, so callers wait for one that names
    // the radio or identity of the current round.
    while (output_ >= 0 && received_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd pfd{output_, POLLIN, 0};
      // Waits in slices of 100 ms, so that the time limit is looked at again even when the program
      // prints nothing. A timeout and an interrupted poll both lead to another turn.
      if (::poll(&pfd, 1, 100) <= 0) continue;
      char buffer[1024];
      const ssize_t n = ::read(output_, buffer, sizeof buffer);
      // End of file or a read error: nothing more will come, so what has arrived is returned
      // without waiting for the limit.
      if (n <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

  // Closes the input first, so that a program still asking for a line sees its end, then waits
  // without a time limit. The result is the exit status, or -1 when a signal ended the program or
  // the wait failed.
  int wait_for_exit() {
    ::close(input_);
    // Marks the descriptor as closed. The number may be given to another file soon, and the
    // destructor would close that one.
    input_ = -1;
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    // The process has been collected and its number may be used again, so the destructor must not
    // send a signal to it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Sends `signal_number` (Ctrl-C's SIGINT, a closed terminal's SIGHUP); the wait status of the end.
  int end_with(int signal_number) {
    ::kill(pid_, signal_number);
    // Unlike wait_for_exit(), this hands back the raw wait status, which still tells a death by
    // the signal from an ordinary exit. Callers take it apart with WIFSIGNALED and WTERMSIG.
    int status = 0;
    if (::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return status;
  }

 private:
  // -1 when there is no process to end: not started, or already waited for.
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string received_;
};

// One run of the tool serves three radios in turn. Each turn puts a new simulator behind the same
// device path, presses Enter and expects the next identity from 0500 on, while the radio keeps its
// own serial number.
TEST(Tool, FleetModeGivesEachRadioItsIdentity) {
  Folder folder;
  const ProgramData fleet = radio_program(0x00);
  // A symbolic link stands for the port. It does not exist yet when the tool starts and leads to
  // another simulator in each turn, so the test depends on the tool opening the path anew for
  // every radio.
  const std::string link = folder.file("radio-link");
  InteractiveRun run({tool_path(), "write", folder.save("FLEET.ROM", fleet), "--repeat", "--id-from", "0500",
                      "--id-menu", "1", "--device", link, "--backup-dir", folder.path, "--log",
                      folder.file("JOB.LOG")});
  for (int radio = 0; radio < 3; ++radio) {
    SCOPED_TRACE(radio);
    // The digits of the hexadecimal serial number are read as decimal ones below: 0x11 + 1 is 0x12
    // and printed as 000112, just as 11 + 1 gives "12". This holds while the last digit stays
    // below A.
    const auto serial = static_cast<std::uint8_t>(0x11 + radio);
    const std::string saved = folder.file("SAVED" + std::to_string(radio) + ".ROM");
    RadioSimProcess sim(
        binary_path("kv570-radio-sim"),
        {"--rom", folder.save("RADIO" + std::to_string(radio) + ".ROM", radio_program(serial)), "--save", saved});
    ASSERT_FALSE(sim.device.empty());
    ::unlink(link.c_str());
    // The link must lead to the new simulator before Enter is sent, since Enter is what starts the
    // radio's turn.
    ASSERT_EQ(::symlink(sim.device.c_str(), link.c_str()), 0);
    ASSERT_TRUE(run.type("\n"));
    // For the second radio this is "serial 000112  id 0501  PROGRAMMED". It contains the turn's
    // own numbers, so output of an earlier turn cannot satisfy the wait.
    const std::string expected =
        "serial 0001" + std::to_string(11 + radio) + "  id 050" + std::to_string(radio) + "  PROGRAMMED\n";
    ASSERT_NE(run.output_until(expected).find(expected), std::string::npos) << run.output_until(expected);
    ASSERT_EQ(sim.stop(), 0);

    ProgramData written{};
    const RomFile rom = read_rom(saved);
    decode_image(rom.image, written);
    // --id-menu 1 is the first selcall menu, index 0. Its 1111 from radio_program() has been
    // replaced by the identity of this turn.
    EXPECT_EQ(std::string(written.selcall_menus[0].tx_id_number.data()), "050" + std::to_string(radio));
    EXPECT_EQ(written.initial.serial_number[2], serial);  // the initial area stays the radio's
  }
  ASSERT_TRUE(run.type("q\n"));
  EXPECT_EQ(run.wait_for_exit(), 0);
  const std::string log = file_contents(folder.file("JOB.LOG"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_NE(log.find("serial 000112  id 0501  PROGRAMMED"), std::string::npos) << log;
  // The prefix covers the serial numbers 000111 to 000113, one backup for each radio. FLEET.ROM
  // and the RADIO and SAVED files in the same folder do not match it.
  EXPECT_EQ(folder.names_starting("KV570-0001").size(), 3u);
}

// The radios of simulators started with `arguments[i]`, each with its own
// serial number 0x31 + i, saved at their end to SAVEDi.ROM.
struct RadiosOnPorts {
  // Starts one simulator for each entry of `arguments` and collects the matching --device options
  // in the same order, so that index i means the same radio in `sims`, in the options and in the
  // file names. Using it again in the same folder writes the RADIOi.ROM files anew.
  RadiosOnPorts(const Folder& folder, const std::vector<std::vector<std::string>>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      std::vector<std::string> words{"--rom",
                                     folder.save("RADIO" + std::to_string(i) + ".ROM",
                                                 radio_program(static_cast<std::uint8_t>(0x31 + i))),
                                     "--save", folder.file("SAVED" + std::to_string(i) + ".ROM")};
      words.insert(words.end(), arguments[i].begin(), arguments[i].end());
      sims.push_back(std::make_unique<RadioSimProcess>(binary_path("kv570-radio-sim"), words));
      // The option is added even if the simulator did not start and its device is empty, so
      // started() has to be checked before the options are used.
      device_options.insert(device_options.end(), {"--device", sims.back()->device});
    }
  }
  bool started() const {
    return std::none_of(sims.begin(), sims.end(), [](const auto& sim) { return sim->device.empty(); });
  }
  // Held by pointer, so that the vector can grow without moving a simulator that is already
  // running.
  std::vector<std::unique_ptr<RadioSimProcess>> sims;
  std::vector<std::string> device_options;
};

// Four radios written at once, the third failing its verify part of the way:
// the others are programmed all the same, each line names its port in port
// order, the failed radio's line names its backup, and the exit status is the failure's.
TEST(Tool, FourRadiosAtOnceWhileOneFails) {
  Folder folder;
  ProgramData fleet = radio_program(0x00);
  // Gives the fleet's program something in its channels that no radio has yet; otherwise the image
  // comparison at the end could not tell a written radio from an untouched one.
  fleet.group.channels[0].channel_tag = {'F', 'L', 'E', 'E', 'T', ' ', ' ', ' '};
  encode_image(fleet, fleet.image);
  // Only the third simulator gets an extra argument. Block 60 lies in the middle of the image, so
  // blocks have been verified before the failure and others are still to come.
  RadiosOnPorts radios(folder, {{}, {}, {"--bad-write", "60:4"}, {}});
  ASSERT_TRUE(radios.started());
  std::vector<std::string> arguments{"write", folder.save("FLEET.ROM", fleet), "--all-blocks", "--json",
                                     "--backup-dir", folder.path, "--log", folder.file("JOB.LOG")};
  arguments.insert(arguments.end(), radios.device_options.begin(), radios.device_options.end());
  const ProgramRun run = tool(arguments);
  EXPECT_EQ(run.exit_status, 3) << run.standard_error;

  std::vector<nlohmann::json> results;
  std::istringstream lines(run.standard_output);
  for (std::string line; std::getline(lines, line);) {
    // Parsing without exceptions turns a line that is not JSON into a discarded value, for which
    // contains() is false. Lines without a "result", such as the announcement of a backup, are
    // passed over, which leaves one object for each radio.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.contains("result")) results.push_back(j);
  }
  ASSERT_EQ(results.size(), 4u) << run.standard_output;
  const std::string log = file_contents(folder.file("JOB.LOG"));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string device = radios.sims[i]->device;
    EXPECT_EQ(results[i]["port"], device);
    EXPECT_EQ(results[i]["serial"], "0001" + std::to_string(31 + i));
    ASSERT_TRUE(results[i]["backup"].is_string());
    // The backup must hold the radio's program from before the write, with its own serial number,
    // for the failed radio and the programmed ones alike.
    EXPECT_TRUE(read_rom(results[i]["backup"].get<std::string>()).image == radio_program(static_cast<std::uint8_t>(0x31 + i)).image);
    // For i = 2 the expected text is "serial 000133  id -  VERIFY ERROR". The line break is part
    // of it, so nothing may follow the result in the log.
    EXPECT_NE(log.find("  port " + device + "  serial 0001" + std::to_string(31 + i) +
                       (i == 2 ? "  id -  VERIFY ERROR\n" : "  id -  PROGRAMMED\n")),
              std::string::npos)
        << log;
  }
  EXPECT_EQ(results[2]["result"], "VERIFY ERROR");
  EXPECT_NE(run.standard_error.find("kv570-tool: " + radios.sims[2]->device + ": VERIFY ERROR after " +
                                    std::to_string(results[2]["blocks_verified"].get<int>()) + " blocks; backup " +
                                    results[2]["backup"].get<std::string>() + "\n"),
            std::string::npos)
      << run.standard_error;
  EXPECT_GT(results[2]["blocks_verified"], 0);
  // An image has 128 blocks of 16 bytes. The first 64 bytes, 4 blocks, stay the radio's own, so a
  // complete write verifies 128 - 4 = 124, and a radio that failed part of the way must stay below
  // that.
  EXPECT_LT(results[2]["blocks_verified"], 124);
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(radios.sims[i]->stop(), 0);
    const RomFile saved = read_rom(folder.file("SAVED" + std::to_string(i) + ".ROM"));
    // The comparison starts after those first 64 bytes, because the serial number is kept there
    // and differs from the fleet's. Past them a programmed radio must match the fleet exactly, and
    // the failed one must not.
    const bool fleet_blocks = std::equal(saved.image.bytes.begin() + 64, saved.image.bytes.end(),
                                         fleet.image.bytes.begin() + 64);
    EXPECT_EQ(fleet_blocks, i != 2) << i;
  }
}

// Fleet mode on two ports: each round gives out identities in port order; a
// radio that failed leaves its identity to the first radio of the next round,
// and nothing is skipped.
TEST(Tool, FleetRoundsOnTwoPortsHandOutIdentitiesInPortOrder) {
  Folder folder;
  const std::vector<std::string> links{folder.file("port-a"), folder.file("port-b")};
  // Starts before the links exist; each round makes them lead to new simulators before pressing
  // Enter. The order of the --device options is the port order in which the identities are handed
  // out.
  InteractiveRun run({tool_path(), "write", folder.save("FLEET.ROM", radio_program(0x00)), "--repeat", "--id-from",
                      "0500", "--all-blocks", "--device", links[0], "--device", links[1], "--backup-dir", folder.path,
                      "--log", folder.file("JOB.LOG")});
  // Round 1: the radio on the second port fails its verify; round 2: both are programmed.
  const std::vector<std::vector<std::vector<std::string>>> rounds{{{}, {"--bad-write", "60:4"}}, {{}, {}}};
  // Traced: round 1 gives 0500 to port-a and 0501 to port-b, which fails. So round 2 gives 0501
  // again, now to port-a, and 0502 to port-b. The inner index is the port, as in `rounds`.
  const std::vector<std::vector<std::string>> identities{{"0500", "0501"}, {"0501", "0502"}};
  for (std::size_t round = 0; round < rounds.size(); ++round) {
    SCOPED_TRACE(round);
    RadiosOnPorts radios(folder, rounds[round]);
    ASSERT_TRUE(radios.started());
    for (std::size_t port = 0; port < links.size(); ++port) {
      ::unlink(links[port].c_str());
      ASSERT_EQ(::symlink(radios.sims[port]->device.c_str(), links[port].c_str()), 0);
    }
    ASSERT_TRUE(run.type("\n"));
    // Ends before the result, so the wait works for a failed radio and for a programmed one. The
    // identity makes it different in each round, although both rounds use the serial numbers
    // 000131 and 000132.
    const std::string second_line = "port " + links[1] + "  serial 000132  id " + identities[round][1];
    const std::string output = run.output_until(second_line);
    EXPECT_NE(output.find("port " + links[0] + "  serial 000131  id " + identities[round][0] + "  PROGRAMMED\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(second_line + (round == 0 ? "  VERIFY ERROR\n" : "  PROGRAMMED\n")), std::string::npos)
        << output;
    for (std::size_t port = 0; port < links.size(); ++port) {
      ASSERT_EQ(radios.sims[port]->stop(), 0);
      // This radio failed its verify, so nothing is claimed about the identity it holds.
      if (round == 0 && port == 1) continue;
      ProgramData written{};
      decode_image(read_rom(folder.file("SAVED" + std::to_string(port) + ".ROM")).image, written);
      EXPECT_EQ(std::string(written.selcall_menus[0].tx_id_number.data()), identities[round][port]);
    }
  }
  ASSERT_TRUE(run.type("q\n"));
  // The failure of round 1 still decides the status, although the last round went well.
  EXPECT_EQ(run.wait_for_exit(), 3);
  const std::string log = file_contents(folder.file("JOB.LOG"));
  // Two ports in two rounds: the failed radio has its line too.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
}

// Interrupted while two radios are written at once, the job log gets the
// note of each: its port, how far it got and its backup.
TEST(Tool, AnInterruptionLogsEveryPortsRadio) {
  Folder folder;
  // The last block's first writes read back wrong: the retries keep the writes going a while.
  RadiosOnPorts radios(folder, {{"--bad-write", "127:3"}, {"--bad-write", "127:3"}});
  ASSERT_TRUE(radios.started());
  std::vector<std::string> arguments{tool_path(), "write", folder.save("FLEET.ROM", radio_program(0x00)), "--json",
                                     "--all-blocks", "--backup-dir", folder.path, "--log", folder.file("JOB.LOG")};
  arguments.insert(arguments.end(), radios.device_options.begin(), radios.device_options.end());
  InteractiveRun run(arguments);
  std::string output;
  // The signal may be sent only after both radios have been announced, since the log is expected
  // to name a backup for each. output_until() returns everything so far, so after the second turn
  // `output` holds both lines, whichever came first.
  for (const std::size_t port : {0, 1}) {
    const std::string named = "{\"port\":\"" + radios.sims[port]->device + "\",";
    output = run.output_until(named);
    ASSERT_NE(output.find(named), std::string::npos) << output;
  }
  const int status = run.end_with(SIGINT);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  const std::string log = file_contents(folder.file("JOB.LOG"));
  std::istringstream lines(log);
  for (std::size_t port = 0; port < 2; ++port) {
    SCOPED_TRACE(port);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << log;
    const std::string serial = "0001" + std::to_string(31 + port);
    const std::string start = "  port " + radios.sims[port]->device + "  serial " + serial + "  id -  interrupted after ";
    // Checked with ASSERT because substr() throws if it starts past the end of the string. The 19
    // characters skipped are the date and time, which differ from run to run.
    ASSERT_GT(line.size(), 19 + start.size()) << log;
    EXPECT_EQ(line.substr(19, start.size()), start) << log;
    const std::size_t backup_at = line.find("; backup ");
    ASSERT_NE(backup_at, std::string::npos) << log;
    // "; backup " is 9 characters long; the path runs from there to the end of the line.
    const std::string backup = line.substr(backup_at + 9);
    // The log and the JSON must name the same file for the same serial number.
    EXPECT_NE(output.find("\"serial\":\"" + serial + "\",\"backup\":\"" + backup + "\""), std::string::npos) << output;
    EXPECT_TRUE(read_rom(backup).image == radio_program(static_cast<std::uint8_t>(0x31 + port)).image);
  }
  // The log has no third line. `output` merely takes the text here, as it is no longer needed.
  EXPECT_FALSE(std::getline(lines, output)) << log;
}

// Two radios read at once, each saved under its serial number as backups are named.
TEST(Tool, SeveralRadiosAreReadIntoAFolder) {
  Folder folder;
  RadiosOnPorts radios(folder, {{}, {}});
  ASSERT_TRUE(radios.started());
  const std::string out = folder.file("fleet");
  // The folder is made beforehand and is empty, so the files in it come from this run.
  ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
  std::vector<std::string> arguments{"read", "--output-dir", out};
  arguments.insert(arguments.end(), radios.device_options.begin(), radios.device_options.end());
  const ProgramRun run = tool(arguments);
  ASSERT_EQ(run.exit_status, 0) << run.standard_error;
  std::istringstream lines(run.standard_output);
  for (std::size_t i = 0; i < 2; ++i) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << run.standard_output;
    const std::string serial = "0001" + std::to_string(31 + i);
    const std::string prefix = out + "/KV570-" + serial + "-";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // ".ROM: serial " has 13 characters and the serial number 6, together 19. The time stamp
    // before them is left out of the comparison.
    EXPECT_EQ(line.substr(line.size() - 19), ".ROM: serial " + serial) << line;
    // Cutting off ": serial 000131", 15 characters, leaves the path of the file that was saved.
    EXPECT_TRUE(read_rom(line.substr(0, line.size() - 15)).image ==
                radio_program(static_cast<std::uint8_t>(0x31 + i)).image);
  }
  // One OUT file cannot hold two radios, so this is refused as a wrong command line, with status
  // 2.
  const ProgramRun without_folder = tool({"read", "--device", radios.sims[0]->device, "--device",
                                          radios.sims[1]->device, folder.file("ONE.ROM")});
  EXPECT_EQ(without_folder.exit_status, 2);
  EXPECT_NE(without_folder.standard_error.find("needs --output-dir"), std::string::npos);
}

// Interrupted while writing a fleet radio, the tool leaves no hidden file,
// and its job log tells how far the radio got and where its backup is, which
// the JSON named as soon as the backup was complete.
TEST(Tool, AnInterruptedFleetRadioIsLoggedWithItsBackup) {
  // Each signal gets its own folder, simulator and run, so that the log holds a single line and
  // leftover files can be put down to that signal.
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Folder folder;
    const ProgramData on_radio = radio_program(0x21);
    // The last block's first writes read back wrong: the retries keep the write going a while.
    RadioSimProcess sim(binary_path("kv570-radio-sim"),
                        {"--rom", folder.save("RADIO.ROM", on_radio), "--bad-write", "127:3"});
    ASSERT_FALSE(sim.device.empty());
    InteractiveRun run({tool_path(), "write", folder.save("FLEET.ROM", radio_program(0x00)), "--repeat", "--json",
                        "--all-blocks", "--device", sim.device, "--backup-dir", folder.path, "--log",
                        folder.file("JOB.LOG")});
    ASSERT_TRUE(run.type("\n"));
    // Waits for the first complete line, which announces the backup. From then on the write itself
    // is under way, and the signal is meant to hit it there.
    const std::string output = run.output_until("\n");
    const auto backup_line = nlohmann::json::parse(output.substr(0, output.find('\n')), nullptr, false);
    ASSERT_TRUE(backup_line.contains("backup")) << output;
    const std::string backup = backup_line["backup"];
    EXPECT_EQ(backup_line["serial"], "000121");

    const int status = run.end_with(signal_number);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    const std::string log = file_contents(folder.file("JOB.LOG"));
    // "YYYY-MM-DD HH:MM:SS  serial 000121  id -  interrupted after N blocks; backup FILE", one line.
    const std::string expected_start = "  serial 000121  id -  interrupted after ";
    ASSERT_GT(log.size(), 19 + expected_start.size()) << log;
    EXPECT_EQ(log.substr(19, expected_start.size()), expected_start) << log;
    std::size_t digits = 0;
    // stoi() stops at the first character that is no digit and stores in `digits` how many it
    // used, so that the text after the number can be compared exactly. The number itself depends
    // on the moment the signal arrives.
    const int blocks = std::stoi(log.substr(19 + expected_start.size()), &digits);
    EXPECT_LE(blocks, 124);
    const std::string rest = log.substr(19 + expected_start.size() + digits);
    EXPECT_EQ(rest, (blocks == 1 ? " block; backup " : " blocks; backup ") + backup + "\n") << log;
    EXPECT_TRUE(read_rom(backup).image == on_radio.image);
    // Temporary files have hidden names, so any that was left behind would make the count larger
    // than two.
    EXPECT_EQ(folder.names_starting(".").size(), 2u) << "only . and ..";
  }
}

// Compares in both directions, file with radio and radio with file. As with diff(1), status 0
// means equal with no output and 1 means different.
TEST(Tool, DiffComparesAFileWithTheRadio) {
  Folder folder;
  const ProgramData on_radio = radio_program(0x03);
  ProgramData other = on_radio;
  other.group.channels[0].tx_frequency = kFrequencyNotSet;
  encode_image(other, other.image);
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.save("RADIO.ROM", on_radio)});
  ASSERT_FALSE(sim.device.empty());

  // COM2 as the program's option word names it, through KV570_COM2.
  const ProgramRun same =
      tool({"diff", "--port", "2", folder.file("RADIO.ROM"), "radio"}, {"KV570_COM2=" + sim.device});
  EXPECT_EQ(same.exit_status, 0) << same.standard_error;
  EXPECT_EQ(same.standard_output, "");

  const ProgramRun different = tool({"diff", "--device", sim.device, "radio", folder.save("OTHER.ROM", other)});
  EXPECT_EQ(different.exit_status, 1) << different.standard_error;
  // The first operand stands left of the arrow: the radio has 450.00000 and the file has
  // kFrequencyNotSet, which is shown as OFF.
  EXPECT_EQ(different.standard_output, "CHANNEL 01 (5/7): TX FREQUENCY (MHz): 450.00000 -> OFF\n");
}

// A table of command lines with the status of each: 0 for help, 1 for a radio or value that is
// refused, 2 for a command line that is wrong in itself, 3 for a file or device that fails.
TEST(Tool, RefusalsAndFailuresHaveTheirExitStatus) {
  Folder folder;
  const std::string rom = folder.save("RADIO.ROM", radio_program(0x04));
  RadioSimProcess mismatch(binary_path("kv570-radio-sim"), {"--mismatch", "29"});
  ASSERT_FALSE(mismatch.device.empty());
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // An empty string is found in any text, so the cases that give "" check the status alone.
    const char* error;  // part of standard error
  } cases[] = {
      {"help", {"write", "--help"}, 0, ""},
      {"no command", {}, 2, "A subcommand is required"},
      {"unknown option", {"show", "--colour", rom}, 2, "--colour"},
      {"name too long", {"read", "--name", std::string(31, 'X'), folder.file("X.ROM")}, 2, "at most 30 characters"},
      {"menu without identity", {"write", "--id-menu", "2", rom}, 2, "--id-from"},
      {"missing file", {"show", folder.file("NONE.ROM")}, 3, "no such file or directory"},
      {"no device",
       {"read", "--device", "/dev/kv570-absent-port", folder.file("X.ROM")},
       3,
       "kv570-tool: Cannot open /dev/kv570-absent-port: no such device\n"},
      {"unknown command", {"--port", "2", "frobnicate"}, 2, "kv570-tool: unknown command frobnicate"},
      {"another step code", {"write", "--no-backup", "--device", mismatch.device, rom}, 1, ""},
      {"identity of one digit", {"write", "--id-from", "7", rom}, 1, "TX ID NUMBER 7: INPUT ERROR"},
      // An empty path names no file: `apply -o ""` would write over its input.
      {"empty output", {"apply", rom, rom, "-o", ""}, 2, "--output: an empty path names no file"},
      {"empty OUT", {"read", ""}, 2, "OUT: an empty path names no file"},
      {"empty log", {"write", "--log", "", rom}, 2, "--log: an empty path names no file"},
      {"empty backup folder", {"write", "--backup-dir", "", rom}, 2, "--backup-dir: an empty path names no file"},
      {"empty trace", {"--trace", "", "show", rom}, 2, "--trace: an empty path names no file"},
      {"read without a file", {"read", "--device", "/dev/kv570-absent-port"}, 2, "OUT or --output-dir"},
      {"several ports for diff", {"diff", "--port", "1", "--port", "2", rom, "radio"}, 2, "only read and write"},
      {"a port twice", {"write", "--device", "/dev/a", "--device", "/dev/a", rom}, 2, "a port is named twice"},
      {"a trace of several ports",
       {"--trace", folder.file("T.TXT"), "write", "--device", "/dev/a", "--device", "/dev/b", rom},
       2,
       "--trace takes one port"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.error), std::string::npos) << run.standard_error;
  }
  // Run once more because the table looks at standard error, while this message goes to standard
  // output.
  const ProgramRun refused = tool({"write", "--no-backup", "--device", mismatch.device, rom});
  EXPECT_NE(refused.standard_output.find("MODEL TYPE UNMATCH\n"), std::string::npos) << refused.standard_output;
  EXPECT_NE(tool({"show", "--help"}).standard_output.find("Usage: kv570-tool show [OPTIONS] FILE"), std::string::npos);
  // An open failure is told once, without a second line of the radio's words.
  EXPECT_EQ(tool({"read", "--device", "/dev/kv570-absent-port", folder.file("X.ROM")}).standard_error.find("EEPROM"),
            std::string::npos);
  // The commands that use the radio show its line's options in their help.
  for (const char* command : {"read", "write", "diff"}) {
    SCOPED_TRACE(command);
    const std::string help = tool({command, "--help"}).standard_output;
    for (const char* option : {"--port", "--device", "--trace"}) EXPECT_NE(help.find(option), std::string::npos) << help;
  }
}

// Where the output would go a FIFO, a device node or a folder stands: it is
// left as it is (no regular file in its place) and the run fails.
TEST(Tool, OutputsThatAreNotRegularFilesAreRefused) {
  Folder folder;
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {});
  ASSERT_FALSE(sim.device.empty());
  const std::string rom = folder.save("A.ROM", radio_program(0x06));
  std::ofstream(folder.file("SHEET.txt"), std::ios::binary) << "CUSTOMER HEADER: NAME: CHANGED\n";
  const std::string target = folder.file("TARGET");
  const struct {
    const char* name;
    // Makes the obstacle at the given path and returns 0 on success, as the system calls do. The
    // lambdas capture nothing, which is what lets them convert to a plain function pointer.
    int (*make)(const char* path);
    std::vector<std::string> arguments;
  } cases[] = {
      {"read into a FIFO", [](const char* p) { return ::mkfifo(p, 0600); }, {"read", "--device", sim.device, target}},
      {"apply into a FIFO", [](const char* p) { return ::mkfifo(p, 0600); },
       {"apply", folder.file("SHEET.txt"), rom, "-o", target}},
      {"apply into a folder", [](const char* p) { return ::mkdir(p, 0700); },
       {"apply", folder.file("SHEET.txt"), rom, "-o", target}},
      {"apply into a device", [](const char* p) { return ::mknod(p, S_IFCHR | 0666, makedev(1, 7)); },
       {"apply", folder.file("SHEET.txt"), rom, "-o", target}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears away the obstacle of the case before. remove() also takes an empty folder, and a path
    // that does not exist is no error to it, as in the first turn.
    std::filesystem::remove(target);
    if (c.make(target.c_str()) != 0) {
      ASSERT_EQ(std::string(c.name), "apply into a device") << "cannot make it";
      continue;  // only root makes device nodes (and only root could replace one)
    }
    // lstat() looks at the entry itself and would not follow a link. Comparing the file type
    // before and after shows whether a regular file has been put in its place.
    struct stat before {};
    ASSERT_EQ(::lstat(target.c_str(), &before), 0);
    const ProgramRun run = tool(c.arguments);
    EXPECT_EQ(run.exit_status, 3) << run.standard_error;
    EXPECT_NE(run.standard_error.find("TARGET: not a regular file"), std::string::npos) << run.standard_error;
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  }
}

// A link planted where the trace or the job log goes is not followed (the
// file behind it keeps its contents), in kv570 too; a FIFO is refused at
// once instead of waiting for a reader.
TEST(Tool, TraceAndJobLogAreNeverALinkOrAFifo) {
  Folder folder;
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {});
  ASSERT_FALSE(sim.device.empty());
  const std::string rom = folder.save("A.ROM", radio_program(0x07));
  const std::string victim = folder.save("VICTIM.ROM", radio_program(0x08));
  const std::string kept = file_contents(victim);
  const std::string link = folder.file("LINK");
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  const std::string fifo = folder.file("FIFO");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With a reader a writer that waited for one would not wait, but write into it.
  const int fifo_reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the reading end open at once although nobody has the FIFO open for writing;
  // without it the test itself would wait here.
  ASSERT_GE(fifo_reader, 0);
  const struct {
    const char* name;
    // The whole command line, program included, because the last case runs kv570 and not the tool.
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    int status;
    std::string error;
  } cases[] = {
      {"trace through a link", {tool_path(), "--trace", link, "show", rom}, {}, 3,
       "kv570-tool: " + link + ": a symbolic link, not followed\n"},
      {"trace into a FIFO", {tool_path(), "--trace", fifo, "show", rom}, {}, 3,
       "kv570-tool: " + fifo + ": not a regular file\n"},
      {"job log through a link", {tool_path(), "write", "--no-backup", "--log", link, "--device", sim.device, rom}, {},
       3, "kv570-tool: " + link + ": a symbolic link, not followed\n"},
      {"KV570_TRACE through a link", {binary_path("kv570")}, {"KV570_TRACE=" + link}, 2,
       "kv570: KV570_TRACE: " + link + ": a symbolic link, not followed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_to_completion(c.argv, c.environment);
    EXPECT_EQ(run.exit_status, c.status) << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.error), std::string::npos) << run.standard_error;
    // Compared as a truth value, so that a failure does not print the binary contents.
    EXPECT_TRUE(file_contents(victim) == kept) << "VICTIM.ROM changed";
  }
  ::close(fifo_reader);
}

// A trace that cannot be written (here past the file-size limit) is told
// once; the read goes on, its outcome and status as without the trace, and
// its JSON says the trace is incomplete.
TEST(Tool, ATraceThatCannotBeWrittenIsToldOnce) {
  Folder folder;
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.save("RADIO.ROM", radio_program(0x09))});
  ASSERT_FALSE(sim.device.empty());
  const std::string trace = folder.file("TRACE.TXT");
  // 100 blocks of 512 bytes: room for the program file, not for a whole read's trace.
  const ProgramRun run = run_to_completion({"/bin/sh", "-c", "ulimit -f 100 && exec \"$0\" \"$@\"", tool_path(),
                                            "--trace", trace, "read", "--json", "--device", sim.device,
                                            folder.file("OUT.ROM")});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  // "$0" is the tool and "$@" its arguments, and exec puts the tool in the shell's place, so the
  // status and standard error are the tool's own. Comparing all of standard error, and not
  // searching in it, is what proves that the message comes once.
  const std::string told = "kv570-tool: " + trace + ": file too large; the trace is incomplete\n";
  EXPECT_EQ(run.standard_error, told);
  EXPECT_NE(run.standard_output.find("\"serial\":\"000109\""), std::string::npos) << run.standard_output;
  // The closing brace is part of the text: the note on the trace is the last member of the object.
  EXPECT_NE(run.standard_output.find(",\"trace\":\"incomplete\"}"), std::string::npos) << run.standard_output;
  EXPECT_TRUE(read_rom(folder.file("OUT.ROM")).image == radio_program(0x09).image);
}

// The protocol trace of a write: owner-only, every character with its
// direction, the echo of the simulator's single-wire cable marked.
TEST(Tool, TraceTellsEveryCharacterOfAWrite) {
  Folder folder;
  // Block 30 is refused once. At 16 bytes a block its address is 30 * 16 = 480 = 0x1E0, the one in
  // the retry line below, and a second attempt lets the write succeed.
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--nak", "30:1"});
  ASSERT_FALSE(sim.device.empty());
  const std::string rom = folder.save("RADIO.ROM", radio_program(0x04));
  const std::string trace = folder.file("TRACE.TXT");
  const ProgramRun run = tool({"--trace", trace, "write", "--no-backup", "--device", sim.device, rom});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  struct stat st {};
  ASSERT_EQ(::stat(trace.c_str(), &st), 0);
  // Reading and writing for the owner, nothing for the group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string text = file_contents(trace);
  for (const char* part : {" open\n", " TX   <SOH>\n", " echo <SOH>\n", " RX   <ACK>\n", " RX   <NAK>\n",
                           "retry  write block 0x1E0 attempt 1 of 4: NAK\n", " close\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

// Edits one line of an exported sheet, turns the difference into a sheet of its own and applies
// that to a second program. The two programs start out differing in their serial number, so that
// must be the one difference left.
TEST(Tool, ExportDiffAndApplyCarryAChangeToAnotherProgram) {
  Folder folder;
  const std::string old_rom = folder.save("OLD.ROM", radio_program(0x04));
  const std::string other_rom = folder.save("OTHER.ROM", radio_program(0x05));
  const std::string other_before = file_contents(other_rom);

  const ProgramRun exported = tool({"export", old_rom});
  ASSERT_EQ(exported.exit_status, 0) << exported.standard_error;
  std::string sheet = exported.standard_output;
  const std::string line = "CHANNEL 01 (5/7): SQUELCH SELECT: INTERNAL\n";
  // Stops the test if the line is missing, since replace() at npos would throw.
  ASSERT_NE(sheet.find(line), std::string::npos) << sheet;
  sheet.replace(sheet.find(line), line.size(), "CHANNEL 01 (5/7): SQUELCH SELECT: EXTERNAL\n");
  std::ofstream(folder.file("NEW.txt"), std::ios::binary) << sheet;
  // -o writes the result to a new file and leaves OLD.ROM for the comparison that follows. Without
  // it, as further down, `apply` changes the program file it is given.
  const ProgramRun applied = tool({"apply", folder.file("NEW.txt"), old_rom, "-o", folder.file("NEW.ROM")});
  ASSERT_EQ(applied.exit_status, 0) << applied.standard_error;

  const ProgramRun change = tool({"diff", old_rom, folder.file("NEW.ROM")});
  EXPECT_EQ(change.standard_output, "CHANNEL 01 (5/7): SQUELCH SELECT: INTERNAL -> EXTERNAL\n");
  std::ofstream(folder.file("CHANGE.txt"), std::ios::binary) << change.standard_output;
  // The output of `diff` is accepted as a sheet as it stands, with its "INTERNAL -> EXTERNAL"
  // values.
  EXPECT_EQ(tool({"apply", folder.file("CHANGE.txt"), other_rom}).exit_status, 0);
  EXPECT_EQ(tool({"diff", other_rom, folder.file("NEW.ROM")}).standard_output,
            "INITIAL SETUP: SERIAL NUMBER: 000105 -> 000104\n");

  // A refused line leaves the file as it was and is told with its line number.
  std::ofstream(folder.file("BAD.txt"), std::ios::binary) << "# two lines\nCHANNEL 01 (5/7): RX FREQUENCY (MHz): 450.002\n";
  const std::string before_refusal = file_contents(other_rom);
  const ProgramRun refused = tool({"apply", folder.file("BAD.txt"), other_rom});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.standard_error.find("BAD.txt:2: CHANNEL 01 (5/7): RX FREQUENCY (MHz): \"450.002\": STEP ERROR"),
            std::string::npos)
      << refused.standard_error;
  EXPECT_EQ(file_contents(other_rom), before_refusal);
  // Confirms that the first `apply` did change this file, so that the unchanged contents after the
  // refusal mean something.
  EXPECT_NE(file_contents(other_rom), other_before);
}

// A program made from nothing but a sheet: `new` gives the band's empty
// program, which takes the band's channels; a file there is kept unless --force.
TEST(Tool, ANewProgramTakesASheetAlone) {
  Folder folder;
  const std::string rom = folder.file("CUSTOMER.ROM");
  const ProgramRun made = tool({"new", rom, "--band", "vhf"});
  EXPECT_EQ(made.exit_status, 0) << made.standard_error;
  EXPECT_EQ(made.standard_output, rom + ": new program (VHF)\n");
  // 150.005 MHz: in the VHF band, on its 5 kHz raster.
  std::ofstream(folder.file("SHEET.txt"), std::ios::binary) << "CUSTOMER HEADER: NAME: ACME TAXI\n"
                                                               "CHANNEL 01 (5/7): RX FREQUENCY (MHz): 150.005\n";
  const ProgramRun applied = tool({"apply", folder.file("SHEET.txt"), rom});
  EXPECT_EQ(applied.exit_status, 0) << applied.standard_error;
  const std::string sheet = tool({"export", rom}).standard_output;
  for (const char* line : {"CUSTOMER HEADER: NAME: ACME TAXI\n", "INITIAL SETUP: FREQUENCY RANGE: VHF\n",
                           "INITIAL SETUP: RX DCS PHASE: NORMAL\n", "CHANNEL 01 (5/7): RX FREQUENCY (MHz): 150.00500\n"}) {
    EXPECT_NE(sheet.find(line), std::string::npos) << line << sheet;
  }

  const std::string customers = file_contents(rom);
  // Refused because the file is there, with status 1 and not 2: the command line itself is in
  // order.
  const ProgramRun kept = tool({"new", rom});
  EXPECT_EQ(kept.exit_status, 1);
  EXPECT_EQ(kept.standard_error, "kv570-tool: " + rom + " exists; --force replaces it\n");
  EXPECT_EQ(file_contents(rom), customers);
  EXPECT_EQ(tool({"new", rom, "--force"}).exit_status, 0);
  // With no --band the new program is UHF. The file held a VHF program before, so this also shows
  // that --force replaced it.
  EXPECT_NE(tool({"show", rom}).standard_output.find("FREQUENCY RANGE              :   UHF\n"), std::string::npos);

  const ProgramRun refused = tool({"new", folder.file("LF.ROM"), "--band", "LF"});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_EQ(refused.standard_error.rfind("--band: \"LF\": not one of UHF, VHF\n", 0), 0u) << refused.standard_error;
  // The band is checked before anything is written, so no file appears under the name.
  EXPECT_FALSE(std::filesystem::exists(folder.file("LF.ROM")));
}

// The arguments of /bin/sh that run `program` under `ulimit -f 2` (1024 bytes).
std::vector<std::string> with_file_size_limit(const std::string& program, std::vector<std::string> arguments) {
  // sh takes the first word after the command text as "$0", the program, and the rest as "$@".
  // Because of exec, the program keeps the shell's process and signals reach it directly. /bin/sh
  // itself is not in the result; the caller supplies it.
  arguments.insert(arguments.begin(), {"-c", "ulimit -f 2 && exec \"$0\" \"$@\"", program});
  return arguments;
}

// The folder's names, sorted, without "." and "..".
std::vector<std::string> folder_names(const Folder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path)) names.push_back(entry.path().filename().string());
  // A directory iterator promises no order, and the callers compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

// Past the file-size limit a write fails as any file failure does, and
// leaves no file cut short: no temporary file, no backup, no part of a line.
TEST(Tool, PastTheFileSizeLimitWritesFailWithTheirReason) {
  Folder folder;
  RadioSimProcess sim(binary_path("kv570-radio-sim"), {"--rom", folder.save("RADIO.ROM", radio_program(0x01))});
  ASSERT_FALSE(sim.device.empty());
  const std::string program = folder.save("PROGRAM.ROM", radio_program(0x01));
  const std::string program_bytes = file_contents(program);
  // 1000 of the 1024 bytes allowed are taken, so 24 are left. A job log line needs more (19 for
  // the date and time, and the serial number and result after it), so it would fit only in part.
  const std::string log(1000, 'l');
  std::ofstream(folder.file("JOB.LOG"), std::ios::binary) << log;
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string error;  // part of standard error
  } cases[] = {
      {"read into a new file", {"read", "--device", sim.device, folder.file("OUT.ROM")}, "OUT.ROM: file too large"},
      {"read over a file", {"read", "--device", sim.device, program}, "PROGRAM.ROM: file too large"},
      {"the backup before a write", {"write", "--device", sim.device, "--backup-dir", folder.path, program},
       ".ROM: file too large"},
      {"the job log", {"write", "--no-backup", "--log", folder.file("JOB.LOG"), "--device", sim.device, program},
       "JOB.LOG: file too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = with_file_size_limit(tool_path(), c.arguments);
    argv.insert(argv.begin(), "/bin/sh");
    const ProgramRun run = run_to_completion(argv);
    EXPECT_EQ(run.exit_status, 3) << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.error), std::string::npos) << run.standard_error;
    // After every case the folder holds just what it held before: no OUT.ROM, no backup and no
    // temporary file. An image alone has 128 * 16 = 2048 bytes, so no program file fits within the
    // limit.
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"JOB.LOG", "PROGRAM.ROM", "RADIO.ROM"}));
    EXPECT_TRUE(file_contents(program) == program_bytes) << "PROGRAM.ROM changed";
    EXPECT_TRUE(file_contents(folder.file("JOB.LOG")) == log) << "JOB.LOG changed";
  }
}

TEST(Tool, SimulatorSavePastTheFileSizeLimitKeepsTheOldFile) {
  Folder folder;
  const std::string saved = folder.save("SAVED.ROM", radio_program(0x02));
  const std::string before = file_contents(saved);
  // Here the limit is on the simulator, not on the tool. It starts as usual and meets the limit
  // when stop() makes it save, which gives the status 1 below.
  RadioSimProcess sim("/bin/sh", with_file_size_limit(binary_path("kv570-radio-sim"), {"--save", saved}));
  ASSERT_FALSE(sim.device.empty());
  EXPECT_EQ(sim.stop(), 1);
  EXPECT_TRUE(file_contents(saved) == before) << "SAVED.ROM changed";
  EXPECT_EQ(folder_names(folder), std::vector<std::string>{"SAVED.ROM"});
}

// A file on a read-only file system (a tmpfs of a mount namespace of the
// test's own) is not replaced, and the reason says why.
TEST(Tool, ReadOnlyFileSystemIsNamedAsTheReason) {
  // Tried out first, because a system may forbid users to make namespaces; the test is then
  // skipped and does not fail.
  if (run_to_completion({"unshare", "-rm", "true"}).exit_status != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  Folder folder;
  const std::string program = folder.save("PROGRAM.ROM", radio_program(0x03));
  const std::string mounted = folder.file("ro");
  std::filesystem::create_directory(mounted);
  // Inside the script "$0" is the tool, "$1" the mount point and "$2" the program file. The file
  // and its table are prepared while the file system can still be written, and then it is mounted
  // again read-only. The mount exists in that namespace alone and ends with it, so the folder can
  // be removed afterwards.
  const ProgramRun run = run_to_completion(
      {"unshare", "-rm", "sh", "-c",
       "mount -t tmpfs none \"$1\" && cp \"$2\" \"$1\"/A.ROM && \"$0\" channels export \"$1\"/A.ROM > \"$1\"/A.csv && "
       // A table that changes channel 1, so that the file is to be replaced.
       "sed -i '2s/,INTERNAL,/,EXTERNAL,/' \"$1\"/A.csv && "
       "mount -o remount,ro \"$1\" && exec \"$0\" channels import \"$1\"/A.ROM \"$1\"/A.csv",
       tool_path(), mounted, program});
  EXPECT_EQ(run.exit_status, 3) << run.standard_error;
  // The status alone would not be enough: the steps are joined by &&, so a preparation that failed
  // would end the script with a status of its own.
  EXPECT_NE(run.standard_error.find("A.ROM: read-only file system"), std::string::npos) << run.standard_error;
}

}  // namespace
}  // namespace kv570::e2e
