/*
 * Builds the data of a new program in steps that depend on each other. set_new_program_counts sets
 * the counts, make_initial_defaults fills the factory part with the range and its band values, and
 * make_program_defaults fills the radio settings. The last one hands data.initial.frequency_range
 * down to the channels, so the range must be set before it runs. Channels and selcall menus are
 * reset as whole records, while the other groups are assigned field by field, so a field not named
 * there keeps its earlier value.
 */
#include "data/defaults.h"

#include <algorithm>

namespace kv570 {

// Negative values become 0 and only the last two digits are kept: 47 gives 0x47, 137 gives 0x37.
std::uint8_t to_bcd(int value) {
  const int v = value < 0 ? 0 : value % 100;
  return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

// The halves are not checked to be decimal digits, so 0x47 gives 47 but 0xFF gives 165.
int from_bcd(std::uint8_t byte) { return 10 * (byte >> 4) + (byte & 0x0F); }

unsigned long serial_number_value(const std::array<std::uint8_t, 3>& serial_number) {
  unsigned long value = 0;
  // Most significant pair first: {0x01, 0x23, 0x45} runs through 1 and 123 to 12345.
  for (std::uint8_t pair : serial_number) value = value * 100 + static_cast<unsigned long>(from_bcd(pair));
  return value;
}

void set_new_program_counts(ProgramData& data) {
  data.selcall.selcall_menu_count = 0;
  data.group_count = 1;
  data.channel_count = 16;
  data.selcall.status_tag_count = 0;
  data.selcall.call_tag_count = 0;
  data.file_header_set = 0;
}

void set_band_values(InitialData& initial, std::uint16_t frequency_range) {
  // Only the low byte decides, and anything other than RANGE_VHF there counts as UHF.
  const bool vhf = (frequency_range & 0xFF) == RANGE_VHF;
  initial.band_limit_high = vhf ? 10000 : 50000;
  initial.band_limit_low = vhf ? 8000 : 40000;
  initial.band_constant_1 = 2520;
  initial.band_constant_2 = 2016;
  initial.band_constant_3 = vhf ? 41758 : 8990;
  initial.band_constant_4 = vhf ? 39960 : 7192;
}

void make_initial_defaults(ProgramData& data, const CalendarDate& today) {
  InitialData& i = data.initial;
  i.model_code = 0;
  i.test_mode_enable = 0;
  i.lot_number = 1;
  i.serial_number = {0, 0, 0};
  i.frequency_range = RANGE_UHF;
  i.tx_b_delay = 2;
  i.ctcss_decoder_threshold = 48;
  i.a_tone_decoder_threshold = 12;
  i.b_tone_decoder_threshold = 12;
  i.rx_dcs_phase = 1;
  set_band_values(i, i.frequency_range);
  i.step_code = 0;
  // "%04d%02d%02d" and its digit pairs 3-4, 5-6, 7-8.
  i.date_stamp = {to_bcd(today.year % 100), to_bcd(today.month), to_bcd(today.day)};
}

void make_channel_defaults(ChannelData& c, std::uint16_t frequency_range) {
  const auto selcall_id_present = c.selcall_id_present;  // has no default
  // Zeroes the whole record, so the fields not set below default to 0. selcall_id_present has to
  // be saved before this and put back after it.
  c = ChannelData{};
  c.selcall_id_present = selcall_id_present;
  c.rx_frequency = kFrequencyNotSet;
  c.tx_frequency = kFrequencyNotSet;
  c.rx_tone_type = kToneNone;
  c.tx_tone_type = kToneNone;
  c.squelch_select = 1;
  c.channel_tag.fill(0xFF);
  c.frequency_grid = (frequency_range & 0xFF) == RANGE_VHF ? 0 : 1;
}

void make_selcall_menu_defaults(SelcallMenu& m) {
  // Zeroes the record, which leaves its ID and code texts filled with NUL characters, not blanks
  // or digits.
  m = SelcallMenu{};
  m.menu_index = 255;
  m.rx_enable_after_send_ident = 1;
  m.tx_enable_after_send_ident = 1;
  // With the 50 msec unit this is a lead-in of 500 msec; the lead-out and transpond delays of 4
  // are 200 msec.
  m.lead_in_delay = 10;
  m.lead_out_delay = 4;
  m.tone_length = 4;
  m.transpond_delay = 4;
  m.auto_reset_time = 10;
  m.lead_tone_number = 255;
}

void make_program_defaults(ProgramData& data) {
  CommonData& c = data.common;
  c.scan_speed = 5;
  c.ptt_scan_clear = 0;
  c.dual_watch_pause = 0;
  c.priority_delay_time = 10;
  c.busy_warning_tone = 1;
  c.rotary_pip_tone = 1;
  c.mic_hanger = 0;
  c.ctcss_reverse_tone = 1;
  c.side_tones = 1;
  c.monitor = 1;
  c.group_call_alert = 3;
  c.selcall_scan_pause = 1;
  c.send_ident_switch = 0;
  c.rx_call_alert_tone = 1;
  c.call_led_timeout = 1;
  c.busy_led = 0;
  c.battery_save_enable = 0;
  c.off_time = 3;
  c.on_time = 0;
  c.resume_time = 6;
  // 1 x 15 + 15 gives a 30 second transmit limit, and the 19 below gives (19 + 1) x 0.5 = 10
  // seconds of inhibit.
  c.tx_timeout_time = 1;
  c.tx_inhibit_time = 19;
  c.scan_resume_time = 10;
  c.group_tone = 10;
  c.voice_scrambler = 0;
  c.a_position = 2;
  c.backup = 0;
  data.scan.scan_type = SCAN_DISABLE;
  data.dtmf.tx_tone_enable = 0;

  // This one field of the factory part is set here and not in make_initial_defaults, so running
  // this function alone also changes data.initial.
  data.initial.over_the_air_kill = 0;
  data.dtmf.emergency_beep = 1;
  data.dtmf.emergency_sw_timer = 100;
  data.dtmf.dtmf_speed = 2;
  data.dtmf.dtmf_1st_tone_delay = 10;
  data.dtmf.dtmf_hold_time = 40;
  for (std::size_t i = 0; i < 4; ++i) std::fill_n(id_memory(data.dtmf, i).begin(), 32, '\0');

  data.side_keys.scrambler_key = 0;
  data.side_keys.key_function = {KEY_MONITOR, KEY_CALL, KEY_OFF};

  data.selcall.user_tones_set = 255;
  data.selcall.user_tone_frequency.fill(0);

  // Covers all 8 records, including the two-tone menu at index 7.
  for (auto& menu : data.selcall_menus) make_selcall_menu_defaults(menu);

  TwoToneData& t = data.two_tone;
  t.two_tone_enable = 0;
  t.a_tone_frequency = kTwoToneOff;
  t.b_tone_frequency = kTwoToneOff;
  t.a_tone_length = kTwoToneOff;
  t.b_tone_length = kTwoToneOff;
  t.gap_length = kTwoToneOff;
  t.group_tone_length = kTwoToneOff;
  t.group_tone = 0;
  // Must follow the loop over the menus, which gives this record a reset time of 10 and a
  // NUL-filled ID.
  data.two_tone_menu().auto_reset_time = 0;
  data.two_tone_menu().tx_id_number.fill('0');

  // 600.0 Hz for 400 msec, sent with CALL.
  data.burst_tone = {6000, 40, 0};

  for (auto& tag : data.selcall.tag_pool) {
    // Menu number 0 is what marks the entry free; kind 0 alone would read as a status tag.
    tag.menu_number = 0;
    tag.kind = 0;
    tag.number = 0;
    tag.text.fill(' ');
  }

  make_channel_group_defaults(data.group, data.initial.frequency_range);
}

void make_channel_group_defaults(ChannelGroup& g, std::uint16_t frequency_range) {
  g.channel_count = 0;
  g.first_channel_index = kNoChannel;
  g.last_channel_index = kNoChannel;
  g.priority_1_channel = kNoChannel;
  g.priority_2_channel = kNoChannel;
  g.emergency_channel_number = kNoChannel;
  for (auto& channel : g.channels) make_channel_defaults(channel, frequency_range);
  g.channel_count = 16;
}

}  // namespace kv570
