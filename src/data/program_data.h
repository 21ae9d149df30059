/*
 * Defines the complete data of one radio program as nested plain records, with ProgramData at the
 * top holding the settings, the factory part and the EEPROM image. The records can be copied as
 * values, and their defaulted == compares member by member. Their own fields have no initialisers,
 * so a record declared without braces starts with indeterminate values. Zeroing is not the same as
 * unset either, since many fields mark "none" with 255 or 0xFFFF; the default functions supply
 * those values. Enumerations are unscoped, so their values go straight into the byte fields.
 */
#pragma once

#include <array>
#include <cstdint>

#include "console/display_attributes.h"

namespace kv570 {

// Widths are exactly those of the radio program record; text fields are
// fixed-size character arrays, blank- or NUL-padded as each field says.
template <std::size_t N>
using Text = std::array<char, N>;

// The field has 32 bits but the mark fills only the lower 16, so a test against 0xFFFFFFFF would
// not find it.
inline constexpr std::uint32_t kFrequencyNotSet = 0x0000FFFF;
// Lies outside both the index range 0..15 and the number range 1..16, so it serves for fields of
// either kind.
inline constexpr std::uint8_t kNoChannel = 255;
// Can't be 0, because 0 is CTCSS: a zeroed channel would have a tone type set.
inline constexpr std::uint8_t kToneNone = 255;
inline constexpr std::uint8_t kToneCtcss = 0;
inline constexpr std::uint8_t kToneDcs = 1;
inline constexpr std::uint16_t kTwoToneOff = 0xFFFF;
inline constexpr std::size_t kChannelCount = 16;
inline constexpr std::size_t kSelcallMenuRecords = 8;
// Seven selcall menus at indexes 0..6 and the two-tone menu at 7 make up the 8 records.
inline constexpr std::size_t kSelcallMenuMax = 7;
inline constexpr std::size_t kTwoToneMenu = 7;  // record index of the two-tone menu
// The pool is shared by the menus. One menu can number 10 status and 100 call tags, which alone
// would fill all 110 places.
inline constexpr std::size_t kTagPoolSize = 110;

// Only the last two fields are marked as NUL-terminated, so read the others by their width and not
// as C strings.
struct FileInfo {
  Text<30> name;
  std::array<Text<30>, 2> address;
  Text<30> telephone;
  std::array<Text<30>, 4> comment;
  Text<13> file_path;  // NUL-terminated
  Text<9> file_name;   // 8 characters + NUL

  bool operator==(const FileInfo&) const = default;
};

// The compiler may put padding between byte and 16-bit fields, so this can't be copied as raw
// bytes to a packed record. Comparison goes by member and ignores padding.
struct ChannelData {
  std::uint32_t rx_frequency;
  std::uint32_t tx_frequency;
  std::uint8_t rx_tone_type;
  std::uint8_t tx_tone_type;
  std::uint8_t rx_tone_code;
  std::uint8_t tx_tone_code;
  std::uint8_t rx_dcs_phase;
  std::uint8_t tx_dcs_phase;
  std::uint8_t tx_timer_enable;
  std::uint8_t tx_inhibit_timer_enable;
  std::uint8_t busy_lockout_enable;
  std::uint8_t tone_lockout;
  std::uint8_t selcall_enable;
  // Counts from 0 and so fits selcall_menus as an index, unlike TagEntry.menu_number: menu 3 is 2
  // here and 3 there.
  std::uint8_t selcall_menu_number;  // 0..6 = menu 1..7, 7 = TWO TONE
  std::uint8_t tone_lockout_type;
  std::uint8_t selcall_id_present;
  std::uint8_t low_power;
  std::uint16_t squelch_select;
  std::uint16_t burst_tone_enable;
  std::uint8_t emergency_channel;
  std::array<std::uint8_t, 8> channel_tag;  // first byte 255 = no tag
  std::uint8_t priority_1;
  std::uint8_t priority_2;
  std::uint8_t memory_channel;
  std::uint16_t frequency_grid;  // 1 = 6.25 kHz steps, 0 = 5 kHz steps

