#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "model/verdict.h"
#include "settings/value_grammar.h"

// Every setting of every screen, declared once: where the screens group it,
// its label, the kind and words of its value, where the record keeps it,
// when a screen shows it and the rule that checks and stores it. The pages
// draw from these declarations and add only where things stand on the
// screen; the settings sheet, diff and the channel table read them and never
// draw a screen.
namespace kv570 {

// The parts of a program as the screens group its settings, in the screens' order.
enum class SettingSection : std::uint8_t {
  kCustomerHeader,
  kInitialSetup,
  kCommon,
  kDtmf,
  kSelcallMenu,  // one part per defined selcall menu
  kTwoTone,
  kChannel,  // one part per channel of the group
  kScan,
  kSideKey,
};

// The kind of a value, which decides how it is written and read.
enum class ValueKind : std::uint8_t {
  kChoice,     // one of `words`, stored as its index
  kNumber,     // a number in `number`'s range and step
  kFrequency,  // MHz, stored in units of 10 Hz
  kCtcssTone,  // Hz, stored as the tone table's index
  kDcsCode,    // three octal digits, stored as the code table's index
  kText,       // characters, stored as the text
};

// A value as the record holds it: the stored number of the numeric kinds, the
// text of kText.
struct SettingValue {
  std::int64_t number = 0;
  std::string text = {};
  bool operator==(const SettingValue&) const = default;
};

// `part` is the selcall menu's or the channel's index (from 0) in those
// sections, 0 in the others.
struct Setting {
  SettingSection section;
  int item;                // the item's number on its screen
  std::string_view label;  // as the screen shows it before the colon, without padding
  ValueKind kind;
  ChoiceWords words = {};  // kChoice: the word of each stored choice, trimmed
  NumberForm number = {};  // kNumber: the range and step as shown
  std::int32_t first_stored = 0;  // kNumber: the stored value shown as number.lowest
  // kNumber: the highest stored value the record keeps, which a sheet may give
  // beyond what the page offers (a radio may hold it); -1: the page's highest.
  std::int64_t held_highest = -1;
  std::function<SettingValue(const ProgramData&, std::size_t part)> get = {};
  // Whether the screen shows the setting now; empty: always.
  std::function<bool(const ProgramData&, std::size_t part)> shown = {};
  // The setting's rule, as Enter on its screen applies it; empty: any value
  // the grammar reads is accepted.
  std::function<Verdict(const ProgramData&, std::size_t part, const SettingValue&)> check = {};
  // Stores an accepted value with every change it brings about on the screen.
  std::function<void(ProgramData&, std::size_t part, const SettingValue&)> apply = {};
  // Stores a value the page would not take, as a radio may hold it; empty:
  // `apply` stores such values too.
  std::function<void(ProgramData&, std::size_t part, const SettingValue&)> store = {};
  // A value written in another way than the kind's own (a frequency that may
  // be OFF, a code held as digits); both empty for the kind's own.
  std::function<std::string(const SettingValue&)> text = {};
  std::function<Parsed<SettingValue>(std::string_view)> read = {};
};

// The section's title as the sheet names it, with '#' standing for the part's
// number ("SELCALL MENU # (3/7)").
std::string_view section_title_pattern(SettingSection section);
// "SELCALL MENU 2 (3/7)": the title of part `part` (from 0).
std::string section_title(SettingSection section, std::size_t part);
// How many parts the section has in this program: menus, channels, or 1.
std::size_t section_parts(const ProgramData& data, SettingSection section);

// Every setting of a section, in the screen's order (column by column, row by row).
std::span<const Setting> section_settings(SettingSection section);
// The setting of `section` with this item number; throws std::logic_error
// for a number the section does not have (a fault of the caller).
const Setting& catalogue_setting(SettingSection section, int item);

// Whether the screen shows the setting in this program now.
bool setting_shown(const Setting& setting, const ProgramData& data, std::size_t part);
// The value as a sheet writes it: a choice's word, a number as the screen
// writes it, "100.0", "023", "450.00625", the text.
std::string setting_text(const Setting& setting, const SettingValue& value);
// The value a technician wrote, by the kind's grammar, or a refusal that
// says what is allowed. A number may lie beyond what the page offers, up to
// what the record keeps.
Parsed<SettingValue> read_setting(const Setting& setting, std::string_view text);
// The range of a number setting as the record keeps it, in the page's units.
NumberForm held_form(const Setting& setting);
// Whether the page offers the value at all: a number within the page's range
// and step (the setting's rule judges the rest).
bool setting_offers(const Setting& setting, const SettingValue& value);
// Whether the page refuses a typed value for what it is (beyond its range,
// off its step, not in its alphabet), not for what the program holds beside
// it: a radio may hold such a value all the same.
bool refused_for_itself(const Setting& setting, const Verdict& verdict);
// Stores a value as a radio may hold it, where the page would refuse it.
void store_as_held(const Setting& setting, ProgramData& data, std::size_t part, const SettingValue& value);

// A setting as the screens show it in a program.
struct ShownSetting {
  std::string title;  // the section's title for the part
  std::string label;  // a label a section shows more than once is numbered: "MOMENTARY (2)"
  const Setting* setting;
  std::size_t part;
  std::string value;  // as setting_text writes it
};
// What the screens of `section` show of the program, in their order.
std::vector<ShownSetting> shown_settings(const ProgramData& data, SettingSection section);
// The same for every section, the customer header first.
std::vector<ShownSetting> shown_settings(const ProgramData& data);

// The sections, in the screens' order.
std::span<const SettingSection> setting_sections();

// The section declarations, one file each.
namespace catalogue {
std::vector<Setting> customer_header_settings();
std::vector<Setting> initial_setup_settings();
std::vector<Setting> common_settings();
std::vector<Setting> dtmf_settings();
std::vector<Setting> selcall_menu_settings();
std::vector<Setting> two_tone_settings();
std::vector<Setting> channel_settings();
std::vector<Setting> scan_settings();
std::vector<Setting> side_key_settings();
}  // namespace catalogue

}  // namespace kv570
