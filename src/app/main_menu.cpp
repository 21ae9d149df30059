/*
 * Draws the main menu and runs its key loop, handing each choice to one of the operations in
 * MenuActions. The loop holds only the selected item and the one drawn before it. Operations take
 * over the whole screen, so the menu is redrawn after each, and the next pass of the loop puts the
 * highlight back. Both QUIT and Esc leave through the same confirmation.
 */
#include "app/main_menu.h"

#include <array>
#include <string_view>

#include "console/prompts.h"

namespace kv570 {

namespace {

// The texts are padded to one width, so the highlight bar is equally long on every item.
constexpr std::array<std::string_view, 9> kItemTexts = {
    "INITIAL SETUP (MUST BE PERFORMED FIRST)",
    "PROGRAM RADIO                          ",
    "READ RADIO                             ",
    "LOAD PROGRAM FROM DISK                 ",
    "SAVE PROGRAM TO DISK                   ",
    "EDIT COMMON/CHANNEL DATA               ",
    "ERASE PROGRAM                          ",
    "RADIO CONFIGURATION                    ",
    "QUIT                                   ",
};

constexpr int kItemColumn = 24;
// Items count from 1 and sit on every second row: item 1 on row 3, item 9 on row 19.
int item_row(int item) { return 2 * item + 1; }

void draw_item(Screen& screen, int item, Screen::Role role) {
  screen.select(role);
  screen.write_at(kItemColumn, item_row(item), kItemTexts[static_cast<std::size_t>(item - 1)]);
}

// On a yes the screen is already cleared and flushed when this returns true, so the caller has
// only to leave. Any other answer blanks the prompt and keeps the menu as it was.
bool quit_confirmed(Screen& screen) {
  const ConfirmResult answer = confirm_until_answered(screen);
  if (answer == CONFIRM_YES) {
    screen.clear_screen();
    screen.set_cursor(Console::CursorShape::Block);
    screen.console().flush();
    return true;
  }
  show_prompt(screen, kPromptBlank);
  return false;
}

// An empty operation returns before the redraw, leaving the menu untouched.
void run_then_redraw(Screen& screen, const std::function<void()>& operation) {
  if (!operation) return;
  operation();
  draw_main_screen(screen);
}

}  // namespace

void draw_main_screen(Screen& screen) {
  screen.clear_screen();
  draw_title_line(screen, "MAIN MENU             ");
  for (int item = 1; item <= 9; ++item) draw_item(screen, item, Screen::Role::Normal);
  screen.write_at(5, 21, "USE CURSOR KEYS TO MOVE AROUND SCREEN / SELECT OPTIONS WITH ENTER KEY");
}

void run_main_menu(Screen& screen, const MenuActions& actions) {
  int selected = 2;
  int previous = 2;
  for (;;) {
    // The old item is drawn first: when the selection hasn't moved, both calls hit the same row
    // and the highlight must win.
    draw_item(screen, previous, Screen::Role::Normal);
    draw_item(screen, selected, Screen::Role::Highlight);
    previous = selected;
    const KeyCode k = screen.read_key();
    if (k == key::kUp) {
      // The selection stops at the first and last items and doesn't wrap round.
      if (selected > 1) --selected;
    } else if (k == key::kDown) {
      if (selected < 9) ++selected;
    } else if (k == key::kEsc) {
      if (quit_confirmed(screen)) return;
    } else if (k == key::kF1) {
      // The shell may leave anything on the screen, so the menu is drawn afresh and the cursor
      // hidden again.
      screen.clear_screen();
      screen.console().run_shell();
      draw_main_screen(screen);
      screen.set_cursor(Console::CursorShape::Hidden);
    } else if (k == key::kF5) {
      run_then_redraw(screen, actions.group_information);
    } else if (k == key::kEnter) {
      switch (selected) {
        case 1:
          // With no operation behind the item, the warning isn't shown either.
          if (!actions.initial_setup) break;
          {
            ConfirmResult answer;
            // The warning is written again after each invalid key, until the answer is a valid
            // one.
            do {
              screen.select(Screen::Role::Message);
              screen.write_at(2, 22, "*** WARNING *** Do you want to proceed ?");
              answer = confirm_yes_no(screen);
            } while (answer == CONFIRM_INVALID);
            show_prompt(screen, kPromptBlank);
            if (answer == CONFIRM_YES) run_then_redraw(screen, actions.initial_setup);
          }
          break;
        case 2: run_then_redraw(screen, actions.program_radio); break;
        case 3: run_then_redraw(screen, actions.read_radio); break;
        case 4: run_then_redraw(screen, actions.load_program); break;
        case 5: run_then_redraw(screen, actions.save_program); break;
        case 6: run_then_redraw(screen, actions.edit_pages); break;
        case 7: run_then_redraw(screen, actions.erase_program); break;
        case 8: run_then_redraw(screen, actions.radio_configuration); break;
        case 9:
          if (quit_confirmed(screen)) return;
          break;
        default: break;
      }
    }
  }
}

}  // namespace kv570
