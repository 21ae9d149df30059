#include <algorithm>
#include <array>
#include <string>

#include "data/code_page_437.h"
#include "data/text_characters.h"
#include "files/rom_format.h"
#include "settings/setting_builders.h"

namespace kv570::catalogue {

namespace {

constexpr std::array<std::string_view, 8> kLabels = {"NAME",      "ADDRESS 1", "ADDRESS 2", "TELEPHONE",
                                                     "COMMENT 1", "COMMENT 2", "COMMENT 3", "COMMENT 4"};

// As the header screen shows it: a NUL (a line never filled in) as a blank;
// and as a sheet writes a value: blanks at the ends dropped, runs of them as one.
std::string header_text(const SettingValue& value) {
  std::string shown;
  for (char c : value.text) {
    if (c == '\0') c = ' ';
    if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
  }
  if (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return cp437_to_utf8(shown);
}

constexpr std::string_view kHeaderCharacters = "the radio holds only letters, digits, blanks and the signs of a keyboard";

// The keys type printable ASCII; a file may hold other code page 437
// characters, which the rule then judges. A line is padded with blanks as
// SAVE pads it.
Parsed<SettingValue> read_header_text(std::string_view text) {
  const std::optional<std::string> bytes = utf8_to_cp437(text);
  if (!bytes || bytes->find('\0') != std::string::npos) {
    const ForeignCharacter foreign = first_non_ascii(text);
    return Parsed<SettingValue>::refused(foreign.character + " at column " + std::to_string(foreign.column) + ": " +
                                         std::string(kHeaderCharacters));
  }
  if (bytes->size() > kRomTextLength) {
    return Parsed<SettingValue>::refused("longer than " + std::to_string(kRomTextLength) + " characters");
  }
  std::string padded = *bytes;
  padded.resize(kRomTextLength, ' ');
  return {SettingValue{0, std::move(padded)}, {}};
}

Verdict check_header_text(const ProgramData&, std::size_t, const SettingValue& value) {
  const bool typed = std::all_of(value.text.begin(), value.text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  return typed ? kAcceptedVerdict : Verdict{Refusal::kNotOffered};
}

Setting header_line(std::size_t index) {
  Setting setting{SettingSection::kCustomerHeader, static_cast<int>(index) + 1, kLabels[index], ValueKind::kText};
  setting.get = [index](const ProgramData& data, std::size_t) {
    const RomText& text = *header_texts(data.file_info)[index];
    return SettingValue{0, std::string(text.begin(), text.end())};
  };
  setting.apply = [index](ProgramData& data, std::size_t, const SettingValue& value) {
    RomText& text = *header_texts(data.file_info)[index];
    text.fill(' ');
    std::copy_n(value.text.begin(), std::min(value.text.size(), text.size()), text.begin());
  };
  setting.text = header_text;
  setting.read = read_header_text;
  setting.check = check_header_text;
  return setting;
}

}  // namespace

std::vector<Setting> customer_header_settings() {
  std::vector<Setting> settings;
  for (std::size_t i = 0; i < kLabels.size(); ++i) settings.push_back(header_line(i));
  return settings;
}

}  // namespace kv570::catalogue
