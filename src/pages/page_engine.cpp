/*
 * Runs the editor pages and supplies the table-driven page most of them can be built on.
 * run_page_chain makes a page, draws it and feeds it keys; Page Down runs the next page by
 * recursion, so the earlier pages stay alive underneath and are redrawn on return. TablePage
 * answers draw, cursor, key and Enter calls from its item and move tables. catalogue_item ties an
 * item to a catalogue setting through closures, so values are read from and written to the shared
 * data directly.
 */
#include "pages/page_engine.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "pages/page_header.h"

namespace kv570 {

void draw_page_frame(Screen& screen, int page_number) {
  screen.clear_screen();
  draw_page_header(screen, page_number);
  screen.select(Screen::Role::Normal);
  // The limits 1 and 7 match the keys run_page_chain ignores on the first and last page; change
  // them together.
  if (page_number <= 1) {
    screen.write_at(2, 25, "Esc = Back To Main Menu  , Page Down = Next Page");
  } else if (page_number >= 7) {
    screen.write_at(2, 25, "Esc = Back To Main Menu  , Page Up = Previous Page");
  } else {
    screen.write_at(2, 25, "Esc = Back To Main Menu  , Page Down = Next Page  ,  Page Up = Previous Page");
  }
}

std::vector<Move> ordered_moves(std::initializer_list<int> order) {
  std::vector<Move> moves;
  const int* items = order.begin();
  const auto n = order.size();
  for (std::size_t i = 0; i < n; ++i) {
    // {1, 2, 3} gives 1 Down 2, 2 Down 3, 2 Up 1 and 3 Up 2. Testing i + 1 < n avoids n - 1, which
    // would wrap around for an empty list.
    if (i + 1 < n) moves.push_back({items[i], key::kDown, items[i + 1], {}});
    if (i > 0) moves.push_back({items[i], key::kUp, items[i - 1], {}});
  }
  return moves;
}

PageItem& find_item(std::vector<PageItem>& items, int number) {
  for (auto& item : items) {
    if (item.number == number) return item;
  }
  throw std::logic_error("page item " + std::to_string(number) + " is not in the page's table");
}

PageItem catalogue_item(const Setting& setting, ProgramData& data, const ItemPlace& place, ChoiceList choices,
                        std::function<std::size_t()> part) {
  std::string label(setting.label);
  // Only a shorter label is resized; a longer one is kept whole and pushes the colon to the right.
  if (label.size() < static_cast<std::size_t>(place.label_width)) label.resize(static_cast<std::size_t>(place.label_width), ' ');
  label += ':';
  PageItem item{setting.item, std::move(label), place.label_column, place.row,
                {place.prompt, std::move(choices), place.value_column, place.row, {}}, {}, {}};
  // The part is asked for at each read, check and store, so one item can follow whichever channel
  // or menu is showing. The closures hold references to the setting and the data, and both must
  // outlive the item.
  const auto part_now = [part] { return part ? part() : std::size_t{0}; };
  item.get = [&setting, &data, part_now] { return static_cast<int>(setting.get(data, part_now()).number); };
  item.set = [&setting, &data, part_now](int value) { setting.apply(data, part_now(), SettingValue{value}); };
  if (setting.check) {
    item.field.accept = [&setting, &data, part_now](int value) { return setting.check(data, part_now(), SettingValue{value}); };
  }
  return item;
}

ChoiceList word_choices(const Setting& setting) {
  std::size_t width = 0;
  for (std::string_view word : setting.words) width = std::max(width, word.size());
  std::vector<std::string> texts;
  for (std::string_view word : setting.words) {
    texts.emplace_back(word);
    texts.back().resize(width, ' ');
  }
  ChoiceList c;
  c.minimum = 0;
  c.maximum = static_cast<int>(texts.size()) - 1;
  c.two_choice = texts.size() == 2;
  // The padded words are copied into the function, so it outlives this call. A stored value
  // outside the list gives an empty text instead of reading past the end.
  c.text = [texts](int v) {
    return v >= 0 && static_cast<std::size_t>(v) < texts.size() ? texts[static_cast<std::size_t>(v)] : std::string();
  };
  return c;
}

ChoiceList stored_number_choices(const Setting& setting, int width) {
  // Counts the steps between the limits: with a first stored value of 0 and numbers 100 to 1000 in
  // steps of 100, the highest stored value is 0 + 900 / 100 = 9. The step must not be 0.
  const auto highest =
      setting.first_stored + (setting.number.highest - setting.number.lowest) / setting.number.step;
  return number_choices(setting.first_stored, highest, width,
                        [&setting](int v) { return setting_text(setting, SettingValue{v}); });
}

const PageItem* TablePage::table_item(int number) const {
  for (const auto& item : items_) {
    if (item.number == number) return &item;
  }
  return nullptr;
}

void TablePage::draw_label(const PageItem& item) { screen_.write_at(item.label_column, item.label_row, item.label); }

// Draws in whatever role is selected, so a caller can highlight the value; the overload taking a
// number selects Normal first.
void TablePage::draw_value(const PageItem& item) {
  if (!item.get || !item.field.choices.text) return;
  draw_choice_value(screen_, item.field.choices, item.get(), item.field.value_column, item.field.value_row);
}

void TablePage::draw_value(int number) {
  if (const PageItem* item = table_item(number)) {
    screen_.select(Screen::Role::Normal);
    draw_value(*item);
  }
}

void TablePage::draw() {
  draw_page_frame(screen_, number());
  screen_.set_attribute(kHeadingAttribute);
  for (const auto& heading : headings_) screen_.write_at(heading.column, heading.row, heading.text);
  screen_.select(Screen::Role::Normal);
  for (const auto& item : items_) {
    if (item_shown(item.number)) draw_label(item);
  }
  // Refreshing the counters also settles flags in the data record, so drawing a page is not a pure
  // read.
  if (counters_first_) update_remaining_counters(screen_, data_);
  screen_.select(Screen::Role::Normal);
  for (const auto& item : items_) {
    if (item_shown(item.number)) draw_value(item);
  }
  if (!counters_first_) update_remaining_counters(screen_, data_);
  screen_.select(Screen::Role::Normal);
  draw_extra();
}

void TablePage::draw_cursor(int number, bool highlighted) {
  const PageItem* item = table_item(number);
  if (!item || !item_shown(number)) return;
  screen_.select(highlighted ? Screen::Role::Highlight : Screen::Role::Normal);
  draw_label(*item);
}

int TablePage::on_key(int item, KeyCode key) {
  for (const auto& move : moves_) {
    if (move.from == item && move.key == key && (!move.when || move.when())) return move.to;
  }
  return item;
}

int TablePage::on_enter(int number) {
  const PageItem* item = table_item(number);
  if (!item || !item->get) return number;
  const int old_value = item->get();
  const auto chosen = run_choice_editor(screen_, item->field, old_value);
  if (chosen) {
    item->set(*chosen);
    // Runs after the store, so the hook sees the new data, and it runs even when the chosen value
    // equals the old one.
    after_store(number, old_value, *chosen);
  }
  return number;
}

PageResult run_page_chain(PageContext& context, const std::vector<PageEntry>& chain, std::size_t index) {
  std::unique_ptr<Page> page = chain[index].make(context);
  page->draw();
  int current = page->first_item();
  int previous = 0;
  for (;;) {
    // The old item is set back before the current one is highlighted, so a cursor that has not
    // moved ends up highlighted. A `previous` of 0 means a freshly drawn page with nothing to set
    // back.
    if (previous != 0) page->draw_cursor(previous, false);
    page->draw_cursor(current, true);
    const KeyCode k = context.screen.read_key();
    previous = current;
    if (k == key::kEsc) {
      page->on_leave();
      return PAGE_EXIT;
    }
    if (k == key::kPageUp) {
      if (page->number() <= 1) continue;
      page->on_leave();
      return PAGE_BACK;
    }
    if (k == key::kPageDown) {
      if (page->number() >= 7 || index + 1 >= chain.size()) continue;
      page->before_next_page();
      // Esc on a later page unwinds the whole chain. on_leave is not called for the pages
      // underneath; they had before_next_page instead.
      if (run_page_chain(context, chain, index + 1) == PAGE_EXIT) return PAGE_EXIT;
      page->draw();
      current = page->first_item();
      previous = 0;
      continue;
    }
    current = k == key::kEnter ? page->on_enter(current) : page->on_key(current, k);
  }
}

void run_editor_pages(Screen& screen, ProgramData& data) {
  PageContext context{screen, data};
  // The result can be dropped: page 1 ignores Page Up, so the chain ends here only through Esc.
  run_page_chain(context, editor_page_chain(), 0);
}

}  // namespace kv570
