/*
 * Builds random programs for tests by drawing numbers from the caller's engine and feeding them to
 * the model rules, mostly keeping a drawn value only where its check accepts it. Two of the
 * generators start from a new program passed through the image, the third builds on one of them,
 * and each returns its result after a last pass through the image. The order inside a generator
 * matters, because later steps read what earlier ones set: the frequency range before channels,
 * channels before scanning, and side keys last. Draws come from one shared engine, so adding,
 * removing or reordering a draw changes what follows for a given seed.
 */
#include "support/generated_program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "data/tone_tables.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/common_rules.h"
#include "model/dtmf_rules.h"
#include "model/initial_rules.h"
#include "model/remaining_memory.h"
#include "model/scan_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "model/two_tone_rules.h"
#include "support/new_program.h"

namespace kv570::testing {

// Works on its own copy: the fields are written into the copy's image and then read back over the
// same fields, so a value the image cannot hold comes back changed.
ProgramData through_the_image(ProgramData data) {
  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

ProgramData generated_program(std::mt19937& random) {
  ProgramData data = through_the_image(new_program());
  // Gives 0 to n - 1, so 1 + pick(99) is 1 to 99. n must be above zero, as it is the divisor.
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // SAVE pads a header line with blanks.
  const std::string name = "CUSTOMER " + std::to_string(pick(1000));
  // The blanks go in first because the copy overwrites just the characters of the name, 10 to 12
  // of them: "CUSTOMER 7" is 10, "CUSTOMER 999" is 12.
  data.file_info.name.fill(' ');
  std::copy(name.begin(), name.end(), data.file_info.name.begin());
  apply_serial_number(data.initial, static_cast<unsigned long>(pick(1000000)));
  data.initial.lot_number = static_cast<std::uint8_t>(1 + pick(99));
  data.initial.over_the_air_kill = static_cast<std::uint8_t>(pick(3));
  // Must come before the channel loop, which takes its band limits from this range.
  if (pick(4) == 0) apply_frequency_range(data, RANGE_VHF);
  apply_tx_b_delay(data, static_cast<std::uint8_t>(1 + pick(19)));
  // Zero to two menus are filled from index 0, and the count rises by one for each. The channel
  // loop uses the same number when it draws a menu for a channel.
  const int menus = pick(3);
  for (int m = 0; m < menus; ++m) {
    SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(m)];
    // 1000 + pick(9000) is 1000 to 9999, so the code has four digits and no leading zero.
    store_menu_code(menu, MenuCode::kTxIdNumber, std::to_string(1000 + pick(9000)), kFormS);
    if (pick(2) == 0) store_menu_code(menu, MenuCode::kEmergencyCode, "99", kFormS);
    if (pick(2) == 0) store_menu_code(menu, MenuCode::kAniCode, std::to_string(10 + pick(90)), kFormD);
    menu.emergency_pager_select = 0;
    ++data.selcall.selcall_menu_count;
    const auto standards = static_cast<int>(tone_standards().size());
    apply_tone_standard(data, m, pick(standards));
  }
  // The USER entry gives each digit a frequency of its own.
  std::vector<std::uint8_t> offered;
  for (int index = 0; is_listed_tone_frequency(index); ++index) {
    if (is_offered_user_tone(index)) offered.push_back(static_cast<std::uint8_t>(index));
  }
  // Each index was pushed once, so the leading entries after the shuffle are all different. copy_n
  // needs at least as many offered tones as user_tone_frequency has places.
  std::shuffle(offered.begin(), offered.end(), random);
  std::copy_n(offered.begin(), data.selcall.user_tone_frequency.size(), data.selcall.user_tone_frequency.begin());
  data.common.busy_led = static_cast<std::uint8_t>(pick(2));
  data.common.group_tone = static_cast<std::uint8_t>(pick(14));
  if (pick(2) == 0) {
    apply_battery_save(data, 1);
    data.common.on_time = static_cast<std::uint8_t>(pick(31));
  }
  apply_voice_scrambler(data, static_cast<std::uint16_t>(pick(2)));
  store_id_memory(data.dtmf.id_memory_2, std::to_string(pick(100000)) + "E0F");
  if (pick(2) == 0) {
    switch_two_tone_on(data);
    data.two_tone.a_tone_frequency = static_cast<std::uint16_t>(3000 + pick(20000));
    apply_group_tone(data, static_cast<std::uint8_t>(pick(4)));
  }
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    // About one channel in five stays as the new program left it.
    if (pick(5) == 0) continue;
    const std::uint32_t raster = pick(2) == 0 ? kRaster5kHz : kRaster6250Hz;
    const BandLimits& band = band_limits(data.initial.frequency_range);
    // The receive frequency lies 0 to 18999 raster steps above the lower band edge. The draw
    // ignores the upper edge and leaves it to the check below to decide; a refused channel is
    // skipped whole.
    const std::uint32_t rx = band.lowest + raster * static_cast<std::uint32_t>(pick(19000));
    if (!check_rx_frequency(data, i, rx).accepted()) continue;
    apply_rx_frequency(data, i, rx);
    // Transmit is tried at the receive frequency itself, or 500000 or 1000000 above it.
    const std::uint32_t tx = rx + 500000 * static_cast<std::uint32_t>(pick(3));
    if (pick(4) != 0 && check_tx_frequency(data, i, tx).accepted()) apply_tx_frequency(data, i, tx);
    // A TX on the 5 kHz raster only moves RX there too, and switching TX off
    // again leaves RX on it: the same frequency as other counts.
    const std::uint32_t tx_5k_only = rx + 500 + 5000 * static_cast<std::uint32_t>(pick(4));
    if (pick(4) == 0 && check_tx_frequency(data, i, tx_5k_only).accepted()) {
      apply_tx_frequency(data, i, tx_5k_only);
      if (pick(2) == 0) switch_transmit_off(data, i);
    }
    // The type is applied before its code and phase, since it decides which of them are drawn: 0
    // has neither, 1 takes a code from 1 to 50, and 2 takes a code from 1 to 104 and then a phase.
    for (const ChannelSetting type : {ChannelSetting::kRxToneType, ChannelSetting::kTxToneType}) {
      const int choice = pick(3);
      if (!check_channel_setting(data, i, type, choice).accepted()) continue;
      apply_channel_setting(data, i, type, choice);
      if (choice == 0) continue;
      const bool rx_tone = type == ChannelSetting::kRxToneType;
      apply_channel_setting(data, i, rx_tone ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode,
                            1 + pick(choice == 1 ? 50 : 104));
      if (choice == 2) {
        apply_channel_setting(data, i, rx_tone ? ChannelSetting::kRxDcsPhase : ChannelSetting::kTxDcsPhase, pick(2));
      }
    }
    for (const ChannelSetting s : {ChannelSetting::kTxTimer, ChannelSetting::kTxInhibitTimer,
                                   ChannelSetting::kBusyLockout, ChannelSetting::kToneLockout, ChannelSetting::kLowPower,
                                   ChannelSetting::kSquelchSelect, ChannelSetting::kBurstTone}) {
      // Tone lockout is drawn from three values, 0 to 2; the other settings in the list are on or
      // off.
      const int value = pick(s == ChannelSetting::kToneLockout ? 3 : 2);
      if (check_channel_setting(data, i, s, value).accepted()) apply_channel_setting(data, i, s, value);
    }
    // Zero up to the number of menus filled above: with two menus the draw is 0, 1 or 2.
    const int menu = pick(menus + 1);
    if (check_channel_setting(data, i, ChannelSetting::kSelcallMenu, menu).accepted()) {
      apply_channel_setting(data, i, ChannelSetting::kSelcallMenu, menu);
    }
    // The check stands first, so a number is drawn only when it accepts. Swapping the operands
    // would shift the later draws of the same seed.
    if (check_channel_setting(data, i, ChannelSetting::kEmergencyChannel, 1).accepted() && pick(2) == 0) {
      apply_channel_setting(data, i, ChannelSetting::kEmergencyChannel, 1);
    }
    // Runs once per edited channel, after its last setting; channels skipped by the continues
    // above do not reach it.
    settle_after_channel_edit(data, i);
  }
  apply_scan_type(data, static_cast<std::uint8_t>(pick(3)));
  if (data.scan.scan_type != SCAN_DISABLE) {
    for (std::size_t i = 0; i < kChannelCount; ++i) {
      if (!channel_receives(data.group.channels[i])) continue;
      apply_channel_setting(data, i, ChannelSetting::kScanMemory, pick(2));
      // A priority other than 0 is tried only with SCAN_MEMORY; the other scan type gets 0.
      const int priority = data.scan.scan_type == SCAN_MEMORY ? pick(3) : 0;
      if (check_channel_setting(data, i, ChannelSetting::kPriority, priority).accepted()) {
        apply_channel_setting(data, i, ChannelSetting::kPriority, priority);
      }
    }
    // Has to follow the loop, because the scan members are settled only once every receiving
    // channel has had its draw.
    drop_scan_keys_without_members(data);
  }
  SideKeySlots slots = load_side_key_slots(data.side_keys);
  for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
    const auto code = static_cast<std::uint8_t>(pick(6));
    // Each assignment changes slots, so later slots are judged against the earlier choices. A code
    // is taken only when the rules give no message at all, whereas generated_setup_program goes by
    // accepted().
    if (slots[slot] != kSlotLocked && side_key_offered(slots, slot, code) &&
        side_key_refusal(data, slots, slot, code).message == 0) {
      assign_side_key_function(slots, slot, code);
    }
  }
  // The slots are a separate copy; without this the assignments would be lost.
  store_side_key_slots(slots, data.side_keys);
  return through_the_image(data);
}

