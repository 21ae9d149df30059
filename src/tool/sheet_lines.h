#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/program_data.h"
#include "settings/record_fields.h"
#include "settings/setting_catalogue.h"
#include "tool/settings_sheet.h"

// The lines of a settings sheet read against the settings catalogue and the
// record fields, before any is set: what each names and the value it gives.
namespace kv570::sheet {

// A line as the sheet gives it: the section's title and the label as the
// sheet writes them, and the value.
struct SheetLine {
  std::string section;
  std::string label;
  std::string value;
};

// What a line does to the program.
enum class Action : std::uint8_t {
  kSet,            // a declared setting takes the line's value
  kDeleteChannel,  // MODIFY/DELETE SELECT: DELETE
  kDeleteMenu,     // SELCALL NUMBER D, or a menu the new side of a diff does not have
  kRecordField,    // a record field takes the line's value
};

struct SheetItem {
  int number;
  SheetLine line;
  Action action;
  const Setting* setting = nullptr;  // kSet, kDeleteMenu
  std::size_t part = 0;
  SettingValue value = {};                      // kSet
  std::optional<RecordFieldLine> record = {};   // kRecordField
  nlohmann::json record_value = {};             // kRecordField
};

struct ReadSheet {
  std::vector<SheetItem> items;
  std::vector<SheetLineError> unread;
};

// Every line of a sheet (UTF-8 text) that names a setting, read; `#` lines
// and blank lines skipped.
ReadSheet read_sheet_lines(const ProgramData& data, std::string_view text);

// "SECTION: LABEL: "VALUE": REASON"; a record field's JSON value keeps its own quotes.
SheetLineError line_error(int number, const SheetLine& line, const std::string& reason);

// A value the page does not offer here, refused with those it does offer:
// the choices its rule does not turn away, or the number's range and step.
std::string not_offered_words(const Setting& setting, const ProgramData& data, std::size_t part);

}  // namespace kv570::sheet
