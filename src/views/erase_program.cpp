/*
 * Swaps the program in memory for a new one after a yes. The counters are drawn from the old data
 * first, and an answer other than yes returns before the reset.
 */
#include "views/erase_program.h"

#include "console/prompts.h"
#include "data/defaults.h"
#include "pages/page_header.h"

namespace kv570 {

void reset_to_new_program(ProgramData& data, const CalendarDate& today) {
  set_new_program_counts(data);
  make_initial_defaults(data, today);
  make_program_defaults(data);
}

void erase_program(Screen& screen, ProgramData& data, const DateSource& dates) {
  screen.clear_screen();
  draw_title_line(screen, "ERASE PROGRAM         ");
  draw_counter_line_labels(screen);
  update_remaining_counters(screen, data);
  screen.select(Screen::Role::Normal);
  if (confirm_until_answered(screen) != CONFIRM_YES) return;
  screen.select(Screen::Role::Highlight);
  screen.write_at(35, 8, "ROM DATA ERASING !!");
  // The date is asked for only now, after the confirmation.
  reset_to_new_program(data, dates.today());
}

}  // namespace kv570