  bool operator==(const ChannelData&) const = default;
};

// Channel references use two bases: channel 5 is stored as 4 in a priority field but as 5 in
// emergency_channel_number. The array has 16 records whatever channel_count says.
struct ChannelGroup {
  std::uint8_t channel_count;
  std::uint8_t first_channel_index;
  std::uint8_t last_channel_index;
  std::uint8_t priority_1_channel;        // index 0..15, 255 = none
  std::uint8_t priority_2_channel;        // index 0..15, 255 = none
  std::uint8_t emergency_channel_number;  // number 1..16, 255 = none
  std::array<ChannelData, kChannelCount> channels;

  bool operator==(const ChannelGroup&) const = default;
};

enum TagKind : std::uint8_t { StatusTag = 0, CallTag = 1 };

struct TagEntry {
  std::uint8_t menu_number;  // 1..7, 0 = free
  std::uint8_t kind;         // TagKind
  std::uint8_t number;       // 0..9 status, 0..99 call
  Text<8> text;              // blank filled

  bool operator==(const TagEntry&) const = default;
};

// The counts are stored apart from the pool. set_new_program_counts zeroes them and
// make_program_defaults frees the entries, so a reset needs both to keep them in agreement.
struct SelcallData {
  std::int16_t selcall_menu_count;
  std::int16_t status_tag_count;
  std::int16_t call_tag_count;
  std::array<TagEntry, kTagPoolSize> tag_pool;
  std::uint8_t user_tones_set;  // 255 = the user tone table is not in use
  std::array<std::uint8_t, 15> user_tone_frequency;

  bool operator==(const SelcallData&) const = default;
};

// One layout serves the selcall menus and the two-tone menu, which make_program_defaults gives a
// different reset time and ID.
struct SelcallMenu {
  std::uint8_t menu_index;
  std::uint8_t tx_id_select;  // 0 = S (selcall), 1 = D (DTMF)
  Text<16> tx_id_number;
  std::uint8_t repeater_access_code_select;
  Text<16> repeater_access_code;
  std::uint8_t ani_code_select;
  Text<16> ani_code;
  std::uint8_t emergency_code_select;
  Text<16> emergency_code;
  Text<8> rx_id_number;
  Text<8> rx_reset_code;
  Text<8> ack_to_reset_code;
  Text<8> ack_to_call_code;
  std::uint8_t ani_format;
  std::uint8_t ident_repeat_enable;
  std::uint8_t autocall_enable;
  std::uint8_t rx_enable_after_send_ident;
  std::uint8_t tx_enable_after_send_ident;
  std::uint8_t autocall_repeat_enable;
  std::uint8_t ani_after_tx_call;
  std::uint8_t selcall_tone_standard;  // 0..7, 7 = USER
  std::uint8_t tx_id_s_suffix;
  std::uint8_t ack_to_call_s_suffix;
  std::uint8_t ack_to_reset_s_suffix;
  std::uint8_t tx_id_aux_flag;
  std::uint8_t rx_id_aux_flag;
  std::uint8_t emergency_pager_select;  // 0 EMERGENCY, 1 PAGER
  std::uint8_t lead_in_delay;           // x 50 msec
  std::uint8_t lead_out_delay;          // x 50 msec
  std::uint8_t tone_length;             // choice 0..4
  std::uint8_t transpond_delay;         // x 50 msec
  std::uint8_t auto_reset_time;         // seconds, 0 = OFF
  // Tone 0 is a real choice, so OFF needs 255 here, while auto_reset_time above uses 0 for OFF.
  std::uint8_t lead_tone_number;        // 0..14, 255 = OFF
  std::uint8_t post_lead_tone_gap;
  std::uint8_t status_tag_count;
  std::uint8_t call_tag_count;

  bool operator==(const SelcallMenu&) const = default;
};

// make_program_defaults fills this with a braced list in member order, so reordering the fields
// would change what its numbers mean.
struct BurstToneData {
  std::uint16_t frequency;      // 0.1 Hz
  std::uint8_t encode_length;   // 0 = CONTINUOUS, else x 10 msec
  std::uint8_t send_switch;     // 0 CALL, 1 PTT / CALL

