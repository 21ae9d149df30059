#include "tool/tool_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "codec/codec.h"
#include "files/rom_format.h"
#include "link/link_fixture.h"
#include "setup/initial_setup.h"
#include "support/screen_fixture.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::ToolFixture;
namespace raw = testing::raw;

// A day of its own, so a file stamped with any other date is caught.
constexpr CalendarDate kToday{1999, 12, 31};

// The file SAVE PROGRAM TO DISK writes of `data` today: the record encoded into its image.
std::string file_save_writes(ProgramData data) {
  encode_image(data, data.image);
  return write_rom_file(kToday, data.file_info, data.image);
}

// kv570's program at start-up with FREQUENCY RANGE VHF chosen on the INITIAL SETUP screen.
ProgramData vhf_chosen_on_initial_setup() {
  ProgramData data = testing::new_program(kToday);
  testing::ScreenFixture screen;
  testing::LinkFixture radio;
  // Down to FREQUENCY RANGE, Enter, a key past the warning, Right for VHF, Enter, Esc back.
  for (const std::uint16_t key : {raw::kDown, raw::kDown, raw::kDown, raw::kDown, raw::kEnter, raw::kEnter,
                                  raw::kRight, raw::kEnter, raw::kEsc}) {
    screen.console.press(key);
  }
  run_initial_setup(screen.screen, data, radio.link);
  EXPECT_EQ(data.initial.frequency_range, RANGE_VHF);
  return data;
}

// The file holds, byte for byte, what SAVE writes of the program kv570 starts
// with (so it decodes to that program), moved to VHF as the screen moves it.
TEST(NewCommand, WritesTheProgramKv570StartsWithInEitherBand) {
  const struct {
    FrequencyRange range;
    ProgramData expected;
    const char* line;
  } cases[] = {
      {RANGE_UHF, testing::new_program(kToday), ": new program (UHF)\n"},
      {RANGE_VHF, vhf_chosen_on_initial_setup(), ": new program (VHF)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ToolFixture f;
    f.context.today = kToday;
    const std::string rom = f.path("NEW.ROM");
    EXPECT_EQ(run_new(f.context, rom, c.range), TOOL_DONE) << f.errors();
    EXPECT_EQ(testing::file_contents(rom), file_save_writes(c.expected));
    EXPECT_EQ(f.output(), rom + c.line);
    EXPECT_EQ(f.errors(), "");
  }
}

// An existing file, write-protected or not, is left as it is; --force
// replaces it, a write-protected one too.
TEST(NewCommand, AnExistingFileIsReplacedOnlyWithForce) {
  ToolFixture f;
  f.context.today = kToday;
  const std::string rom = f.save("CUSTOMER.ROM", testing::dealer_program());
  const std::string before = testing::file_contents(rom);
  namespace fs = std::filesystem;
  for (const bool write_protected : {false, true}) {
    SCOPED_TRACE(write_protected);
    if (write_protected) fs::permissions(rom, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(run_new(f.context, rom, RANGE_VHF), TOOL_DIFFERENT_OR_REFUSED);
    EXPECT_EQ(testing::file_contents(rom), before);
    EXPECT_EQ(f.output(), "");
  }
  EXPECT_EQ(f.errors(), "kv570-tool: " + rom + " exists; --force replaces it\n"
                        "kv570-tool: " + rom + " exists; --force replaces it\n");

  EXPECT_EQ(run_new(f.context, rom, RANGE_VHF, true), TOOL_DONE) << f.errors();
  EXPECT_EQ(testing::file_contents(rom), file_save_writes(vhf_chosen_on_initial_setup()));
  fs::permissions(rom, fs::perms::owner_write, fs::perm_options::add);
}

TEST(NewCommand, TheBandIsUhfOrVhfInAnyCase) {
  const struct {
    const char* word;
    std::optional<FrequencyRange> range;
  } cases[] = {
      {"UHF", RANGE_UHF}, {"uhf", RANGE_UHF}, {"Vhf", RANGE_VHF}, {"vHF", RANGE_VHF},
      {"", std::nullopt}, {"V", std::nullopt}, {"VHF ", std::nullopt}, {"VHFX", std::nullopt},
      {"LF", std::nullopt}, {"1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(frequency_range_named(c.word), c.range) << '"' << c.word << '"';
}

}  // namespace
}  // namespace kv570
