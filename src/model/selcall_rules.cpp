/*
 * Keeps selcall menus, their codes and the user tone table in step with the channels and side keys
 * that depend on them. The check functions return a verdict and change nothing, while the apply
 * functions write without repeating the checks, so a check has to come first. An entered code
 * passes check_code_entry and then apply_menu_code, which writes it with store_menu_code and lets
 * settle_after_code_edit drop settings that an emptied code no longer supports. Records and
 * channels count menus from 0, but the numbers a user chooses start at 1.
 */
#include "model/selcall_rules.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "data/defaults.h"
#include "data/messages.h"
#include "data/tag_pool.h"
#include "model/remaining_memory.h"
#include "model/side_key_rules.h"

namespace kv570 {

namespace {

constexpr std::string_view kSelcallAlphabet = "0123456789ABCDF";
constexpr std::string_view kSelcallGroupAlphabet = "0123456789ABCDFG";
constexpr std::string_view kDtmfAlphabet = "0123456789AEF";
// A menu record only asked which fields it has.
const SelcallMenu kDefaultSelcallMenuProbe{};

}  // namespace

// With four menus, deleting number 2 copies records 2, 3 and 4 (the free one) down to 1, 2 and 3.
// A channel on index 1 loses its menu, and one on index 3 now names index 2. A number outside 1 to
// the count changes nothing.
void delete_selcall_menu(ProgramData& data, int menu_number) {
  const int count = data.selcall.selcall_menu_count;
  if (menu_number < 1 || menu_number > count) return;
  auto& menus = data.selcall_menus;
  constexpr int kLastMenuRecord = static_cast<int>(kSelcallMenuMax) - 1;
  // The free record behind the menus holds defaults and moves down with them;
  // with all seven defined there is none, and the seventh is reset instead.
  const int last_source = std::min(count, kLastMenuRecord);
  for (int i = menu_number - 1; i < last_source; ++i) {
    menus[static_cast<std::size_t>(i)] = menus[static_cast<std::size_t>(i + 1)];
  }
  if (count == static_cast<int>(kSelcallMenuMax)) make_selcall_menu_defaults(menus[kLastMenuRecord]);
  --data.selcall.selcall_menu_count;

  remove_menu_tags(data.selcall, menu_number);

  const int deleted_index = menu_number - 1;
  for (auto& channel : data.group.channels) {
    if (channel.selcall_menu_number == deleted_index) {
      channel.selcall_enable = 0;
      channel.selcall_menu_number = 0;
      // The emergency mark is held in the channel and as a number in the group, so both go
      // together; otherwise the group would still name a channel without the mark.
      if (channel.emergency_channel != 0) {
        channel.emergency_channel = 0;
        data.group.emergency_channel_number = kNoChannel;
      }
    } else if (channel.selcall_menu_number > deleted_index && channel.selcall_menu_number != kTwoToneMenu) {
      // kTwoToneMenu is a marker and not a position in the menu list, so it must not count down
      // with the real indices.
      --channel.selcall_menu_number;
    }
  }
  // Comes last because the loop may just have taken the emergency channel away.
  drop_emergency_keys_without_emergency_channel(data);
}

// Only channels with selcall switched on count as users of the menu: one without it can hold index
// 0, as a deletion leaves it, and not use the first menu.
void drop_emergency_channels_of_menu(ProgramData& data, int menu_index) {
  for (auto& channel : data.group.channels) {
    if (channel.selcall_enable != 0 && channel.selcall_menu_number == menu_index && channel.emergency_channel != 0) {
      channel.emergency_channel = 0;
      data.group.emergency_channel_number = kNoChannel;
    }
  }
  drop_emergency_keys_without_emergency_channel(data);
}


// An empty code is valid, which lets a code be erased. Otherwise the selcall form takes 2 to 8
// characters and the DTMF form 1 to 16. The first character is judged before the rest, so a lone F
// in selcall form gives CODE_BAD_FIRST, while a lone 5 gives CODE_INVALID. G passes only in
// selcall form with group_digit set.
CodeCheck check_menu_code(std::string_view code, bool dtmf_form, bool group_digit) {
  const char not_first = dtmf_form ? 'A' : 'F';
  const std::string_view alphabet = dtmf_form ? kDtmfAlphabet : group_digit ? kSelcallGroupAlphabet : kSelcallAlphabet;
  const std::size_t longest = dtmf_form ? 16 : 8;
  if (!code.empty() && code.front() == not_first) return CODE_BAD_FIRST;
  const bool in_alphabet = std::all_of(code.begin(), code.end(),
                                       [alphabet](char c) { return alphabet.find(c) != std::string_view::npos; });
  if (!in_alphabet || code.size() > longest || (!dtmf_form && code.size() == 1)) return CODE_INVALID;
  return CODE_VALID;
}

void store_tx_id_number(SelcallMenu& menu, std::string_view code, bool dtmf_form) {
  store_menu_code(menu, MenuCode::kTxIdNumber, code, dtmf_form ? kFormD : kFormS);
}


namespace {

// The code's text field and selector in a menu, const or not.
template <typename Menu>
auto code_field(Menu& m, MenuCode code) -> std::span<std::remove_reference_t<decltype(m.rx_id_number[0])>> {
  // A code that no case names gets an empty span, which is_empty_code reads as empty and
  // store_menu_code writes nothing into.
  switch (code) {
    case MenuCode::kRxIdNumber:
      return m.rx_id_number;
    case MenuCode::kTxIdNumber:
      return m.tx_id_number;
    case MenuCode::kRxResetCode:
      return m.rx_reset_code;
    case MenuCode::kAckToResetCode:
      return m.ack_to_reset_code;
    case MenuCode::kAckToCallCode:
      return m.ack_to_call_code;
    case MenuCode::kRepeaterAccessCode:
      return m.repeater_access_code;
    case MenuCode::kAniCode:
      return m.ani_code;
    case MenuCode::kEmergencyCode:
      return m.emergency_code;
  }
  return {};
}

// Null means that the code has no selector and is fixed to the selcall form. has_code_form,
// menu_code_form_of and store_menu_code rely on this, so a code that gains a selector needs its
// case here.
template <typename Menu>
auto code_form(Menu& m, MenuCode code) -> decltype(&m.tx_id_select) {
  switch (code) {
    case MenuCode::kTxIdNumber:
      return &m.tx_id_select;
    case MenuCode::kRepeaterAccessCode:
      return &m.repeater_access_code_select;
    case MenuCode::kAniCode:
      return &m.ani_code_select;
    case MenuCode::kEmergencyCode:
      return &m.emergency_code_select;
    default:
      return nullptr;
  }
}

}  // namespace

std::span<char> menu_code_text(SelcallMenu& m, MenuCode code) { return code_field(m, code); }

std::span<const char> menu_code_text(const SelcallMenu& m, MenuCode code) { return code_field(m, code); }

std::uint8_t* menu_code_form(SelcallMenu& m, MenuCode code) { return code_form(m, code); }

bool has_code_form(MenuCode code) { return code_form(kDefaultSelcallMenuProbe, code) != nullptr; }

int menu_code_form_of(const SelcallMenu& m, MenuCode code) {
  const std::uint8_t* form = code_form(m, code);
  return form != nullptr ? static_cast<int>(*form) : static_cast<int>(kFormS);
}

bool allows_group_digit(MenuCode code) { return code == MenuCode::kTxIdNumber; }

// The DTMF form is refused for a code without a selector, as the record could not tell it from the
// selcall form. A bad first character comes back as kNotOffered, other wrong text with the input
// error message.
Verdict check_code_entry(MenuCode code, int form, std::string_view text) {
  if (form != kFormS && (form != kFormD || !has_code_form(code))) return Verdict{Refusal::kNotOffered};
  switch (check_menu_code(text, form == kFormD, allows_group_digit(code))) {
    case CODE_VALID:
      return kAcceptedVerdict;
    case CODE_BAD_FIRST:
      return Verdict{Refusal::kNotOffered};
    case CODE_INVALID:
      break;
  }
  return refused_by(msg::kInputError);
}

void apply_menu_code(ProgramData& data, int menu_index, MenuCode code, std::string_view text, int form) {
  store_menu_code(data.selcall_menus[static_cast<std::size_t>(menu_index)], code, text, form);
  settle_after_code_edit(data, menu_index, code, true);
}

// A code that fills its field has no NUL, so the field's end also ends it. The result points into
// the record and must not outlive it.
std::string_view stored_code(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  return {field.data(), static_cast<std::size_t>(end - field.begin())};
}

bool is_empty_code(std::span<const char> field) { return field.empty() || field[0] == '\0'; }

void store_menu_code(SelcallMenu& m, MenuCode code, std::string_view entered, int form) {
  const std::span<char> field = menu_code_text(m, code);
  // Clearing the whole field removes the tail of a longer old code: 12 stored over 34567 would
  // otherwise read 12567. Text longer than the field is cut.
  std::fill(field.begin(), field.end(), '\0');
  std::copy_n(entered.begin(), std::min(entered.size(), field.size()), field.begin());
  if (std::uint8_t* select = menu_code_form(m, code)) *select = static_cast<std::uint8_t>(form);
  if (form != kFormS) return;
  // Flags that described the old selcall code go with it.
  if (code == MenuCode::kRxIdNumber) m.rx_id_aux_flag = 0;
  if (code == MenuCode::kTxIdNumber) {
    m.tx_id_s_suffix = 0;
    m.tx_id_aux_flag = 0;
  }
  if (code == MenuCode::kAckToResetCode) m.ack_to_reset_s_suffix = 0;
  if (code == MenuCode::kAckToCallCode) m.ack_to_call_s_suffix = 0;
}

// Tests the record and not the entered text, so it has to run after the code is written. It
// restores what check_ani_setting and check_autocall_repeat demand: no ANI setting without an ANI
// code, no autocall repeat without an acknowledge code. The repeat goes only when `stored` is
// true; the other two cases ignore that flag.
void settle_after_code_edit(ProgramData& data, int menu_index, MenuCode code, bool stored) {
  SelcallMenu& m = data.selcall_menus[static_cast<std::size_t>(menu_index)];
  if (code == MenuCode::kAniCode && is_empty_code(m.ani_code)) {
    m.ani_format = 0;
    m.ani_after_tx_call = 0;
  } else if (code == MenuCode::kEmergencyCode && is_empty_code(m.emergency_code)) {
    drop_emergency_channels_of_menu(data, menu_index);
  } else if (code == MenuCode::kAckToCallCode && stored && is_empty_code(m.ack_to_call_code)) {
    m.autocall_repeat_enable = 0;
  }
}

// The number behind the last menu is selectable because choosing it defines a new one. Three menus
// give 4, or 3 when the full flag is set, and seven stay at 7. The flag is read as it stands, so
// settle_counter_flags should have run since the last change.
int highest_selectable_menu(const ProgramData& data) {
  const int count = data.selcall.selcall_menu_count;
  const int highest = data.selcall_menus_full != 0 ? count : count + 1;
  return std::min(highest, static_cast<int>(kSelcallMenuMax));
}

void add_selcall_menu(ProgramData& data) {
  if (data.selcall.selcall_menu_count < highest_selectable_menu(data)) ++data.selcall.selcall_menu_count;
}

// Apart from the delete choice, only the shown record's own number passes. With three menus, index
// 3 and choice 4 define a new menu if there is room, while choice 5 is not offered. The room is
// computed afresh, as the stored flag can lag behind an edit.
Verdict check_menu_number(const ProgramData& data, int menu_index, int chosen) {
  const int count = data.selcall.selcall_menu_count;
  const bool defined = menu_index < count;
  if (chosen == kDeleteMenuChoice) return defined ? kAcceptedVerdict : refused_by(msg::kDeleteError);
  if (chosen != menu_index + 1 || menu_index > count || chosen > static_cast<int>(kSelcallMenuMax)) {
    return Verdict{Refusal::kNotOffered};
  }
  const bool fits = !compute_remaining_counters(data).selcall_menus_full;
  return defined || fits ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
}

void apply_menu_number(ProgramData& data, int menu_index, int chosen) {
  if (chosen == kDeleteMenuChoice) {
    delete_selcall_menu(data, menu_index + 1);
  } else if (menu_index == data.selcall.selcall_menu_count) {
    ++data.selcall.selcall_menu_count;
  }
  // The estimate depends on the number of menus, so the flags are settled after the count has
  // changed.
  settle_counter_flags(data);
}

Verdict check_ani_setting(const SelcallMenu& m, int value) {
  return value != 0 && is_empty_code(m.ani_code) ? refused_by(msg::kInputError) : kAcceptedVerdict;
}

// Switching off passes whatever the menu holds. Autocall is tested before the code, so its message
// comes first when both are missing.
Verdict check_autocall_repeat(const SelcallMenu& m, int value) {
  if (value == 0) return kAcceptedVerdict;
  if (m.autocall_enable == 0) return refused_by(msg::kAutocallNotEnable);
  if (is_empty_code(m.ack_to_call_code)) return refused_by(msg::kNonSetAckToCallCode);
  return kAcceptedVerdict;
}

Verdict check_post_lead_tone_gap(const SelcallMenu& m, int value) {
  return value != 0 && m.lead_tone_number == kNoLeadTone ? refused_by(msg::kInputError) : kAcceptedVerdict;
}

void apply_autocall_enable(SelcallMenu& m, std::uint8_t enable) {
  m.autocall_enable = enable;
  // Repeat may not stay on without autocall, the state check_autocall_repeat refuses; switching
  // autocall on again does not bring it back.
  if (enable == 0) m.autocall_repeat_enable = 0;
}

void apply_lead_tone_number(SelcallMenu& m, std::uint8_t number) {
  m.lead_tone_number = number;
  // A gap left behind would be the state check_post_lead_tone_gap refuses.
  if (number == kNoLeadTone) m.post_lead_tone_gap = 0;
}

namespace {

// The user tone table stores positions in this list and not frequencies, so moving or inserting an
// entry would change the tones of stored programs.
constexpr std::array<int, 48> kSelcallToneFrequencies = {
    459,  600,  680,  740,  741,  810,  825,  882,  886,  930,  970,  991,  1023, 1055, 1060, 1124,
    1160, 1164, 1197, 1270, 1275, 1305, 1358, 1400, 1446, 1530, 1540, 1587, 1600, 1640, 1670, 1728,
    1747, 1830, 1860, 1869, 1981, 2000, 2010, 2110, 2151, 2200, 2247, 2292, 2400, 2433, 2600, 2800};
constexpr int kSkippedFrequency = 28;  // 1600 Hz
constexpr int kLastFrequency = static_cast<int>(kSelcallToneFrequencies.size()) - 1;

}  // namespace

std::span<const ToneStandard> tone_standards() { return kToneStandards; }

// Turns the stored value into a position in kToneStandards. The -1 for an unlisted value must not
// reach apply_tone_standard, which uses its argument as an index.
int offered_tone_standard(std::uint8_t stored) {
  for (std::size_t i = 0; i < kToneStandards.size(); ++i) {
    if (kToneStandards[i].stored == stored) return static_cast<int>(i);
  }
  return -1;
}

// `offered` is a position in the list, not the stored value. The standard's tone length replaces
// the one the menu had, and user_tones_set is not cleared when another standard is chosen.
void apply_tone_standard(ProgramData& data, int menu_index, int offered) {
  const ToneStandard& standard = kToneStandards[static_cast<std::size_t>(offered)];
  SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(menu_index)];
  menu.selcall_tone_standard = standard.stored;
  menu.tone_length = standard.tone_length;
  if (standard.stored == kUserToneStandard) data.selcall.user_tones_set = 1;
}

