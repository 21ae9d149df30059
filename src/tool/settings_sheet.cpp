#include "tool/settings_sheet.h"

#include <algorithm>

#include "settings/record_fields.h"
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

namespace {

const SheetSetting* setting_of(const std::vector<SheetSection>& sheet, const std::string& title, const std::string& label) {
  for (const SheetSection& section : sheet) {
    if (section.title != title) continue;
    for (const SheetSetting& setting : section.settings) {
      if (setting.label == label) return &setting;
    }
  }
  return nullptr;
}

// Replaces each refused line of `patch` (its line of the sheet is its place
// + 1) by the record fields that stand for its setting, with A's and B's
// values; false when none could be.
bool tell_refused_as_record_fields(const ProgramData& a, const ProgramData& b, const std::vector<SheetLineError>& errors,
                                   std::vector<SheetDifference>& patch) {
  std::vector<bool> replaced(patch.size(), false);
  std::vector<SheetDifference> told;
  for (const SheetLineError& error : errors) {
    const auto index = static_cast<std::size_t>(error.line - 1);
    if (index >= patch.size() || replaced[index]) continue;
    sheet::ReadSheet line = sheet::read_sheet_lines(a, difference_text(patch[index]));
    if (line.items.size() != 1 || line.items[0].action != sheet::Action::kSet) continue;
    const std::vector<RecordFieldLine> fields = record_fields_standing_for(*line.items[0].setting, line.items[0].part);
    if (fields.empty()) continue;
    replaced[index] = true;
    for (const RecordFieldLine& field : fields) {
      const bool before = record_field_exists(field, a);
      const bool after = record_field_exists(field, b);
      if (!after) continue;
      told.push_back({std::string(kRecordFieldsSection), field.name,
                      before ? record_value_text(field.field->get(a, field.part)) : std::string(),
                      record_value_text(field.field->get(b, field.part)), before, true});
    }
  }
  if (told.empty() && std::none_of(replaced.begin(), replaced.end(), [](bool r) { return r; })) return false;
  std::vector<SheetDifference> kept;
  for (std::size_t i = 0; i < patch.size(); ++i) {
    if (!replaced[i]) kept.push_back(std::move(patch[i]));
  }
  for (SheetDifference& d : told) {
    const auto same = [&](const SheetDifference& p) { return p.section == d.section && p.label == d.label; };
    if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(std::move(d));
  }
  patch = std::move(kept);
  return true;
}

}  // namespace

std::vector<SheetDifference> patch_between(const ProgramData& a, const RomText* a_date, const ProgramData& b,
                                           const RomText* b_date) {
  const std::vector<SheetSection> before = program_settings(a, a_date);
  const std::vector<SheetSection> after = program_settings(b, b_date);
  std::vector<SheetDifference> patch = compare_sheets(before, after, SheetComparison::kPatch);
  // A few rounds suffice: each tells again what the last one left otherwise.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    std::string text;
    for (const SheetDifference& d : patch) text += difference_text(d) + "\n";
    ProgramData applied = a;
    std::vector<SheetLineError> errors;
    if (!apply_settings_sheet(applied, text, errors)) {
      // A screen's value the page would not take on A's side (a tone of a
      // channel A does not use) is told by the record fields standing for it.
      if (!tell_refused_as_record_fields(a, b, errors, patch)) break;
      continue;
    }
    const std::vector<SheetDifference> left =
        compare_sheets(program_settings(applied, a_date), after, SheetComparison::kSettings);
    bool told = false;
    for (const SheetDifference& d : left) {
      if (!d.after_shown) continue;
      const auto same = [&](const SheetDifference& p) { return p.section == d.section && p.label == d.label; };
      if (std::any_of(patch.begin(), patch.end(), same)) continue;
      const SheetSetting* held = setting_of(before, d.section, d.label);
      patch.push_back({d.section, d.label, held ? held->value : std::string(), d.after, held != nullptr, true});
      told = true;
    }
    if (!told) break;
  }
  return patch;
}

}  // namespace kv570
