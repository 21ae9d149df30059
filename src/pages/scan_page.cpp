#include "pages/scan_page.h"

#include "console/catalogues.h"
#include "console/prompts.h"
#include "model/channel_rules.h"
#include "pages/page_header.h"
#include "model/side_key_rules.h"

namespace kv570 {

namespace {

constexpr int kPromptScanType = 131;
constexpr int kPromptPriorityChannel = 110;
constexpr int kPromptMemoryChannel = 112;
constexpr int kFirstChannelRow = 9;
constexpr int kChannelsPerColumn = 8;
constexpr int kChannels = static_cast<int>(kChannelCount);

ChoiceList scan_type_choices() { return list_choices({"DISABLE", "MEMORY ", "ROTARY "}); }
ChoiceList memory_choices() { return two_choices("OFF ", "ON  "); }
ChoiceList priority_choices() { return list_choices({"OFF ", "PRI1", "PRI2"}); }

// Where channel 1..16 stands: channels 1-8 in the left half, 9-16 in the right.
struct ChannelPlace {
  int row;
  int label_column;
  int memory_column;
  int priority_column;
};

ChannelPlace place_of(int channel) {
  const bool right_half = channel > kChannelsPerColumn;
  const int row = kFirstChannelRow + (channel - 1) % kChannelsPerColumn;
  return right_half ? ChannelPlace{row, 46, 63, 72} : ChannelPlace{row, 3, 20, 29};
}

int channel_of(int item) { return item % 100; }
bool in_priority_column(int item) { return item >= priority_item(1); }

class ScanPage : public Page {
 public:
  explicit ScanPage(PageContext& context) : Page(context, 6) {}

  int first_item() const override { return kScanTypeItem; }

  void draw() override {
    draw_page_frame(screen_, number());
    screen_.set_attribute(kHeadingAttribute);
    screen_.write_at(1, 4, "< SCAN FEATURE >");
    screen_.write_at(1, 7, "( SCAN MEMORY )");
    screen_.select(Screen::Role::Normal);
    screen_.write_at(3, 5, "SCAN TYPE    :");
    const bool table = data_.scan.scan_type != SCAN_DISABLE;
    if (table) {
      screen_.write_at(19, 8, "MEMORY");
      screen_.write_at(62, 8, "MEMORY");
      if (memory_scan()) {
        screen_.write_at(27, 8, "PRIORITY");
        screen_.write_at(70, 8, "PRIORITY");
      }
      for (int channel = 1; channel <= kChannels; ++channel) draw_channel_label(channel);
    }
    update_remaining_counters(screen_, data_);
    screen_.select(Screen::Role::Normal);
    screen_.write_at(18, 5, scan_type_choices().text(data_.scan.scan_type));
    if (table) {
      for (int channel = 1; channel <= kChannels; ++channel) {
        draw_memory_value(channel);
        if (memory_scan()) draw_priority_value(channel);
      }
    }
  }

  void draw_cursor(int item, bool highlighted) override {
    screen_.select(highlighted ? Screen::Role::Highlight : Screen::Role::Normal);
    if (item == kScanTypeItem) {
      screen_.write_at(3, 5, "SCAN TYPE    :");
      return;
    }
    const int channel = channel_of(item);
    draw_channel_label(channel);
    if (in_priority_column(item)) {
      draw_priority_value(channel);
    } else {
      draw_memory_value(channel);
    }
  }

  int on_key(int item, KeyCode k) override {
    if (item == kScanTypeItem) {
      if (k != key::kDown || data_.scan.scan_type == SCAN_DISABLE) return item;
      const int first = nearest_set_channel(0, +1);
      return first != 0 ? memory_item(first) : item;
    }
    const int channel = channel_of(item);
    const bool priority = in_priority_column(item);
    const auto in_same_column = [priority](int c) { return priority ? priority_item(c) : memory_item(c); };
    if (k == key::kUp) {
      const int above = nearest_set_channel(channel, -1);
      return above != 0 ? in_same_column(above) : kScanTypeItem;
    }
    if (k == key::kDown) {
      const int below = nearest_set_channel(channel, +1);
      return below != 0 ? in_same_column(below) : item;
    }
    if (k == key::kRight) {
      if (!priority && memory_scan()) return priority_item(channel);
      const int partner = channel + kChannelsPerColumn;
      return channel <= kChannelsPerColumn && is_set(partner) ? memory_item(partner) : item;
    }
    if (k == key::kLeft) {
      if (priority) return memory_item(channel);
      const int partner = channel - kChannelsPerColumn;
      if (partner < 1 || !is_set(partner)) return item;
      return memory_scan() ? priority_item(partner) : memory_item(partner);
    }
    return item;
  }