  bool operator==(const BurstToneData&) const = default;
};

// A zero frequency or length does not mean OFF; only 0xFFFF does. At 0.1 Hz a unit, 1000.0 Hz is
// stored as 10000.
struct TwoToneData {
  std::uint16_t two_tone_enable;
  std::uint16_t a_tone_frequency;  // 0.1 Hz, 0xFFFF = OFF
  std::uint16_t a_tone_length;     // radio ticks, 0xFFFF = OFF
  std::uint16_t b_tone_frequency;
  std::uint16_t b_tone_length;
  std::uint16_t gap_length;
  std::uint8_t group_tone;  // 0 DISABLE, 1 A, 2 B, 3 A / B
  std::uint16_t group_tone_length;

  bool operator==(const TwoToneData&) const = default;
};

// Time fields differ in unit and offset, so convert each by its own rule and don't copy a number
// from one to another.
struct CommonData {
  std::uint8_t scan_speed;  // tens of msec
  std::uint8_t ptt_scan_clear;
  std::uint8_t dual_watch_pause;
  std::uint8_t priority_delay_time;
  std::uint8_t busy_warning_tone;
  std::uint8_t rotary_pip_tone;
  std::uint8_t mic_hanger;
  std::uint8_t ctcss_reverse_tone;
  std::uint8_t side_tones;
  std::uint8_t monitor;
  std::uint8_t group_call_alert;
  std::uint8_t selcall_scan_pause;
  std::uint8_t send_ident_switch;
  std::uint8_t rx_call_alert_tone;
  std::uint8_t call_led_timeout;
  std::uint8_t busy_led;
  std::uint8_t battery_save_enable;
  // The added 1 means that 0 is still 50 msec and 200 msec is stored as 3; on_time below has no
  // such offset.
  std::uint8_t off_time;          // (value + 1) x 50 msec
  std::uint8_t on_time;           // value x 50 msec
  std::uint8_t resume_time;       // seconds
  // 60 seconds is stored as 3, and 0 stands for 15 seconds, the shortest limit.
  std::uint8_t tx_timeout_time;   // value x 15 + 15 seconds
  std::uint8_t tx_inhibit_time;   // (value + 1) x 0.5 seconds
  std::uint8_t scan_resume_time;  // seconds
  std::uint8_t group_tone;        // 0..13 = digits 0..9, A..D
  std::uint16_t voice_scrambler;
  std::uint8_t a_position;
  std::uint8_t backup;

  bool operator==(const CommonData&) const = default;
};

using IdMemory = Text<33>;

// The ID memories are separate members, so loops over them go through id_memory.
struct DtmfData {
  std::uint8_t tx_tone_enable;
  std::array<std::uint8_t, 7> spare_flags;
  std::uint8_t dtmf_speed;
  std::uint8_t dtmf_1st_tone_delay;  // x 50 msec
  std::uint8_t dtmf_hold_time;       // x 50 msec
  IdMemory id_memory_1;
  IdMemory id_memory_2;
  IdMemory id_memory_3;
  IdMemory id_memory_4;
  std::uint8_t emergency_beep;
  // The default of 100 is 2 seconds; the largest value, 255, is 5.1 seconds.
  std::uint8_t emergency_sw_timer;  // 0 = OFF, else x 20 msec

  bool operator==(const DtmfData&) const = default;
};

// The four ID memories by index 0..3.
IdMemory& id_memory(DtmfData& dtmf, std::size_t index);
const IdMemory& id_memory(const DtmfData& dtmf, std::size_t index);

enum ScanType : std::uint8_t { SCAN_DISABLE = 0, SCAN_MEMORY = 1, SCAN_ROTARY = 2 };

struct ScanData {
  std::uint8_t scan_type;
  std::uint16_t memory_channel_mask;

