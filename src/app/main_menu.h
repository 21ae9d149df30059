#pragma once

#include <functional>

#include "console/screen.h"

namespace kv570 {

// The operation behind each main menu item; an empty one does nothing.
struct MenuActions {
  std::function<void()> initial_setup;  // item 1, after its warning and Y
  std::function<void()> program_radio;
  std::function<void()> read_radio;
  std::function<void()> load_program;
  std::function<void()> save_program;
  std::function<void()> edit_pages;
  std::function<void()> erase_program;
  std::function<void()> radio_configuration;
  std::function<void()> group_information;  // F5
};

void draw_main_screen(Screen& screen);

// The main menu key loop with item 2 selected. Returns when the user has
// confirmed QUIT (or Esc); the screen is then cleared and the cursor a block.
void run_main_menu(Screen& screen, const MenuActions& actions);

}  // namespace kv570
