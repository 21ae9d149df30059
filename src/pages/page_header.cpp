/*
 * Draws the header rows of an editor page and refreshes the counters on row 2. The refresh settles
 * flags in the data first and leaves the Normal role selected.
 */
#include "pages/page_header.h"

namespace kv570 {

void draw_page_header(Screen& screen, int page_number) {
  draw_title_line(screen, "EDIT COMMON/CHANNEL DATA");
  screen.printf_at(75, 1, "(%d/7)", page_number);
  draw_counter_line_labels(screen);
}

void update_remaining_counters(Screen& screen, ProgramData& data) {
  const RemainingCounters counters = settle_counter_flags(data);
  screen.select(Screen::Role::Counters);
  screen.printf_at(29, 2, "%1d", counters.selcall_menus);
  screen.printf_at(59, 2, "%3d", counters.channels);
  screen.select(Screen::Role::Normal);
}

}  // namespace kv570
