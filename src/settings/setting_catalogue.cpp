/*
 * Turns the section declarations into one table of settings and serves the lookups, text
 * conversion and listing built on it. The table is filled on first use and then only read, so
 * spans and pointers into it stay good while the program runs. Text goes in through read_setting,
 * which parses but runs no rule; the setting's own check judges the value and apply or
 * store_as_held writes it. Going out, shown_settings walks sections, parts and settings, and takes
 * each value through get and setting_text.
 */
#include "settings/setting_catalogue.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "data/messages.h"

namespace kv570 {

namespace {

// Holds a function pointer instead of the settings themselves, so that the table of sections can
// be constexpr although a Setting holds std::function members.
struct SectionDeclaration {
  SettingSection section;
  std::string_view title;
  std::vector<Setting> (*settings)();
};

// Rows must stand in the order of SettingSection, because declaration() takes the enum value as
// the row index; a row out of place would give a section another's title.
constexpr std::array<SectionDeclaration, 9> kSections = {{
    {SettingSection::kCustomerHeader, "CUSTOMER HEADER", catalogue::customer_header_settings},
    {SettingSection::kInitialSetup, "INITIAL SETUP", catalogue::initial_setup_settings},
    {SettingSection::kCommon, "COMMON DATA (1/7)", catalogue::common_settings},
    {SettingSection::kDtmf, "DTMF DATA (2/7)", catalogue::dtmf_settings},
    {SettingSection::kSelcallMenu, "SELCALL MENU # (3/7)", catalogue::selcall_menu_settings},
    {SettingSection::kTwoTone, "TWO TONE AND BURST TONE (4/7)", catalogue::two_tone_settings},
    {SettingSection::kChannel, "CHANNEL ## (5/7)", catalogue::channel_settings},
    {SettingSection::kScan, "SCAN FEATURE (6/7)", catalogue::scan_settings},
    {SettingSection::kSideKey, "SIDE KEY SELECT (7/7)", catalogue::side_key_settings},
}};

// The order callers walk and list the sections in; unlike the rows above, it is not used as an
// index.
constexpr std::array<SettingSection, 9> kSectionOrder = {
    SettingSection::kCustomerHeader, SettingSection::kInitialSetup, SettingSection::kCommon,
    SettingSection::kDtmf,           SettingSection::kSelcallMenu,  SettingSection::kTwoTone,
    SettingSection::kChannel,        SettingSection::kScan,         SettingSection::kSideKey,
};

const SectionDeclaration& declaration(SettingSection section) {
  return kSections[static_cast<std::size_t>(section)];
}

// Built once, on first use: the declarations hold functions.
const std::array<std::vector<Setting>, 9>& catalogue_table() {
  static const std::array<std::vector<Setting>, 9> table = [] {
    std::array<std::vector<Setting>, 9> settings;
    // Placed by the row's own section, so this step does not depend on the order of the rows.
    for (const SectionDeclaration& d : kSections) settings[static_cast<std::size_t>(d.section)] = d.settings();
    return settings;
  }();
  return table;
}

}  // namespace

std::span<const SettingSection> setting_sections() { return kSectionOrder; }

std::string_view section_title_pattern(SettingSection section) { return declaration(section).title; }

std::string section_title(SettingSection section, std::size_t part) {
  const std::string_view pattern = section_title_pattern(section);
  const auto first = pattern.find('#');
  if (first == std::string_view::npos) return std::string(pattern);
  // The run of '#' gives the least width, and needs text after it in the pattern. For "CHANNEL ##
  // (5/7)" the width is 2: part 4 gives "CHANNEL 05 (5/7)", while part 99 gives "100", written
  // whole.
  const auto width = pattern.find_first_not_of('#', first) - first;
  std::string digits = std::to_string(part + 1);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return std::string(pattern.substr(0, first)) + digits + std::string(pattern.substr(first + width));
}

std::size_t section_parts(const ProgramData& data, SettingSection section) {
  switch (section) {
    case SettingSection::kSelcallMenu:
      return std::min<std::size_t>(data.selcall.selcall_menu_count, kSelcallMenuMax);
    case SettingSection::kChannel:
      // Without a group there are no channels, whatever channel_count holds; the count is also
      // capped at kChannelCount, so a part never goes beyond it.
      return data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
    default:
      return 1;
  }
}

std::span<const Setting> section_settings(SettingSection section) {
  return catalogue_table()[static_cast<std::size_t>(section)];
}

const Setting& catalogue_setting(SettingSection section, int item) {
  // A linear search that returns the first match, as a reference into the shared table.
  for (const Setting& setting : section_settings(section)) {
    if (setting.item == item) return setting;
  }
  throw std::logic_error("no setting " + std::to_string(item) + " in " + std::string(section_title_pattern(section)));
}

bool setting_shown(const Setting& setting, const ProgramData& data, std::size_t part) {
  return !setting.shown || setting.shown(data, part);
}

std::string setting_text(const Setting& setting, const SettingValue& value) {
  // A setting's own text function comes before the rules of its kind.
  if (setting.text) return setting.text(value);
  switch (setting.kind) {
    case ValueKind::kChoice:
      if (value.number >= 0 && static_cast<std::size_t>(value.number) < setting.words.size()) {
        return std::string(setting.words[static_cast<std::size_t>(value.number)]);
      }
      return {};  // a stored choice no screen has a word for is shown blank
    case ValueKind::kNumber:
      // The reverse of the step in read_setting. With lowest 50, step 50 and first_stored 1, a
      // stored 3 is shown as 50 + (3 - 1) * 50 = 150.
      return number_text(
          static_cast<std::int32_t>(setting.number.lowest + (value.number - setting.first_stored) * setting.number.step),
          setting.number);
    case ValueKind::kFrequency:
      return frequency_mhz_text(static_cast<std::uint32_t>(value.number));
    case ValueKind::kCtcssTone:
      return ctcss_tone_text(static_cast<std::uint8_t>(value.number));
    case ValueKind::kDcsCode:
      return dcs_code_text({static_cast<std::uint8_t>(value.number), 0}, DcsPhase::kNotHeld);
    case ValueKind::kText:
      return value.text;
  }
  return {};
}

NumberForm held_form(const Setting& setting) {
  if (setting.held_highest < 0) return setting.number;
  NumberForm held = setting.number;
  // Stretches the page's range down to stored 0 and up to held_highest. With lowest 50, step 50,
  // first_stored 1 and held_highest 255, the range becomes 0 to 50 + 254 * 50 = 12750; the step
  // and the rest of the form stay.
  held.lowest = static_cast<std::int32_t>(setting.number.lowest - setting.first_stored * setting.number.step);
  held.highest = static_cast<std::int32_t>(setting.number.lowest +
                                           (setting.held_highest - setting.first_stored) * setting.number.step);
  return held;
}

bool setting_offers(const Setting& setting, const SettingValue& value) {
  // Without held_highest, read_setting already parses against the page's own range, so there is
  // nothing wider to tell apart.
  if (setting.kind != ValueKind::kNumber || setting.held_highest < 0) return true;
  // For 50 to 2500 in steps of 50 from first_stored 1, this is 1 + 2450 / 50 = 50: stored 1 to 50
  // are offered, 0 and 51 to 255 are only held.
  const std::int64_t highest = setting.first_stored + (setting.number.highest - setting.number.lowest) / setting.number.step;
  return value.number >= setting.first_stored && value.number <= highest;
}

bool refused_for_itself(const Setting& setting, const Verdict& verdict) {
  // Comes first, so that even kNotOffered on a choice does not count as a refusal of the value
  // itself.
  if (setting.kind == ValueKind::kChoice) return false;
  if (verdict.refusal == Refusal::kNotOffered) return true;
  return verdict.refusal == Refusal::kMessage &&
         (verdict.message == msg::kLimitError || verdict.message == msg::kStepError ||
          verdict.message == msg::kInputError);
}

// Runs no check, so the caller must already have decided to keep the value. A setting without
// store needs apply, since calling an empty std::function throws.
void store_as_held(const Setting& setting, ProgramData& data, std::size_t part, const SettingValue& value) {
  (setting.store ? setting.store : setting.apply)(data, part, value);
}

Parsed<SettingValue> read_setting(const Setting& setting, std::string_view text) {
  if (setting.read) return setting.read(text);
  const auto number = [](std::int64_t n) { return Parsed<SettingValue>{SettingValue{n}, {}}; };
  switch (setting.kind) {
    case ValueKind::kChoice: {
      const Parsed<int> choice = parse_choice(text, setting.words);
      return choice ? number(*choice.value) : Parsed<SettingValue>::refused(choice.refusal);
    }
    case ValueKind::kNumber: {
      // Parsed against the wider held range, so a value the page does not offer can still be read;
      // setting_offers tells the two apart afterwards.
      const Parsed<std::int32_t> shown = parse_number(text, held_form(setting));
      // A refusal names what the page offers.
      if (!shown) return Parsed<SettingValue>::refused(parse_number(text, setting.number).refusal);
      // With lowest 50, step 50 and first_stored 1, 150 is stored as 1 + 100 / 50 = 3, and 0 as 1
      // - 50 / 50 = 0.
      return number(setting.first_stored + (*shown.value - setting.number.lowest) / setting.number.step);
    }
    case ValueKind::kFrequency: {
      const Parsed<std::uint32_t> units = parse_frequency_mhz(text);
      return units ? number(*units.value) : Parsed<SettingValue>::refused(units.refusal);
    }
    case ValueKind::kCtcssTone: {
      const Parsed<std::uint8_t> tone = parse_ctcss_tone(text);
      return tone ? number(*tone.value) : Parsed<SettingValue>::refused(tone.refusal);
    }
    case ValueKind::kDcsCode: {
      const Parsed<DcsCode> code = parse_dcs_code(text, DcsPhase::kNotHeld);
      return code ? number(code.value->index) : Parsed<SettingValue>::refused(code.refusal);
    }
    case ValueKind::kText:
      return Parsed<SettingValue>{SettingValue{0, std::string(text)}, {}};
  }
  // Reached only by a kind outside the enum, as each case above returns.
  return Parsed<SettingValue>::refused("not a value");
}

std::vector<ShownSetting> shown_settings(const ProgramData& data, SettingSection section) {
  std::vector<ShownSetting> shown;
  const std::span<const Setting> settings = section_settings(section);
  for (std::size_t part = 0; part < section_parts(data, section); ++part) {
    // Marks where this part's rows begin, so that labels are counted within one part and the
    // numbering starts again for the next.
    const std::size_t first = shown.size();
    for (const Setting& setting : settings) {
      if (!setting_shown(setting, data, part)) continue;
      shown.push_back({section_title(section, part), std::string(setting.label), &setting, part,
                       setting_text(setting, setting.get(data, part))});
    }
    // A label the screen shows more than once is numbered in the screen's order.
    for (std::size_t i = first; i < shown.size(); ++i) {
      // Compares the declared labels, not the shown ones, which this loop changes: once the first
      // of two has become "MOMENTARY (1)", the second must still find it. Hidden settings were
      // never added, so they take no number.
      const auto same = [&](const ShownSetting& s) { return s.setting->label == shown[i].setting->label; };
      const auto all = std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(first), shown.end(), same);
      if (all < 2) continue;
      const auto before = std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(first),
                                        shown.begin() + static_cast<std::ptrdiff_t>(i), same);
      shown[i].label += " (" + std::to_string(before + 1) + ")";
    }
  }
  return shown;
}

std::vector<ShownSetting> shown_settings(const ProgramData& data) {
  std::vector<ShownSetting> shown;
  for (SettingSection section : setting_sections()) {
    // A temporary list for each section, whose strings are moved, not copied, into the result.
    std::vector<ShownSetting> part = shown_settings(data, section);
    shown.insert(shown.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  return shown;
}

}  // namespace kv570
