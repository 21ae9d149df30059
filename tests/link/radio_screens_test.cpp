/*
 * Drives the READ RADIO and PROGRAM RADIO screens from key presses to their result, with a
 * simulated radio on the other end of the link. Keys are queued before the screen runs, because
 * the call returns only when its dialogue is over. The tests then compare three things: what the
 * screen showed, the program in memory, and the radio's EEPROM with its write counts. A failed
 * read must leave the program as it was, and a refused programming must leave the radio unwritten.
 */
#include "link/radio_screens.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "codec/codec.h"
#include "console/key_codes.h"
#include "link_fixture.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

namespace raw = testing::raw;

// Keys are queued as the raw codes the console delivers, not as characters.
const std::uint16_t kKeyY = raw_code_for_char('y');
const std::uint16_t kKeyN = raw_code_for_char('n');
const std::uint16_t kKeyX = raw_code_for_char('x');
const std::uint16_t kKeySpace = raw_code_for_char(' ');

constexpr RadioScreenResult kDone = RadioScreenResult::DONE;
constexpr RadioScreenResult kAbandoned = RadioScreenResult::ABANDONED;
constexpr RadioScreenResult kFailed = RadioScreenResult::FAILED;

// A screen, the program in memory and a simulated radio holding another program.
struct RadioScreenFixture : testing::PageFixture, testing::LinkFixture {
  // The radio's lot number and scan speed are set apart from a new program's, so a read that took
  // nothing would show. Its model, step and range still match the program in memory, which lets
  // normal programming pass its identity check without further setup.
  RadioScreenFixture() {
    ProgramData on_radio = testing::new_program();
    on_radio.initial.lot_number = 42;
    on_radio.common.scan_speed = 10;
    encode_image(on_radio, radio.eeprom);
  }

  RadioScreenResult read() { return run_read_radio(screen, data, link); }
  RadioScreenResult program(bool initial_setup = false) { return run_program_radio(screen, data, link, initial_setup); }

  // What a read should leave in memory when it takes this image. It starts from a copy of the
  // current program, so whatever decoding does not set stays equal in a comparison.
  ProgramData decoded(const EepromImage& image) const {
    ProgramData expected = data;
    expected.image = image;
    decode_image(image, expected);
    return expected;
  }
};

class ReadRadioScreenTest : public ::testing::TestWithParam<bool> {};

TEST_P(ReadRadioScreenTest, FullReadTakesTheRadiosProgram) {
  RadioScreenFixture f;
  f.port.echo = GetParam();
  // Worked out before the read, which replaces the program it starts from.
  const ProgramData expected = f.decoded(f.radio.eeprom);
  f.console.press(kKeyY);
  EXPECT_EQ(f.read(), kDone);
  EXPECT_EQ(f.data.image, f.radio.eeprom);
  EXPECT_TRUE(f.data == expected);
  EXPECT_NE(f.row(1).find("READ RADIO"), std::string::npos);
  // The arguments are column, row and length, so this is 15 characters from column 34 of row 11.
  EXPECT_EQ(f.text(34, 11, 15), "DATA READING !!");
  EXPECT_EQ(f.text(30, 7, 22), "100 percent completed.");
  EXPECT_EQ(f.attr(30, 7), f.screen.attribute_of(Screen::Role::Progress));
  EXPECT_EQ(f.text(24, 13, 38), std::string(38, ' '));  // instructions cleared
  EXPECT_TRUE(f.console.tones().empty());
  // The screen has to give the port back, or a later exchange could find it still in use.
  EXPECT_FALSE(f.port.is_open());
}

INSTANTIATE_TEST_SUITE_P(Cable, ReadRadioScreenTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param_info) {
                           return param_info.param ? "Echoing" : "NotEchoing";
                         });

