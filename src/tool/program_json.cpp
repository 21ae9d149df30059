/*
 * Turns a program record into a JSON tree and its stored texts into UTF-8 strings. Conversion
 * starts in program_json: assigning a record part to a key makes the JSON library look up the
 * to_json for that type, which in turn converts the nested records and arrays. Values whose plain
 * conversion would not read well are then written again over the result, so those steps have to
 * follow the assignment of the part they belong to. The small helpers that do this are also called
 * on their own by the sheet code, which gives single fields the same form.
 */
#include "tool/program_json.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "console/cp437.h"

namespace kv570 {

// The field lists are the record's, in its order; each field is written
// under its own name (the serialising half of the library's
// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE: nothing is ever read back).
#define KV570_JSON_FIELDS(Type, ...)                                                  \
  inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) { \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))          \
  }

namespace {

// The customer header as `show` draws it: a NUL there is a blank, not the end of the text.
std::string header_json_text(const RomText& text) {
  std::string drawn(text.begin(), text.end());
  // Has to come before json_text, which cuts at the first NUL: "AB", NUL, "CD", NUL becomes "AB CD
  // " here and "AB CD" after trimming, where json_text alone would give "AB".
  std::replace(drawn.begin(), drawn.end(), '\0', ' ');
  return json_text(drawn);
}

}  // namespace

// Written by hand because each text must pass through header_json_text, which the generated
// functions do not call. It stays outside the unnamed namespace so that the library can find it
// through the namespace of its argument.
inline void to_json(nlohmann::json& j, const FileInfo& info) {
  j["name"] = header_json_text(info.name);
  // Two plain strings in braces make a JSON array, not an object with one key.
  j["address"] = {header_json_text(info.address[0]), header_json_text(info.address[1])};
  j["telephone"] = header_json_text(info.telephone);
  j["comment"] = nlohmann::json::array();
  for (const RomText& comment : info.comment) j["comment"].push_back(header_json_text(comment));
}

// A field missing from its list is silently absent from the JSON. The sheet code spells some of
// these names again in strings such as "group.channels.2.frequency_grid", so a renamed field needs
// both places changed.
KV570_JSON_FIELDS(ChannelData, rx_frequency, tx_frequency, rx_tone_type, tx_tone_type, rx_tone_code, tx_tone_code,
                  rx_dcs_phase, tx_dcs_phase, tx_timer_enable, tx_inhibit_timer_enable, busy_lockout_enable,
                  tone_lockout, selcall_enable, selcall_menu_number, tone_lockout_type, selcall_id_present, low_power,
                  squelch_select, burst_tone_enable, emergency_channel, channel_tag, priority_1, priority_2,
                  memory_channel, frequency_grid)
KV570_JSON_FIELDS(ChannelGroup, channel_count, first_channel_index, last_channel_index, priority_1_channel,
                  priority_2_channel, emergency_channel_number, channels)
KV570_JSON_FIELDS(TagEntry, menu_number, kind, number, text)
KV570_JSON_FIELDS(SelcallData, selcall_menu_count, status_tag_count, call_tag_count, tag_pool, user_tones_set,
                  user_tone_frequency)
KV570_JSON_FIELDS(SelcallMenu, menu_index, tx_id_select, tx_id_number, repeater_access_code_select,
                  repeater_access_code, ani_code_select, ani_code, emergency_code_select, emergency_code, rx_id_number,
                  rx_reset_code, ack_to_reset_code, ack_to_call_code, ani_format, ident_repeat_enable, autocall_enable,
                  rx_enable_after_send_ident, tx_enable_after_send_ident, autocall_repeat_enable, ani_after_tx_call,
                  selcall_tone_standard, tx_id_s_suffix, ack_to_call_s_suffix, ack_to_reset_s_suffix, tx_id_aux_flag,
                  rx_id_aux_flag, emergency_pager_select, lead_in_delay, lead_out_delay, tone_length, transpond_delay,
                  auto_reset_time, lead_tone_number, post_lead_tone_gap, status_tag_count, call_tag_count)
