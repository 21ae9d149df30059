#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "data/program_data.h"
#include "pages/choice_editor.h"
#include "settings/setting_catalogue.h"

namespace kv570 {

enum PageResult { PAGE_BACK = 0, PAGE_EXIT = 1 };

struct PageContext {
  Screen& screen;
  ProgramData& data;
};

// One editor page while it runs. A page keeps no state between visits: it is
// made anew each time the chain enters it.

class Page {
 public:
  Page(PageContext& context, int number) : screen_(context.screen), data_(context.data), number_(number) {}
  virtual ~Page() = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  int number() const { return number_; }
  // Draws the whole page on a cleared screen and starts the page's own view
  // afresh (entering, and coming back with Page Up from the next page).
  virtual void draw() = 0;
  // After draw: shows part `number` of a page that shows one of several (a
  // selcall menu, a channel), as choosing it on the page does, without a key;
  // false when there is no such part.
  virtual bool show_part(int /*number*/) { return false; }
  virtual int first_item() const { return 1; }
  // Shows the item under the cursor highlighted, or a left item normal again.
  virtual void draw_cursor(int item, bool highlighted) = 0;
  // A key other than Esc, Page Up, Page Down and Enter; returns the cursor's item.
  virtual int on_key(int item, KeyCode key) = 0;
  // Enter on an item; returns the item the cursor stays on or goes to.
  virtual int on_enter(int item) = 0;
  // Esc and Page Up leave the page.
  virtual void on_leave() {}
  // Page Down, before the next page runs.
  virtual void before_next_page() {}

 protected:
  Screen& screen_;
  ProgramData& data_;

 private:
  int number_;
};

// Clears the screen, draws rows 1 and 2 with "(n/7)" and the key help line of page n.
void draw_page_frame(Screen& screen, int page_number);

struct PageHeading {
  std::string_view text;
  int column;
  int row;
};

// An item of a table-driven page: its label, and the field its Enter edits
// with the choice-field editor (items with an editor of their own leave
// `get` empty and are handled by the page).
struct PageItem {
  int number;
  std::string label;
  int label_column;
  int label_row;
  ChoiceField field;
  std::function<int()> get;
  std::function<void(int)> set;
};

// The item with this number. Pages look up only items they have, so a miss is
// a fault of the program: it throws std::logic_error.
PageItem& find_item(std::vector<PageItem>& items, int number);

// Where a setting of the catalogue stands on its page: its label padded with
// blanks to `label_width` before the colon, its value at `value_column` on
// the same row, edited with message `prompt` on the entry line.
struct ItemPlace {
  int label_column;
  int row;
  int label_width;
  int prompt;
  int value_column;
};

// The page item of a catalogue setting, offered as `choices`: its value read,
// checked and stored through the setting, of part `part()` (the menu or
// channel the page shows; none: 0).
PageItem catalogue_item(const Setting& setting, ProgramData& data, const ItemPlace& place, ChoiceList choices,
                        std::function<std::size_t()> part = {});
// The setting's words, each padded with blanks to the widest: Left and Right
// take the first and the last of two choices, or step through more with wrap.
ChoiceList word_choices(const Setting& setting);
// A number setting's stored values with wrap, shown `width` wide.
ChoiceList stored_number_choices(const Setting& setting, int width);

// A cursor move: from `from` the key goes to `to` when `when` holds (or always).
// The first matching move counts; a key without a move leaves the cursor.
struct Move {
  int from;
  KeyCode key;
  int to;
  std::function<bool()> when;
};

// Up and Down through the items in this order, stopping at both ends.
std::vector<Move> ordered_moves(std::initializer_list<int> order);

// A page made of an item table, a movement table and headings, with hooks for
// the rules that are the page's own.
class TablePage : public Page {
 public:
  using Page::Page;

  void draw() override;
  void draw_cursor(int item, bool highlighted) override;
  int on_key(int item, KeyCode key) override;
  int on_enter(int item) override;

 protected:
  // The table's item with this number, or nullptr for a number the table does not have.
  const PageItem* table_item(int number) const;
  void draw_label(const PageItem& item);
  void draw_value(const PageItem& item);
  void draw_value(int number);
  // A page whose labels come and go overrides this.
  virtual bool item_shown(int /*number*/) const { return true; }
  // After the values are drawn.
  virtual void draw_extra() {}
  // A value was stored by the choice-field editor.
  virtual void after_store(int /*number*/, int /*old_value*/, int /*new_value*/) {}
  // Whether the counters are drawn before the values (the page's own order).
  bool counters_first_ = true;

  std::vector<PageHeading> headings_;
  std::vector<PageItem> items_;
  std::vector<Move> moves_;
};

using PageMaker = std::unique_ptr<Page> (*)(PageContext&);

struct PageEntry {
  int number;
  PageMaker make;
};

// Runs page `index` of the chain; Page Down runs the next one inside its loop.
PageResult run_page_chain(PageContext& context, const std::vector<PageEntry>& chain, std::size_t index);

// The chain of editor pages in order.
const std::vector<PageEntry>& editor_page_chain();

// EDIT COMMON/CHANNEL DATA: the chain from page 1/7 until Esc.
void run_editor_pages(Screen& screen, ProgramData& data);

}  // namespace kv570
