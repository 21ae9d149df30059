/*
 * Moves small values between record members and bit fields within single bytes, driven by constant
 * tables that pair a member pointer with a position. Writing clears the bytes of a table and then
 * ORs each value into place; reading masks each value out and stores it in its member. Positions
 * are relative to the span passed in, so a table works on the whole image, a directory entry or a
 * block, and the assertions at the end check each table against the size of its area.
 */
#pragma once

// Record fields bound to their bits in the image. Encoder and decoder walk the
// same tables, so a field's place is given once. Fields with a rule of their
// own (offsets, fallbacks, derived bits) are handled in the codec itself.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

#include "codec/image_layout.h"
#include "data/program_data.h"

namespace kv570::codec {

// Width 2 at shift 3 gives 0x18. The arithmetic is done in unsigned, so that a whole byte works
// too: 1 << 8 less 1 is 0xFF.
constexpr std::uint8_t field_mask(layout::BitField f) {
  return static_cast<std::uint8_t>(((1u << f.width) - 1u) << f.shift);
}

// The value's low `width` bits in their place; nothing spills into the neighbours.
constexpr std::uint8_t place(unsigned value, layout::BitField f) {
  // With width 2 at shift 3, the value 2 becomes 0x10, and 5 is cut to its low two bits and
  // becomes 0x08. A value that is too large is therefore shortened without notice.
  return static_cast<std::uint8_t>((value << f.shift) & field_mask(f));
}

// Undoes place for values that fit the field: 0x15 read with width 2 at shift 3 gives 0x10, then
// 2.
constexpr unsigned extract(std::uint8_t byte, layout::BitField f) {
  return static_cast<unsigned>(byte & field_mask(f)) >> f.shift;
}

// A field skipped in one direction is left wholly alone there: DecodeOnly keeps the image byte as
// it was, EncodeOnly keeps the record's member.
enum class Direction : std::uint8_t { Both, EncodeOnly, DecodeOnly };

// Ties one member to one bit field. The constructor chosen by the member's type sets one of the
// two pointers and leaves the other null, and get and set test for that, which lets byte and word
// members stand in the same table.
template <class Record>
struct Binding {
  constexpr Binding(std::uint8_t Record::*member, layout::BitField f, Direction d = Direction::Both)
      : byte_member(member), field(f), direction(d) {}
  constexpr Binding(std::uint16_t Record::*member, layout::BitField f, Direction d = Direction::Both)
      : word_member(member), field(f), direction(d) {}

  constexpr unsigned get(const Record& r) const { return byte_member ? r.*byte_member : r.*word_member; }
  // Narrows to the member's own type. Values from extract are at most 255, so nothing is lost on
  // that path.
  constexpr void set(Record& r, unsigned value) const {
    if (byte_member) {
      r.*byte_member = static_cast<std::uint8_t>(value);
    } else {
      r.*word_member = static_cast<std::uint16_t>(value);
    }
  }

  // Null means the binding is for a word member.
  std::uint8_t Record::*byte_member = nullptr;
  // A word member still has just the bits of one byte in the image: 300 in an eight-bit field is
  // stored as 44.
  std::uint16_t Record::*word_member = nullptr;
  layout::BitField field;
  Direction direction;
};

// Checks that each field starts inside the area and does not run over the end of its byte. It does
// not compare fields with each other, so two that overlap would pass and have their bits mixed
// when written.
template <class Record, std::size_t N>
constexpr bool fits_in(const Binding<Record> (&table)[N], std::size_t bytes) {
  for (const auto& b : table) {
    if (b.field.at >= bytes || b.field.shift + b.field.width > 8) return false;
  }
  return true;
}

// Calls `f` with each binding of the table in turn. The table is a template
// argument, so every field becomes straight-line code with its place known.
template <const auto& table, class F>
void for_each_binding(F&& f) {
  // The comma fold calls f in table order, one call per index.
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (f(table[i]), ...);
  }(std::make_index_sequence<std::size(table)>{});
}

// Writes every encoded field of the table. The bytes it covers are cleared
// first, so their unassigned bits are written 0; bits computed elsewhere are
// ORed in after this call.
template <const auto& table, class Record>
void write_fields(const Record& r, std::span<std::uint8_t> bytes) {
  // Clearing needs a pass of its own because several fields share a byte: in a single pass,
  // clearing for ptt_scan_clear would wipe the scan_speed just written. A DecodeOnly field does
  // not cause its byte to be cleared, which is how the priority delay byte survives encoding.
  for_each_binding<table>([&](const auto& b) {
    if (b.direction != Direction::DecodeOnly) bytes[b.field.at] = 0;
  });
  for_each_binding<table>([&](const auto& b) {
    if (b.direction != Direction::DecodeOnly) bytes[b.field.at] |= place(b.get(r), b.field);
  });
}

