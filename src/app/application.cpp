#include "app/application.h"

#include "app/main_menu.h"
#include "console/screen.h"
#include "data/defaults.h"
#include "files/load_screen.h"
#include "files/save_screen.h"
#include "pages/page_engine.h"
#include "views/erase_program.h"

namespace kv570 {

void run_program(Platform& platform, ProgramData& data, const Options& options) {
  Screen screen(platform.console, data.display);
  set_display_attributes(data.display, options.monochrome);
  draw_main_screen(screen);
  screen.set_cursor(Console::CursorShape::Hidden);
  data.image.bytes.fill(0xFF);
  make_initial_defaults(data, platform.dates.today());
  make_program_defaults(data);

  MenuActions actions;
  actions.load_program = [&] { run_load_screen(screen, data, platform.files); };
  actions.save_program = [&] { run_save_screen(screen, data, platform.files, platform.dates); };
  actions.edit_pages = [&] { run_editor_pages(screen, data); };
  actions.erase_program = [&] { erase_program(screen, data, platform.dates); };
  run_main_menu(screen, actions);
}

}  // namespace kv570
