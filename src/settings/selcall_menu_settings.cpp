#include <algorithm>
#include <array>
#include <cctype>

#include "data/messages.h"
#include "model/selcall_rules.h"
#include "settings/setting_builders.h"
#include "settings/setting_words.h"

namespace kv570::catalogue {

namespace {

constexpr auto kSection = SettingSection::kSelcallMenu;

// By the choice SELCALL NUMBER offers: D deletes the menu.
constexpr std::array<std::string_view, 8> kMenuNumbers = {"D", "1", "2", "3", "4", "5", "6", "7"};
// The letter of a code's form: S selcall, D DTMF.
constexpr std::array<std::string_view, 2> kCodeForms = {"S", "D"};
constexpr std::array<std::string_view, 4> kAniFormats = {"OFF", "LEADING", "TRAILING", "LEADING+TRAILING"};
constexpr std::array<std::string_view, 5> kToneLengths = {"20", "33", "40", "70", "100"};
// OFF first; the record keeps 255 for it and 0..14 for the digits.
constexpr std::array<std::string_view, 16> kLeadTones = {"OFF", "0", "1", "2", "3", "4", "5", "6",
                                                         "7",   "8", "9", "A", "B", "C", "D", "E"};

// By the standard SELCALL TONE STANDARD offers (CCIR-2 among them).
constexpr auto kToneStandardNames = [] {
  std::array<std::string_view, kToneStandards.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kToneStandards[i].name;
  return names;
}();

using MenuRule = std::function<Verdict(const ProgramData&, std::size_t, const SettingValue&)>;

const SelcallMenu& menu_of(const ProgramData& data, std::size_t part) { return data.selcall_menus[part]; }
SelcallMenu& menu_of(ProgramData& data, std::size_t part) { return data.selcall_menus[part]; }
int index_of(std::size_t part) { return static_cast<int>(part); }

bool is_defined_menu(const ProgramData& data, std::size_t part) {
  return part < static_cast<std::size_t>(data.selcall.selcall_menu_count) && part < kSelcallMenuMax;
}

// A setting of a defined menu only: the page shows none of another; a value
// among the setting's words or in its range; then `rule`, if any.
Setting of_defined_menu(Setting setting, MenuRule rule = {}) {
  std::int64_t lowest = 0;
  std::int64_t highest = static_cast<std::int64_t>(setting.words.size()) - 1;
  if (setting.kind == ValueKind::kNumber) {
    lowest = setting.first_stored;
    highest = highest_stored(setting);
  }
  setting.check = [lowest, highest, rule](const ProgramData& data, std::size_t part, const SettingValue& value) {
    if (!is_defined_menu(data, part) || value.number < lowest || value.number > highest) {
      return Verdict{Refusal::kNotOffered};
    }
    return rule ? rule(data, part, value) : kAcceptedVerdict;
  };
  return setting;
}

Setting on_menu(Setting setting, std::uint8_t SelcallMenu::*field) {
  setting.get = [field](const ProgramData& data, std::size_t part) {
    return SettingValue{menu_of(data, part).*field};
  };
  setting.apply = [field](ProgramData& data, std::size_t part, const SettingValue& value) {
    menu_of(data, part).*field = static_cast<std::uint8_t>(value.number);
  };
  return setting;
}

Setting switch_setting(int item, std::string_view label, std::uint8_t SelcallMenu::*field, MenuRule rule = {}) {
  return of_defined_menu(on_menu(choice_setting(kSection, item, label, kOffOnWords), field), std::move(rule));
}

// A rule of the model on the menu and the chosen value.
MenuRule menu_rule(Verdict (*rule)(const SelcallMenu&, int)) {
  return [rule](const ProgramData& data, std::size_t part, const SettingValue& value) {
    return rule(menu_of(data, part), static_cast<int>(value.number));
  };
}

// A byte of the menu: a radio may hold any value of it.
Setting held_byte(Setting setting) {
  setting.held_highest = 255;
  return setting;
}

Setting delay_setting(int item, std::string_view label, std::int32_t lowest, std::int32_t first_stored,
                      std::uint8_t SelcallMenu::*field) {
  return of_defined_menu(held_byte(on_menu(number_setting(kSection, item, label, {lowest, 2500, 50}, first_stored), field)));
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// What a code of this form may hold, in the words of a refusal.
std::string code_form_words(MenuCode code, int form) {
  if (form == kFormD) return "a DTMF code of up to 16 of 0-9, A (no tone, not first), E (*), F (#)";
  return std::string("a selcall code of 2 to 8 of 0-9, A-D, F (no tone, not first)") +
         (allows_group_digit(code) ? ", G (group)" : "") + ", or none";
}

// The flag that turns the code's last E into S, where it has one (RX ID
// NUMBER shares the TX ID's).
std::uint8_t* suffix_flag(SelcallMenu& menu, MenuCode code) {
  switch (code) {
    case MenuCode::kTxIdNumber:
    case MenuCode::kRxIdNumber:
      return &menu.tx_id_s_suffix;
    case MenuCode::kAckToCallCode:
      return &menu.ack_to_call_s_suffix;
    case MenuCode::kAckToResetCode:
      return &menu.ack_to_reset_s_suffix;
    default:
      return nullptr;
  }
}

// The characters a radio's code of this form can hold: a DTMF code ends at
// its first B; a selcall code has eight places, where a radio's E reads as V
// or S and G stands for the group tone.
bool held_code(std::string_view text, MenuCode code, int form) {
  const bool suffix_s = code == MenuCode::kTxIdNumber || code == MenuCode::kRxIdNumber ||
                        code == MenuCode::kAckToCallCode || code == MenuCode::kAckToResetCode;
  const bool suffix_v = code == MenuCode::kTxIdNumber || code == MenuCode::kRxIdNumber;
  const std::string_view alphabet = form == kFormD                      ? "0123456789ACDEF"
                                    : code == MenuCode::kTxIdNumber     ? "0123456789ABCDEFGSV"
                                    : suffix_v                          ? "0123456789ABCDEFSV"
                                    : suffix_s                          ? "0123456789ABCDEFS"
                                                                        : "0123456789ABCDEF";
  return text.size() <= (form == kFormD ? 16u : 8u) &&
         std::all_of(text.begin(), text.end(), [alphabet](char c) { return alphabet.find(c) != std::string_view::npos; });
}

// A code as the screen shows it: "S 1001", "D 1234", the letter alone for an
// empty code; the codes without a form as their digits.
Setting code_setting(int item, std::string_view label, MenuCode code) {
  Setting setting{kSection, item, label, ValueKind::kText};
  const bool has_form = has_code_form(code);
  if (has_form) setting.words = kCodeForms;
  setting.get = [code](const ProgramData& data, std::size_t part) {
    const SelcallMenu& menu = menu_of(data, part);
    return SettingValue{menu_code_form_of(menu, code), std::string(stored_code(menu_code_text(menu, code)))};
  };
  setting.check = [code](const ProgramData& data, std::size_t part, const SettingValue& value) {
    if (!is_defined_menu(data, part)) return Verdict{Refusal::kNotOffered};
    return check_code_entry(code, static_cast<int>(value.number), value.text);
  };
  setting.apply = [code](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_menu_code(data, index_of(part), code, value.text, static_cast<int>(value.number));
    // An S is a radio's last E read through the code's suffix flag.
    if (std::uint8_t* suffix = suffix_flag(menu_of(data, part), code); suffix && value.text.find('S') != std::string::npos) {
      *suffix = 1;
    }
  };
  setting.text = [has_form](const SettingValue& value) {
    if (!has_form) return value.text;
    const bool listed = value.number >= 0 && static_cast<std::size_t>(value.number) < kCodeForms.size();
    std::string text = listed ? std::string(kCodeForms[static_cast<std::size_t>(value.number)]) : std::string();
    if (!value.text.empty()) text += (text.empty() ? "" : " ") + value.text;
    return text;
  };
  setting.read = [code, has_form](std::string_view written) {
    std::string text = upper(trimmed(written));
    int form = kFormS;
    if (has_form) {
      if (text.empty() || (text[0] != 'S' && text[0] != 'D')) {
        return Parsed<SettingValue>::refused("not S or D and the code, as S 1001 or D 1234");
      }
      form = text[0] == 'D' ? kFormD : kFormS;
      text.erase(0, text.find_first_not_of(' ', 1));
    }
    // The page's codes, and those a radio holds beyond them (S and V
    // suffixes, one digit, B inside a selcall code), which the rule then judges.
    if (check_menu_code(text, form == kFormD, allows_group_digit(code)) != CODE_VALID && !held_code(text, code, form)) {
      return Parsed<SettingValue>::refused("not " + code_form_words(code, form));
    }
    return Parsed<SettingValue>{SettingValue{form, text}, {}};
  };
  return setting;
}

Setting menu_number_setting() {
  Setting number = choice_setting(kSection, 1, "SELCALL NUMBER(1-7,D)", kMenuNumbers);
  number.get = [](const ProgramData&, std::size_t part) { return SettingValue{static_cast<std::int64_t>(part) + 1}; };
  number.check = [](const ProgramData& data, std::size_t part, const SettingValue& value) {
    if (part >= kSelcallMenuMax) return Verdict{Refusal::kNotOffered};
    return check_menu_number(data, index_of(part), static_cast<int>(value.number));
  };
  number.apply = [](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_menu_number(data, index_of(part), static_cast<int>(value.number));
  };
  return number;
}

// Shown by the offered standard: a stored CCIR is CCIR, CCIR-2 only chosen.
Setting tone_standard_setting() {
  Setting standard = choice_setting(kSection, 17, "SELCALL TONE STANDARD", kToneStandardNames);
  standard.get = [](const ProgramData& data, std::size_t part) {
    return SettingValue{offered_tone_standard(menu_of(data, part).selcall_tone_standard)};
  };
  // Choosing USER puts the USER tone table in use, whose 15 frequencies the
  // page asks for at once: they are kept apart from the menus.
  standard.apply = [](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_tone_standard(data, index_of(part), static_cast<int>(value.number));
  };
  return of_defined_menu(std::move(standard));
}

// A label only, without an item of its own on the page (number 0): the page
// shows the USER tone frequencies while they are entered, and blanks when it
// shows a menu. The table itself is kept apart from the menus.
Setting tone_frequency_setting() {
  Setting frequency{kSection, 0, "TONE FREQUENCY(Hz)", ValueKind::kText};
  frequency.get = [](const ProgramData&, std::size_t) { return SettingValue{}; };
  frequency.check = [](const ProgramData&, std::size_t, const SettingValue& value) {
    return value.text.empty() ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
  };
  frequency.apply = [](ProgramData&, std::size_t, const SettingValue&) {};
  return frequency;
}

// A length read from a file may lie outside the list: the screen shows none.
Setting tone_length_setting() {
  Setting length = of_defined_menu(
      on_menu(choice_setting(kSection, 18, "TONE LENGTH(msec)", kToneLengths), &SelcallMenu::tone_length));
  length.text = [](const SettingValue& value) {
    const bool listed = value.number >= 0 && static_cast<std::size_t>(value.number) < kToneLengths.size();
    return listed ? std::string(kToneLengths[static_cast<std::size_t>(value.number)]) : std::string();
  };
  return length;
}

Setting lead_tone_setting() {
  Setting lead_tone = choice_setting(kSection, 23, "LEAD TONE NUMBER", kLeadTones);
  lead_tone.get = [](const ProgramData& data, std::size_t part) {
    const std::uint8_t number = menu_of(data, part).lead_tone_number;
    return SettingValue{number == kNoLeadTone ? 0 : number + 1};
  };
  lead_tone.apply = [](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_lead_tone_number(menu_of(data, part),
                           value.number == 0 ? kNoLeadTone : static_cast<std::uint8_t>(value.number - 1));
  };
  return of_defined_menu(std::move(lead_tone));
}

}  // namespace

std::vector<Setting> selcall_menu_settings() {
  Setting ani_format = of_defined_menu(
      on_menu(choice_setting(kSection, 10, "ANI FORMAT", kAniFormats), &SelcallMenu::ani_format),
      menu_rule(check_ani_setting));
  Setting autocall = switch_setting(12, "AUTOCALL ENABLE", &SelcallMenu::autocall_enable);
  autocall.apply = [](ProgramData& data, std::size_t part, const SettingValue& value) {
    apply_autocall_enable(menu_of(data, part), static_cast<std::uint8_t>(value.number));
  };
  Setting auto_reset = of_defined_menu(held_byte(on_menu(
      number_setting(kSection, 22, "AUTO RESET TIME(sec)", {0, 255, 1, 0, "OFF"}), &SelcallMenu::auto_reset_time)));

  // The left column, then the right one.
  return {
      menu_number_setting(),
      code_setting(2, "RX ID NUMBER", MenuCode::kRxIdNumber),
      code_setting(3, "TX ID NUMBER", MenuCode::kTxIdNumber),
      code_setting(4, "RX RESET CODE", MenuCode::kRxResetCode),
      code_setting(5, "ACK TO RESET CODE", MenuCode::kAckToResetCode),
      code_setting(6, "ACK TO CALL CODE", MenuCode::kAckToCallCode),
      code_setting(7, "REPEATER ACCESS CODE", MenuCode::kRepeaterAccessCode),
      code_setting(8, "ANI CODE", MenuCode::kAniCode),
      code_setting(9, "EMERGENCY CODE", MenuCode::kEmergencyCode),
      ani_format,
      switch_setting(11, "IDENT REPEAT ENABLE", &SelcallMenu::ident_repeat_enable),
      autocall,
      switch_setting(13, "AUTOCALL REPEAT ENABLE", &SelcallMenu::autocall_repeat_enable,
                     menu_rule(check_autocall_repeat)),
      switch_setting(14, "ANI AFTER TX CALL", &SelcallMenu::ani_after_tx_call, menu_rule(check_ani_setting)),
      switch_setting(15, "RX ENABLE AFTER SEND IDENT", &SelcallMenu::rx_enable_after_send_ident),
      switch_setting(16, "TX ENABLE AFTER SEND IDENT", &SelcallMenu::tx_enable_after_send_ident),
      tone_standard_setting(),
      tone_frequency_setting(),
      tone_length_setting(),
      delay_setting(19, "LEAD IN DELAY(msec)", 0, 0, &SelcallMenu::lead_in_delay),
      delay_setting(20, "LEAD OUT DELAY(msec)", 0, 0, &SelcallMenu::lead_out_delay),
      delay_setting(21, "TRANSPOND DELAY(msec)", 50, 1, &SelcallMenu::transpond_delay),
      auto_reset,
      lead_tone_setting(),
      switch_setting(24, "POST LEAD TONE GAP", &SelcallMenu::post_lead_tone_gap, menu_rule(check_post_lead_tone_gap)),
  };
}

}  // namespace kv570::catalogue
