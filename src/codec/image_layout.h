#pragma once

// The radio's EEPROM map: every address and bit the programming tool reads or
// writes, named once, in the way of a register map. The encoder and the
// decoder use these registers; the byte namer of `diff` walks the maps below.
// Anything not named here is never written by encoding nor read by decoding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/program_data.h"

namespace kv570::layout {

// `bytes` bytes from `at`, and what `diff` calls them. In the fixed part `at`
// is an image address; in a menu or channel block it is the offset in the block.
struct Register {
  std::uint16_t at;
  std::uint16_t bytes;
  std::string_view name;
};

// A run of `width` bits from bit `shift` of the byte at `at`.
struct BitField {
  std::uint16_t at;
  std::uint8_t shift;
  std::uint8_t width;
};

constexpr BitField whole_byte(const Register& r) { return {r.at, 0, 8}; }
constexpr BitField bits(const Register& r, std::uint8_t shift, std::uint8_t width) { return {r.at, shift, width}; }
constexpr BitField bit(const Register& r, std::uint8_t n) { return {r.at, n, 1}; }

// A byte that encoding always writes with the same value and decoding ignores.
struct FixedByte {
  Register where;
  std::uint8_t value;
};

inline constexpr std::uint8_t kErased = 0xFF;

// The next block boundary strictly above `end`: a block that ends on a
// boundary is followed by a whole empty block.
constexpr std::size_t next_block_after(std::size_t end) { return end - end % kBlockSize + kBlockSize; }

// Whether the registers of a map come in address order without overlapping
// and end by `limit`.
template <std::size_t N>
constexpr bool ordered_within(const std::array<Register, N>& map, std::size_t limit) {
  std::size_t next = 0;
  for (const Register& r : map) {
    if (r.bytes == 0 || r.at < next) return false;
    next = std::size_t{r.at} + r.bytes;
  }
  return next <= limit;
}

// ---- Initial area (factory data): the first blocks, which a normal write leaves to the radio ----
inline constexpr std::size_t kInitialAreaBlocks = 4;
inline constexpr Register kBandLimitHigh = {8, 3, "InitialData.band_limit_high"};  // most significant first
inline constexpr Register kBandLimitLow = {11, 3, "InitialData.band_limit_low"};    // most significant first
inline constexpr Register kModelCode = {14, 1, "InitialData.model_code"};           // 0xFF in a radio: unreadable
inline constexpr Register kTxBDelay = {15, 1, "InitialData.tx_b_delay"};
inline constexpr Register kBandConstant1 = {25, 2, "InitialData.band_constant_1"};  // most significant first
inline constexpr Register kBandConstant2 = {27, 2, "InitialData.band_constant_2"};
inline constexpr Register kStepCode = {29, 1, "InitialData.step_code"};
inline constexpr Register kConstantOne = {30, 1, "fixed 1"};
inline constexpr Register kInitialFlags = {31, 1, "InitialData.rx_dcs_phase"};  // other bits are written 0
inline constexpr BitField kInitialRxDcsPhase = bit(kInitialFlags, 4);
inline constexpr Register kBandConstant3 = {41, 2, "InitialData.band_constant_3"};
inline constexpr Register kBandConstant4 = {43, 2, "InitialData.band_constant_4"};
inline constexpr Register kConstantTen = {45, 1, "fixed 10"};
inline constexpr Register kConstantFifteen = {46, 1, "fixed 15"};
inline constexpr Register kCtcssDecoderThreshold = {47, 1, "InitialData.ctcss_decoder_threshold"};
inline constexpr Register kModeAndRange = {48, 1, "InitialData.test_mode_enable, InitialData.frequency_range"};
inline constexpr BitField kTestModeEnable = bits(kModeAndRange, 4, 4);
inline constexpr BitField kFrequencyRange = bits(kModeAndRange, 0, 4);
inline constexpr Register kLotNumber = {49, 1, "InitialData.lot_number"};  // BCD
inline constexpr Register kSerialNumber = {50, 3, "InitialData.serial_number"};  // BCD, most significant pair first
inline constexpr Register kDateStamp = {53, 3, "InitialData.date_stamp"};  // BCD year in the century, month, day
inline constexpr Register kInitialZero = {56, 1, "fixed 0"};
inline constexpr Register kPatternMultiplier = {59, 1, "TwoToneData.pattern_multiplier"};  // multiplier minus 1
inline constexpr Register kAToneDecoderThreshold = {60, 1, "InitialData.a_tone_decoder_threshold"};
inline constexpr Register kBToneDecoderThreshold = {61, 1, "InitialData.b_tone_decoder_threshold"};
inline constexpr Register kDataType = {62, 1, "data type"};  // anything but kDataTypeValue: not this radio's data
inline constexpr std::uint8_t kDataTypeValue = 2;
inline constexpr Register kOverTheAirKill = {63, 1, "InitialData.over_the_air_kill"};
// The stored codes of over_the_air_kill 0 OFF, 1 ON, 2 DISABLE, by value.
inline constexpr std::array<std::uint8_t, 3> kOverTheAirKillCodes = {0x00, 0x01, 0xAA};
inline constexpr std::size_t kSerialNumberBytes = kSerialNumber.bytes;
inline constexpr std::size_t kDateStampBytes = kDateStamp.bytes;
static_assert(kInitialAreaBlocks * kBlockSize == std::size_t{kOverTheAirKill.at} + kOverTheAirKill.bytes);

// ---- Selcall menu directory: up to eight entries of 4 bytes ----
inline constexpr std::size_t kDirectoryEntrySize = 4;
inline constexpr std::size_t kDirectoryEntries = 8;
inline constexpr Register kDirectory = {64, kDirectoryEntrySize * kDirectoryEntries, "selcall menu directory"};
inline constexpr std::size_t kDirectoryClearedEntries = 7;  // unused entries 0..6 are set erased
namespace entry {
inline constexpr std::size_t kBlock = 0;  // block number of the menu block; kErased ends the directory
inline constexpr Register kSelectFlags = {1, 1, "select flags"};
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

// ---- Channel group descriptor ----
inline constexpr Register kGroupReserved = {96, 1, "channel group descriptor"};  // written 0
inline constexpr Register kFirstChannelIndex = {97, 1, "index of the group's first channel"};  // written 0
inline constexpr Register kLastChannelIndex = {98, 1, "index of the group's last channel"};   // channel count - 1
// kErased when none or scan DISABLE.
inline constexpr Register kPriority1Channel = {99, 1, "ChannelGroup.priority_1_channel"};
inline constexpr Register kPriority2Channel = {100, 1, "ChannelGroup.priority_2_channel"};
inline constexpr Register kEmergencyChannelNumber = {101, 1, "ChannelGroup.emergency_channel_number"};  // 1..16, kErased = none

// ---- Common area ----
inline constexpr Register kMemoryChannelMask = {144, 2, "ScanData.memory_channel_mask"};  // least significant first
inline constexpr Register kDtmfSpeed = {157, 1, "DtmfData.dtmf_speed"};
inline constexpr Register kDtmf1stToneDelay = {158, 1, "DtmfData.dtmf_1st_tone_delay"};
inline constexpr Register kDtmfHoldTime = {159, 1, "DtmfData.dtmf_hold_time"};
inline constexpr Register kScanSwitches = {160, 1, "CommonData.scan_speed, ptt_scan_clear, dual_watch_pause"};
inline constexpr BitField kScanSpeed = bits(kScanSwitches, 0, 4);
inline constexpr BitField kPttScanClear = bit(kScanSwitches, 4);
inline constexpr BitField kDualWatchPause = bit(kScanSwitches, 5);
inline constexpr Register kToneSwitches = {161, 1, "CommonData switches (busy_warning_tone .. monitor)"};
inline constexpr BitField kBusyWarningTone = bit(kToneSwitches, 0);
inline constexpr BitField kRotaryPipTone = bit(kToneSwitches, 1);
inline constexpr BitField kMicHanger = bit(kToneSwitches, 2);
inline constexpr BitField kCtcssReverseTone = bit(kToneSwitches, 3);
inline constexpr BitField kSideTones = bit(kToneSwitches, 4);
inline constexpr BitField kMonitor = bit(kToneSwitches, 5);
inline constexpr Register kCallSwitches = {
    162, 1, "CommonData.group_call_alert and switches (selcall_scan_pause .. busy_led)"};
inline constexpr BitField kGroupCallAlert = bits(kCallSwitches, 0, 3);
inline constexpr BitField kSelcallScanPause = bit(kCallSwitches, 3);
inline constexpr BitField kSendIdentSwitch = bit(kCallSwitches, 4);
inline constexpr BitField kRxCallAlertTone = bit(kCallSwitches, 5);
inline constexpr BitField kCallLedTimeout = bit(kCallSwitches, 6);
inline constexpr BitField kBusyLed = bit(kCallSwitches, 7);
inline constexpr Register kOffTime = {163, 1, "CommonData.off_time"};
inline constexpr Register kOnTime = {164, 1, "CommonData.on_time"};  // not 0 exactly when battery save is on
inline constexpr Register kResumeTime = {165, 1, "CommonData.resume_time"};
inline constexpr Register kTxTimeoutTime = {166, 1, "CommonData.tx_timeout_time"};
inline constexpr Register kTxInhibitTime = {167, 1, "CommonData.tx_inhibit_time"};
inline constexpr Register kScanResumeTime = {168, 1, "CommonData.scan_resume_time"};  // stored plus 1; 255 stays 255
inline constexpr std::uint8_t kScanResumeTimeMax = 255;
inline constexpr Register kGroupCount = {169, 1, "group_count"};
inline constexpr Register kCommonZero = {170, 1, "fixed 0"};
inline constexpr Register kDtmfFlags = {171, 1, "DtmfData.tx_tone_enable, DtmfData.spare_flags"};
inline constexpr BitField kTxToneEnable = bit(kDtmfFlags, 0);
inline constexpr BitField kSpareFlags = bits(kDtmfFlags, 1, 7);  // first flag in bit 1
inline constexpr Register kGroupTone = {172, 1, "CommonData.group_tone"};
inline constexpr Register kPriorityDelayTime = {174, 1, "CommonData.priority_delay_time"};  // read, never written
// 0xFF in a radio: unreadable.
inline constexpr Register kFirstChannelBlock = {175, 1, "block number of the first channel block"};
inline constexpr std::size_t kIdMemoryBytes = 16;
inline constexpr std::size_t kIdMemoryCount = 4;
inline constexpr std::size_t kIdMemoryDigits = 2 * kIdMemoryBytes;
inline constexpr std::array<Register, kIdMemoryCount> kIdMemories = {{
    {176, kIdMemoryBytes, "DtmfData.id_memory_1"},
    {192, kIdMemoryBytes, "DtmfData.id_memory_2"},
    {208, kIdMemoryBytes, "DtmfData.id_memory_3"},
    {224, kIdMemoryBytes, "DtmfData.id_memory_4"},
}};
inline constexpr Register kKeyFunctions0 = {240, 1, "SideKeyData.scrambler_key, SideKeyData.key_function[0]"};
inline constexpr Register kKeyFunctions12 = {241, 1, "SideKeyData.key_function[1], key_function[2]"};
inline constexpr BitField kScramblerKey = bits(kKeyFunctions0, 4, 4);
inline constexpr std::array<BitField, 3> kKeyFunctions = {bits(kKeyFunctions0, 0, 4), bits(kKeyFunctions12, 4, 4),
                                                          bits(kKeyFunctions12, 0, 4)};
inline constexpr Register kAPosition = {242, 1, "CommonData.a_position"};
inline constexpr Register kEmergencyBeep = {243, 1, "DtmfData.emergency_beep"};
inline constexpr Register kEmergencySwTimer = {244, 1, "DtmfData.emergency_sw_timer"};
inline constexpr Register kScanTypeFlags = {
    245, 1, "scan type, CommonData.voice_scrambler, TwoToneData.group_tone"};
inline constexpr BitField kRotaryScan = bit(kScanTypeFlags, 0);
inline constexpr BitField kVoiceScrambler = bit(kScanTypeFlags, 1);
inline constexpr BitField kAlwaysSet = bit(kScanTypeFlags, 2);
inline constexpr BitField kTwoToneGroupTone = bits(kScanTypeFlags, 3, 2);
inline constexpr Register kBackupFlags = {246, 1, "CommonData.backup"};  // other bits are written 0
inline constexpr BitField kBackup = bit(kBackupFlags, 0);
inline constexpr Register kCommonTailZero = {247, 1, "fixed 0"};
inline constexpr std::size_t kUserToneCount = 15;
inline constexpr Register kUserToneFrequencies = {256, kUserToneCount, "SelcallData.user_tone_frequency"};  // digits 0..E
inline constexpr std::uint8_t kUserToneIndexLimit = 48;  // a valid entry is below this

// ---- Two-tone and burst-tone area ----
inline constexpr std::size_t kTonePatternBytes = 30;
inline constexpr Register kAToneFrequency = {272, 2, "TwoToneData.a_tone_frequency"};  // most significant first
inline constexpr Register kATonePattern = {274, kTonePatternBytes, "A-tone sample pattern"};
inline constexpr Register kBToneFrequency = {304, 2, "TwoToneData.b_tone_frequency"};  // most significant first
inline constexpr Register kBTonePattern = {306, kTonePatternBytes, "B-tone sample pattern"};
// Lengths: least significant first.
inline constexpr Register kAToneLength = {336, 2, "TwoToneData.a_tone_length"};
inline constexpr Register kGapLength = {338, 2, "TwoToneData.gap_length"};
inline constexpr Register kBToneLength = {340, 2, "TwoToneData.b_tone_length"};
inline constexpr Register kGroupToneLength = {342, 2, "TwoToneData.group_tone_length"};
inline constexpr Register kToneAreaZero = {344, 1, "fixed 0"};
inline constexpr Register kBurstFrequency = {345, 2, "BurstToneData.frequency"};  // least significant first
inline constexpr Register kBurstPhaseStep = {347, 2, "burst-tone phase step"};   // fraction, then whole
inline constexpr Register kBurstEncodeLength = {349, 1, "BurstToneData.encode_length"};
inline constexpr Register kBurstSendSwitch = {350, 1, "BurstToneData.send_switch"};

inline constexpr std::array<FixedByte, 8> kFixedBytes = {{
    {kConstantOne, 1},
    {kConstantTen, 10},
    {kConstantFifteen, 15},
    {kInitialZero, 0},
    {kDataType, kDataTypeValue},
    {kCommonZero, 0},
    {kCommonTailZero, 0},
    {kToneAreaZero, 0},
}};

// ---- Variable part: two-tone block, menu blocks, channel blocks ----
inline constexpr std::uint16_t kVariablePart = 352;

// The fixed part in address order; the bytes between these registers are not used.
inline constexpr std::array kFixedPart = {
    kBandLimitHigh,
    kBandLimitLow,
    kModelCode,
    kTxBDelay,
    kBandConstant1,
    kBandConstant2,
    kStepCode,
    kConstantOne,
    kInitialFlags,
    kBandConstant3,
    kBandConstant4,
    kConstantTen,
    kConstantFifteen,
    kCtcssDecoderThreshold,
    kModeAndRange,
    kLotNumber,
    kSerialNumber,
    kDateStamp,
    kInitialZero,
    kPatternMultiplier,
    kAToneDecoderThreshold,
    kBToneDecoderThreshold,
    kDataType,
    kOverTheAirKill,
    kDirectory,
    kGroupReserved,
    kFirstChannelIndex,
    kLastChannelIndex,
    kPriority1Channel,
    kPriority2Channel,
    kEmergencyChannelNumber,
    kMemoryChannelMask,
    kDtmfSpeed,
    kDtmf1stToneDelay,
    kDtmfHoldTime,
    kScanSwitches,
    kToneSwitches,
    kCallSwitches,
    kOffTime,
    kOnTime,
    kResumeTime,
    kTxTimeoutTime,
    kTxInhibitTime,
    kScanResumeTime,
    kGroupCount,
    kCommonZero,
    kDtmfFlags,
    kGroupTone,
    kPriorityDelayTime,
    kFirstChannelBlock,
    kIdMemories[0],
    kIdMemories[1],
    kIdMemories[2],
    kIdMemories[3],
    kKeyFunctions0,
    kKeyFunctions12,
    kAPosition,
    kEmergencyBeep,
    kEmergencySwTimer,
    kScanTypeFlags,
    kBackupFlags,
    kCommonTailZero,
    kUserToneFrequencies,
    kAToneFrequency,
    kATonePattern,
    kBToneFrequency,
    kBTonePattern,
    kAToneLength,
    kGapLength,
    kBToneLength,
    kGroupToneLength,
    kToneAreaZero,
    kBurstFrequency,
    kBurstPhaseStep,
    kBurstEncodeLength,
    kBurstSendSwitch,
};
static_assert(ordered_within(kFixedPart, kVariablePart));

inline constexpr std::array<std::uint8_t, kDirectoryEntrySize> kTwoToneEntry = {
    static_cast<std::uint8_t>(kVariablePart / kBlockSize), entry::kTwoToneMark, 0, 0};

// Selcall menu block: 56 bytes, then 9 bytes per tag (status tags first).
namespace menu_block {
inline constexpr std::size_t kLongCodeBytes = 8;   // 16-digit codes
inline constexpr std::size_t kShortCodeBytes = 4;  // 8-digit codes
inline constexpr Register kAniCode = {0, kLongCodeBytes, "ani_code"};
inline constexpr Register kEmergencyCode = {8, kLongCodeBytes, "emergency_code"};
inline constexpr Register kRepeaterAccessCode = {16, kLongCodeBytes, "repeater_access_code"};
inline constexpr Register kTxIdNumber = {24, kLongCodeBytes, "tx_id_number"};
inline constexpr Register kRxIdNumber = {32, kShortCodeBytes, "rx_id_number"};
inline constexpr Register kRxResetCode = {36, kShortCodeBytes, "rx_reset_code"};
inline constexpr Register kAckToResetCode = {40, kShortCodeBytes, "ack_to_reset_code"};
inline constexpr Register kAckToCallCode = {44, kShortCodeBytes, "ack_to_call_code"};
inline constexpr Register kCodeFlags = {48, 1, "ani_format and switches"};
inline constexpr BitField kAniFormat = bits(kCodeFlags, 0, 2);
inline constexpr BitField kIdentRepeatEnable = bit(kCodeFlags, 2);
inline constexpr BitField kAutocallEnable = bit(kCodeFlags, 3);
inline constexpr BitField kRxEnableAfterSendIdent = bit(kCodeFlags, 4);
inline constexpr BitField kTxEnableAfterSendIdent = bit(kCodeFlags, 5);
inline constexpr BitField kAutocallRepeatEnable = bit(kCodeFlags, 6);
inline constexpr BitField kAniAfterTxCall = bit(kCodeFlags, 7);
inline constexpr Register kToneFlags = {49, 1, "selcall_tone_standard and suffix flags"};
inline constexpr BitField kSelcallToneStandard = bits(kToneFlags, 0, 3);
inline constexpr BitField kTxIdSSuffix = bit(kToneFlags, 3);
inline constexpr BitField kAckToCallSSuffix = bit(kToneFlags, 4);
inline constexpr BitField kAckToResetSSuffix = bit(kToneFlags, 5);
inline constexpr BitField kTxIdAuxFlag = bit(kToneFlags, 6);
inline constexpr BitField kRxIdAuxFlag = bit(kToneFlags, 7);
inline constexpr Register kLeadInDelay = {50, 1, "lead_in_delay"};
inline constexpr Register kLeadOutDelay = {51, 1, "lead_out_delay"};
inline constexpr Register kToneLength = {52, 1, "tone_length"};
inline constexpr Register kTranspondDelay = {53, 1, "transpond_delay"};
inline constexpr Register kAutoResetTime = {54, 1, "auto_reset_time"};
inline constexpr Register kLeadToneFlags = {55, 1, "lead_tone_number, emergency_pager_select, post_lead_tone_gap"};
inline constexpr BitField kLeadToneNumber = bits(kLeadToneFlags, 0, 4);  // all ones = OFF
inline constexpr std::uint8_t kLeadToneOff = 15;
inline constexpr BitField kEmergencyPagerSelect = bit(kLeadToneFlags, 4);
inline constexpr BitField kPostLeadToneGap = bit(kLeadToneFlags, 7);
inline constexpr std::size_t kTags = 56;
inline constexpr std::size_t kBodyBytes = kTags;
inline constexpr std::size_t kTagBytes = 9;
inline constexpr std::size_t kTagNumber = 0;  // BCD
inline constexpr std::size_t kTagText = 1;    // 8 characters
inline constexpr std::size_t kTagTextBytes = 8;
// The bytes before the tags in offset order.
inline constexpr std::array kBody = {
    kAniCode,      kEmergencyCode,   kRepeaterAccessCode, kTxIdNumber,     kRxIdNumber,
    kRxResetCode,  kAckToResetCode,  kAckToCallCode,      kCodeFlags,      kToneFlags,
    kLeadInDelay,  kLeadOutDelay,    kToneLength,         kTranspondDelay, kAutoResetTime,
    kLeadToneFlags,
};
static_assert(ordered_within(kBody, kBodyBytes));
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
inline constexpr Register kRxFrequency = {0, 2, "rx_frequency"};  // low 16 bits, most significant first
inline constexpr Register kRxTone = {2, 1, "rx_tone_code"};
inline constexpr Register kTxFrequency = {3, 2, "tx_frequency"};
inline constexpr Register kTxTone = {5, 1, "tx_tone_code"};
inline constexpr BitField kToneIndex = {0, 0, 7};  // within a tone byte; 0 = no tone
inline constexpr BitField kToneDcs = {0, 7, 1};    // 1 DCS, 0 CTCSS
inline constexpr Register kMenuAndSwitches = {6, 1, "selcall menu code and switches"};
inline constexpr BitField kMenuCode = bits(kMenuAndSwitches, 0, 3);
inline constexpr BitField kSelcallEnable = bit(kMenuAndSwitches, 3);
inline constexpr BitField kToneLockout = bit(kMenuAndSwitches, 4);
inline constexpr BitField kBusyLockoutEnable = bit(kMenuAndSwitches, 5);
inline constexpr BitField kTxInhibitTimerEnable = bit(kMenuAndSwitches, 6);
inline constexpr BitField kTxTimerEnable = bit(kMenuAndSwitches, 7);
inline constexpr Register kChannelFlags = {7, 1, "channel flags"};
inline constexpr BitField kFrequencyGrid = bit(kChannelFlags, 0);
inline constexpr BitField kBurstToneEnable = bit(kChannelFlags, 1);
inline constexpr BitField kSquelchSelect = bit(kChannelFlags, 2);
inline constexpr BitField kSelcallIdPresent = bit(kChannelFlags, 3);
inline constexpr BitField kLowPower = bit(kChannelFlags, 4);
inline constexpr BitField kRxDcsPhase = bit(kChannelFlags, 5);
inline constexpr BitField kTxDcsPhaseDiffers = bit(kChannelFlags, 6);  // TX DCS phase differs from the initial one
inline constexpr BitField kToneLockoutType = bit(kChannelFlags, 7);
inline constexpr std::size_t kChannelTagBytes = 8;
inline constexpr Register kChannelTag = {8, kChannelTagBytes, "channel_tag"};
inline constexpr std::size_t kBytes = kBlockSize;
// The whole block in offset order.
inline constexpr std::array kBlock = {kRxFrequency,     kRxTone,       kTxFrequency, kTxTone,
                                      kMenuAndSwitches, kChannelFlags, kChannelTag};
static_assert(ordered_within(kBlock, kBytes) && kChannelTag.at + kChannelTag.bytes == kBytes);
}  // namespace channel_block

// Reads and writes of a multi-byte register, in its order of significance.
// `bytes` is the image or the block the register's offset is in; its whole
// width lies inside `bytes`. The register is a template argument, so its
// place and width are known where it is used.
template <const Register& r>
std::uint32_t read_be(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < r.bytes; ++i) value = value << 8 | bytes[r.at + i];
  return value;
}

template <const Register& r>
std::uint32_t read_le(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = r.bytes; i-- > 0;) value = value << 8 | bytes[r.at + i];
  return value;
}

template <const Register& r>
void write_be(std::span<std::uint8_t> bytes, std::uint32_t value) {
  for (std::size_t i = r.bytes; i-- > 0; value >>= 8) bytes[r.at + i] = static_cast<std::uint8_t>(value);
}

template <const Register& r>
void write_le(std::span<std::uint8_t> bytes, std::uint32_t value) {
  for (std::size_t i = 0; i < r.bytes; ++i, value >>= 8) bytes[r.at + i] = static_cast<std::uint8_t>(value);
}

}  // namespace kv570::layout
