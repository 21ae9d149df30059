#include "tool/settings_sheet.h"

#include <algorithm>

#include "settings/setting_catalogue.h"
#include "tool/program_sheet.h"
#include "tool/sheet_lines.h"
#include "tool/sheet_values.h"
#include "tool/text_encoding.h"
#include "tool/whole_sheet.h"

namespace kv570 {

std::string export_settings_sheet(const ProgramData& data, const RomText& file_date) {
  std::string text =
      "# KV570 ZRT settings sheet: one setting a line, SECTION: LABEL: VALUE.\n"
      "# kv570-tool apply sets the lines of a sheet on a program; lines may be left out.\n";
  for (const SheetSection& section : program_sheet(data, &file_date)) {
    for (const SheetSetting& setting : section.settings) {
      text += section.title + ": " + setting.label + ": " + sheet_value_text(section.title, setting.value) + "\n";
    }
  }
  return text;
}

namespace {

// A press the sheet says nothing of that another line's change switched OFF
// (SCAN without scan members, EMERGENCY without its channel, ...) is told,
// as the channel table tells it.
void tell_side_keys_switched_off(const ProgramData& before, const ProgramData& after, const sheet::ReadSheet& sheet,
                                 std::vector<std::string>& notes) {
  const std::vector<ShownSetting> keys_before = shown_settings(before, SettingSection::kSideKey);
  const std::vector<ShownSetting> keys_after = shown_settings(after, SettingSection::kSideKey);
  for (std::size_t i = 0; i < keys_before.size() && i < keys_after.size(); ++i) {
    const ShownSetting& key = keys_after[i];
    const bool named = std::any_of(sheet.items.begin(), sheet.items.end(),
                                   [&](const sheet::SheetItem& item) { return item.setting == key.setting; });
    if (named || keys_before[i].value == key.value || key.value != "OFF") continue;
    notes.push_back(key.title + ": " + key.label + ": " + keys_before[i].value + " switched OFF");
  }
}

}  // namespace

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors) {
  std::vector<std::string> notes;
  return apply_settings_sheet(data, sheet_bytes, errors, notes);
}

bool apply_settings_sheet(ProgramData& data, std::string_view sheet_bytes, std::vector<SheetLineError>& errors,
                          std::vector<std::string>& notes) {
  const DecodedText decoded = decode_text(sheet_bytes);
  if (!decoded.failure.empty()) {
    errors.push_back({1, "not a settings sheet: " + decoded.failure});
    return false;
  }
  sheet::ReadSheet sheet = sheet::read_sheet_lines(data, decoded.utf8);
  sheet::Outcome outcome = sheet::apply_whole_sheet(data, sheet);
  if (!outcome.refused.empty() || !sheet.unread.empty()) {
    const std::size_t errors_before = errors.size();
    errors.insert(errors.end(), sheet.unread.begin(), sheet.unread.end());
    errors.insert(errors.end(), outcome.refused.begin(), outcome.refused.end());
    std::stable_sort(errors.begin() + static_cast<std::ptrdiff_t>(errors_before), errors.end(),
                     [](const SheetLineError& x, const SheetLineError& y) { return x.line < y.line; });
    return false;
  }
  notes.insert(notes.end(), outcome.notes.begin(), outcome.notes.end());
  tell_side_keys_switched_off(data, outcome.program, sheet, notes);
  data = std::move(outcome.program);
  return true;
}

}  // namespace kv570
