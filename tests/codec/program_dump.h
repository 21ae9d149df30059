/*
 * Turns a decoded program record into text that tests can compare as strings. describe() walks the
 * record section by section and writes to one stream through three local macros, which pick the
 * form for numbers, character arrays and byte arrays; the helpers in dump_detail format the
 * arrays. Pool positions and the raw image are not printed, so two records whose tags sit in
 * different slots still compare equal as long as each menu finds the same tags in the same order.
 */
#pragma once

// The record as text, one field a line, so two records compare with a readable
// diff. Channels and menus are listed as far as the record's counts go; tags
// are listed per menu in the order encoding finds them in the pool.

#include <sstream>
#include <string>

#include "data/program_data.h"
#include "data/tag_pool.h"

namespace kv570::testing {

namespace dump_detail {

// Reads all N characters and does not stop at a zero, so padding and stray bytes show up in a
// diff.
template <std::size_t N>
std::string text(const std::array<char, N>& t) {
  std::string s;
  for (char c : t) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Either way they end up escaped.
    if (c >= 0x20 && c < 0x7F) {
      s += c;
    } else {
      // The cast keeps the value in 0 to 255, and to_string writes it in decimal: a byte of 0xFF
      // comes out as \x255.
      s += "\\x" + std::to_string(static_cast<unsigned char>(c));
    }
  }
  return s;
}

template <std::size_t N>
std::string bytes(const std::array<std::uint8_t, N>& b) {
  std::string s;
  // to_string takes the byte as an int, so it prints as a decimal number and not as a character.
  // The last value is followed by a space too.
  for (auto v : b) s += std::to_string(v) + " ";
  return s;
}

}  // namespace dump_detail

