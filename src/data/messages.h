#pragma once

// The numbered messages of the message line. The model's verdicts name them
// by number; the console draws their texts.

#include <array>
#include <cstddef>
#include <string_view>

namespace kv570 {

inline constexpr std::size_t kMessageCount = 54;

// The message texts, by number, as the message line shows them.
extern const std::array<std::string_view, kMessageCount> kMessages;

// A message's own words, without "!! Press any key to continue ..." and the
// blanks around them ("EEPROM READ ERROR"), for reports outside the screens.
std::string_view message_words(int number);

// Message numbers the screens and the rules name.
namespace msg {
inline constexpr int kNone = 0;
inline constexpr int kEepromWriteError = 1;
inline constexpr int kEepromReadError = 2;
inline constexpr int kLimitError = 3;
inline constexpr int kStepError = 4;
inline constexpr int kEmergencyChannelIsSet = 5;
inline constexpr int kNonSetSelcallNumber = 6;
inline constexpr int kNonSetEmergencyCode = 7;
inline constexpr int kEraseChannelData = 8;
inline constexpr int kModelTypeUnmatch = 10;
inline constexpr int kLoadError = 11;
inline constexpr int kVerifyError = 12;
inline constexpr int kAutocallNotEnable = 14;
inline constexpr int kSetUserFrequency = 15;
inline constexpr int kTxTimerNotEnable = 16;
inline constexpr int kInputError = 17;
inline constexpr int kDeleteError = 18;
inline constexpr int kInsufficientDiskSpace = 19;
inline constexpr int kInvalidFileName = 21;
inline constexpr int kSelectInInitialSetup = 24;
inline constexpr int kNonSetAckToCallCode = 25;
inline constexpr int kChangedScanSpeed = 27;
inline constexpr int kChangedOffTime = 28;
inline constexpr int kChangedScanSpeedAndOffTime = 29;
inline constexpr int kGreaterThanTxBDelay = 30;
inline constexpr int kGreaterThanTxBDelayOffTime = 31;
inline constexpr int kEepromReadDataError = 35;
inline constexpr int kDeletedEmergencyChannel = 36;
inline constexpr int kPagerAndEmergency = 37;
inline constexpr int kSetPriorityChannel = 38;
inline constexpr int kSetPriority1Channel = 39;
inline constexpr int kSetEmergencyChannel = 41;
inline constexpr int kScanTypeDisabled = 42;
inline constexpr int kSetVoiceScrambler = 43;
inline constexpr int kSetBurstToneFrequency = 44;
inline constexpr int kSetScanMemoryMore = 45;
inline constexpr int kSetCtcssOrDcs = 46;
inline constexpr int kSetCallToSendSwitch = 47;
inline constexpr int kMonitorWithNoMomentary = 48;
inline constexpr int kDoubleAssignment = 49;
inline constexpr int kCallInhibitedByScrambler = 50;
inline constexpr int kInhibitedByPressAndHold = 51;
inline constexpr int kInhibitedByMomentary = 52;
inline constexpr int kEmergencyNotOnTwoTone = 53;
}  // namespace msg

}  // namespace kv570
