#include "tool/image_bytes.h"

#include <cstdio>
#include <string_view>

namespace kv570 {

namespace {

// A run of addresses the layout gives one name.
struct NamedRange {
  std::uint16_t first;
  std::uint16_t last;
  std::string_view name;
};

// The fixed part, addresses 0..351, in order; gaps are not used.
constexpr NamedRange kFixedPart[] = {
    {8, 10, "InitialData.band_limit_high"},
    {11, 13, "InitialData.band_limit_low"},
    {14, 14, "InitialData.model_code"},
    {15, 15, "InitialData.tx_b_delay"},
    {25, 26, "InitialData.band_constant_1"},
    {27, 28, "InitialData.band_constant_2"},
    {29, 29, "InitialData.step_code"},
    {30, 30, "fixed 1"},
    {31, 31, "InitialData.rx_dcs_phase"},
    {41, 42, "InitialData.band_constant_3"},
    {43, 44, "InitialData.band_constant_4"},
    {45, 45, "fixed 10"},
    {46, 46, "fixed 15"},
    {47, 47, "InitialData.ctcss_decoder_threshold"},
    {48, 48, "InitialData.test_mode_enable, InitialData.frequency_range"},
    {49, 49, "InitialData.lot_number"},
    {50, 52, "InitialData.serial_number"},
    {53, 55, "InitialData.date_stamp"},
    {56, 56, "fixed 0"},
    {59, 59, "TwoToneData.pattern_multiplier"},
    {60, 60, "InitialData.a_tone_decoder_threshold"},
    {61, 61, "InitialData.b_tone_decoder_threshold"},
    {62, 62, "data type"},
    {63, 63, "InitialData.over_the_air_kill"},
    {64, 95, "selcall menu directory"},
    {96, 96, "channel group descriptor"},
    {97, 97, "index of the group's first channel"},
    {98, 98, "index of the group's last channel"},
    {99, 99, "ChannelGroup.priority_1_channel"},
    {100, 100, "ChannelGroup.priority_2_channel"},
    {101, 101, "ChannelGroup.emergency_channel_number"},
    {144, 145, "ScanData.memory_channel_mask"},
    {157, 157, "DtmfData.dtmf_speed"},
    {158, 158, "DtmfData.dtmf_1st_tone_delay"},
    {159, 159, "DtmfData.dtmf_hold_time"},
    {160, 160, "CommonData.scan_speed, ptt_scan_clear, dual_watch_pause"},
    {161, 161, "CommonData switches (busy_warning_tone .. monitor)"},
    {162, 162, "CommonData.group_call_alert and switches (selcall_scan_pause .. busy_led)"},
    {163, 163, "CommonData.off_time"},
    {164, 164, "CommonData.on_time"},
    {165, 165, "CommonData.resume_time"},
    {166, 166, "CommonData.tx_timeout_time"},
    {167, 167, "CommonData.tx_inhibit_time"},
    {168, 168, "CommonData.scan_resume_time"},
    {169, 169, "group_count"},
    {170, 170, "fixed 0"},
    {171, 171, "DtmfData.tx_tone_enable, DtmfData.spare_flags"},
    {172, 172, "CommonData.group_tone"},
    {174, 174, "CommonData.priority_delay_time"},
    {175, 175, "block number of the first channel block"},
    {176, 191, "DtmfData.id_memory_1"},
    {192, 207, "DtmfData.id_memory_2"},
    {208, 223, "DtmfData.id_memory_3"},
    {224, 239, "DtmfData.id_memory_4"},
    {240, 240, "SideKeyData.scrambler_key, SideKeyData.key_function[0]"},
    {241, 241, "SideKeyData.key_function[1], key_function[2]"},
    {242, 242, "CommonData.a_position"},
    {243, 243, "DtmfData.emergency_beep"},
    {244, 244, "DtmfData.emergency_sw_timer"},
    {245, 245, "scan type, CommonData.voice_scrambler, TwoToneData.group_tone"},
    {246, 246, "CommonData.backup"},
    {247, 247, "fixed 0"},
    {256, 270, "SelcallData.user_tone_frequency"},
    {272, 273, "TwoToneData.a_tone_frequency"},
    {274, 303, "A-tone sample pattern"},
    {304, 305, "TwoToneData.b_tone_frequency"},
    {306, 335, "B-tone sample pattern"},
    {336, 337, "TwoToneData.a_tone_length"},
    {338, 339, "TwoToneData.gap_length"},
    {340, 341, "TwoToneData.b_tone_length"},
    {342, 343, "TwoToneData.group_tone_length"},
    {344, 344, "fixed 0"},
    {345, 346, "BurstToneData.frequency"},
    {347, 348, "burst-tone phase step"},
    {349, 349, "BurstToneData.encode_length"},
    {350, 350, "BurstToneData.send_switch"},
};

// Offsets in a selcall menu block (tags follow from 56, 9 bytes each).
constexpr NamedRange kMenuBlock[] = {
    {0, 7, "ani_code"},
    {8, 15, "emergency_code"},
    {16, 23, "repeater_access_code"},
    {24, 31, "tx_id_number"},
    {32, 35, "rx_id_number"},
    {36, 39, "rx_reset_code"},
    {40, 43, "ack_to_reset_code"},
    {44, 47, "ack_to_call_code"},
    {48, 48, "ani_format and switches"},
    {49, 49, "selcall_tone_standard and suffix flags"},
    {50, 50, "lead_in_delay"},
    {51, 51, "lead_out_delay"},
    {52, 52, "tone_length"},
    {53, 53, "transpond_delay"},
    {54, 54, "auto_reset_time"},
    {55, 55, "lead_tone_number, emergency_pager_select, post_lead_tone_gap"},
};

constexpr NamedRange kChannelBlock[] = {
    {0, 1, "rx_frequency"},       {2, 2, "rx_tone_code"}, {3, 4, "tx_frequency"},
    {5, 5, "tx_tone_code"},       {6, 6, "selcall menu code and switches"},
    {7, 7, "channel flags"},      {8, 15, "channel_tag"},
};

constexpr std::uint16_t kVariablePart = 352;
constexpr std::uint16_t kDirectory = 64;
constexpr std::size_t kDirectoryEntries = 8;
constexpr std::uint16_t kFirstChannelBlock = 175;
constexpr std::uint16_t kLastChannelIndex = 98;
constexpr std::size_t kMenuHeader = 56;
constexpr std::size_t kTagSize = 9;
constexpr std::size_t kTwoToneBlockSize = 64;

std::string_view name_in(const NamedRange* first, const NamedRange* last, std::size_t offset) {
  for (const NamedRange* r = first; r != last; ++r) {
    if (offset >= r->first && offset <= r->last) return r->name;
  }
  return {};
}

std::string menu_field(std::size_t offset, std::size_t length) {
  if (offset < kMenuHeader) return std::string(name_in(std::begin(kMenuBlock), std::end(kMenuBlock), offset));
  if (offset < length) return "tag " + std::to_string((offset - kMenuHeader) / kTagSize + 1);
  return "padding";
}

}  // namespace

std::string image_field_name(const EepromImage& image, std::uint16_t address) {
  if (address < kVariablePart) {
    const std::string_view name = name_in(std::begin(kFixedPart), std::end(kFixedPart), address);
    return name.empty() ? "not used" : std::string(name);
  }
  // Menu blocks by the directory, in order; the two-tone entry has bits 4 and 5 of its flags set.
  int menu = 0;
  for (std::size_t e = 0; e < kDirectoryEntries; ++e) {
    const std::size_t at = kDirectory + 4 * e;
    if (image[at] == 0xFF) break;
    const bool two_tone = (image[at + 1] & 0x30) == 0x30;
    const std::size_t start = std::size_t{image[at]} * kBlockSize;
    const std::size_t length = two_tone ? kTwoToneBlockSize : kMenuHeader + kTagSize * (image[at + 2] + image[at + 3]);
    const std::size_t end = two_tone ? start + length : length - length % kBlockSize + kBlockSize + start;
    if (!two_tone) ++menu;
    if (address >= start && address < end) {
      const std::string field = menu_field(address - start, length);
      return (two_tone ? std::string("two-tone menu block") : "selcall menu " + std::to_string(menu) + " block") +
             ", offset " + std::to_string(address - start) + (field.empty() ? "" : " (" + field + ")");
    }
  }
  if (image[kFirstChannelBlock] != 0xFF && image[kLastChannelIndex] < 16) {
    const std::size_t start = std::size_t{image[kFirstChannelBlock]} * kBlockSize;
    const std::size_t end = start + (std::size_t{image[kLastChannelIndex]} + 1) * kBlockSize;
    if (address >= start && address < end) {
      const std::size_t offset = (address - start) % kBlockSize;
      return "channel " + std::to_string((address - start) / kBlockSize + 1) + ", offset " + std::to_string(offset) +
             " (" + std::string(name_in(std::begin(kChannelBlock), std::end(kChannelBlock), offset)) + ")";
    }
  }
  return "not used";
}

std::vector<ByteDifference> hidden_byte_differences(const EepromImage& before, const EepromImage& after,
                                                    const ShownSettings& shown) {
  std::vector<ByteDifference> hidden;
  std::string shown_before;
  std::string shown_after;
  for (std::size_t address = 0; address < kImageSize; ++address) {
    if (before[address] == after[address]) continue;
    if (shown_before.empty()) {
      shown_before = shown(before);
      shown_after = shown(after);
    }
    // A byte may show only together with others (a text whose first byte
    // marks it as set): it is tried alone on each side.
    EepromImage changed = before;
    changed[address] = after[address];
    if (shown(changed) != shown_before) continue;
    EepromImage reverted = after;
    reverted[address] = before[address];
    if (shown(reverted) != shown_after) continue;
    const auto at = static_cast<std::uint16_t>(address);
    hidden.push_back({at, before[address], after[address], image_field_name(before, at)});
  }
  return hidden;
}

std::string byte_difference_text(const ByteDifference& d) {
  char text[64];
  std::snprintf(text, sizeof text, "# BYTE %u (0x%03X): %02X -> %02X ", d.address, d.address, d.before, d.after);
  return text + d.field;
}

}  // namespace kv570