// Members not bound in the table, or bound EncodeOnly, keep what the record held before, so the
// caller has to give those a value itself.
template <const auto& table, class Record>
void read_fields(std::span<const std::uint8_t> bytes, Record& r) {
  for_each_binding<table>([&](const auto& b) {
    if (b.direction != Direction::EncodeOnly) b.set(r, extract(bytes[b.field.at], b.field));
  });
}

namespace l = layout;
namespace mb = layout::menu_block;
namespace cb = layout::channel_block;

// Test mode and frequency range share a byte, upper and lower half: 1 and 2 give 0x12. The DCS
// phase is alone in its byte, so writing it sets the other seven bits to 0.
inline constexpr Binding<InitialData> kInitialFields[] = {
    {&InitialData::model_code, l::whole_byte(l::kModelCode)},
    {&InitialData::tx_b_delay, l::whole_byte(l::kTxBDelay)},
    {&InitialData::step_code, l::whole_byte(l::kStepCode)},
    {&InitialData::rx_dcs_phase, l::kInitialRxDcsPhase},
    {&InitialData::ctcss_decoder_threshold, l::whole_byte(l::kCtcssDecoderThreshold)},
    {&InitialData::test_mode_enable, l::kTestModeEnable},
    {&InitialData::frequency_range, l::kFrequencyRange},
    {&InitialData::a_tone_decoder_threshold, l::whole_byte(l::kAToneDecoderThreshold)},
    {&InitialData::b_tone_decoder_threshold, l::whole_byte(l::kBToneDecoderThreshold)},
};

// Scan speed 5 with both switches after it on gives 0x35 in the first byte. The on time and scan
// resume time are left out because the encoder adjusts them before storing.
inline constexpr Binding<CommonData> kCommonFields[] = {
    {&CommonData::scan_speed, l::kScanSpeed},
    {&CommonData::ptt_scan_clear, l::kPttScanClear, Direction::EncodeOnly},
    {&CommonData::dual_watch_pause, l::kDualWatchPause},
    {&CommonData::busy_warning_tone, l::kBusyWarningTone},
    {&CommonData::rotary_pip_tone, l::kRotaryPipTone},
    {&CommonData::mic_hanger, l::kMicHanger},
    {&CommonData::ctcss_reverse_tone, l::kCtcssReverseTone},
    {&CommonData::side_tones, l::kSideTones},
    {&CommonData::monitor, l::kMonitor},
    {&CommonData::group_call_alert, l::kGroupCallAlert},
    {&CommonData::selcall_scan_pause, l::kSelcallScanPause},
    {&CommonData::send_ident_switch, l::kSendIdentSwitch},
    {&CommonData::rx_call_alert_tone, l::kRxCallAlertTone},
    {&CommonData::call_led_timeout, l::kCallLedTimeout},
    {&CommonData::busy_led, l::kBusyLed},
    {&CommonData::off_time, l::whole_byte(l::kOffTime)},
    {&CommonData::resume_time, l::whole_byte(l::kResumeTime)},
    {&CommonData::tx_timeout_time, l::whole_byte(l::kTxTimeoutTime)},
    {&CommonData::tx_inhibit_time, l::whole_byte(l::kTxInhibitTime)},
    {&CommonData::group_tone, l::whole_byte(l::kGroupTone)},
    {&CommonData::priority_delay_time, l::whole_byte(l::kPriorityDelayTime), Direction::DecodeOnly},
    {&CommonData::backup, l::kBackup},
};

// The TX tone and spare flags are not listed, as they are gathered from several members into one
// byte by the encoder.
inline constexpr Binding<DtmfData> kDtmfFields[] = {
    {&DtmfData::dtmf_speed, l::whole_byte(l::kDtmfSpeed)},
    {&DtmfData::dtmf_1st_tone_delay, l::whole_byte(l::kDtmf1stToneDelay)},
    {&DtmfData::dtmf_hold_time, l::whole_byte(l::kDtmfHoldTime)},
};

// The frequency and phase step take two bytes each, which a binding cannot describe, so the
// encoder writes them separately.
inline constexpr Binding<BurstToneData> kBurstToneFields[] = {
    {&BurstToneData::encode_length, l::whole_byte(l::kBurstEncodeLength)},
    {&BurstToneData::send_switch, l::whole_byte(l::kBurstSendSwitch)},
};