  int on_enter(int item) override {
    if (item == kScanTypeItem) {
      edit_scan_type();
    } else if (in_priority_column(item)) {
      edit_priority(channel_of(item));
    } else {
      edit_memory(channel_of(item));
    }
    return item;
  }

  // Leaving the page (Esc, Page Up, and Page Down before the side key page).
  void on_leave() override { drop_scan_keys_without_members(data_); }
  void before_next_page() override { drop_scan_keys_without_members(data_); }

 private:
  bool memory_scan() const { return data_.scan.scan_type == SCAN_MEMORY; }

  ChannelData& channel_data(int channel) { return data_.group.channels[static_cast<std::size_t>(channel - 1)]; }
  const ChannelData& channel_data(int channel) const {
    return data_.group.channels[static_cast<std::size_t>(channel - 1)];
  }
  bool is_set(int channel) const {
    return channel >= 1 && channel <= kChannels && is_frequency_set(channel_data(channel).rx_frequency);
  }

  // The nearest set channel after `from` in `direction`, or 0.
  int nearest_set_channel(int from, int direction) const {
    for (int c = from + direction; c >= 1 && c <= kChannels; c += direction) {
      if (is_set(c)) return c;
    }
    return 0;
  }

  void draw_channel_label(int channel) {
    const ChannelPlace place = place_of(channel);
    screen_.printf_at(place.label_column, place.row, "%2d CHANNEL   :", channel);
  }

  void draw_memory_value(int channel) {
    const ChannelPlace place = place_of(channel);
    screen_.write_at(place.memory_column, place.row,
                     is_set(channel) ? memory_choices().text(channel_data(channel).memory_channel != 0) : "----");
  }

  void draw_priority_value(int channel) {
    const ChannelPlace place = place_of(channel);
    screen_.write_at(place.priority_column, place.row,
                     is_set(channel) ? priority_choices().text(priority_state(channel_data(channel))) : "----");
  }

  void edit_scan_type() {
    const int old_type = data_.scan.scan_type;
    ChoiceField field{kPromptScanType, scan_type_choices(), 18, 5, {}};
    // Disabling scan takes SCAN away from a side key, so it is asked first.
    field.accept = [this](int type) {
      if (!scan_type_takes_scan_key(data_, static_cast<std::uint8_t>(type))) return kAcceptedVerdict;
      show_prompt(screen_, kPromptBlank);
      return confirm_until_answered(screen_) == CONFIRM_YES ? kAcceptedVerdict : kDeclinedVerdict;
    };
    const auto chosen = run_choice_editor(screen_, field, old_type);
    if (!chosen || *chosen == old_type) return;
    apply_scan_type(data_, static_cast<std::uint8_t>(*chosen));
    draw();
  }

  void edit_memory(int channel) {
    const ChannelPlace place = place_of(channel);
    const ChoiceField field{kPromptMemoryChannel, memory_choices(), place.memory_column, place.row, {}};
    const auto chosen = run_choice_editor(screen_, field, channel_data(channel).memory_channel != 0);
    if (chosen) apply_channel_setting(data_, static_cast<std::size_t>(channel - 1), ChannelSetting::kScanMemory, *chosen);
  }

  void edit_priority(int channel) {
    const ChannelPlace place = place_of(channel);
    ChoiceField field{kPromptPriorityChannel, priority_choices(), place.priority_column, place.row, {}};
    field.accept = [this, channel](int state) {
      return change_priority(data_.group, static_cast<std::size_t>(channel - 1), static_cast<PriorityState>(state));
    };
    if (!run_choice_editor(screen_, field, priority_state(channel_data(channel)))) return;
    // The other priority channel may have moved too.
    screen_.select(Screen::Role::Normal);
    for (int c = 1; c <= kChannels; ++c) draw_priority_value(c);
  }
};

}  // namespace

std::unique_ptr<Page> make_scan_page(PageContext& context) { return std::make_unique<ScanPage>(context); }

}  // namespace kv570