  bool operator==(const ScanData&) const = default;
};

// These numbers are stored in SideKeyData.key_function, so renumbering them would change the
// meaning of data already saved with them.
enum KeyFunction : std::uint8_t {
  KEY_OFF = 0,
  KEY_MONITOR = 1,
  KEY_CALL = 2,
  KEY_EMERGENCY = 3,
  KEY_HL = 4,
  KEY_SCAN = 5,
};

struct SideKeyData {
  // Counts from 1 because 0 means none, while key_function counts from 0: side key 2 is
  // key_function[1].
  std::uint8_t scrambler_key;  // 0 = none, 1..3 = side key
  std::array<std::uint8_t, 3> key_function;

  bool operator==(const SideKeyData&) const = default;
};

enum FrequencyRange : std::uint8_t { RANGE_UHF = 0, RANGE_VHF = 1 };

// frequency_range, the band limits and the band constants belong together. After a change of range
// call set_band_values, or the limits stay those of the old band; the channels' frequency_grid
// depends on the range as well.
struct InitialData {
  std::uint8_t over_the_air_kill;  // 0 OFF, 1 ON, 2 DISABLE
  // A zeroed record therefore has test mode on.
  std::uint8_t test_mode_enable;   // inverted: 0 = ON, 1 = OFF
  std::uint8_t lot_number;         // 1..99
  std::array<std::uint8_t, 3> serial_number;  // BCD, most significant pair first
  // Mask with 0xFF before comparing with RANGE_UHF or RANGE_VHF, as the defaults do; the upper
  // byte may hold something else.
  std::uint16_t frequency_range;   // low byte: 0 UHF, 1 VHF
  std::uint8_t tx_b_delay;         // x 5 msec
  std::uint8_t ctcss_decoder_threshold;
  std::uint8_t a_tone_decoder_threshold;
  std::uint8_t b_tone_decoder_threshold;
  std::uint8_t rx_dcs_phase;  // 0 NORMAL, 1 INVERT
  std::uint32_t band_limit_high;
  std::uint32_t band_limit_low;
  std::uint32_t band_constant_1;
  std::uint32_t band_constant_2;
  std::uint32_t band_constant_3;
  std::uint32_t band_constant_4;
  std::uint8_t step_code;
  std::array<std::uint8_t, 3> date_stamp;  // BCD year, month, day
  std::uint8_t model_code;

  bool operator==(const InitialData&) const = default;
};

inline constexpr std::size_t kImageSize = 2048;
inline constexpr std::size_t kBlockSize = 16;
// 2048 / 16 = 128. The division drops a remainder, so the image size must stay a multiple of the
// block size.
inline constexpr std::size_t kBlockCount = kImageSize / kBlockSize;

// The radio's EEPROM: 128 blocks of 16 bytes, erased value 0xFF.
struct EepromImage {
  // Not erased on creation: EepromImage{} holds zeros, so an erased image has to be filled with
  // 0xFF explicitly.
  std::array<std::uint8_t, kImageSize> bytes;
  // Neither operator checks the address, which must be below 2048.
  std::uint8_t& operator[](std::size_t address) { return bytes[address]; }
  std::uint8_t operator[](std::size_t address) const { return bytes[address]; }
  bool operator==(const EepromImage&) const = default;
};

// Equality covers the display attributes, the counts and the image as well as the settings, so two
// programs with the same settings can still compare unequal.
struct ProgramData {
  DisplayAttributes display;
  std::int16_t channels_full;
  std::int16_t tags_full;
  std::int16_t selcall_menus_full;
  std::uint8_t file_header_set;
  FileInfo file_info;
  std::int16_t channel_count;
  std::int16_t group_count;
  ChannelGroup group;
  SelcallData selcall;
  std::array<SelcallMenu, kSelcallMenuRecords> selcall_menus;
  BurstToneData burst_tone;
  TwoToneData two_tone;
  CommonData common;
  DtmfData dtmf;
  ScanData scan;
  SideKeyData side_keys;
  InitialData initial;
  EepromImage image;

  // Refers to storage inside this object, so the reference must not outlive it, and a copy of the
  // program has its own menu.
  SelcallMenu& two_tone_menu() { return selcall_menus[kTwoToneMenu]; }
  const SelcallMenu& two_tone_menu() const { return selcall_menus[kTwoToneMenu]; }

  bool operator==(const ProgramData&) const = default;
};

}  // namespace kv570
