/*
 * Keeps tags in a fixed pool where menu number 0 marks a free entry. Storing a tag does not touch
 * the tag counters, whereas removing a menu's tags lowers them. A search can be continued by
 * starting it one past the last index found.
 */
#include "data/tag_pool.h"

namespace kv570 {

void free_tag(TagEntry& tag) {
  tag.menu_number = 0;
  tag.kind = 0;
  tag.number = 0;
  tag.text.fill(' ');
}

bool store_tag(SelcallData& selcall, std::size_t index, std::uint8_t menu_number, std::uint8_t kind,
               std::uint8_t number, const Text<8>& text) {
  if (index >= selcall.tag_pool.size()) return false;
  TagEntry& tag = selcall.tag_pool[index];
  tag.menu_number = menu_number;
  tag.kind = kind;
  tag.number = number;
  tag.text = text;
  return true;
}

int find_tag(const SelcallData& selcall, std::uint8_t menu_number, std::uint8_t kind, int from) {
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(selcall.tag_pool.size()); ++i) {
    const TagEntry& tag = selcall.tag_pool[static_cast<std::size_t>(i)];
    if (tag.menu_number == menu_number && tag.kind == kind) return i;
  }
  return -1;
}

void remove_menu_tags(SelcallData& selcall, int menu_number) {
  for (auto& tag : selcall.tag_pool) {
    // Free entries are skipped first, or a `menu_number` of 0 would match them and lower the
    // counters again.
    if (tag.menu_number == 0) continue;
    if (tag.menu_number == menu_number) {
      if (tag.kind == StatusTag) {
        --selcall.status_tag_count;
      } else {
        --selcall.call_tag_count;
      }
      free_tag(tag);
    } else if (tag.menu_number > menu_number) {
      --tag.menu_number;
    }
  }
}

}  // namespace kv570