// The select flags of a menu's directory entry (offsets within the entry).
inline constexpr Binding<SelcallMenu> kMenuSelectFlags[] = {
    {&SelcallMenu::tx_id_select, l::entry::kTxIdSelect},
    {&SelcallMenu::repeater_access_code_select, l::entry::kRepeaterAccessCodeSelect},
    {&SelcallMenu::ani_code_select, l::entry::kAniCodeSelect},
    {&SelcallMenu::emergency_code_select, l::entry::kEmergencyCodeSelect},
};

// The flag and timing bytes 48..55 of a menu block.
inline constexpr Binding<SelcallMenu> kMenuFields[] = {
    {&SelcallMenu::ani_format, mb::kAniFormat},
    {&SelcallMenu::ident_repeat_enable, mb::kIdentRepeatEnable},
    {&SelcallMenu::autocall_enable, mb::kAutocallEnable},
    {&SelcallMenu::rx_enable_after_send_ident, mb::kRxEnableAfterSendIdent},
    {&SelcallMenu::tx_enable_after_send_ident, mb::kTxEnableAfterSendIdent},
    {&SelcallMenu::autocall_repeat_enable, mb::kAutocallRepeatEnable},
    {&SelcallMenu::ani_after_tx_call, mb::kAniAfterTxCall},
    {&SelcallMenu::selcall_tone_standard, mb::kSelcallToneStandard},
    {&SelcallMenu::tx_id_s_suffix, mb::kTxIdSSuffix},
    {&SelcallMenu::ack_to_call_s_suffix, mb::kAckToCallSSuffix},
    {&SelcallMenu::ack_to_reset_s_suffix, mb::kAckToResetSSuffix},
    {&SelcallMenu::tx_id_aux_flag, mb::kTxIdAuxFlag},
    {&SelcallMenu::rx_id_aux_flag, mb::kRxIdAuxFlag},
    {&SelcallMenu::lead_in_delay, l::whole_byte(mb::kLeadInDelay)},
    {&SelcallMenu::lead_out_delay, l::whole_byte(mb::kLeadOutDelay)},
    {&SelcallMenu::tone_length, l::whole_byte(mb::kToneLength)},
    {&SelcallMenu::transpond_delay, l::whole_byte(mb::kTranspondDelay)},
    {&SelcallMenu::auto_reset_time, l::whole_byte(mb::kAutoResetTime)},
    // OFF (255) keeps its low four bits, 15, as the layout wants.
    {&SelcallMenu::lead_tone_number, mb::kLeadToneNumber},
    {&SelcallMenu::emergency_pager_select, mb::kEmergencyPagerSelect},
    {&SelcallMenu::post_lead_tone_gap, mb::kPostLeadToneGap},
};

// Bytes 6 and 7 of a channel block, less the computed menu code and DCS phase bit.
inline constexpr Binding<ChannelData> kChannelFields[] = {
    {&ChannelData::selcall_enable, cb::kSelcallEnable},
    {&ChannelData::tone_lockout, cb::kToneLockout},
    {&ChannelData::busy_lockout_enable, cb::kBusyLockoutEnable},
    {&ChannelData::tx_inhibit_timer_enable, cb::kTxInhibitTimerEnable},
    {&ChannelData::tx_timer_enable, cb::kTxTimerEnable},
    {&ChannelData::frequency_grid, cb::kFrequencyGrid},
    {&ChannelData::burst_tone_enable, cb::kBurstToneEnable},
    {&ChannelData::squelch_select, cb::kSquelchSelect},
    {&ChannelData::selcall_id_present, cb::kSelcallIdPresent},
    {&ChannelData::low_power, cb::kLowPower},
    {&ChannelData::rx_dcs_phase, cb::kRxDcsPhase},
    {&ChannelData::tone_lockout_type, cb::kToneLockoutType},
};

// Each table is held against the size of the span it is used with: these offsets count from the
// start of a four-byte directory entry, the next two from the start of a block.
static_assert(fits_in(kMenuSelectFlags, l::kDirectoryEntrySize));
static_assert(fits_in(kMenuFields, mb::kBodyBytes));
static_assert(fits_in(kChannelFields, cb::kBytes));
// From here on offsets are image addresses. Keeping them below the variable part ensures that no
// field of these tables lands in a menu or channel block.
static_assert(fits_in(kInitialFields, l::kVariablePart));
static_assert(fits_in(kCommonFields, l::kVariablePart));
static_assert(fits_in(kDtmfFields, l::kVariablePart));
static_assert(fits_in(kBurstToneFields, l::kVariablePart));

}  // namespace kv570::codec
