#pragma once

// The radio's EEPROM map: every address and bit the programming tool reads or
// writes, named once. Encoder and decoder both use these names. Anything not
// named here is never written by encoding nor read by decoding.

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/program_data.h"

namespace kv570::layout {

// A run of `width` bits from bit `shift` of the byte at `at`. In the fixed part
// `at` is an image address; in a menu or channel block it is the offset in the block.
struct BitField {
  std::uint16_t at;
  std::uint8_t shift;
  std::uint8_t width;
};

constexpr BitField whole_byte(std::uint16_t at) { return {at, 0, 8}; }
constexpr BitField bit(std::uint16_t at, std::uint8_t n) { return {at, n, 1}; }

// A byte that encoding always writes with the same value and decoding ignores.
struct FixedByte {
  std::uint16_t address;
  std::uint8_t value;
};

inline constexpr std::uint8_t kErased = 0xFF;

// The next block boundary strictly above `end`: a block that ends on a
// boundary is followed by a whole empty block.
constexpr std::size_t next_block_after(std::size_t end) { return end - end % kBlockSize + kBlockSize; }

// ---- Initial area 0..63 (factory data) ----
inline constexpr std::uint16_t kBandLimitHigh = 8;  // 24 bits, most significant first
inline constexpr std::uint16_t kBandLimitLow = 11;  // 24 bits, most significant first
inline constexpr std::uint16_t kModelCode = 14;     // 0xFF in a radio: unreadable
inline constexpr std::uint16_t kTxBDelay = 15;
inline constexpr std::uint16_t kBandConstant1 = 25;  // 16 bits, most significant first
inline constexpr std::uint16_t kBandConstant2 = 27;
inline constexpr std::uint16_t kStepCode = 29;
inline constexpr BitField kInitialRxDcsPhase = bit(31, 4);  // other bits of 31 are written 0
inline constexpr std::uint16_t kBandConstant3 = 41;
inline constexpr std::uint16_t kBandConstant4 = 43;
inline constexpr std::uint16_t kCtcssDecoderThreshold = 47;
inline constexpr BitField kTestModeEnable = {48, 4, 4};
inline constexpr BitField kFrequencyRange = {48, 0, 4};
inline constexpr std::uint16_t kLotNumber = 49;          // BCD
inline constexpr std::uint16_t kSerialNumber = 50;       // three BCD bytes, most significant pair first
inline constexpr std::uint16_t kDateStamp = 53;          // BCD year in the century, month, day
inline constexpr std::uint16_t kPatternMultiplier = 59;  // two-tone pattern multiplier minus 1
inline constexpr std::uint16_t kAToneDecoderThreshold = 60;
inline constexpr std::uint16_t kBToneDecoderThreshold = 61;
inline constexpr std::uint16_t kDataType = 62;  // anything but kDataTypeValue: not this radio's data
inline constexpr std::uint8_t kDataTypeValue = 2;
inline constexpr std::uint16_t kOverTheAirKill = 63;
// The stored codes of over_the_air_kill 0 OFF, 1 ON, 2 DISABLE, by value.
inline constexpr std::array<std::uint8_t, 3> kOverTheAirKillCodes = {0x00, 0x01, 0xAA};
inline constexpr std::size_t kSerialNumberBytes = 3;
inline constexpr std::size_t kDateStampBytes = 3;

// ---- Selcall menu directory 64..95: up to eight entries of 4 bytes ----
inline constexpr std::uint16_t kDirectory = 64;
inline constexpr std::size_t kDirectoryEntrySize = 4;
inline constexpr std::size_t kDirectoryEntries = 8;
inline constexpr std::size_t kDirectoryClearedEntries = 7;  // unused entries 0..6 are set erased
namespace entry {
inline constexpr std::size_t kBlock = 0;  // block number of the menu block; kErased ends the directory
inline constexpr std::size_t kSelectFlags = 1;
inline constexpr std::size_t kStatusTagCount = 2;
inline constexpr std::size_t kCallTagCount = 3;
// Bits of kSelectFlags: 1 = the code is stored in DTMF form.
inline constexpr BitField kTxIdSelect = bit(kSelectFlags, 0);
inline constexpr BitField kRepeaterAccessCodeSelect = bit(kSelectFlags, 1);
inline constexpr BitField kAniCodeSelect = bit(kSelectFlags, 2);
inline constexpr BitField kEmergencyCodeSelect = bit(kSelectFlags, 3);
// Bits 4 and 5 of kSelectFlags are both set in the two-tone entry only.
inline constexpr std::uint8_t kTwoToneMark = 0x30;
}  // namespace entry

// ---- Channel group descriptor 96..101 ----
inline constexpr std::uint16_t kGroupReserved = 96;      // written 0
inline constexpr std::uint16_t kFirstChannelIndex = 97;  // written 0
inline constexpr std::uint16_t kLastChannelIndex = 98;   // channel count - 1
inline constexpr std::uint16_t kPriority1Channel = 99;   // kErased when none or scan DISABLE
inline constexpr std::uint16_t kPriority2Channel = 100;
inline constexpr std::uint16_t kEmergencyChannelNumber = 101;  // 1..16, kErased = none

// ---- Common area 144..271 ----
inline constexpr std::uint16_t kMemoryChannelMask = 144;  // 16 bits, least significant first
inline constexpr std::uint16_t kDtmfSpeed = 157;
inline constexpr std::uint16_t kDtmf1stToneDelay = 158;
inline constexpr std::uint16_t kDtmfHoldTime = 159;
inline constexpr BitField kScanSpeed = {160, 0, 4};
inline constexpr BitField kPttScanClear = bit(160, 4);
inline constexpr BitField kDualWatchPause = bit(160, 5);
inline constexpr BitField kBusyWarningTone = bit(161, 0);
inline constexpr BitField kRotaryPipTone = bit(161, 1);
inline constexpr BitField kMicHanger = bit(161, 2);
inline constexpr BitField kCtcssReverseTone = bit(161, 3);
inline constexpr BitField kSideTones = bit(161, 4);
inline constexpr BitField kMonitor = bit(161, 5);
inline constexpr BitField kGroupCallAlert = {162, 0, 3};
inline constexpr BitField kSelcallScanPause = bit(162, 3);
inline constexpr BitField kSendIdentSwitch = bit(162, 4);
inline constexpr BitField kRxCallAlertTone = bit(162, 5);
inline constexpr BitField kCallLedTimeout = bit(162, 6);
inline constexpr BitField kBusyLed = bit(162, 7);
inline constexpr std::uint16_t kOffTime = 163;
inline constexpr std::uint16_t kOnTime = 164;  // not 0 exactly when battery save is on
inline constexpr std::uint16_t kResumeTime = 165;
inline constexpr std::uint16_t kTxTimeoutTime = 166;
inline constexpr std::uint16_t kTxInhibitTime = 167;
inline constexpr std::uint16_t kScanResumeTime = 168;  // stored plus 1; 255 stays 255
inline constexpr std::uint8_t kScanResumeTimeMax = 255;
inline constexpr std::uint16_t kGroupCount = 169;
inline constexpr BitField kTxToneEnable = bit(171, 0);
inline constexpr BitField kSpareFlags = {171, 1, 7};  // first flag in bit 1
inline constexpr std::uint16_t kGroupTone = 172;
inline constexpr std::uint16_t kPriorityDelayTime = 174;  // read, never written
inline constexpr std::uint16_t kFirstChannelBlock = 175;  // 0xFF in a radio: unreadable
inline constexpr std::uint16_t kIdMemories = 176;         // four memories of 16 bytes
inline constexpr std::size_t kIdMemoryBytes = 16;
inline constexpr std::size_t kIdMemoryCount = 4;
inline constexpr std::size_t kIdMemoryDigits = 2 * kIdMemoryBytes;
inline constexpr BitField kScramblerKey = {240, 4, 4};
inline constexpr std::array<BitField, 3> kKeyFunctions = {BitField{240, 0, 4}, BitField{241, 4, 4},
                                                          BitField{241, 0, 4}};
inline constexpr std::uint16_t kAPosition = 242;
inline constexpr std::uint16_t kEmergencyBeep = 243;
inline constexpr std::uint16_t kEmergencySwTimer = 244;
inline constexpr BitField kRotaryScan = bit(245, 0);
inline constexpr BitField kVoiceScrambler = bit(245, 1);
inline constexpr BitField kAlwaysSet = bit(245, 2);
inline constexpr BitField kTwoToneGroupTone = {245, 3, 2};
inline constexpr BitField kBackup = bit(246, 0);            // other bits of 246 are written 0
inline constexpr std::uint16_t kUserToneFrequencies = 256;  // 15 bytes, digits 0..E
inline constexpr std::size_t kUserToneCount = 15;
inline constexpr std::uint8_t kUserToneIndexLimit = 48;  // a valid entry is below this

// ---- Two-tone and burst-tone area 272..351 ----
inline constexpr std::uint16_t kAToneFrequency = 272;  // 16 bits, most significant first
inline constexpr std::uint16_t kATonePattern = 274;
inline constexpr std::uint16_t kBToneFrequency = 304;  // 16 bits, most significant first
inline constexpr std::uint16_t kBTonePattern = 306;
inline constexpr std::size_t kTonePatternBytes = 30;
inline constexpr std::uint16_t kAToneLength = 336;  // lengths: 16 bits, least significant first
inline constexpr std::uint16_t kGapLength = 338;
inline constexpr std::uint16_t kBToneLength = 340;
inline constexpr std::uint16_t kGroupToneLength = 342;
inline constexpr std::uint16_t kBurstFrequency = 345;  // 16 bits, least significant first
inline constexpr std::uint16_t kBurstPhaseFraction = 347;
inline constexpr std::uint16_t kBurstPhaseWhole = 348;
inline constexpr std::uint16_t kBurstEncodeLength = 349;
inline constexpr std::uint16_t kBurstSendSwitch = 350;

inline constexpr std::array<FixedByte, 8> kFixedBytes = {{
    {30, 1},
    {45, 10},
    {46, 15},
    {56, 0},
    {kDataType, kDataTypeValue},
    {170, 0},
    {247, 0},
    {344, 0},
}};

// ---- Variable part from 352: two-tone block, menu blocks, channel blocks ----
inline constexpr std::uint16_t kVariablePart = 352;
inline constexpr std::array<std::uint8_t, kDirectoryEntrySize> kTwoToneEntry = {
    static_cast<std::uint8_t>(kVariablePart / kBlockSize), entry::kTwoToneMark, 0, 0};

// Selcall menu block: 56 bytes, then 9 bytes per tag (status tags first).
namespace menu_block {
inline constexpr std::size_t kAniCode = 0;  // 16-digit codes: 8 bytes each
inline constexpr std::size_t kEmergencyCode = 8;
inline constexpr std::size_t kRepeaterAccessCode = 16;
inline constexpr std::size_t kTxIdNumber = 24;
inline constexpr std::size_t kLongCodeBytes = 8;
inline constexpr std::size_t kRxIdNumber = 32;  // 8-digit codes: 4 bytes each
inline constexpr std::size_t kRxResetCode = 36;
inline constexpr std::size_t kAckToResetCode = 40;
inline constexpr std::size_t kAckToCallCode = 44;
inline constexpr std::size_t kShortCodeBytes = 4;
inline constexpr BitField kAniFormat = {48, 0, 2};
inline constexpr BitField kIdentRepeatEnable = bit(48, 2);
inline constexpr BitField kAutocallEnable = bit(48, 3);
inline constexpr BitField kRxEnableAfterSendIdent = bit(48, 4);
inline constexpr BitField kTxEnableAfterSendIdent = bit(48, 5);
inline constexpr BitField kAutocallRepeatEnable = bit(48, 6);
inline constexpr BitField kAniAfterTxCall = bit(48, 7);
inline constexpr BitField kSelcallToneStandard = {49, 0, 3};
inline constexpr BitField kTxIdSSuffix = bit(49, 3);
inline constexpr BitField kAckToCallSSuffix = bit(49, 4);
inline constexpr BitField kAckToResetSSuffix = bit(49, 5);
inline constexpr BitField kTxIdAuxFlag = bit(49, 6);
inline constexpr BitField kRxIdAuxFlag = bit(49, 7);
inline constexpr std::uint16_t kLeadInDelay = 50;
inline constexpr std::uint16_t kLeadOutDelay = 51;
inline constexpr std::uint16_t kToneLength = 52;
inline constexpr std::uint16_t kTranspondDelay = 53;
inline constexpr std::uint16_t kAutoResetTime = 54;
inline constexpr BitField kLeadToneNumber = {55, 0, 4};  // all ones = OFF
inline constexpr std::uint8_t kLeadToneOff = 15;
inline constexpr BitField kEmergencyPagerSelect = bit(55, 4);
inline constexpr BitField kPostLeadToneGap = bit(55, 7);
inline constexpr std::size_t kTags = 56;
inline constexpr std::size_t kBodyBytes = kTags;
inline constexpr std::size_t kTagBytes = 9;
inline constexpr std::size_t kTagNumber = 0;  // BCD
inline constexpr std::size_t kTagText = 1;    // 8 characters
inline constexpr std::size_t kTagTextBytes = 8;
// The two-tone block: the menu layout without tags, with erased fillers.
inline constexpr std::size_t kTwoToneBlockBytes = 64;
inline constexpr std::size_t kTwoToneEmptyCodes = 3;    // three empty codes from offset 0
inline constexpr std::size_t kTwoToneUnusedCodes = 32;  // 16 erased bytes in place of the receive codes
inline constexpr std::size_t kTwoToneUnusedCodeBytes = 16;
inline constexpr std::size_t kTwoToneTail = 56;  // 8 erased bytes
inline constexpr std::size_t kTwoToneTailBytes = 8;
inline constexpr std::array<std::uint8_t, kLongCodeBytes> kEmptyLongCode = {0xBB, 0xFF, 0xFF, 0xFF,
                                                                            0xFF, 0xFF, 0xFF, 0xFF};
}  // namespace menu_block

// Channel block: 16 bytes per channel.
namespace channel_block {
inline constexpr std::size_t kRxFrequency = 0;  // low 16 bits, most significant first
inline constexpr std::size_t kRxTone = 2;
inline constexpr std::size_t kTxFrequency = 3;
inline constexpr std::size_t kTxTone = 5;
inline constexpr BitField kToneIndex = {0, 0, 7};  // within a tone byte; 0 = no tone
inline constexpr BitField kToneDcs = bit(0, 7);    // 1 DCS, 0 CTCSS
inline constexpr BitField kMenuCode = {6, 0, 3};
inline constexpr BitField kSelcallEnable = bit(6, 3);
inline constexpr BitField kToneLockout = bit(6, 4);
inline constexpr BitField kBusyLockoutEnable = bit(6, 5);
inline constexpr BitField kTxInhibitTimerEnable = bit(6, 6);
inline constexpr BitField kTxTimerEnable = bit(6, 7);
inline constexpr BitField kFrequencyGrid = bit(7, 0);
inline constexpr BitField kBurstToneEnable = bit(7, 1);
inline constexpr BitField kSquelchSelect = bit(7, 2);
inline constexpr BitField kSelcallIdPresent = bit(7, 3);
inline constexpr BitField kLowPower = bit(7, 4);
inline constexpr BitField kRxDcsPhase = bit(7, 5);
inline constexpr BitField kTxDcsPhaseDiffers = bit(7, 6);  // TX DCS phase differs from the initial one
inline constexpr BitField kToneLockoutType = bit(7, 7);
inline constexpr std::size_t kChannelTag = 8;
inline constexpr std::size_t kChannelTagBytes = 8;
inline constexpr std::size_t kBytes = 16;
}  // namespace channel_block

}  // namespace kv570::layout
