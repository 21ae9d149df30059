#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/program_data.h"
#include "settings/setting_catalogue.h"

// The fields of the program record that the screens do not tell exactly:
// those no screen shows (the date stamp, the band constants, the tag pool,
// the channel tags ...), those a screen hides while other settings hold what
// they hold (OFF TIME while battery save is OFF, a priority mark under
// ROTARY scan, the two-tone menu's timing), and values a screen shows in
// other words than the radio keeps them (a tone index beyond the tables, a
// tone length between two shown lengths). A settings sheet writes each under
// its record name with its stored value as JSON, so that the sheet tells the
// whole program: every field once, under its screen label where a screen
// tells it, here otherwise.
namespace kv570 {

// Which parts of the program a field exists for.
enum class RecordPart : std::uint8_t {
  kOnce,
  kChannel,  // each channel of the group: the '#' of the name is its index from 0
  kMenu,     // each defined selcall menu: the '#' is its record index from 0
};

// A screen setting whose line a field stands in for while the screen does not
// tell the field: the item of the field's own section and part.
struct ScreenItem {
  SettingSection section;
  int item;
};

struct RecordField {
  std::string_view name;  // "common.mic_hanger", "group.channels.#.channel_tag"
  RecordPart part;
  // Whether the program has the field now (a selcall menu's fields only with
  // the menu, the two-tone menu's only while two tone is on ...); empty: always.
  std::function<bool(const ProgramData&, std::size_t part)> exists = {};
  // Whether the screens' lines tell the field's value exactly, or the value
  // follows from them as the radio keeps a program; empty: never.
  std::function<bool(const ProgramData&, std::size_t part)> told = {};
  std::function<nlohmann::json(const ProgramData&, std::size_t part)> get = {};
  // Stores a value; the refusal, empty when stored. A value is refused when
  // the field cannot hold it, saying what it holds.
  std::function<std::string(ProgramData&, std::size_t part, const nlohmann::json&)> set = {};
  // The screen lines the field stands in for while not told.
  std::vector<ScreenItem> stands_for = {};
  // Screen lines the field stands in for in this program only (a field of
  // the whole program standing for one channel's row).
  std::function<std::vector<ScreenItem>(const ProgramData&)> stands_for_now = {};
  // Set before the screens' lines, which read it (the band of the frequencies).
  bool before_screens = false;
};

// Every such field, in the order a sheet writes them.
std::span<const RecordField> record_fields();

// A field of one part as a sheet line names it.
struct RecordFieldLine {
  std::string name;  // "group.channels.3.channel_tag"
  const RecordField* field;
  std::size_t part;
};

// The fields a sheet of this program writes: those it has that the screens do not tell.
std::vector<RecordFieldLine> untold_record_fields(const ProgramData& data);
// The fields that stand in for a screen's setting of part `part`.
std::vector<RecordFieldLine> record_fields_standing_for(const Setting& setting, std::size_t part);
// The field a sheet line names, or nullptr.
std::optional<RecordFieldLine> named_record_field(std::string_view name);

// Whether the program has the field now.
bool record_field_exists(const RecordFieldLine& line, const ProgramData& data);

// The value as a sheet line writes it: JSON on one line.
std::string record_value_text(const nlohmann::json& value);

}  // namespace kv570
