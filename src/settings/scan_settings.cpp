/*
 * Declares the SCAN page: the scan type and one row per channel that joins two choices, scan
 * memory and priority, in a single SettingValue. scan_row_value packs the pair into one number and
 * scan_row takes it apart; get, text, read, check and apply of a row all meet in that number. What
 * a row shows and accepts depends on the current scan type and on whether the channel receives. A
 * row's own data lives in the channel, not in ProgramData::scan.
 */
#include "settings/scan_settings.h"

#include <array>

#include "model/channel_rules.h"
#include "model/scan_rules.h"
#include "settings/setting_builders.h"

namespace kv570 {

namespace {

// The base of the packed number, so the memory index must stay below it.
constexpr auto kScanMemoryChoices = static_cast<std::int64_t>(kScanMemoryWords.size());

// An index outside the table gives empty text instead of a read past its end.
template <std::size_t N>
std::string word_of(const std::array<std::string_view, N>& words, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? std::string(words[static_cast<std::size_t>(index)]) : "";
}

}  // namespace

// With three memory words, memory 1 and priority 2 would pack as 1 + 3 * 3 = 10. The + 1 leaves
// room for a priority of -1, which adds nothing to the memory index.
SettingValue scan_row_value(ScanRow row) { return SettingValue{row.memory + kScanMemoryChoices * (row.priority + 1)}; }

// Undoes scan_row_value: with three memory words, 10 gives memory 10 % 3 = 1 and priority 10 / 3 -
// 1 = 2. Both functions must change together.
ScanRow scan_row(const SettingValue& value) {
  return {static_cast<int>(value.number % kScanMemoryChoices), static_cast<int>(value.number / kScanMemoryChoices) - 1};
}

namespace catalogue {

namespace {

constexpr auto kSection = SettingSection::kScan;
// Channel n's row is item 1 + n, after SCAN TYPE.
constexpr int kFirstRowItem = 2;

constexpr std::array<std::string_view, 3> kScanTypes = {"DISABLE", "MEMORY", "ROTARY"};
constexpr std::array<std::string_view, kChannelCount> kRowLabels = {
    "1 CHANNEL", "2 CHANNEL",  "3 CHANNEL",  "4 CHANNEL",  "5 CHANNEL",  "6 CHANNEL",  "7 CHANNEL",  "8 CHANNEL",
    "9 CHANNEL", "10 CHANNEL", "11 CHANNEL", "12 CHANNEL", "13 CHANNEL", "14 CHANNEL", "15 CHANNEL", "16 CHANNEL",
};
const std::string kRowForm = "not the scan memory OFF or ON, then with MEMORY scan the priority OFF, PRI1 or PRI2";

// Dashes for the memory alone are enough, so a row without a priority part matches too.
bool is_dashes(ScanRow row) {
  return row.memory == kScanMemoryDashes && (row.priority == kNoPriorityColumn || row.priority == kScanPriorityDashes);
}

// Dashes are not a choice, though they have a place in the word tables. A missing priority is
// allowed here; whether a given one fits the scan type is left to check_row.
bool is_choice(ScanRow row) {
  return (row.memory == 0 || row.memory == 1) &&
         (row.priority == kNoPriorityColumn || (row.priority >= PRIORITY_OFF && row.priority <= PRIORITY_2));
}

// Builds the row from the channel on each call, so it follows changes of the scan type and of the
// RX frequency. The priority part exists only with MEMORY scan.
ScanRow shown_row(const ProgramData& data, std::size_t index) {
  const ChannelData& channel = data.group.channels[index];
  const bool priority_column = data.scan.scan_type == SCAN_MEMORY;
  if (!channel_receives(channel)) return {kScanMemoryDashes, priority_column ? kScanPriorityDashes : kNoPriorityColumn};
  return {channel.memory_channel != 0 ? 1 : 0, priority_column ? priority_state(channel) : kNoPriorityColumn};
}

// Gives "ON PRI1" with a priority part and "ON" without one.
std::string row_text(const SettingValue& value) {
  const ScanRow row = scan_row(value);
  std::string text = word_of(kScanMemoryWords, row.memory);
  if (row.priority != kNoPriorityColumn) text += " " + word_of(kScanPriorityWords, row.priority);
  return text;
}

// The memory word, then the priority word where the row has one.
Parsed<SettingValue> read_row(std::string_view text) {
  const std::string words = comparable_words(text);
  const auto blank = words.find(' ');
  // Without a blank, find returns npos and substr takes the whole text, so "ON" alone is a memory
  // word.
  const Parsed<int> memory = parse_choice(std::string_view(words).substr(0, blank), kScanMemoryWords);
  if (!memory) return Parsed<SettingValue>::refused(kRowForm);
  int priority = kNoPriorityColumn;
  // The test is needed because npos + 1 wraps to 0 and would parse the memory word as a priority.
  // Everything after the first blank must be one priority word.
  if (blank != std::string::npos) {
    const Parsed<int> chosen = parse_choice(std::string_view(words).substr(blank + 1), kScanPriorityWords);
    if (!chosen) return Parsed<SettingValue>::refused(kRowForm);
    priority = *chosen.value;
  }
  return {scan_row_value({*memory.value, priority}), {}};
}

// A row without the priority word keeps the channel's priority.
Verdict check_row(const ProgramData& data, std::size_t index, ScanRow row) {
  // The order of the tests picks the reason reported: scanning off comes before a channel without
  // RX, and that before an unsuitable word.
  if (data.scan.scan_type == SCAN_DISABLE) return {Refusal::kScanDisabled, 0};
  if (!channel_receives(data.group.channels[index])) {
    // Dashes are accepted here because that is how such a row is shown, so it can be written back
    // unchanged.
    return is_dashes(row) ? kAcceptedVerdict : Verdict{Refusal::kNeedsRx, 0};
  }
  if (!is_choice(row)) return {Refusal::kNotOffered, 0};
  if (row.priority == kNoPriorityColumn) return kAcceptedVerdict;
  // With ROTARY scan "ON" passes above, but "ON PRI1" is refused.
  if (data.scan.scan_type != SCAN_MEMORY) return {Refusal::kNotOffered, 0};
  return check_channel_setting(data, index, ChannelSetting::kPriority, row.priority);
}

// Another priority channel may move with the priority.
void apply_row(ProgramData& data, std::size_t index, ScanRow row) {
  // Dashes that check_row accepted end here and leave the channel as it was.
  if (!channel_receives(data.group.channels[index]) || !is_choice(row)) return;
  apply_channel_setting(data, index, ChannelSetting::kScanMemory, row.memory);
  if (row.priority != kNoPriorityColumn) apply_channel_setting(data, index, ChannelSetting::kPriority, row.priority);
}

// The channel is fixed by the captured index, and the callbacks ignore their part argument. Index
// 15 becomes item 17, "16 CHANNEL".
Setting channel_row(std::size_t index) {
  Setting row{kSection, kFirstRowItem + static_cast<int>(index), kRowLabels[index], ValueKind::kChoice};
  row.get = [index](const ProgramData& data, std::size_t) { return scan_row_value(shown_row(data, index)); };
  // Hiding goes with the check: under DISABLE the rows are not shown and check_row refuses them.
  row.shown = [](const ProgramData& data, std::size_t) { return data.scan.scan_type != SCAN_DISABLE; };
  row.check = [index](const ProgramData& data, std::size_t, const SettingValue& value) {
    return check_row(data, index, scan_row(value));
  };
  row.apply = [index](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_row(data, index, scan_row(value));
  };
  row.text = row_text;
  row.read = read_row;
  return row;
}

}  // namespace

// SCAN TYPE, then a row per channel (the left half, then the right). Leaving
// the page takes SCAN from the side keys without two scan members
// (drop_scan_keys_without_members): a setting stored here does not, as the
// page's own Enter does not.
std::vector<Setting> scan_settings() {
  // The stored scan type is the index into kScanTypes, so the words must keep their order.
  Setting scan_type = choice_setting(kSection, 1, "SCAN TYPE", kScanTypes);
  scan_type.get = [](const ProgramData& data, std::size_t) { return SettingValue{data.scan.scan_type}; };
  // DISABLE switches the first side key with SCAN off; the page asks first.
  scan_type.apply = [](ProgramData& data, std::size_t, const SettingValue& value) {
    apply_scan_type(data, static_cast<std::uint8_t>(value.number));
  };
  // SCAN TYPE stands first because the rows are checked against the stored type: a caller working
  // down the list tests them against the new one.
  std::vector<Setting> settings = {scan_type};
  for (std::size_t index = 0; index < kChannelCount; ++index) settings.push_back(channel_row(index));
  return settings;
}

}  // namespace catalogue

}  // namespace kv570