namespace {

// A code as its editor takes it (never starting with the no-tone digit, a
// selcall code never of one digit) that the image gives back as it is: no
// selcall B or F, which end a code there, and no group digit G.
std::string random_code(std::mt19937& random, bool dtmf_form) {
  const std::string_view alphabet = dtmf_form ? "0123456789AEF" : "0123456789ACD";
  const char not_first = dtmf_form ? 'A' : 'F';
  const std::size_t longest = dtmf_form ? 16 : 8;
  // Zero is a possible length and gives an empty code. The longest is 16 in the DTMF form and 8 in
  // the selcall form, where a drawn 1 becomes 2.
  std::size_t length = random() % (longest + 1);
  if (!dtmf_form && length == 1) length = 2;
  std::string code;
  // Loops on the size rather than a counter, so a refused first character is drawn again and the
  // code still reaches its length.
  while (code.size() < length) {
    const char c = alphabet[random() % alphabet.size()];
    if (code.empty() && c == not_first) continue;
    code += c;
  }
  return code;
}

}  // namespace

ProgramData generated_selcall_program(std::mt19937& random) {
  ProgramData data = through_the_image(new_program());
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  settle_counter_flags(data);
  const int menus = 1 + pick(static_cast<int>(kSelcallMenuMax));
  // The limit is asked again each round against the program as it then stands, so fewer menus than
  // drawn may be added.
  for (int m = 0; m < menus && data.selcall.selcall_menu_count < highest_selectable_menu(data); ++m) {
    add_selcall_menu(data);
    settle_counter_flags(data);
    SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(m)];
    for (const MenuCode code :
         {MenuCode::kRxIdNumber, MenuCode::kTxIdNumber, MenuCode::kRxResetCode, MenuCode::kAckToResetCode,
          MenuCode::kAckToCallCode, MenuCode::kRepeaterAccessCode, MenuCode::kAniCode, MenuCode::kEmergencyCode}) {
      // A code without a choice of form stays in kFormS and uses up no draw for it.
      const int form = has_code_form(code) ? pick(2) : kFormS;
      store_menu_code(menu, code, random_code(random, form == kFormD), form);
      settle_after_code_edit(data, m, code, true);
    }
    apply_tone_standard(data, m, pick(static_cast<int>(tone_standards().size())));
    // Follows the tone standard so that a drawn length, 0 to 4, is the one that stands; two times
    // in three the menu keeps the length it has.
    if (pick(3) == 0) menu.tone_length = static_cast<std::uint8_t>(pick(5));
    for (std::uint8_t SelcallMenu::*field : {&SelcallMenu::ident_repeat_enable, &SelcallMenu::rx_enable_after_send_ident,
                                            &SelcallMenu::tx_enable_after_send_ident}) {
      menu.*field = static_cast<std::uint8_t>(pick(2));
    }
    apply_autocall_enable(menu, static_cast<std::uint8_t>(pick(2)));
    if (check_autocall_repeat(menu, 1).accepted()) menu.autocall_repeat_enable = static_cast<std::uint8_t>(pick(2));
    if (check_ani_setting(menu, 1).accepted()) {
      menu.ani_format = static_cast<std::uint8_t>(pick(4));
      menu.ani_after_tx_call = static_cast<std::uint8_t>(pick(2));
    }
    menu.lead_in_delay = static_cast<std::uint8_t>(pick(51));
    menu.lead_out_delay = static_cast<std::uint8_t>(pick(51));
    menu.transpond_delay = static_cast<std::uint8_t>(1 + pick(50));
    menu.auto_reset_time = static_cast<std::uint8_t>(pick(256));
    // Either 255 or 0 to 14. It is applied before the gap check below, which judges the menu with
    // this number in place.
    apply_lead_tone_number(menu, static_cast<std::uint8_t>(pick(2) == 0 ? 255 : pick(15)));
    if (check_post_lead_tone_gap(menu, 1).accepted()) menu.post_lead_tone_gap = static_cast<std::uint8_t>(pick(2));
  }
  std::vector<std::uint8_t> offered;
  for (int index = 0; is_listed_tone_frequency(index); ++index) {
    if (is_offered_user_tone(index)) offered.push_back(static_cast<std::uint8_t>(index));
  }
  std::shuffle(offered.begin(), offered.end(), random);
  std::copy_n(offered.begin(), data.selcall.user_tone_frequency.size(), data.selcall.user_tone_frequency.begin());
  // Deletes only when there is more than one menu, so at least one remains. Menus are numbered
  // from 1 here, unlike the index m above.
  if (data.selcall.selcall_menu_count > 1 && pick(3) == 0) {
    delete_selcall_menu(data, 1 + pick(data.selcall.selcall_menu_count));
  }
  return through_the_image(data);
}