KV570_JSON_FIELDS(BurstToneData, frequency, encode_length, send_switch)
KV570_JSON_FIELDS(TwoToneData, two_tone_enable, a_tone_frequency, a_tone_length, b_tone_frequency, b_tone_length,
                  gap_length, group_tone, group_tone_length)
KV570_JSON_FIELDS(CommonData, scan_speed, ptt_scan_clear, dual_watch_pause, priority_delay_time, busy_warning_tone,
                  rotary_pip_tone, mic_hanger, ctcss_reverse_tone, side_tones, monitor, group_call_alert,
                  selcall_scan_pause, send_ident_switch, rx_call_alert_tone, call_led_timeout, busy_led,
                  battery_save_enable, off_time, on_time, resume_time, tx_timeout_time, tx_inhibit_time,
                  scan_resume_time, group_tone, voice_scrambler, a_position, backup)
KV570_JSON_FIELDS(DtmfData, tx_tone_enable, spare_flags, dtmf_speed, dtmf_1st_tone_delay, dtmf_hold_time, id_memory_1,
                  id_memory_2, id_memory_3, id_memory_4, emergency_beep, emergency_sw_timer)
KV570_JSON_FIELDS(ScanData, scan_type, memory_channel_mask)
KV570_JSON_FIELDS(SideKeyData, scrambler_key, key_function)
KV570_JSON_FIELDS(InitialData, over_the_air_kill, test_mode_enable, lot_number, serial_number, frequency_range,
                  tx_b_delay, ctcss_decoder_threshold, a_tone_decoder_threshold, b_tone_decoder_threshold, rx_dcs_phase,
                  band_limit_high, band_limit_low, band_constant_1, band_constant_2, band_constant_3, band_constant_4,
                  step_code, date_stamp, model_code)

std::string bcd_digits(const std::array<std::uint8_t, 3>& bytes) {
  // Six hex digits and the terminator take 7 of the 8 characters. Bytes 0x00, 0x04, 0x17 give
  // "000417"; as text the leading zeros survive.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
  return text;
}

nlohmann::json channel_tag_json(const std::array<std::uint8_t, 8>& tag) {
  // Only the first byte decides. A tag of eight blanks is therefore an empty string, not null.
  if (tag[0] == 0xFF) return nullptr;
  return json_text(std::string_view(reinterpret_cast<const char*>(tag.data()), tag.size()));
}

// The to_json that this return relies on is defined in this source file, so callers elsewhere come
// through here.
nlohmann::json tag_entry_json(const TagEntry& entry) { return entry; }

std::string json_text(std::string_view stored) {
  // Without a NUL, find gives npos and the minimum picks the whole length, so a completely filled
  // field is kept. "AB  ", NUL, "XY" leaves "AB" once the blanks are trimmed.
  std::string_view text = stored.substr(0, std::min(stored.find('\0'), stored.size()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return cp437_to_utf8(text);
}

nlohmann::json program_json(const ProgramData& data, const RomText* file_date) {
  nlohmann::json j;
  // With a null pointer both keys are left out, not written as null.
  if (file_date != nullptr) {
    j["file_date"] = header_json_text(*file_date);
    j["file_info"] = data.file_info;
  }
  j["channel_count"] = data.channel_count;
  j["group_count"] = data.group_count;
  j["group"] = data.group;
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    // The generated conversion has no special case for tag bytes, so each slot's entry is replaced
    // here, including slots beyond the stored channel count.
    j["group"]["channels"][i]["channel_tag"] = channel_tag_json(data.group.channels[i].channel_tag);
  }
  j["selcall"] = data.selcall;
  j["selcall_menus"] = data.selcall_menus;
  j["burst_tone"] = data.burst_tone;
  j["two_tone"] = data.two_tone;
  j["common"] = data.common;
  j["dtmf"] = data.dtmf;
  j["scan"] = data.scan;
  j["side_keys"] = data.side_keys;
  j["initial"] = data.initial;
  // Assigning "initial" again after this would bring back the unformatted bytes.
  j["initial"]["serial_number"] = bcd_digits(data.initial.serial_number);
  j["initial"]["date_stamp"] = bcd_digits(data.initial.date_stamp);
  return j;
}

}  // namespace kv570
