/*
 * Builds the records and images that the encode and decode tests start from. A program begins as
 * the dated new program; full_program then moves its fields off their defaults, and add_tag puts
 * tags into the shared pool while keeping the counters in step. filled_image gives the background
 * an image is encoded over, and image_differences turns a mismatch into text. The functions share
 * no state and work on the values they are given or return.
 */
#pragma once

// Programs and images shared by the codec tests and the codec benchmark.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "data/defaults.h"
#include "data/program_data.h"
#include "data/tag_pool.h"
#include "../support/new_program.h"

namespace kv570::testing {

// The codec tests' programs are dated 4 July 1998, which their golden bytes hold.
inline ProgramData new_codec_program() { return new_program({1998, 7, 4}); }

// 0xFF stands for erased memory in these tests. Encoding over two different values tells a byte
// written as 0xFF from one that was not written.
inline EepromImage filled_image(std::uint8_t value) {
  EepromImage image;
  image.bytes.fill(value);
  return image;
}

template <class T, std::size_t N>
void set_text(std::array<T, N>& field, const char* text, char pad = '\0') {
  // Filling first clears what a longer earlier text would leave behind. A text of N or more
  // characters is cut to N and then has no terminator, so readers must also stop at the array's
  // end.
  field.fill(static_cast<T>(pad));
  std::memcpy(field.data(), text, std::min(N, std::strlen(text)));
}

// The addresses where two images differ, for readable failures.
inline std::string image_differences(const EepromImage& a, const EepromImage& b) {
  std::string out;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (a[i] != b[i]) out += std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]) + "\n";
  }
  return out;
}

// menu_number counts from 1, so menu 1 is selcall_menus[0], and 0 would index outside the array.
// Pass a free entry: the counters go up on every call, whether or not the entry already held a
// tag.
inline void add_tag(ProgramData& data, std::size_t entry, int menu_number, TagKind kind, int number, const char* text) {
  Text<8> t;
  set_text(t, text, ' ');
  store_tag(data.selcall, entry, static_cast<std::uint8_t>(menu_number), kind, static_cast<std::uint8_t>(number), t);
  SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(menu_number - 1)];
  if (kind == StatusTag) {
    ++menu.status_tag_count;
    ++data.selcall.status_tag_count;
  } else {
    ++menu.call_tag_count;
    ++data.selcall.call_tag_count;
  }
}