ProgramData generated_setup_program(std::mt19937& random) {
  ProgramData data = generated_program(random);
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  InitialData& initial = data.initial;
  initial.test_mode_enable = static_cast<std::uint8_t>(pick(2));
  // pick(11) reaches 10 above the lowest threshold, and pick(21) below reaches 20 above it.
  initial.ctcss_decoder_threshold = static_cast<std::uint8_t>(kCtcssThresholds.lowest + pick(11));
  initial.a_tone_decoder_threshold = static_cast<std::uint8_t>(kToneThresholds.lowest + pick(21));
  initial.b_tone_decoder_threshold = static_cast<std::uint8_t>(kToneThresholds.lowest + pick(21));
  initial.rx_dcs_phase = static_cast<std::uint8_t>(pick(2));
  if (pick(2) == 0) {
    apply_voice_scrambler(data, 1);
    SideKeySlots slots = load_side_key_slots(data.side_keys);
    // Draws from the second run of kSideKeys slots, the PRESS AND HOLD ones. The scrambler is
    // switched on first because the refusal rule is given the program data.
    const std::size_t slot = kSideKeys + static_cast<std::size_t>(pick(static_cast<int>(kSideKeys)));
    if (slots[slot] != kSlotLocked && side_key_offered(slots, slot, kSlotScrambler) &&
        side_key_refusal(data, slots, slot, kSlotScrambler).accepted()) {
      assign_side_key_function(slots, slot, kSlotScrambler);
      store_side_key_slots(slots, data.side_keys);
    }
  }
  return through_the_image(data);
}

}  // namespace kv570::testing
