#pragma once

#include <cstdint>

#include "data/program_data.h"

namespace kv570 {

// Stores a tag at the entry whose index is `index` (the number of tags stored
// so far); returns false, storing nothing, when that entry is outside the pool.
bool store_tag(SelcallData& selcall, std::size_t index, std::uint8_t menu_number, std::uint8_t kind,
               std::uint8_t number, const Text<8>& text);

// Index of the first entry from `from` on with this menu number and kind, or -1.
int find_tag(const SelcallData& selcall, std::uint8_t menu_number, std::uint8_t kind, int from);

// Frees every entry of menu `menu_number` (1-based) and renumbers the entries
// of higher menus one down; entries do not move, freed ones stay as holes.
void remove_menu_tags(SelcallData& selcall, int menu_number);

void free_tag(TagEntry& tag);

}  // namespace kv570
