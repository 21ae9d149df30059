/*
 * Shows how many channels and selcalls a program has, and can hold the display until Esc.
 */
#include "views/configuration.h"

#include <algorithm>

#include "pages/page_header.h"

namespace kv570 {

void draw_configuration_counts(Screen& screen, const ProgramData& data) {
  if (data.group_count == 1) {
    // Only the group's channels count, those with an RX frequency.
    const int in_group = std::clamp<int>(data.group.channel_count, 0, static_cast<int>(kChannelCount));
    // The stored count is clamped to the table's size, because a larger one would run past the
    // array. With a count of 5 and two channels lacking an RX frequency, 3 is shown.
    const auto channels = std::count_if(data.group.channels.begin(), data.group.channels.begin() + in_group,
                                        [](const ChannelData& channel) { return is_frequency_set(channel.rx_frequency); });
    screen.printf_at(28, 12, "NUMBER OF CHANNEL(S)   %2d", static_cast<int>(channels));
    screen.printf_at(28, 10, "NUMBER OF SELCALL(S)   %2d", static_cast<int>(data.selcall.selcall_menu_count));
  } else {
    screen.write_at(32, 11, "NO GROUP AVAILABLE");
  }
}

void show_configuration_counts(Screen& screen, const ProgramData& data) {
  draw_configuration_counts(screen, data);
  // Other keys are read and dropped.
  while (screen.read_key() != key::kEsc) {
  }
}

}  // namespace kv570
