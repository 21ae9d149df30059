/*
 * Builds page 6: the scan type and, for each channel, a MEMORY and a PRIORITY item. Both items of
 * a channel work on one catalogue setting, which holds the whole row, so a change to one part is
 * merged with the other before it is checked or stored. The scan type decides which columns are
 * shown and where the cursor can go; storing a new type therefore rebuilds the moves and redraws
 * the page. Leaving in either direction drops scan side keys that have no members.
 */
#include "pages/scan_page.h"

#include <vector>

#include "console/catalogues.h"
#include "console/prompts.h"
#include "model/channel_rules.h"
#include "model/side_key_rules.h"
#include "settings/scan_settings.h"

namespace kv570 {

namespace {

constexpr int kPromptScanType = 131;
constexpr int kPromptPriorityChannel = 110;
constexpr int kPromptMemoryChannel = 112;
constexpr int kScanTypeRow = 5;
constexpr int kScanTypeLabelColumn = 3;
constexpr int kScanTypeLabelWidth = 13;
constexpr int kScanTypeValueColumn = 18;
constexpr int kFirstChannelRow = 9;
constexpr int kChannelsPerColumn = 8;
constexpr int kChannels = static_cast<int>(kChannelCount);
constexpr int kColumnWidth = 4;  // "----"

// Where channel 1..16 stands: channels 1-8 in the left half, 9-16 in the right.
struct ChannelPlace {
  int row;
  int label_column;
  int memory_column;
  int priority_column;
};

// Channel 8 gives 9 + 7 % 8 = row 16 in the left half; channel 9 gives 9 + 8 % 8 = row 9 in the
// right half.
ChannelPlace place_of(int channel) {
  const bool right_half = channel > kChannelsPerColumn;
  const int row = kFirstChannelRow + (channel - 1) % kChannelsPerColumn;
  return right_half ? ChannelPlace{row, 46, 63, 72} : ChannelPlace{row, 3, 20, 29};
}

// This test and the next rely on the order of the item numbers: scan type first, then the memory
// items, then the priority items.
bool is_channel_item(int item) { return item >= memory_item(1); }
bool in_priority_column(int item) { return item >= priority_item(1); }

// A column's words, each as wide as "----"; Left and Right step through the
// first `choices` of them.
ChoiceList column_choices(ChoiceWords words, int choices) {
  std::vector<std::string> texts;
  for (std::string_view word : words) {
    texts.emplace_back(word);
    texts.back().resize(kColumnWidth, ' ');
  }
  ChoiceList c;
  c.minimum = 0;
  // Words past `choices` remain in `texts`, so a stored value among them still has a text although
  // it lies outside the offered range.
  c.maximum = choices - 1;
  c.two_choice = choices == 2;
  c.text = [texts](int v) {
    return v >= 0 && static_cast<std::size_t>(v) < texts.size() ? texts[static_cast<std::size_t>(v)] : std::string();
  };
  return c;
}

// Channel 1 is catalogue item 2, and channel 16 is item 17.
const Setting& row_setting(int channel) { return catalogue_setting(SettingSection::kScan, 1 + channel); }

class ScanPage : public TablePage {
 public:
  explicit ScanPage(PageContext& context) : TablePage(context, 6) {
    headings_ = {{"< SCAN FEATURE >", 1, 4}, {"( SCAN MEMORY )", 1, 7}};
    const Setting& scan_type = catalogue_setting(SettingSection::kScan, kScanTypeItem);
    items_.push_back(catalogue_item(scan_type, data_, {kScanTypeLabelColumn, kScanTypeRow, kScanTypeLabelWidth,
                                                       kPromptScanType, kScanTypeValueColumn},
                                    word_choices(scan_type)));
    // Disabling scan takes SCAN away from a side key, so it is asked first.
    items_.back().field.accept = [this](int type) {
      // This function stands in for any check catalogue_item attached. The question is asked only
      // when the new type would take the key away.
      if (!scan_type_takes_scan_key(data_, static_cast<std::uint8_t>(type))) return kAcceptedVerdict;
      show_prompt(screen_, kPromptBlank);
      return confirm_until_answered(screen_) == CONFIRM_YES ? kAcceptedVerdict : kDeclinedVerdict;
    };
    for (int channel = 1; channel <= kChannels; ++channel) {
      const ChannelPlace place = place_of(channel);
      items_.push_back(column_item(channel, false, {place.row, kPromptMemoryChannel, place.memory_column},
                                   column_choices(kScanMemoryWords, 2)));
      items_.push_back(column_item(channel, true, {place.row, kPromptPriorityChannel, place.priority_column},
                                   column_choices(kScanPriorityWords, 3)));
    }
    make_moves();
  }

  int first_item() const override { return kScanTypeItem; }

  void draw_cursor(int item, bool highlighted) override {
    TablePage::draw_cursor(item, highlighted);
    // The two items of a channel share one label, so the value is drawn as well to show which
    // column the cursor is in. This overload keeps the role the base class has just selected.
    if (is_channel_item(item)) draw_value(find_item(items_, item));
  }

  // Leaving the page (Esc, Page Up, and Page Down before the side key page).
  void on_leave() override { drop_scan_keys_without_members(data_); }
  void before_next_page() override { drop_scan_keys_without_members(data_); }

 protected:
  bool item_shown(int number) const override {
    // With scan disabled just the scan type remains. Memory scan shows both columns, and another
    // type shows MEMORY without PRIORITY.
    if (!is_channel_item(number)) return true;
    return in_priority_column(number) ? memory_scan() : data_.scan.scan_type != SCAN_DISABLE;
  }

