/*
 * Sets up the record and runs the program until the user quits. Display attributes come first,
 * then the main screen, an image filled with FF bytes, and the default values. The radio link and
 * the menu operations follow. Every operation works on the same screen and record, so a change
 * made by one is there for the next.
 */
#include "app/application.h"

#include "app/main_menu.h"
#include "console/screen.h"
#include "data/defaults.h"
#include "files/load_screen.h"
#include "files/save_screen.h"
#include "link/radio_screens.h"
#include "pages/page_engine.h"
#include "setup/initial_setup.h"
#include "views/erase_program.h"
#include "views/group_information.h"

namespace kv570 {

void run_program(Platform& platform, ProgramData& data, const Options& options) {
  Screen screen(platform.console, data.display);
  set_display_attributes(data.display, options.monochrome);
  draw_main_screen(screen);
  screen.set_cursor(Console::CursorShape::Hidden);
  data.image.bytes.fill(0xFF);
  make_initial_defaults(data, platform.dates.today());
  make_program_defaults(data);

  RadioLink link{platform.radio_port, platform.clock, {}, platform.radio_retries};
  MenuActions actions;
  // The lambdas hold references to the locals and parameters of this function. That works because
  // run_main_menu returns before they go out of scope, so actions must not be kept beyond it.
  actions.initial_setup = [&] { run_initial_setup(screen, data, link); };
  // The radio screens tell their own outcome; the menu comes back after any.
  actions.program_radio = [&] { static_cast<void>(run_program_radio(screen, data, link, false)); };
  actions.read_radio = [&] { static_cast<void>(run_read_radio(screen, data, link)); };
  actions.load_program = [&] { run_load_screen(screen, data, platform.files); };
  actions.save_program = [&] { run_save_screen(screen, data, platform.files, platform.dates); };
  actions.edit_pages = [&] { run_editor_pages(screen, data); };
  actions.erase_program = [&] { erase_program(screen, data, platform.dates); };
  actions.radio_configuration = [&] { show_radio_configuration(screen, data); };
  actions.group_information = [&] { show_group_information(screen, data); };
  run_main_menu(screen, actions);
}

}  // namespace kv570