inline std::string describe(const ProgramData& d) {
  using dump_detail::bytes;
  using dump_detail::text;
  std::ostringstream o;
// The expression itself becomes the label, so the short alias names below are part of the output:
// a lot number of 5 prints as i.lot_number = 5. The unary plus promotes one-byte fields to int,
// which the stream would otherwise print as characters. The macros rely on a stream named o being
// in scope.
#define KV_LINE(expr) o << #expr " = " << +(expr) << '\n'
// The quotes make leading and trailing spaces visible.
#define KV_TEXT(expr) o << #expr " = '" << text(expr) << "'\n"
#define KV_BYTES(expr) o << #expr " = " << bytes(expr) << '\n'
  const InitialData& i = d.initial;
  KV_LINE(i.over_the_air_kill); KV_LINE(i.test_mode_enable); KV_LINE(i.lot_number); KV_BYTES(i.serial_number);
  KV_LINE(i.frequency_range); KV_LINE(i.tx_b_delay); KV_LINE(i.ctcss_decoder_threshold);
  KV_LINE(i.a_tone_decoder_threshold); KV_LINE(i.b_tone_decoder_threshold); KV_LINE(i.rx_dcs_phase);
  KV_LINE(i.band_limit_high); KV_LINE(i.band_limit_low); KV_LINE(i.band_constant_1); KV_LINE(i.band_constant_2);
  KV_LINE(i.band_constant_3); KV_LINE(i.band_constant_4); KV_LINE(i.step_code); KV_BYTES(i.date_stamp);
  KV_LINE(i.model_code);

  const CommonData& c = d.common;
  KV_LINE(c.scan_speed); KV_LINE(c.ptt_scan_clear); KV_LINE(c.dual_watch_pause); KV_LINE(c.priority_delay_time);
  KV_LINE(c.busy_warning_tone); KV_LINE(c.rotary_pip_tone); KV_LINE(c.mic_hanger); KV_LINE(c.ctcss_reverse_tone);
  KV_LINE(c.side_tones); KV_LINE(c.monitor); KV_LINE(c.group_call_alert); KV_LINE(c.selcall_scan_pause);
  KV_LINE(c.send_ident_switch); KV_LINE(c.rx_call_alert_tone); KV_LINE(c.call_led_timeout); KV_LINE(c.busy_led);
  KV_LINE(c.battery_save_enable); KV_LINE(c.off_time); KV_LINE(c.on_time); KV_LINE(c.resume_time);
  KV_LINE(c.tx_timeout_time); KV_LINE(c.tx_inhibit_time); KV_LINE(c.scan_resume_time); KV_LINE(c.group_tone);
  KV_LINE(c.voice_scrambler); KV_LINE(c.a_position); KV_LINE(c.backup);

  const DtmfData& t = d.dtmf;
  KV_LINE(t.tx_tone_enable); KV_BYTES(t.spare_flags); KV_LINE(t.dtmf_speed); KV_LINE(t.dtmf_1st_tone_delay);
  KV_LINE(t.dtmf_hold_time); KV_TEXT(t.id_memory_1); KV_TEXT(t.id_memory_2); KV_TEXT(t.id_memory_3);
  KV_TEXT(t.id_memory_4); KV_LINE(t.emergency_beep); KV_LINE(t.emergency_sw_timer);

  KV_LINE(d.scan.scan_type); KV_LINE(d.scan.memory_channel_mask);
  KV_LINE(d.side_keys.scrambler_key); KV_BYTES(d.side_keys.key_function);

  const TwoToneData& w = d.two_tone;
  KV_LINE(w.two_tone_enable); KV_LINE(w.a_tone_frequency); KV_LINE(w.a_tone_length); KV_LINE(w.b_tone_frequency);
  KV_LINE(w.b_tone_length); KV_LINE(w.gap_length); KV_LINE(w.group_tone); KV_LINE(w.group_tone_length);
  KV_LINE(d.burst_tone.frequency); KV_LINE(d.burst_tone.encode_length); KV_LINE(d.burst_tone.send_switch);

  const SelcallData& s = d.selcall;
  KV_LINE(s.selcall_menu_count); KV_LINE(s.status_tag_count); KV_LINE(s.call_tag_count); KV_LINE(s.user_tones_set);
  KV_BYTES(s.user_tone_frequency);
  // Clamped before the cast, because a negative count would turn into a huge unsigned number and
  // list all records: -1 becomes 0, and 9 becomes 7.
  const auto menu_count = static_cast<std::size_t>(std::clamp<int>(s.selcall_menu_count, 0, 7));
  for (std::size_t record = 0; record < kSelcallMenuRecords; ++record) {
    // The two-tone record is listed by its enable flag, whatever the menu count says. With a count
    // of 2 and two_tone_enable at 1, menus 0 and 1 are printed, then the kTwoToneMenu record.
    if (record >= menu_count && !(record == kTwoToneMenu && w.two_tone_enable == 1)) continue;
    const SelcallMenu& m = d.selcall_menus[record];
    o << "menu " << record << '\n';
    KV_LINE(m.menu_index); KV_LINE(m.tx_id_select); KV_TEXT(m.tx_id_number); KV_LINE(m.repeater_access_code_select);
    KV_TEXT(m.repeater_access_code); KV_LINE(m.ani_code_select); KV_TEXT(m.ani_code);
    KV_LINE(m.emergency_code_select); KV_TEXT(m.emergency_code); KV_TEXT(m.rx_id_number); KV_TEXT(m.rx_reset_code);
    KV_TEXT(m.ack_to_reset_code); KV_TEXT(m.ack_to_call_code); KV_LINE(m.ani_format); KV_LINE(m.ident_repeat_enable);
    KV_LINE(m.autocall_enable); KV_LINE(m.rx_enable_after_send_ident); KV_LINE(m.tx_enable_after_send_ident);
    KV_LINE(m.autocall_repeat_enable); KV_LINE(m.ani_after_tx_call); KV_LINE(m.selcall_tone_standard);
    KV_LINE(m.tx_id_s_suffix); KV_LINE(m.ack_to_call_s_suffix); KV_LINE(m.ack_to_reset_s_suffix);
    KV_LINE(m.tx_id_aux_flag); KV_LINE(m.rx_id_aux_flag); KV_LINE(m.emergency_pager_select);
    KV_LINE(m.lead_in_delay); KV_LINE(m.lead_out_delay); KV_LINE(m.tone_length); KV_LINE(m.transpond_delay);
    KV_LINE(m.auto_reset_time); KV_LINE(m.lead_tone_number); KV_LINE(m.post_lead_tone_gap);
    KV_LINE(m.status_tag_count); KV_LINE(m.call_tag_count);
    // A consistent record gives the two-tone menu no tags, so the pool is not searched for it.
    if (record == kTwoToneMenu) continue;
    // Menu records are indexed from 0, but tags name their menu from 1.
    const auto menu_number = static_cast<std::uint8_t>(record + 1);
    for (const TagKind kind : {StatusTag, CallTag}) {
      const int count = kind == StatusTag ? m.status_tag_count : m.call_tag_count;
      // The search start moves just past each hit, or find_tag would return the same entry again.
      // With a count of 3 and matches in slots 2 and 5, the searches start at 0, 3 and 6; the
      // third finds nothing and ends the list, so a count that is too high shows up as missing
      // lines.
      for (int n = 0, from = 0; n < count; ++n) {
        const int found = find_tag(s, menu_number, kind, from);
        if (found < 0) break;
        const TagEntry& tag = s.tag_pool[static_cast<std::size_t>(found)];
        o << "  tag kind " << +kind << " number " << +tag.number << " '" << text(tag.text) << "'\n";
        from = found + 1;
      }
    }
  }

  const ChannelGroup& g = d.group;
  // The channel count is held twice, in the record and in its group; printing both makes a
  // mismatch visible.
  KV_LINE(d.group_count); KV_LINE(d.channel_count); KV_LINE(g.channel_count); KV_LINE(g.first_channel_index);
  KV_LINE(g.last_channel_index); KV_LINE(g.priority_1_channel); KV_LINE(g.priority_2_channel);
  KV_LINE(g.emergency_channel_number);
  // Capped at the array size, so a larger count does not read past the last channel.
  for (std::size_t n = 0; n < std::min<std::size_t>(g.channel_count, kChannelCount); ++n) {
    const ChannelData& ch = g.channels[n];
    o << "channel " << n << '\n';
    KV_LINE(ch.rx_frequency); KV_LINE(ch.tx_frequency); KV_LINE(ch.rx_tone_type); KV_LINE(ch.tx_tone_type);
    KV_LINE(ch.rx_tone_code); KV_LINE(ch.tx_tone_code); KV_LINE(ch.rx_dcs_phase); KV_LINE(ch.tx_dcs_phase);
    KV_LINE(ch.tx_timer_enable); KV_LINE(ch.tx_inhibit_timer_enable); KV_LINE(ch.busy_lockout_enable);
    KV_LINE(ch.tone_lockout); KV_LINE(ch.selcall_enable); KV_LINE(ch.selcall_menu_number);
    KV_LINE(ch.tone_lockout_type); KV_LINE(ch.selcall_id_present); KV_LINE(ch.low_power); KV_LINE(ch.squelch_select);
    KV_LINE(ch.burst_tone_enable); KV_LINE(ch.emergency_channel); KV_BYTES(ch.channel_tag); KV_LINE(ch.priority_1);
    KV_LINE(ch.priority_2); KV_LINE(ch.memory_channel); KV_LINE(ch.frequency_grid);
  }
#undef KV_LINE
#undef KV_TEXT
#undef KV_BYTES
  return o.str();
}

}  // namespace kv570::testing