// Every part of the record the codec carries, away from its defaults: seven
// menus with tags spread over the pool, two tone, 16 channels on both rasters.
inline ProgramData full_program() {
  ProgramData data = new_codec_program();
  InitialData& initial = data.initial;
  initial.model_code = 3;
  initial.test_mode_enable = 1;
  initial.lot_number = 42;
  initial.serial_number = {0x12, 0x34, 0x56};
  initial.tx_b_delay = 7;
  initial.ctcss_decoder_threshold = 45;
  initial.a_tone_decoder_threshold = 20;
  initial.b_tone_decoder_threshold = 25;
  initial.rx_dcs_phase = 1;
  // The three bytes of each limit differ, so a swapped or dropped byte shows up: 0x123456 is made
  // of 0x12, 0x34 and 0x56.
  initial.band_limit_high = 0x123456;
  initial.band_limit_low = 0x0ABCDE;
  initial.band_constant_1 = 1111;
  initial.band_constant_2 = 2222;
  initial.band_constant_3 = 33333;
  initial.band_constant_4 = 44444;
  initial.step_code = 1;
  initial.over_the_air_kill = 2;

  CommonData& c = data.common;
  c.scan_speed = 10;
  c.dual_watch_pause = 1;
  c.busy_warning_tone = 0;
  c.mic_hanger = 1;
  c.monitor = 0;
  c.group_call_alert = 2;
  c.send_ident_switch = 1;
  c.busy_led = 1;
  c.battery_save_enable = 1;
  c.off_time = 9;
  c.on_time = 5;
  c.resume_time = 3;
  c.tx_timeout_time = 7;
  c.tx_inhibit_time = 4;
  c.scan_resume_time = 20;
  c.group_tone = 12;
  c.voice_scrambler = 1;
  c.a_position = 1;
  c.backup = 1;

  DtmfData& d = data.dtmf;
  d.tx_tone_enable = 1;
  d.spare_flags = {1, 0, 1, 1, 0, 0, 1};
  d.dtmf_speed = 6;
  d.dtmf_1st_tone_delay = 3;
  d.dtmf_hold_time = 25;
  set_text(d.id_memory_1, "1F2");
  set_text(d.id_memory_2, "0123456789AEF");
  set_text(d.id_memory_3, "98765432109876543210987654321098");  // all 32 digits
  d.emergency_beep = 0;
  d.emergency_sw_timer = 50;

  data.side_keys.scrambler_key = 2;
  data.side_keys.key_function = {KEY_HL, KEY_MONITOR, KEY_EMERGENCY};

  TwoToneData& t = data.two_tone;
  t.two_tone_enable = 1;
  t.a_tone_frequency = 10000;
  t.b_tone_frequency = 5000;
  t.a_tone_length = 602;
  t.b_tone_length = 400;
  t.gap_length = 120;
  t.group_tone = 3;
  t.group_tone_length = 300;
  set_text(data.two_tone_menu().tx_id_number, "1234");
  data.two_tone_menu().auto_reset_time = 10;
  data.burst_tone = {12345, 30, 1};

  data.selcall.selcall_menu_count = 7;
  for (std::size_t m = 0; m < kSelcallMenuMax; ++m) {
    SelcallMenu& menu = data.selcall_menus[m];
    const auto n = static_cast<std::uint8_t>(m);
    menu.tx_id_select = m % 2;
    // Odd records pair tx_id_select 1 with 16 digits, the DTMF form that fills all 8 bytes; even
    // ones use the selcall form, which has room for 8 digits.
    set_text(menu.tx_id_number, m % 2 ? "1234567890AEF0A1" : "1234");
    menu.ani_code_select = 1;
    set_text(menu.ani_code, "1E2F3");
    menu.emergency_code_select = m % 3 == 0;
    set_text(menu.emergency_code, m == 3 ? "" : "911");
    set_text(menu.repeater_access_code, "55A");
    set_text(menu.rx_id_number, "7A9");
    set_text(menu.rx_reset_code, "0F0");
    set_text(menu.ack_to_reset_code, "12S");
    menu.ack_to_reset_s_suffix = 1;
    set_text(menu.ack_to_call_code, "8E");
    menu.ani_format = n & 3;
    menu.ident_repeat_enable = 1;
    menu.autocall_repeat_enable = m % 2;
    menu.ani_after_tx_call = 1;
    // Record 2 gets 7, the USER standard; without such a menu the user tones set below would not
    // survive decoding. The other records get their own index.
    menu.selcall_tone_standard = m == 2 ? 7 : n % 7;
    menu.tx_id_aux_flag = 1;
    menu.rx_id_aux_flag = m % 2;
    menu.lead_in_delay = static_cast<std::uint8_t>(20 + n);
    menu.lead_out_delay = 6;
    menu.tone_length = 2;
    menu.transpond_delay = 9;
    menu.auto_reset_time = 30;
    menu.lead_tone_number = m == 4 ? 255 : n;
    menu.post_lead_tone_gap = 1;
  }
  // A G digit goes out as the group-tone digit; a TX ID with the S suffix; RX IDs with S and V.
  set_text(data.selcall_menus[0].tx_id_number, "1G2");
  set_text(data.selcall_menus[4].tx_id_number, "77S");
  data.selcall_menus[4].tx_id_s_suffix = 1;
  set_text(data.selcall_menus[4].rx_id_number, "3S");
  set_text(data.selcall_menus[5].rx_id_number, "3V");
  data.selcall.user_tones_set = 1;
  for (std::size_t i = 0; i < data.selcall.user_tone_frequency.size(); ++i) {
    // Steps of 3 keep the values under 48, which decoding does not accept: with the 15 table bytes
    // at 256 to 270 the highest is 3 * 14 = 42.
    data.selcall.user_tone_frequency[i] = static_cast<std::uint8_t>(3 * i);
  }

  // Menu k gets k status tags and k + 1 call tags, spread over the pool in a
  // mixed order with free entries between them.
  std::size_t entry = 109;
  // 35 call tags and 28 status tags take the 63 entries from 109 down to 47. Tags are written in
  // pool order, so the numbers go out in reverse: menu 2 adds calls 20, 21 and 22, and 22 is
  // written first.
  for (int menu = 1; menu <= 7; ++menu) {
    for (int i = 0; i < menu + 1; ++i) {
      add_tag(data, entry, menu, CallTag, 10 * menu + i, "CALL");
      entry -= 1;
    }
    for (int i = 0; i < menu; ++i) {
      add_tag(data, entry, menu, StatusTag, i, "STATUS");
      entry -= 1;
    }
  }

  // With SCAN_DISABLE the encoder would write an empty memory mask and 0xFF for both priorities,
  // and those channel settings would be lost.
  data.scan.scan_type = SCAN_MEMORY;
  ChannelGroup& g = data.group;
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    ChannelData& ch = g.channels[i];
    const auto n = static_cast<std::uint8_t>(i);
    ch.rx_frequency = 1000u + 37u * i;
    ch.tx_frequency = i == 15 ? kFrequencyNotSet : 0xF000u + i;
    ch.frequency_grid = i % 2;
    ch.rx_tone_type = i % 3 == 0 ? kToneNone : i % 3 == 1 ? kToneCtcss : kToneDcs;
    ch.rx_tone_code = ch.rx_tone_type == kToneNone ? 0 : static_cast<std::uint8_t>(1 + i);
    ch.tx_tone_type = i % 4 == 0 ? kToneDcs : i % 4 == 1 ? kToneCtcss : kToneNone;
    ch.tx_tone_code = ch.tx_tone_type == kToneNone    ? 0
                      : ch.tx_tone_type == kToneCtcss ? static_cast<std::uint8_t>(1 + i)
                                                      : static_cast<std::uint8_t>(50 + i);
    ch.rx_dcs_phase = i % 2;
    ch.tx_dcs_phase = ch.tx_tone_type == kToneDcs ? (i / 4) % 2 : 0;
    ch.tx_timer_enable = i % 2;
    ch.tx_inhibit_timer_enable = (i / 2) % 2;
    ch.busy_lockout_enable = (i / 3) % 2;
    ch.tone_lockout = (i / 5) % 2;
    ch.tone_lockout_type = (i / 7) % 2;
    ch.selcall_enable = i % 5 != 0;
    // Menu numbers are indexes from 0, and 7 stands for TWO TONE, which channel 7 gets. Channels 6
    // and 14 would get 6 and are moved to 5.
    ch.selcall_menu_number = ch.selcall_enable ? n % 8 : 0;
    if (ch.selcall_menu_number == 6) ch.selcall_menu_number = 5;  // menu 7 stays unused
    ch.low_power = (i / 4) % 2;
    ch.squelch_select = i % 3 == 0 ? 0 : 1;
    ch.burst_tone_enable = i % 2;
    ch.memory_channel = i % 3 != 1;
    set_text(ch.channel_tag, i == 9 ? "\xFF" : "CH-TAG", ' ');
  }
  // Priorities are indexes from 0, while the emergency number counts from 1: 4 belongs to
  // channels[3]. The number and the channel's flag must name the same channel.
  g.priority_1_channel = 2;
  g.channels[2].priority_1 = 1;
  g.priority_2_channel = 5;
  g.channels[5].priority_2 = 1;
  g.emergency_channel_number = 4;
  g.channels[3].emergency_channel = 1;
  return data;
}

}  // namespace kv570::testing
