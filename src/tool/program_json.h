#pragma once

#include <nlohmann/json.hpp>

#include "data/program_data.h"
#include "files/rom_format.h"

namespace kv570 {
std::string json_text(std::string_view stored);
}  // namespace kv570

// Record texts are fixed-size character arrays; in JSON they are strings.
namespace nlohmann {
template <std::size_t N>
struct adl_serializer<std::array<char, N>> {
  static void to_json(json& j, const std::array<char, N>& text) {
    j = kv570::json_text(std::string_view(text.data(), text.size()));
  }
};
}  // namespace nlohmann

namespace kv570 {

// The program record as JSON, under the record's field names (objects keep
// their keys sorted, so the text is the same for the same program). Numbers
// are the stored values; texts are UTF-8, up to their terminator and without
// trailing blanks; a channel tag that is not set is null; serial number and
// date stamp are their decimal digits. With `file_date` (a program read from
// a file) the customer header is included as "file_info" and the file's date
// line as "file_date". The display attributes, the page counters and the
// image itself are not part of it.
nlohmann::json program_json(const ProgramData& data, const RomText* file_date);

// A record text as it appears in the JSON.
std::string json_text(std::string_view stored);

// The text of a JSON document, `indent` blanks a level (-1: one line). Texts
// that are not UTF-8, such as a file name in Latin-1, never stop it: each
// invalid byte becomes U+FFFD.
template <class Json>
std::string json_dump(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Parts of the record as they appear in the JSON: a serial number or date
// stamp, a channel tag, an entry of the tag pool.
std::string bcd_digits(const std::array<std::uint8_t, 3>& bytes);
nlohmann::json channel_tag_json(const std::array<std::uint8_t, 8>& tag);
nlohmann::json tag_entry_json(const TagEntry& entry);

}  // namespace kv570
