/*
 * Tests the selcall page (3/7) by feeding key scripts into a fake console and checking the screen,
 * the program data and, near the end, the encoded radio image. A test sets up a PageFixture,
 * queues its keys with press(), then calls run(), which drives the page until the script is used
 * up. Keys must therefore be queued before run(). Screens are read either as they stand after the
 * run or as they were at a numbered key wait. FourMenus prepares the linked menus, tags and
 * channels that the deletion tests need.
 */
#include "pages/selcall_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "data/tag_pool.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// The number is the page number shown in the title, paired with the function that builds the page.
// Tests that leave the page with Page Down pass a longer chain instead.
const std::vector<PageEntry> kSelcallOnly = {{3, make_selcall_page}};

const char* const kInputError = "INPUT ERROR !! Press any key to continue ...";
const char* const kSetUserFrequency = "SET USER FREQUENCY !! Press any key to continue ...";

// Runs page 3/7 alone until the key script ends; returns what the page returned, or -1.
int run(PageFixture& f, const std::vector<PageEntry>& chain = kSelcallOnly) {
  PageContext context{f.screen, f.data};
  // The page loop has no end of its own while keys are still expected, so a script that stops
  // inside the page or an editor ends by exception. The fixture lives outside this function, which
  // leaves the last screen and the data open to checks. Any other exception goes on to the test
  // framework.
  try {
    return run_page_chain(context, chain, 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

// Presses a script: characters are typed, {Enter} {Esc} {L} {R} {U} {D} {F1}
// {Del} {PgDn} {PgUp} are keys, {D5} is Down five times (and {R3}, {L2} ...).
void press(PageFixture& f, const std::string& script) {
  struct Named {
    const char* name;
    std::uint16_t code;
  };
  const Named named[] = {{"Enter", raw::kEnter}, {"Esc", raw::kEsc},   {"F1", raw::kF1},     {"Del", raw::kDelete},
                         {"PgDn", raw::kPageDown}, {"PgUp", raw::kPageUp}, {"L", raw::kLeft}, {"R", raw::kRight},
                         {"U", raw::kUp},        {"D", raw::kDown}};
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      f.console.type(std::string(1, script[i]));
      continue;
    }
    const std::size_t end = script.find('}', i);
    const std::string token = script.substr(i + 1, end - i - 1);
    // Jumps to the closing brace; the loop's own increment then steps past it.
    i = end;
    // Splits a token into key name and repeat count. "Enter8" has its first digit at position 5,
    // giving the name "Enter" and 8 presses; "PgDn" has no digit and is pressed once.
    std::size_t digits = token.find_first_of("0123456789");
    // The digit in F1 belongs to the key's name, so without this the token would be read as an
    // unknown key "F" pressed once.
    if (token == "F1") digits = std::string::npos;
    const std::string name = token.substr(0, digits);
    const int times = digits == std::string::npos ? 1 : std::stoi(token.substr(digits));
    bool found = false;
    for (const auto& n : named) {
      if (name != n.name) continue;
      for (int t = 0; t < times; ++t) f.console.press(n.code);
      found = true;
    }
    // A misspelt key fails the test here; otherwise the script would run on one key short and fail
    // later in a confusing place.
    if (!found) ADD_FAILURE() << "unknown key {" << token << "}";
  }
}

// Zeroes the whole field first so that no tail of a longer earlier code survives. The text must
// fit the field; a text as long as the field leaves no terminator.
void set_text(std::span<char> field, const char* text) {
  std::fill(field.begin(), field.end(), '\0');
  std::memcpy(field.data(), text, std::strlen(text));
}

// Stops at the first zero byte or at the field's end, since a code that fills its field may have
// no terminator.
std::string text_of(std::span<const char> field) { return std::string(field.data(), strnlen(field.data(), field.size())); }

// The text field of a code item and its S/D selector (nullptr for receive codes).
struct CodeFieldRef {
  std::span<char> text;
  // Points into the menu record, so writing through it changes the record. The value 0 is shown as
  // S and 1 as D.
  std::uint8_t* select;
};
// Maps the page's item number to the record's field. The code items are 2 to 9, and the default
// branch serves item 9. The result refers to the menu passed in, which must outlive it.
CodeFieldRef code_field(SelcallMenu& m, int item) {
  switch (item) {
    case 2: return {m.rx_id_number, nullptr};
    case 3: return {m.tx_id_number, &m.tx_id_select};
    case 4: return {m.rx_reset_code, nullptr};
    case 5: return {m.ack_to_reset_code, nullptr};
    case 6: return {m.ack_to_call_code, nullptr};
    case 7: return {m.repeater_access_code, &m.repeater_access_code_select};
    case 8: return {m.ani_code, &m.ani_code_select};
    default: return {m.emergency_code, &m.emergency_code_select};
  }
}

// Builds the record that a newly created menu, or a slot emptied by a deletion, is compared with
// as a whole.
SelcallMenu default_menu() {
  SelcallMenu m;
  make_selcall_menu_defaults(m);
  return m;
}

// Rows 4 to 20 of the page with menu 1 of a new program shown.
TEST(SelcallPage, CreatingTheFirstMenuShowsItsDefaults) {
  PageFixture f;
  press(f, "{Enter}{Enter}");
  run(f);
  // No menu yet: all labels, no values.
  EXPECT_EQ(f.text_at_wait(0, 1, 5, 45), "  SELCALL NUMBER(1-7,D):" + std::string(21, ' '));
  // Arguments are the key wait counted from 0, then column, row and width. Wait 0 is the screen
  // before the first key is taken, wait 1 the screen after that key, and so on.
  EXPECT_EQ(f.text_at_wait(0, 46, 4, 35), "SELCALL TONE STANDARD   :          ");
  EXPECT_EQ(f.text_at_wait(0, 1, 20, 40), "  TX ENABLE AFTER SEND IDENT :          ");
  EXPECT_EQ(f.text_at_wait(1, 10, 24, 1), "1");

  EXPECT_EQ(f.data.selcall.selcall_menu_count, 1);
  // Compares the whole record, so a default that the page does not show is covered as well.
  EXPECT_EQ(f.data.selcall_menus[0], default_menu());
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (3/7) ");
  EXPECT_EQ(f.text(1, 2, 29), "  Remaining Selcall Menus : 6");
  EXPECT_EQ(f.row(4), "< SELCALL DATA >                             SELCALL TONE STANDARD   : CCIR     ");
  EXPECT_EQ(f.attr(1, 4), kHeadingAttribute);
  EXPECT_EQ(f.row(5), "  SELCALL NUMBER(1-7,D): 1                   TONE FREQUENCY(Hz)      :          ");
  EXPECT_EQ(f.row(6), "  RX ID NUMBER         :                     TONE LENGTH(msec)       : 100      ");
  EXPECT_EQ(f.row(7), "  TX ID NUMBER         : S                   LEAD IN DELAY(msec)     : 500      ");
  EXPECT_EQ(f.row(10), "  ACK TO CALL CODE     :                     AUTO RESET TIME(sec)    : 10       ");
  EXPECT_EQ(f.row(11), "  REPEATER ACCESS CODE : S                   LEAD TONE NUMBER        : OFF      ");
  EXPECT_EQ(f.row(12), "  ANI CODE             : S                   POST LEAD TONE GAP      : OFF      ");
  EXPECT_EQ(f.row(14), "  ANI FORMAT           : OFF                                                    ");
  EXPECT_EQ(f.row(17), "  AUTOCALL REPEAT ENABLE     : OFF                                              ");
  EXPECT_EQ(f.row(20), "  TX ENABLE AFTER SEND IDENT : ON                                               ");
  EXPECT_EQ(f.row(25), " Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page   ");
  // The cursor stays on item 1 and highlights its label only.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(26, 5), 0x07);
}

// Items 1 to 16 form the left column and 17 to 24 the right one. Right adds 16 but stops at 24:
// item 8 goes to 24, and item 9 would give 25 and also goes to 24. Left takes 16 off, so 24
// returns to 8; an item already in the target column stays where it is. Up and Down stop at the
// ends instead of wrapping.
TEST(SelcallPage, CursorMovementTable) {
  struct Case {
    int menus;
    int from;
    KeyCode key;
    int to;
  };
  const Case cases[] = {
      // Without a menu only item 1 can be reached.
      {0, 1, key::kDown, 1}, {0, 1, key::kRight, 1}, {0, 1, key::kUp, 1}, {0, 1, key::kLeft, 1},
      {1, 1, key::kDown, 2}, {1, 1, key::kUp, 1},    {1, 16, key::kDown, 17}, {1, 17, key::kUp, 16},
      {1, 24, key::kDown, 24}, {1, 1, key::kRight, 17}, {1, 8, key::kRight, 24}, {1, 9, key::kRight, 24},
      {1, 16, key::kRight, 24}, {1, 20, key::kRight, 20}, {1, 17, key::kLeft, 1}, {1, 24, key::kLeft, 8},
      {1, 9, key::kLeft, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.menus << " menus, from " << c.from << " key " << std::hex << c.key);
    PageFixture f;
    f.data.selcall.selcall_menu_count = static_cast<std::int16_t>(c.menus);
    PageContext context{f.screen, f.data};
    auto page = make_selcall_page(context);
    // The page is drawn and then called directly, without the page chain, so the returned item
    // number can be checked on its own.
    page->draw();
    EXPECT_EQ(page->on_key(c.from, c.key), c.to);
  }
}

// Stepping runs through the existing menus, then one further number if there is room for a new
// menu, then D, and wraps to 1. With three menus that is 1, 2, 3, 4, D; without room the 4 is left
// out. Enter on the further number creates that menu, which is why the count rises from 3 to 4 in
// the second case.
TEST(SelcallPage, SelcallNumberSteppingAndCreating) {
  struct Case {
    const char* what;
    int menus;
    bool full;                         // the counters report no room for a further menu
    std::string keys;                  // after Enter on item 1
    std::vector<std::string> offered;  // the entry line at Enter and after each key
    int count_after_enter;             // Enter on the last offered number
    std::string remaining_after;
  };
  const Case cases[] = {
      {"three menus with room", 3, false, "{R5}", {"1", "2", "3", "4", "D", "1"}, 3, "4"},
      {"three menus, Left", 3, false, "{L2}", {"1", "D", "4"}, 4, "3"},
      {"three menus without room", 3, true, "{R4}", {"1", "2", "3", "D", "1"}, 3, "-8"},
      {"three menus without room, Left", 3, true, "{L2}", {"1", "D", "3"}, 3, "-8"},
      {"seven menus never go past 7", 7, false, "{L2}{R}", {"1", "D", "7", "D"}, 7, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = static_cast<std::int16_t>(c.menus);
    // Tags the record claims take the room (the counters count them).
    if (c.full) f.data.selcall_menus[0].status_tag_count = 200;
    press(f, "{Enter}" + c.keys);
    // Enter on D would ask for a deletion, so one Left goes back to the number before it. In the
    // last case the steps are 1, D, 7, D, and Left gives 7 again.
    if (c.offered.back() == "D") press(f, "{L}");
    press(f, "{Enter}");
    run(f);
    for (std::size_t i = 0; i < c.offered.size(); ++i) {
      // Wait 0 belongs to the Enter that opens the editor, so the first offered value is on screen
      // at wait 1 and step i at wait 1 + i.
      EXPECT_EQ(f.text_at_wait(1 + i, 10, 24, 1), c.offered[i]) << "step " << i;
    }
    // When the steps end on D, the extra Left makes the entry before it the chosen one.
    const std::string chosen = c.offered.back() == "D" ? c.offered[c.offered.size() - 2] : c.offered.back();
    EXPECT_EQ(f.data.selcall.selcall_menu_count, c.count_after_enter);
    EXPECT_EQ(f.text(26, 5, 2), chosen + " ");
    // The counters are drawn again after the choice.
    EXPECT_EQ(f.text(29, 2, static_cast<int>(c.remaining_after.size())), c.remaining_after);
    EXPECT_EQ(f.data.selcall_menus_full, c.full ? 1 : 0);
  }
}

// Four menus told apart by their RX RESET CODE, tags of menus 1 to 4, and
// channels on each menu and on TWO TONE.
struct FourMenus : PageFixture {
  FourMenus() {
    data.selcall.selcall_menu_count = 4;
    const char* codes[] = {"11", "22", "33", "44"};
    // A different code in each record lets a test see which record ended up in which slot after a
    // move.
    for (int i = 0; i < 4; ++i) set_text(data.selcall_menus[static_cast<std::size_t>(i)].rx_reset_code, codes[i]);
    const Text<8> text = {'T', 'A', 'G', ' ', ' ', ' ', ' ', ' '};
    // The arguments after the data are the pool slot, counted from 0, and the menu number, counted
    // from 1. Slots and menus are deliberately out of step: slot 2 belongs to menu 3 and slot 3 to
    // menu 2, so a deletion has to go by the stored menu number and not by position.
    store_tag(data.selcall, 0, 1, StatusTag, 1, text);
    store_tag(data.selcall, 1, 2, StatusTag, 2, text);
    store_tag(data.selcall, 2, 3, CallTag, 33, text);
    store_tag(data.selcall, 3, 2, CallTag, 22, text);
    store_tag(data.selcall, 4, 4, StatusTag, 4, text);
    // The counts in the menu records and the two totals have to agree with the pool: slots 0, 1
    // and 4 hold the three status tags, slots 2 and 3 the two call tags.
    data.selcall_menus[0].status_tag_count = 1;
    data.selcall_menus[1].status_tag_count = 1;
    data.selcall_menus[1].call_tag_count = 1;
    data.selcall_menus[2].call_tag_count = 1;
    data.selcall_menus[3].status_tag_count = 1;
    data.selcall.status_tag_count = 3;
    data.selcall.call_tag_count = 2;
    // Channel 1 on menu 2 is the emergency channel; 2 on menu 3, 3 on menu 4,
    // 4 on TWO TONE, 5 on menu 1.
    const std::uint8_t menu_of_channel[] = {1, 2, 3, kTwoToneMenu, 0};
    for (std::size_t i = 0; i < 5; ++i) {
      data.group.channels[i].selcall_enable = 1;
      data.group.channels[i].selcall_menu_number = menu_of_channel[i];
    }
    data.group.channels[0].emergency_channel = 1;
    // This number counts from 1, so it names channels[0], whose own flag is set on the line above.
    // The two must agree.
    data.group.emergency_channel_number = 1;
    data.side_keys.key_function[2] = KEY_EMERGENCY;
    // A value that stands out from the other records, so that a deletion which moved the TWO TONE
    // record or reset it to defaults would be noticed.
    data.two_tone_menu().auto_reset_time = 99;
  }
};

TEST(SelcallPage, DeletingMenuTwoOfFour) {
  FourMenus f;
  const SelcallMenu two_tone = f.data.two_tone_menu();
  // Show menu 2, choose D, confirm; then create menu 4 again.
  press(f, "{Enter}{R}{Enter}{Enter}{L2}{Enter}y{Enter}{R3}{Enter}");
  run(f);
  // Seven keys come before the y, so wait 7 is the confirmation prompt and wait 8 the page just
  // after the deletion.
  EXPECT_EQ(f.text_at_wait(7, 2, 23, 19), "Are You Sure (Y/N)?");
  EXPECT_EQ(f.text_at_wait(7, 26, 5, 1), "2");  // D is not shown as the menu number
  // After the delete: the page again, with menu 1.
  EXPECT_EQ(f.text_at_wait(8, 26, 5, 1), "1");
  EXPECT_EQ(f.text_at_wait(8, 26, 8, 8), "11      ");
  // Three menus are left at this moment, so four more are possible; the fourth menu is created
  // only by the keys that follow.
  EXPECT_EQ(f.text_at_wait(8, 29, 2, 1), "4");
  EXPECT_EQ(f.text_at_wait(8, 2, 23, 19), std::string(19, ' '));

  // The old menus 3 and 4 are now 2 and 3; menu 4 was created again with defaults.
  EXPECT_EQ(f.data.selcall.selcall_menu_count, 4);
  EXPECT_EQ(text_of(f.data.selcall_menus[0].rx_reset_code), "11");
  EXPECT_EQ(text_of(f.data.selcall_menus[1].rx_reset_code), "33");
  EXPECT_EQ(text_of(f.data.selcall_menus[2].rx_reset_code), "44");
  EXPECT_EQ(f.data.selcall_menus[1].call_tag_count, 1);
  EXPECT_EQ(f.data.selcall_menus[2].status_tag_count, 1);
  // The new menu takes the slot that old menu 4 had left, so this would show any of its values
  // that had not been cleared.
  EXPECT_EQ(f.data.selcall_menus[3], default_menu());
  EXPECT_EQ(f.text(26, 5, 1), "4");
  EXPECT_EQ(f.text(26, 8, 8), std::string(8, ' '));
  EXPECT_EQ(f.data.two_tone_menu(), two_tone);

  // Tags: menu 2's entries are holes, higher menus renumbered.
  const auto& pool = f.data.selcall.tag_pool;
  // The pool is not closed up: an entry of the deleted menu gets menu number 0 and stays as a hole
  // in its slot. Slot 2 goes from menu 3 to 2 and slot 4 from menu 4 to 3.
  EXPECT_EQ(pool[0].menu_number, 1);
  EXPECT_EQ(pool[1].menu_number, 0);
  EXPECT_EQ(pool[2].menu_number, 2);
  EXPECT_EQ(pool[3].menu_number, 0);
  EXPECT_EQ(pool[3].number, 0);
  EXPECT_EQ(std::string(pool[3].text.data(), 8), std::string(8, ' '));
  EXPECT_EQ(pool[4].menu_number, 3);
  EXPECT_EQ(f.data.selcall.status_tag_count, 2);
  EXPECT_EQ(f.data.selcall.call_tag_count, 1);

  // Channels follow their menus; the channel of menu 2 shows OFF and is no
  // longer the emergency channel; TWO TONE is not touched.
  const auto& ch = f.data.group.channels;
  // A menu number of 0 alone does not tell OFF from menu 1; the enable flag does. Channel 1 and
  // channel 5 both end with number 0, but only channel 5 keeps its flag.
  EXPECT_EQ(ch[0].selcall_enable, 0);
  EXPECT_EQ(ch[0].selcall_menu_number, 0);
  EXPECT_EQ(ch[0].emergency_channel, 0);
  EXPECT_EQ(f.data.group.emergency_channel_number, kNoChannel);
  EXPECT_EQ(ch[1].selcall_menu_number, 1);
  EXPECT_EQ(ch[2].selcall_menu_number, 2);
  EXPECT_EQ(ch[3].selcall_menu_number, kTwoToneMenu);
  EXPECT_EQ(ch[4].selcall_menu_number, 0);
  EXPECT_EQ(ch[4].selcall_enable, 1);
  // The EMERGENCY side key is switched off together with the loss of the emergency channel.
  EXPECT_EQ(f.data.side_keys.key_function[2], KEY_OFF);
}

// Calls the delete function directly, without the page, for the first, a middle and the last menu
// and for the full set of seven.
TEST(SelcallPage, DeleteMovesRecordsDown) {
  struct Case {
    int count;
    int deleted;
  };
  for (const Case c : {Case{4, 2}, Case{7, 3}, Case{7, 7}, Case{1, 1}, Case{3, 3}}) {
    SCOPED_TRACE(::testing::Message() << "delete " << c.deleted << " of " << c.count);
    ProgramData data = testing::new_program();
    data.selcall.selcall_menu_count = static_cast<std::int16_t>(c.count);
    // Each record carries its old menu number as its reset time, which makes it traceable after
    // the move.
    for (int i = 0; i < c.count; ++i) data.selcall_menus[static_cast<std::size_t>(i)].auto_reset_time = static_cast<std::uint8_t>(i + 1);
    data.two_tone_menu().auto_reset_time = 99;
    const SelcallMenu two_tone = data.two_tone_menu();
    delete_selcall_menu(data, c.deleted);
    EXPECT_EQ(data.selcall.selcall_menu_count, c.count - 1);
    for (int i = 0; i < 7; ++i) {
      // Records before the deleted one keep their place and later ones move down by one. Deleting
      // 2 of 4 leaves old menus 1, 3 and 4: record 0 expects 1, record 1 expects 3 and record 2
      // expects 4.
      const int expected_menu = i < c.deleted - 1 ? i + 1 : i + 2;
      const auto& menu = data.selcall_menus[static_cast<std::size_t>(i)];
      if (i < c.count - 1) {
        EXPECT_EQ(menu.auto_reset_time, expected_menu) << "record " << i;
      } else {
        // Slots past the new count must be back at defaults, including the one the last menu moved
        // out of.
        EXPECT_EQ(menu, default_menu()) << "record " << i;
      }
    }
    EXPECT_EQ(data.two_tone_menu(), two_tone);
  }
}

// With menu 1 shown, one Left reaches D and Enter asks for the confirmation. Only y deletes; n and
// Esc go back, and another key brings the error message, which takes one key to dismiss before the
// question can be answered.
TEST(SelcallPage, DeleteConfirmation) {
  struct Case {
    const char* what;
    int menus;
    std::string keys;
    int count_after;
    const char* message;
    std::string number_shown;  // at (26, 5)
  };
  const Case cases[] = {
      {"N keeps the menus", 2, "{Enter}{L}{Enter}n", 2, nullptr, "1"},
      {"Esc keeps the menus", 2, "{Enter}{L}{Enter}{Esc}", 2, nullptr, "1"},
      {"asked again until answered", 2, "{Enter}{L}{Enter}x{Enter}y", 1, kInputError, "1"},
      {"the only menu: no menu is left", 1, "{Enter}{L}{Enter}y", 0, nullptr, " "},
      {"D without a menu", 0, "{Enter}{L}{Enter}{Enter}", 0, "DELETE ERROR !! Press any key to continue ...", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = static_cast<std::int16_t>(c.menus);
    press(f, c.keys);
    run(f);
    EXPECT_EQ(f.data.selcall.selcall_menu_count, c.count_after);
    if (c.message) {
      EXPECT_TRUE(f.was_shown(c.message));
    }
    EXPECT_EQ(f.text(26, 5, 1), c.number_shown);
    // With no menu left the values must disappear from the page, since there is no record they
    // could belong to.
    if (c.count_after == 0) {
      EXPECT_EQ(f.text(26, 7, 18), std::string(18, ' '));
    }
  }
  // The D refusal leaves the editor open on D.
  PageFixture f;
  press(f, "{Enter}{L}{Enter}{Enter}");
  run(f);
  EXPECT_EQ(f.text(10, 24, 1), "D");
  EXPECT_EQ(f.text(2, 23, 34), "Input Selcall Number(1-7,D:DELETE)");
}

// Each case opens one code item, sends keys and checks the stored text, the selector, the message
// and the redrawn row. In fields with a selector the first Enter only settles S or D and the text
// editor comes after it. A refused code takes one more Enter to dismiss the message, which is why
// those scripts end in Enter, Enter, Esc. Esc in the text puts back both the old text and the old
// selector.
TEST(SelcallPage, CodeEditors) {
  struct Case {
    const char* what;
    int item;
    const char* before;
    int select_before;
    std::string keys;  // after Enter on the item
    const char* stored;
    int select_after;
    bool input_error;
  };
  // Typing overwrites from the start of the field. In the second case F12 is reopened with the
  // cursor at its first character, so 34 replaces F and 1 and the result is 342. Input that fills
  // the field is stored without Enter, as the eight and sixteen digit cases show.
  const Case cases[] = {
      {"selcall digits and F", 4, "", 0, "12f4{Enter}", "12F4", 0, false},
      {"F may not come first: reopened silently", 4, "", 0, "F12{Enter}34{Enter}", "342", 0, false},
      {"one selcall digit", 4, "", 0, "1{Enter}{Enter}{Esc}", "", 0, true},
      {"empty clears", 4, "55", 0, "{Del}{Del}{Enter}", "", 0, false},
      {"a blank ends the code", 4, "", 0, "12 34{Enter}", "12", 0, false},
      {"eight digits end the field", 2, "", 0, "12345678", "12345678", 0, false},
      {"G only in TX ID", 2, "", 0, "12G{Enter}{Enter}{Esc}", "", 0, true},
      {"E is no selcall digit", 7, "", 0, "{Enter}12E{Enter}{Enter}{Esc}", "", 0, true},
      {"S is in no alphabet", 8, "", 0, "{Enter}12S{Enter}{Enter}{Esc}", "", 0, true},
      {"TX ID with G", 3, "", 0, "{Enter}12G{Enter}", "12G", 0, false},
      {"DTMF digits", 3, "", 0, "{R}{Enter}1E2F{Enter}", "1E2F", 1, false},
      {"one DTMF digit", 3, "", 0, "{R}{Enter}1{Enter}", "1", 1, false},
      {"sixteen DTMF digits", 9, "", 0, "{R}{Enter}1234567890123456", "1234567890123456", 1, false},
      {"A may not come first: Esc restores S", 3, "", 0, "{R}{Enter}A12{Enter}{Esc}", "", 0, false},
      {"B is no DTMF digit", 3, "", 0, "{R}{Enter}12B{Enter}{Enter}{Esc}", "", 0, true},
      {"G is no DTMF digit", 3, "", 0, "{R}{Enter}12G{Enter}{Enter}{Esc}", "", 0, true},
      {"D back to S", 7, "1E2", 1, "{L}{Enter}{Del3}12{Enter}", "12", 0, false},
      {"V from a radio is refused on Enter", 2, "12V", 0, "{Enter}{Enter}{Esc}", "12V", 0, true},
      {"a final S from a radio is refused on F1", 6, "12S", 0, "{F1}{Enter}{Esc}", "12S", 0, true},
      {"Esc on the S/D step", 3, "123", 1, "{L}{Esc}", "123", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    SelcallMenu& m = f.data.selcall_menus[0];
    const CodeFieldRef field = code_field(m, c.item);
    set_text(field.text, c.before);
    if (field.select) *field.select = static_cast<std::uint8_t>(c.select_before);
    // The cursor starts on item 1, so item n is n - 1 Downs away; item 4 becomes "{D3}{Enter}".
    press(f, "{D" + std::to_string(c.item - 1) + "}{Enter}" + c.keys);
    run(f);
    EXPECT_EQ(text_of(field.text), c.stored);
    // Checked in both directions: a code that is reopened silently must not bring up the message
    // either.
    EXPECT_EQ(f.was_shown(kInputError), c.input_error);
    // The page shows what is stored, the S/D letter at 26 and the text at 28.
    const int row = c.item + 4;
    const int width = static_cast<int>(field.text.size());
    const int column = field.select ? 28 : 26;
    EXPECT_EQ(f.text(column, row, width), std::string(c.stored) + std::string(width - std::strlen(c.stored), ' '));
    if (field.select) {
      EXPECT_EQ(*field.select, c.select_after);
      EXPECT_EQ(f.text(26, row, 1), c.select_after ? "D" : "S");
    }
    // The prompt line must be blank again once the editor is left, by Enter or by Esc.
    EXPECT_EQ(f.text(2, 23, 40), std::string(40, ' '));
  }
}

// The S form of the TX ID takes 8 digits, so switching from D loads only the first 8 of the 12
// stored ones into the editor. Esc must then bring back the full code and the D, so the shortened
// text may not be written to the record before it is accepted.
TEST(SelcallPage, TxIdFromDtmfToSelcallLoadsEightDigits) {
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  SelcallMenu& m = f.data.selcall_menus[0];
  set_text(m.tx_id_number, "123456789012");
  m.tx_id_select = 1;
  press(f, "{D2}{Enter}{L}{Enter}{Esc}");
  run(f);
  // Five keys come before the Esc, so wait 5 is the open text editor.
  EXPECT_EQ(f.text_at_wait(5, 10, 24, 13), "12345678     ");
  EXPECT_EQ(f.text_at_wait(5, 2, 23, 60), "Input TX ID Number(0-9,A-D,F:NO TONE,G:GROUP)(MAX 8 DIGITS) ");
  EXPECT_EQ(text_of(m.tx_id_number), "123456789012");
  EXPECT_EQ(m.tx_id_select, 1);
  EXPECT_EQ(f.text(26, 7, 15), "D 123456789012 ");
}

// All five flags start at 1, so a 0 afterwards shows which ones the edit cleared. Storing an S
// form TX ID clears both of its flags while the D form leaves them, and the other codes clear just
// their own. Leaving with Esc clears none.
TEST(SelcallPage, StoringACodeClearsItsSuffixAndAuxFlags) {
  struct Flags {
    int tx_suffix, tx_aux, rx_aux, ack_reset_suffix, ack_call_suffix;
  };
  struct Case {
    const char* what;
    std::string keys;
    Flags after;
  };
  const Case cases[] = {
      {"TX ID in S form", "{D2}{Enter}{Enter}12{Enter}", {0, 0, 1, 1, 1}},
      {"TX ID in D form", "{D2}{Enter}{R}{Enter}12{Enter}", {1, 1, 1, 1, 1}},
      {"RX ID", "{D1}{Enter}12{Enter}", {1, 1, 0, 1, 1}},
      {"ACK TO RESET", "{D4}{Enter}12{Enter}", {1, 1, 1, 0, 1}},
      {"ACK TO CALL", "{D5}{Enter}12{Enter}", {1, 1, 1, 1, 0}},
      {"RX ID left with Esc", "{D1}{Enter}12{Esc}", {1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    SelcallMenu& m = f.data.selcall_menus[0];
    m.tx_id_s_suffix = m.tx_id_aux_flag = m.rx_id_aux_flag = m.ack_to_reset_s_suffix = m.ack_to_call_s_suffix = 1;
    press(f, c.keys);
    run(f);
    EXPECT_EQ(m.tx_id_s_suffix, c.after.tx_suffix);
    EXPECT_EQ(m.tx_id_aux_flag, c.after.tx_aux);
    EXPECT_EQ(m.rx_id_aux_flag, c.after.rx_aux);
    EXPECT_EQ(m.ack_to_reset_s_suffix, c.after.ack_reset_suffix);
    EXPECT_EQ(m.ack_to_call_s_suffix, c.after.ack_call_suffix);
  }
}

// A code that ends up empty takes the settings that depend on it with it. For ANI CODE and
// EMERGENCY CODE this also happens when the text editor is left with Esc and the stored code is
// empty, but not when Esc is pressed at the S/D step. For ACK TO CALL CODE it happens on Enter
// only.
TEST(SelcallPage, ConsequencesOfACodeEdit) {
  struct Case {
    const char* what;
    std::function<void(ProgramData&)> setup;
    std::string keys;
    std::function<void(const PageFixture&)> check;
  };
  // These helpers return functions that hold their arguments by value, because the case table is
  // built before the fixture they will work on exists.
  const auto ani = [](const char* code, int format) {
    return [code, format](ProgramData& d) {
      set_text(d.selcall_menus[0].ani_code, code);
      d.selcall_menus[0].ani_format = static_cast<std::uint8_t>(format);
      d.selcall_menus[0].ani_after_tx_call = 1;
    };
  };
  const auto ani_reset = [](bool reset) {
    return [reset](const PageFixture& f) {
      const SelcallMenu& m = f.data.selcall_menus[0];
      EXPECT_EQ(m.ani_format, reset ? 0 : 3);
      EXPECT_EQ(m.ani_after_tx_call, reset ? 0 : 1);
      // The dependent values must be redrawn at once too, not just changed in the record.
      EXPECT_EQ(f.text(26, 14, 16), reset ? "OFF             " : "LEADING+TRAILING");
      EXPECT_EQ(f.text(32, 18, 3), reset ? "OFF" : "ON ");
    };
  };
  // Channel 3 on menu `menu` is the emergency channel; side key 3 is EMERGENCY.
  const auto emergency = [](int menu) {
    return [menu](ProgramData& d) {
      d.selcall.selcall_menu_count = 2;
      set_text(d.selcall_menus[0].emergency_code, "12");
      ChannelData& ch = d.group.channels[2];
      ch.selcall_enable = 1;
      // The parameter counts menus from 1 and the channel stores them from 0. The script edits
      // menu 1, so with 2 passed in the emergency channel hangs on a menu whose code is not
      // touched and has to keep its mark.
      ch.selcall_menu_number = static_cast<std::uint8_t>(menu - 1);
      ch.emergency_channel = 1;
      d.group.emergency_channel_number = 3;
      d.side_keys.key_function[2] = KEY_EMERGENCY;
    };
  };
  const auto emergency_kept = [](bool kept) {
    return [kept](const PageFixture& f) {
      EXPECT_EQ(f.data.group.channels[2].emergency_channel, kept ? 1 : 0);
      EXPECT_EQ(f.data.group.emergency_channel_number, kept ? 3 : kNoChannel);
      EXPECT_EQ(f.data.side_keys.key_function[2], kept ? KEY_EMERGENCY : KEY_OFF);
    };
  };
  const auto autocall = [](const char* ack) {
    return [ack](ProgramData& d) {
      set_text(d.selcall_menus[0].ack_to_call_code, ack);
      d.selcall_menus[0].autocall_enable = 1;
      d.selcall_menus[0].autocall_repeat_enable = 1;
    };
  };
  const auto repeat_kept = [](bool kept) {
    return [kept](const PageFixture& f) {
      EXPECT_EQ(f.data.selcall_menus[0].autocall_repeat_enable, kept ? 1 : 0);
      EXPECT_EQ(f.text(32, 17, 3), kept ? "ON " : "OFF");
    };
  };
  const Case cases[] = {
      {"clearing ANI CODE", ani("12", 3), "{D7}{Enter}{Enter}{Del2}{Enter}", ani_reset(true)},
      {"Esc with ANI CODE empty", ani("", 3), "{D7}{Enter}{Enter}{Esc}", ani_reset(true)},
      {"Esc with ANI CODE set", ani("12", 3), "{D7}{Enter}{Enter}{Del2}{Esc}", ani_reset(false)},
      {"Esc on the S/D step of ANI CODE", ani("", 3), "{D7}{Enter}{Esc}", ani_reset(false)},
      {"clearing EMERGENCY CODE", emergency(1), "{D8}{Enter}{Enter}{Del2}{Enter}", emergency_kept(false)},
      {"clearing another menu's EMERGENCY CODE", emergency(2), "{D8}{Enter}{Enter}{Del2}{Enter}",
       emergency_kept(true)},
      {"Esc on the S/D step of EMERGENCY CODE", emergency(1),
       "{D8}{Enter}{Esc}", emergency_kept(true)},
      {"clearing ACK TO CALL CODE", autocall("12"), "{D5}{Enter}{Del2}{Enter}", repeat_kept(false)},
      {"Esc with ACK TO CALL CODE empty", autocall(""), "{D5}{Enter}{Esc}", repeat_kept(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    // Runs after the menu count is set to 1, so a setup that needs two menus can raise it.
    c.setup(f.data);
    press(f, c.keys);
    run(f);
    c.check(f);
  }
  // An empty EMERGENCY CODE left with Esc also clears the mark.
  PageFixture f;
  // Builds the setup function and calls it at once; the code it stores is then wiped to get an
  // empty one with the channel mark still in place.
  emergency(1)(f.data);
  f.data.selcall_menus[0].emergency_code.fill('\0');
  press(f, "{D8}{Enter}{Enter}{Esc}");
  run(f);
  emergency_kept(false)(f);
}

// Covers two kinds of rule: switching a value on is refused while the value it needs is missing,
// and switching the needed value off also switches off the one that depends on it. A refused entry
// keeps the editor open with the chosen value still in it, and the record stays as it was.
TEST(SelcallPage, SwitchRules) {
  struct Case {
    const char* what;
    std::function<void(SelcallMenu&)> setup;
    std::string keys;
    const char* message;     // refused with this message (the editor stays open), or accepted
    std::string entry_line;  // while the editor stays open
    std::function<int(const SelcallMenu&)> field;
    int stored;
  };
  const auto none = [](SelcallMenu&) {};
  const auto with_ani = [](SelcallMenu& m) { set_text(m.ani_code, "12"); };
  const auto with_autocall = [](SelcallMenu& m) { m.autocall_enable = 1; };
  const auto with_autocall_and_ack = [](SelcallMenu& m) {
    m.autocall_enable = 1;
    set_text(m.ack_to_call_code, "12");
  };
  const auto repeating = [](SelcallMenu& m) {
    m.autocall_enable = 1;
    m.autocall_repeat_enable = 1;
    set_text(m.ack_to_call_code, "12");
  };
  const auto with_lead_tone = [](SelcallMenu& m) { m.lead_tone_number = 3; };
  const auto lead_tone_and_gap = [](SelcallMenu& m) {
    m.lead_tone_number = 3;
    m.post_lead_tone_gap = 1;
  };
  const auto ani_format = [](const SelcallMenu& m) { return int{m.ani_format}; };
  const auto ani_after = [](const SelcallMenu& m) { return int{m.ani_after_tx_call}; };
  const auto repeat = [](const SelcallMenu& m) { return int{m.autocall_repeat_enable}; };
  const auto gap = [](const SelcallMenu& m) { return int{m.post_lead_tone_gap}; };
  // Right from item 1 lands on item 17, so "{R}{D6}" is LEAD TONE NUMBER (23) and "{R}{D7}" is
  // POST LEAD TONE GAP (24). LEAD TONE NUMBER starts at 3, so four Lefts pass 2 and 1 and the last
  // one reaches OFF, while a single Left stops at 2.
  const Case cases[] = {
      {"ANI FORMAT without ANI CODE", none, "{D9}{Enter}{R}{Enter}{Enter}", kInputError, "LEADING         ",
       ani_format, 0},
      {"ANI FORMAT with ANI CODE", with_ani, "{D9}{Enter}{R}{Enter}", nullptr, "", ani_format, 1},
      {"ANI AFTER TX CALL without ANI CODE", none, "{D13}{Enter}{R}{Enter}{Enter}", kInputError, "ON ", ani_after, 0},
      {"ANI AFTER TX CALL with ANI CODE", with_ani, "{D13}{Enter}{R}{Enter}", nullptr, "", ani_after, 1},
      {"AUTOCALL REPEAT without AUTOCALL: that rule first", none, "{D12}{Enter}{R}{Enter}{Enter}",
       "AUTOCALL NOT ENABLE !! Press any key to continue ...", "ON ", repeat, 0},
      {"AUTOCALL REPEAT without ACK TO CALL CODE", with_autocall, "{D12}{Enter}{R}{Enter}{Enter}",
       "NON SET ACK TO CALL CODE !! Press any key to continue ...", "ON ", repeat, 0},
      {"AUTOCALL REPEAT with both", with_autocall_and_ack, "{D12}{Enter}{R}{Enter}", nullptr, "", repeat, 1},
      {"AUTOCALL ENABLE OFF ends the repeat", repeating, "{D11}{Enter}{L}{Enter}", nullptr, "", repeat, 0},
      {"AUTOCALL ENABLE ON keeps the repeat", repeating, "{D11}{Enter}{R}{Enter}", nullptr, "", repeat, 1},
      {"POST LEAD TONE GAP without LEAD TONE", none, "{R}{D7}{Enter}{R}{Enter}{Enter}", kInputError, "ON ", gap, 0},
      {"POST LEAD TONE GAP with LEAD TONE", with_lead_tone, "{R}{D7}{Enter}{R}{Enter}", nullptr, "", gap, 1},
      {"LEAD TONE NUMBER OFF ends the gap", lead_tone_and_gap, "{R}{D6}{Enter}{L4}{Enter}", nullptr, "", gap, 0},
      {"LEAD TONE NUMBER 2 keeps the gap", lead_tone_and_gap, "{R}{D6}{Enter}{L}{Enter}", nullptr, "", gap, 1},
  };
  const char* const messages[] = {kInputError, "AUTOCALL NOT ENABLE !! Press any key to continue ...",
                                  "NON SET ACK TO CALL CODE !! Press any key to continue ..."};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    SelcallMenu& m = f.data.selcall_menus[0];
    c.setup(m);
    press(f, c.keys);
    run(f);
    // Looks for each of the messages, so a refusal with the wrong reason fails. This is what
    // proves the order of the AUTOCALL REPEAT rules: without AUTOCALL, the missing ACK TO CALL
    // CODE is not mentioned.
    for (const char* message : messages) {
      EXPECT_EQ(f.was_shown(message), c.message != nullptr && std::strcmp(message, c.message) == 0) << message;
    }
    EXPECT_EQ(c.field(m), c.stored);
    if (c.message) {
      // The second Enter has dismissed the message and the script ends there, so this reads the
      // entry line of the editor that is still open.
      EXPECT_EQ(f.text(10, 24, static_cast<int>(c.entry_line.size())), c.entry_line);
    }
  }
  // The values that follow are drawn at once.
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  lead_tone_and_gap(f.data.selcall_menus[0]);
  press(f, "{R}{D6}{Enter}{L4}{Enter}");
  run(f);
  EXPECT_EQ(f.text(72, 11, 3), "OFF");
  EXPECT_EQ(f.text(72, 12, 3), "OFF");
}

TEST(SelcallPage, ToneStandardSetsTheToneLength) {
  struct Case {
    int rights;  // from CCIR
    const char* shown;
    int stored;
    int tone_length;
    const char* length_shown;
  };
  // CCIR and CCIR-2 are two choices with the same stored standard, 0, and differ in the tone
  // length alone. From there on the stored number is one less than the number of Rights: EEA is
  // two Rights and stored as 1, EIA seven and stored as 6. The length is stored as an index, where
  // 1 is 33, 2 is 40, 3 is 70 and 4 is 100 msec.
  const Case cases[] = {
      {0, "CCIR  ", 0, 4, "100"}, {1, "CCIR-2", 0, 2, "40 "}, {2, "EEA   ", 1, 2, "40 "},
      {3, "ZVEI  ", 2, 3, "70 "}, {4, "ZVEI-S", 3, 3, "70 "}, {5, "ZVEI-D", 4, 3, "70 "},
      {6, "ZVEI-P", 5, 3, "70 "}, {7, "EIA   ", 6, 1, "33 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    f.data.selcall_menus[0].tone_length = 0;  // 20 msec: even the same standard sets its length
    press(f, "{R}{Enter}{R" + std::to_string(c.rights) + "}{Enter}");
    run(f);
    EXPECT_EQ(f.data.selcall_menus[0].selcall_tone_standard, c.stored);
    EXPECT_EQ(f.data.selcall_menus[0].tone_length, c.tone_length);
    EXPECT_EQ(f.text(72, 4, 6), c.shown);
    EXPECT_EQ(f.text(72, 6, 3), c.length_shown);
    // Choosing a fixed standard must leave the user tones marked as not set.
    EXPECT_EQ(f.data.selcall.user_tones_set, 255);
  }
}

// The record cannot tell CCIR-2 from CCIR, so the name lasts only as long as the page keeps it.
// From ZVEI two Lefts pass EEA and reach CCIR-2. Choosing menu 1 again reads the record, which
// holds standard 0, and the name turns to CCIR while the 40 msec stay.
TEST(SelcallPage, CcirTwoIsShownUntilTheMenuIsShownAgain) {
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  f.data.selcall_menus[0].selcall_tone_standard = 2;  // ZVEI
  press(f, "{R}{Enter}{L2}{Enter}{L}{Enter}{Enter}");
  run(f);
  EXPECT_EQ(f.text_at_wait(4, 10, 24, 6), "CCIR-2");
  EXPECT_EQ(f.text_at_wait(5, 72, 4, 6), "CCIR-2");
  EXPECT_EQ(f.text_at_wait(5, 72, 6, 3), "40 ");
  EXPECT_EQ(f.text(72, 4, 6), "CCIR  ");
  EXPECT_EQ(f.text(72, 6, 3), "40 ");
}

// Choosing USER leads through all 15 digits in turn, with no way to stop early. A tone is refused
// if an earlier digit already has it, but a later digit does not block it: digit 1 may take 740,
// and digit 3 then has to move on to 741.
TEST(SelcallPage, UserToneEntry) {
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  auto& table = f.data.selcall.user_tone_frequency;
  // Entries are positions in the tone list, from 0 for 459 to 47 for 2800. That is 48 positions
  // with 47 tones offered, so 47 Rights bring digit 5 back to where it started.
  const std::uint8_t before[15] = {0, 1, 2, 3, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 47};
  std::copy(std::begin(before), std::end(before), table.begin());
  press(f, "{R}{Enter}{L}{Enter}");  // USER
  press(f, "{Enter}");               // digit 0 keeps 459
  press(f, "{R2}{Enter}");           // digit 1 takes 740, which digit 3 still holds
  press(f, "{Enter}");               // digit 2 keeps 680
  press(f, "{Enter}{Enter}");        // digit 3's 740 is refused (digit 1 has it); the key dismisses the message
  press(f, "{R}{Enter}");            // digit 3: 741
  press(f, "{L2}{R}{Enter}");        // digit 4: 1670, 1640, 1587, 1640
  press(f, "{Esc}{PgDn}{R47}{Enter}");  // digit 5: no way out; all 47 offered tones go round to 1728 again
  press(f, "{Enter8}");              // digits 6 to 13
  press(f, "{R}{L}{Enter}");         // digit 14: 2800 wraps to 459 and back
  run(f);

  EXPECT_EQ(f.text_at_wait(10, 2, 22, 51), kSetUserFrequency);
  // The refused tone stays in the editor after the message, ready to be changed.
  EXPECT_EQ(f.text_at_wait(11, 7, 24, 7), "3  740 ");
  EXPECT_EQ(f.text_at_wait(13, 7, 24, 7), "4  1670");
  EXPECT_EQ(f.text_at_wait(14, 10, 24, 4), "1640");
  EXPECT_EQ(f.text_at_wait(15, 10, 24, 4), "1587");
  EXPECT_EQ(f.text_at_wait(16, 10, 24, 4), "1640");
  EXPECT_EQ(f.text_at_wait(13, 72, 5, 6), "3 741 ");
  // Stepping goes straight from 1640 to 1587, and 1600 must not appear on any screen.
  EXPECT_FALSE(f.was_shown("1600"));
  // The final wait is the one that finds the script empty. The Enter for digit 14 was read at last
  // - 1 and the Left before it at last - 2, so those two screens show the wrapped value and the
  // return from it.
  const std::size_t last = f.key_waits() - 1;
  EXPECT_EQ(f.text_at_wait(last - 2, 10, 24, 4), "459 ");
  EXPECT_EQ(f.text_at_wait(last - 1, 10, 24, 4), "2800");

  // Only digits 1, 3 and 4 differ from the starting table: 740 is position 3, 741 position 4 and
  // 1640 position 29.
  const std::uint8_t after[15] = {0, 3, 2, 4, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 47};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)], after[i]) << "digit " << i;
  // The mark changes from 255 to 1 once the entry of the tones is complete.
  EXPECT_EQ(f.data.selcall.user_tones_set, 1);
  EXPECT_EQ(f.data.selcall_menus[0].selcall_tone_standard, 7);
  EXPECT_EQ(f.data.selcall_menus[0].tone_length, 4);
  EXPECT_EQ(f.text(72, 4, 6), "USER  ");
  EXPECT_EQ(f.text(72, 5, 6), "E 2800");
  EXPECT_EQ(f.text(72, 6, 3), "100");
  EXPECT_EQ(f.text(2, 23, 30), std::string(30, ' '));
}

// Each case steps over one end of its range. AUTO RESET TIME starts at 10, so ten Lefts reach OFF,
// one more gives 255 and Right returns to OFF. TRANSPOND DELAY goes from 50 straight to 2500,
// whereas the lead delays have a 0 in between.
TEST(SelcallPage, TimingsWrapAround) {
  struct Case {
    const char* what;
    std::string keys;
    const char* entry;
  };
  const Case cases[] = {
      {"LEAD IN DELAY Left from 0", "{R}{D2}{Enter}{L}", "2500"},
      {"LEAD OUT DELAY Right from 2500", "{R}{D3}{Enter}{R}", "0   "},
      {"TRANSPOND DELAY Left from 50", "{R}{D4}{Enter}{L3}{L}", "2500"},
      {"AUTO RESET TIME Right from 255", "{R}{D5}{Enter}{L10}{L}{R}", "OFF"},
      {"TONE LENGTH Right from 100", "{R}{D1}{Enter}{R}", "20 "},
      {"LEAD TONE NUMBER Left from OFF", "{R}{D6}{Enter}{L}", "E  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    f.data.selcall.selcall_menu_count = 1;
    f.data.selcall_menus[0].lead_in_delay = 0;
    f.data.selcall_menus[0].lead_out_delay = 50;
    press(f, c.keys);
    run(f);
    EXPECT_EQ(f.text(10, 24, static_cast<int>(std::strlen(c.entry))), c.entry);
  }
  // Enter stores the step count and shows the time.
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  // The default of 500 msec is 10 steps of 50. Ten Lefts reach 0 and the eleventh wraps to 2500,
  // which is stored as 2500 / 50 = 50.
  press(f, "{R}{D2}{Enter}{L10}{L}{Enter}");
  run(f);
  EXPECT_EQ(f.data.selcall_menus[0].lead_in_delay, 50);
  EXPECT_EQ(f.text(72, 7, 5), "2500 ");
}

// Page 4/7 stands in for the two tone page: Page Up returns at once.
class NextPage : public Page {
 public:
  explicit NextPage(PageContext& context) : Page(context, 4) {}
  void draw() override { draw_page_frame(screen_, 4); }
  void draw_cursor(int, bool) override {}
  // Returning the item unchanged keeps the cursor in place; leaving the page needs nothing from
  // these handlers.
  int on_key(int item, KeyCode) override { return item; }
  int on_enter(int item) override { return item; }
};
std::unique_ptr<Page> make_next_page(PageContext& context) { return std::make_unique<NextPage>(context); }

// Checks what the chain returns when it is left from either page, and that coming back to page 3/7
// starts it afresh.
TEST(SelcallPage, PageChain) {
  const std::vector<PageEntry> chain = {{3, make_selcall_page}, {4, make_next_page}};
  struct Case {
    const char* what;
    std::string keys;
    int result;
  };
  for (const Case& c : {Case{"Esc", "{Esc}", PAGE_EXIT}, Case{"Page Up", "{PgUp}", PAGE_BACK},
                       Case{"Esc on the next page", "{PgDn}{Esc}", PAGE_EXIT}}) {
    SCOPED_TRACE(c.what);
    PageFixture f;
    press(f, c.keys);
    EXPECT_EQ(run(f, chain), c.result);
  }
  // Back from page 4/7: menu 1 again, cursor on item 1.
  PageFixture f;
  f.data.selcall.selcall_menu_count = 2;
  set_text(f.data.selcall_menus[1].rx_id_number, "22");
  press(f, "{Enter}{R}{Enter}{D}{PgDn}{PgUp}");
  run(f, chain);
  // Menu 2 is still shown just before Page Down. After the return the same field is blank, because
  // menu 1 has no RX ID, which shows that the choice of menu is not kept.
  EXPECT_EQ(f.text_at_wait(4, 26, 6, 2), "22");
  EXPECT_EQ(f.text(50, 1, 31), "EDIT COMMON/CHANNEL DATA (3/7) ");
  EXPECT_EQ(f.text(26, 5, 1), "1");
  EXPECT_EQ(f.text(26, 6, 2), "  ");
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(3, 6), 0x07);
}

// The page and the codec together: what the page leaves in the record is what
// the radio gets.
TEST(SelcallPage, EncodingAfterDeletingAMenu) {
  FourMenus f;
  // Menu 1's TX ID becomes DTMF 123; then menu 2 is deleted.
  press(f, "{D2}{Enter}{R}{Enter}123{Enter}{U2}{Enter}{R}{Enter}{Enter}{L2}{Enter}y");
  run(f);
  // The addresses and directory below hold for exactly three menus, so going on with another count
  // would only produce misleading failures.
  ASSERT_EQ(f.data.selcall.selcall_menu_count, 3);
  EepromImage& image = f.data.image;
  encode_image(f.data, image);

  // Directory: block number, select flags, status and call tag counts.
  const std::uint8_t directory[28] = {0x16, 0x01, 1, 0, 0x1B, 0x00, 0, 1, 0x20, 0x00, 1, 0, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF};
  for (std::size_t i = 0; i < 28; ++i) EXPECT_EQ(image[64 + i], directory[i]) << "directory byte " << i;
  // Three blocks of 80 bytes from 352 end at 592, so the channels' position depends on the number
  // of menus.
  EXPECT_EQ(image[175], 592 / 16);  // the channels follow the three menu blocks

  struct Block {
    std::size_t address;
    std::uint8_t tx_id[8];
    std::uint8_t rx_reset_code[4];
    std::uint8_t tag[9];
  };
  // Codes are packed two digits to a byte: 123 becomes 0x12 0x3B, with B filling the odd half, and
  // an empty TX ID is 0xBB followed by 0xFF. A tag is its number in the same packing, so 33 gives
  // 0x33, and then 8 characters. The second and third blocks hold what used to be menus 3 and 4.
  const Block blocks[] = {
      {352, {0x12, 0x3B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x11, 0xFF, 0xFF, 0xFF},
       {0x01, 'T', 'A', 'G', ' ', ' ', ' ', ' ', ' '}},
      {432, {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x33, 0xFF, 0xFF, 0xFF},
       {0x33, 'T', 'A', 'G', ' ', ' ', ' ', ' ', ' '}},
      {512, {0xBB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x44, 0xFF, 0xFF, 0xFF},
       {0x04, 'T', 'A', 'G', ' ', ' ', ' ', ' ', ' '}},
  };
  for (const auto& b : blocks) {
    SCOPED_TRACE(::testing::Message() << "block at " << b.address);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(image[b.address + 24 + i], b.tx_id[i]) << "TX ID byte " << i;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(image[b.address + 36 + i], b.rx_reset_code[i]) << "byte " << i;
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(image[b.address + 56 + i], b.tag[i]) << "tag byte " << i;
  }
  // Channel 2 (menu 3, now 2) carries menu index 1; channel 1 lost its menu.
  EXPECT_EQ(image[592 + 16 + 6] & 0x0F, 0x08 | 1);
  // Channel records are 16 bytes long and this is the same byte of the first one; the 0x08 that
  // channel 2 has is gone here along with the index.
  EXPECT_EQ(image[592 + 6] & 0x0F, 0);
  EXPECT_EQ(image[101], 0xFF);  // no emergency channel
}

// Codes read from a radio can hold characters the editors refuse (V, E and a
// final S); shown and left alone they go back to the radio unchanged.
TEST(SelcallPage, CodesFromARadioRoundTripUnchanged) {
  PageFixture f;
  f.data.selcall.selcall_menu_count = 1;
  SelcallMenu& m = f.data.selcall_menus[0];
  set_text(m.rx_id_number, "3V4S");
  set_text(m.tx_id_number, "12S");
  m.tx_id_s_suffix = 1;
  set_text(m.ack_to_call_code, "1E2S");
  m.ack_to_call_s_suffix = 1;
  encode_image(f.data, f.data.image);
  // A separate copy is needed because the image in the data is encoded anew at the end and
  // compared with this one.
  const EepromImage from_radio = f.data.image;
  // Reading the image back puts the codes into the record through the decoder, as they would
  // arrive from a radio, instead of leaving those set by hand above.
  decode_image(from_radio, f.data);
  ASSERT_EQ(text_of(f.data.selcall_menus[0].rx_id_number), "3V4S");

  // Enter and Esc in each code editor, one switch edited.
  press(f, "{D}{Enter}{Esc}{D}{Enter}{Enter}{Esc}{D3}{Enter}{Esc}{R}{U3}{Enter}{R}{Enter}");
  run(f);
  EXPECT_EQ(f.text(26, 6, 8), "3V4S    ");
  EXPECT_EQ(f.text(26, 7, 6), "S 12S ");
  EXPECT_EQ(f.text(26, 10, 8), "1E2S    ");
  EXPECT_EQ(f.data.selcall_menus[0].lead_in_delay, 11);

  encode_image(f.data, f.data.image);
  // Comparing the whole image also catches a change to the flags stored beside the codes, or to
  // data that has nothing to do with this page.
  for (std::size_t address = 0; address < kImageSize; ++address) {
    if (address == 352 + 50) continue;  // LEAD IN DELAY was edited
    EXPECT_EQ(f.data.image[address], from_radio[address]) << "address " << address;
  }
  EXPECT_EQ(f.data.image[352 + 50], 11);
}

}  // namespace
}  // namespace kv570