// The message tells the kinds of failure apart. No answer or an erased byte 14 fails the link
// itself, differing readings are a verify error, and erased bytes 48, 63 and 175 are reported as
// bad data. Four faults are needed because the link gets over three.
TEST(ReadRadioScreen, FailuresKeepTheProgram) {
  const struct {
    const char* name;
    void (*arrange)(SimulatedRadio&);
    const char* message;
  } cases[] = {
      {"no radio", [](SimulatedRadio& r) { r.faults.silent = {0, 4}; }, "EEPROM READ ERROR  !! Press any key to continue ..."},
      {"no answer at block 100", [](SimulatedRadio& r) { r.faults.silent = {100, 4}; }, "EEPROM READ ERROR  !! Press any key to continue ..."},
      {"byte 14 erased", [](SimulatedRadio& r) { r.eeprom[14] = 0xFF; }, "EEPROM READ ERROR  !! Press any key to continue ..."},
      {"readings differ", [](SimulatedRadio& r) { r.faults.unstable = {20, 4}; }, "VERIFY ERROR !! Press any key to continue ..."},
      {"byte 48 erased", [](SimulatedRadio& r) { r.eeprom[48] = 0xFF; }, "EEPROM READ DATA ERROR !! Press any key to continue ..."},
      {"byte 63 erased", [](SimulatedRadio& r) { r.eeprom[63] = 0xFF; }, "EEPROM READ DATA ERROR !! Press any key to continue ..."},
      {"byte 175 erased", [](SimulatedRadio& r) { r.eeprom[175] = 0xFF; }, "EEPROM READ DATA ERROR !! Press any key to continue ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioScreenFixture f;
    // A pattern unlike the radio's image, so that even one block copied too early would be
    // noticed.
    f.data.image = testing::LinkFixture::pattern_image(1);  // what the last load left
    c.arrange(f.radio);
    const ProgramData before = f.data;
    // Y starts the read and the space answers the error message. No key may be left over, which
    // proves that the message waited for one.
    f.console.press({kKeyY, kKeySpace});
    EXPECT_EQ(f.read(), kFailed);
    EXPECT_TRUE(f.was_shown(c.message));
    EXPECT_EQ(f.console.keys_left(), 0u);
    // No byte of the failed radio reaches the image that the next save or programming encodes into.
    EXPECT_EQ(f.data.image, before.image);
    EXPECT_TRUE(f.data == before);
  }
}

TEST(ReadRadioScreen, DataOfAnotherRadioIsTakenOnlyWhenConfirmed) {
  for (bool take : {false, true}) {
    SCOPED_TRACE(take);
    RadioScreenFixture f;
    f.data.image = testing::LinkFixture::pattern_image(1);
    // Programming stores 2 in byte 62, so a 3 marks the data as another radio's and brings up the
    // question.
    f.radio.eeprom[62] = 3;
    const ProgramData before = f.data;
    // The answer N ends the read as failed, not as abandoned, and asks for no further key.
    f.console.press({kKeyY, take ? kKeyY : kKeyN});
    EXPECT_EQ(f.read(), take ? kDone : kFailed);
    EXPECT_TRUE(f.was_shown("*** WARNING  NOT KV570 DATA *** Do you want to proceed ?"));
    EXPECT_EQ(f.data.image, take ? f.radio.eeprom : before.image);
    EXPECT_TRUE(f.data == (take ? f.decoded(f.radio.eeprom) : before));
  }
}

TEST(RadioScreens, ConnectInstructionsAskAgainAndEscTouchesNoPort) {
  for (bool programming : {false, true}) {
    SCOPED_TRACE(programming ? "PROGRAM RADIO" : "READ RADIO");
    RadioScreenFixture f;
    // X is neither Y nor N and brings the input error, the space dismisses it, and Esc at the
    // repeated question abandons the screen.
    f.console.press({kKeyX, kKeySpace, raw::kEsc});
    EXPECT_EQ(programming ? f.program() : f.read(), kAbandoned);
    EXPECT_TRUE(f.was_shown("3. PRESS 'Y' TO BEGIN OR 'N' TO ABORT."));
    EXPECT_TRUE(f.was_shown("INPUT ERROR !! Press any key to continue ..."));
    EXPECT_EQ(f.port.opens, 0);
    EXPECT_EQ(f.text(24, 17, 38), std::string(38, ' '));
  }
}

TEST(RadioScreens, PortThatCannotBeOpenedIsNamedWhileTheMessageWaits) {
  const std::string reason = "Cannot open /dev/ttyS0: no permission; membership of group dialout gives it";
  for (bool programming : {false, true}) {
    SCOPED_TRACE(programming ? "PROGRAM RADIO" : "READ RADIO");
    RadioScreenFixture f;
    // The reason has two lines: the first names the cause and belongs on the screen, the second is
    // advice that must stay off it.
    f.port.open_failure = reason + "\n  to join it: sudo usermod -aG dialout $USER, then log in again";
    f.console.press({kKeyY, kKeySpace});
    EXPECT_EQ(programming ? f.program() : f.read(), kFailed);
    const auto& waits = f.console.screens_at_key_waits();
    // The first wait is at the connect instructions and the second at the error message, hence
    // index 1 below.
    ASSERT_EQ(waits.size(), 2u);
    const std::string& at_message = waits[1];
    EXPECT_NE(at_message.find(programming ? "EEPROM WRITE ERROR !!" : "EEPROM READ ERROR  !!"), std::string::npos);
    EXPECT_NE(at_message.find(reason), std::string::npos);
    EXPECT_EQ(at_message.find("usermod"), std::string::npos) << "the advice is for a terminal";
    // The screen is looked at again after the key press, when the bottom row must be blank.
    EXPECT_EQ(f.row(24), std::string(80, ' '));
    EXPECT_EQ(f.port.opens, 1);
    EXPECT_EQ(f.clock.now(), 0);  // no retries
  }
}

// Normal programming writes all blocks from address 64 on, but below that just two single bytes.
// Model, step and range are compared first, so the radio must be given matching ones here.
TEST(ProgramRadioScreen, NormalModeKeepsTheInitialAreaButBytes59And62) {
  RadioScreenFixture f;
  f.port.echo = false;
  // The radio's factory area: same identity as the program, other bytes its own.
  for (std::size_t a = 0; a < 64; ++a) f.radio.eeprom[a] = static_cast<std::uint8_t>(0x80 + a);
  f.radio.eeprom[14] = f.data.initial.model_code;
  f.radio.eeprom[29] = f.data.initial.step_code;
  // Without this line byte 48 would hold 0x80 + 48 = 0xB0, whose lower half is 0. The range goes
  // into the lower half, and the 1 in the upper half must not cause a refusal.
  f.radio.eeprom[48] = static_cast<std::uint8_t>(0x10 | f.data.initial.frequency_range);  // upper half not compared
  const EepromImage before = f.radio.eeprom;
  f.console.press(kKeyY);
  EXPECT_EQ(f.program(), kDone);
  for (std::size_t a = 0; a < kImageSize; ++a) {
    // Bytes 59 and 62 start as 0xBB and 0xBE on the radio, so the 2 that programming puts in byte
    // 62 is plainly a new value.
    const bool written = a >= 64 || a == 59 || a == 62;
    ASSERT_EQ(f.radio.eeprom[a], written ? f.data.image[a] : before[a]) << "address " << a;
  }
  EXPECT_EQ(f.data.image[62], 2);
  EXPECT_EQ(f.text(34, 11, 15), "DATA WRITING !!");
  EXPECT_EQ(f.text(30, 7, 22), "100 percent completed.");
  EXPECT_NE(f.row(2).find("Remaining Channels :"), std::string::npos);
  EXPECT_TRUE(f.console.tones().empty());
}

TEST(ProgramRadioScreen, InitialSetupModeWritesEveryBlockUnchecked) {
  RadioScreenFixture f;
  // With normal programming an erased radio like this could not match the program's identity.
  // Initial setup has to accept it, since it writes that identity itself.
  f.radio.eeprom.bytes.fill(0xFF);  // model code erased: no check in this mode
  f.console.press(kKeyY);
  EXPECT_EQ(f.program(true), kDone);
  EXPECT_EQ(f.radio.eeprom, f.data.image);
  for (int writes : f.radio.block_writes) EXPECT_EQ(writes, 1);
}

TEST(ProgramRadioScreen, RadioOfAnotherModelRangeOrStepIsRefused) {
  for (std::size_t address : {14u, 29u, 48u}) {
    SCOPED_TRACE(address);
    RadioScreenFixture f;
    // Flipping the lowest bit makes each byte differ by one. For byte 48 that bit lies in the
    // lower half, the part that is compared.
    f.radio.eeprom[address] ^= 0x01;
    f.console.press({kKeyY, kKeySpace});
    EXPECT_EQ(f.program(), kFailed);
    EXPECT_TRUE(f.was_shown("MODEL TYPE UNMATCH !! Press any key to continue ..."));
    // Both counters must be zero: the check comes before the two single bytes as well as before
    // the blocks.
    EXPECT_EQ(f.radio.byte_writes, 0);
    for (int writes : f.radio.block_writes) EXPECT_EQ(writes, 0);
  }
}

// Block 30 starts at address 480, in the part that normal programming writes. Block 0 is not
// written in this mode, so its four silences fall on the reading of byte 14 and end the run at the
// identity check.
TEST(ProgramRadioScreen, WriteFaultsAndTheirMessages) {
  const struct {
    const char* name;
    void (*arrange)(SimulatedRadio&);
    RadioScreenResult result;
    const char* message;  // nullptr: none
  } cases[] = {
      {"NAK three times", [](SimulatedRadio& r) { r.faults.nak = {30, 3}; }, kDone, nullptr},
      {"NAK four times", [](SimulatedRadio& r) { r.faults.nak = {30, 4}; }, kFailed, "EEPROM WRITE ERROR !! Press any key to continue ..."},
      {"byte 14 unanswered", [](SimulatedRadio& r) { r.faults.silent = {0, 4}; }, kFailed, "EEPROM WRITE ERROR !! Press any key to continue ..."},
      {"reads back wrong", [](SimulatedRadio& r) { r.faults.bad_write = {30, 4}; }, kFailed, "VERIFY ERROR !! Press any key to continue ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RadioScreenFixture f;
    c.arrange(f.radio);
    f.console.press(kKeyY);
    // A message needs one more key to go on. Success must not wait for any, so no second key is
    // queued for it.
    if (c.message) f.console.press(kKeySpace);
    EXPECT_EQ(f.program(), c.result);
    EXPECT_EQ(f.console.keys_left(), 0u);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(c.message));
    } else {
      EXPECT_TRUE(f.console.tones().empty());
    }
  }
}

// With no group the screen says so and leaves on Esc with the result done, not abandoned, and the
// port stays unopened.
TEST(ProgramRadioScreen, WithoutAChannelGroupThereIsNothingToProgram) {
  RadioScreenFixture f;
  f.data.group_count = 0;
  f.console.press({kKeyY, raw::kEsc});
  EXPECT_EQ(f.program(), kDone);
  EXPECT_EQ(f.text(32, 11, 18), "NO GROUP AVAILABLE");
  EXPECT_EQ(f.port.opens, 0);
  EXPECT_EQ(f.console.keys_left(), 0u);
}

}  // namespace
}  // namespace kv570