  void draw_extra() override {
    // Nothing has to be erased here, since draw has cleared the screen before this hook runs.
    if (data_.scan.scan_type == SCAN_DISABLE) return;
    screen_.write_at(19, 8, "MEMORY");
    screen_.write_at(62, 8, "MEMORY");
    if (memory_scan()) {
      screen_.write_at(27, 8, "PRIORITY");
      screen_.write_at(70, 8, "PRIORITY");
    }
  }

  void after_store(int number, int old_value, int new_value) override {
    if (number == kScanTypeItem) {
      if (new_value == old_value) return;
      // The moves depend on the scan type, so they are rebuilt for the new one. The redraw wipes
      // the cursor as well; the key loop highlights it again on its next round.
      make_moves();
      draw();
    } else if (in_priority_column(number)) {
      // The other priority channel may have moved too.
      for (int channel = 1; channel <= kChannels; ++channel) draw_value(priority_item(channel));
    }
  }

 private:
  struct ColumnPlace {
    int row;
    int prompt;
    int value_column;
  };

  // The MEMORY or the PRIORITY column of a channel's row: its label
  // "%2d CHANNEL   :" and its part of the row's value.
  PageItem column_item(int channel, bool priority, const ColumnPlace& at, ChoiceList choices) {
    const Setting& row = row_setting(channel);
    const int digits = channel < 10 ? 1 : 2;
    // For channel 9 the width is 12, which with the colon and the blank inserted below makes 14
    // characters; for channel 10 it is 13, the colon makes 14 and no blank is added. The colons
    // thus line up.
    const ItemPlace place{place_of(channel).label_column, at.row, 11 + digits, at.prompt, at.value_column};
    PageItem item = catalogue_item(row, data_, place, std::move(choices));
    // The number right-aligned in two places; the blank before it is highlighted too.
    item.label.insert(0, static_cast<std::size_t>(2 - digits), ' ');
    // catalogue_item used the setting's own number, which would be the same for both columns of
    // the row.
    item.number = priority ? priority_item(channel) : memory_item(channel);
    const auto with = [this, &row, priority](int part) {
      // Starts from the row as stored now and replaces one part, so setting MEMORY keeps PRIORITY
      // and the other way round. Both the check and the store receive this complete row.
      ScanRow shown = scan_row(row.get(data_, 0));
      (priority ? shown.priority : shown.memory) = part;
      return scan_row_value(shown);
    };
    item.get = [this, &row, priority] {
      const ScanRow shown = scan_row(row.get(data_, 0));
      return priority ? shown.priority : shown.memory;
    };
    item.set = [this, &row, with](int part) { row.apply(data_, 0, with(part)); };
    item.field.accept = [this, &row, with](int part) { return row.check(data_, 0, with(part)); };
    return item;
  }

  bool memory_scan() const { return data_.scan.scan_type == SCAN_MEMORY; }

  bool is_set(int channel) const {
    // The range test must come first, as the channel number less one is used as an index.
    return channel >= 1 && channel <= kChannels &&
           channel_receives(data_.group.channels[static_cast<std::size_t>(channel - 1)]);
  }

  // The cursor goes only to the channels with RX, which do not change on
  // this page; the moves follow the scan type.
  void make_moves() {
    // Called again after a change of type, so the old moves have to go. With scan disabled none
    // are added and the cursor stays on the scan type.
    moves_.clear();
    if (data_.scan.scan_type == SCAN_DISABLE) return;
    std::vector<int> set;
    for (int channel = 1; channel <= kChannels; ++channel) {
      if (is_set(channel)) set.push_back(channel);
    }
    // Without a channel to go to there are no moves, and front() must not be called on an empty
    // vector.
    if (set.empty()) return;
    moves_.push_back({kScanTypeItem, key::kDown, memory_item(set.front()), {}});
    std::vector<bool> columns = {false};
    if (memory_scan()) columns.push_back(true);
    for (const bool priority : columns) {
      const auto item = [priority](int channel) { return priority ? priority_item(channel) : memory_item(channel); };
      moves_.push_back({item(set.front()), key::kUp, kScanTypeItem, {}});
      // Links neighbours in the list of set channels, skipping the others: with channels 2, 5 and
      // 9 set, Down goes from 2 to 5 to 9, crossing into the right half.
      for (std::size_t i = 1; i < set.size(); ++i) {
        moves_.push_back({item(set[i - 1]), key::kDown, item(set[i]), {}});
        moves_.push_back({item(set[i]), key::kUp, item(set[i - 1]), {}});
      }
    }
    for (const int channel : set) {
      // The partner stands on the same row in the other half, for example 3 and 11.
      const int partner = channel <= kChannelsPerColumn ? channel + kChannelsPerColumn : channel - kChannelsPerColumn;
      const bool right_half = channel > kChannelsPerColumn;
      if (memory_scan()) {
        moves_.push_back({memory_item(channel), key::kRight, priority_item(channel), {}});
        moves_.push_back({priority_item(channel), key::kLeft, memory_item(channel), {}});
      }
      // Each channel adds just its own direction, so a pair gets one move each way. In memory
      // scan, Right from the priority of 3 goes to the memory of 11, and Left from there goes
      // back. If the partner has no RX, there is no jump.
      if (!is_set(partner)) continue;
      // Across the halves from the row's last column, into the other row's first.
      const auto last_column = [this](int c) { return memory_scan() ? priority_item(c) : memory_item(c); };
      if (right_half) {
        moves_.push_back({memory_item(channel), key::kLeft, last_column(partner), {}});
      } else {
        moves_.push_back({last_column(channel), key::kRight, memory_item(partner), {}});
      }
    }
  }
};

}  // namespace

std::unique_ptr<Page> make_scan_page(PageContext& context) { return std::make_unique<ScanPage>(context); }

}  // namespace kv570