bool is_listed_tone_frequency(int index) { return index >= 0 && index <= kLastFrequency; }

// Index 28 is listed, so a program may hold it and the keys can step away from it, but it is not
// offered as a choice.
bool is_offered_user_tone(int index) { return is_listed_tone_frequency(index) && index != kSkippedFrequency; }

int tone_frequency_hz(int index) { return kSelcallToneFrequencies[static_cast<std::size_t>(index)]; }

// The steps wrap around: right from 47 gives 0 and left from 0 gives 47, and an index outside the
// list enters at those same ends. Index 28 is jumped over both ways, 27 to 29 and 29 to 27.
int step_user_tone_frequency(int index, bool right) {
  if (right) {
    if (!is_listed_tone_frequency(index) || index == kLastFrequency) return 0;
    return index + 1 == kSkippedFrequency ? index + 2 : index + 1;
  }
  if (!is_listed_tone_frequency(index) || index == 0) return kLastFrequency;
  return index - 1 == kSkippedFrequency ? index - 2 : index - 1;
}

// Compares only with the digits before this one: digit 3 is held against digits 0 to 2. A clash
// with a later digit shows when that digit is checked.
Verdict check_user_tone(const SelcallData& selcall, std::size_t digit, int index) {
  const auto& table = selcall.user_tone_frequency;
  const auto before = table.begin() + static_cast<std::ptrdiff_t>(digit);
  const bool taken = std::find(table.begin(), before, index) != before;
  return taken || !is_listed_tone_frequency(index) ? refused_by(msg::kSetUserFrequency) : kAcceptedVerdict;
}

// Holding each digit against the earlier ones compares every pair once, so a duplicate anywhere
// fails the table. Index 28 fails here too, although check_user_tone alone accepts it.
bool user_tone_table_complete(const SelcallData& selcall) {
  for (std::size_t digit = 0; digit < selcall.user_tone_frequency.size(); ++digit) {
    const int index = selcall.user_tone_frequency[digit];
    if (!is_offered_user_tone(index) || !check_user_tone(selcall, digit, index).accepted()) return false;
  }
  return true;
}

bool uses_user_tones(const ProgramData& data) {
  // Records behind the count are not defined menus and must not be asked; the limit keeps a larger
  // count from running past the array.
  const auto menus = std::min<std::size_t>(data.selcall.selcall_menu_count, kSelcallMenuMax);
  return std::any_of(data.selcall_menus.begin(), data.selcall_menus.begin() + static_cast<std::ptrdiff_t>(menus),
                     [](const SelcallMenu& m) { return m.selcall_tone_standard == kUserToneStandard; });
}

}  // namespace kv570
