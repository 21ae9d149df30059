/*
 * Describes the fields of a program as named JSON values, for what the screens' own settings
 * cannot give back exactly. Each table entry has a get and a set, and may have an exists (the
 * program has the field at all) and a told (the screens' lines already carry its value).
 * untold_record_fields walks the table and lists what exists and is not told; named_record_field
 * goes the other way, from a name to its entry and part. A set returns an empty string when it
 * took the value and the refusal's words otherwise. The told functions often replay a value
 * through a screen's own setting and compare the outcome, so they depend on the catalogue's rules.
 */
#include "settings/record_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "codec/codec.h"
#include "data/code_page_437.h"
#include "data/text_characters.h"
#include "data/defaults.h"
#include "data/tag_pool.h"
#include "files/rom_format.h"
#include "data/tone_tables.h"
#include "model/channel_rules.h"
#include "model/selcall_rules.h"
#include "model/side_key_rules.h"
#include "model/two_tone_rules.h"
#include "settings/channel_catalogue.h"

namespace kv570 {

namespace {

using nlohmann::json;

// ---- Texts as the record keeps them: code page 437 bytes, NUL kept apart ----

// The Unicode character of each code page 437 byte, NUL as U+0000 so that it
// stays apart from the blank.
char32_t record_character(std::uint8_t byte) { return byte == 0 ? U'\0' : cp437_to_unicode(byte); }

// The result is UTF-8, so it can be longer in bytes than the field it came from. Limits on length
// are therefore tested on the code page 437 bytes when a text is read back, not on this string.
std::string record_text(std::span<const char> bytes) {
  std::string text;
  for (char c : bytes) append_utf8(text, record_character(static_cast<std::uint8_t>(c)));
  return text;
}

// ---- Value forms ----

std::string number_words(std::int64_t lowest, std::int64_t highest) {
  if (lowest == 0 && highest == 1) return "0 or 1";
  return "a number from " + std::to_string(lowest) + " to " + std::to_string(highest);
}

// Gives a value only for whole numbers. A 5.0, a true or a "5" gives nullopt, which read_number
// turns into a refusal.
std::optional<std::int64_t> json_number(const json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    // The library counts unsigned numbers as integers too, so they are dealt with first. Without
    // this test 18446744073709551615 would turn into -1 on the cast and could pass a range it does
    // not belong to.
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// A number in `lowest`..`highest`, or the refusal.
std::string read_number(const json& value, std::int64_t lowest, std::int64_t highest, std::int64_t& out) {
  // The range includes both ends. `out` is written only when the number is taken, and an empty
  // result means success, so callers test the returned text before they use `out`.
  const std::optional<std::int64_t> n = json_number(value);
  if (!n || *n < lowest || *n > highest) return "not " + number_words(lowest, highest);
  out = *n;
  return {};
}

// Digits of a text field that ends at its first NUL: the text before it.
json code_json(std::span<const char> field) {
  // A field filled to its last byte has no NUL; find then gives the end and the whole field is the
  // text. Bytes after a first NUL are not told: '1' '2' NUL '9' gives "12".
  const auto end = std::find(field.begin(), field.end(), '\0');
  return record_text(std::span<const char>(field.data(), static_cast<std::size_t>(end - field.begin())));
}

// The way back from code_json. A text as long as the field is taken and then stands without a
// closing NUL. A NUL inside the text is refused, since code_json would stop there and give back
// less than was written.
std::string read_code(const json& value, std::span<char> field) {
  const std::string form = "not a text of up to " + std::to_string(field.size()) + " characters";
  if (!value.is_string()) return form;
  const std::optional<std::string> bytes = utf8_to_cp437(value.get<std::string>());
  if (!bytes || bytes->size() > field.size() || bytes->find('\0') != std::string::npos) return form;
  // Clearing the field first keeps the tail of a longer old code from showing: "12" written over
  // "12345" would otherwise read back as "12345".
  std::fill(field.begin(), field.end(), '\0');
  std::copy(bytes->begin(), bytes->end(), field.begin());
  return {};
}

// A blank-filled text of 8 bytes: the trailing blanks, which filling gives back, left out.
json padded_text_json(std::span<const char> text) {
  // Blanks at the start and between words stay, so "AB  C" followed by three blanks gives "AB  C".
  // A text of blanks alone gives an empty string, which read_padded_text turns into eight blanks
  // again.
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return record_text(text.first(end));
}

// The way back from padded_text_json. Nullopt stands for a value that is no string, a character
// outside code page 437 or more than 8 of them; the caller words the refusal. An empty string is a
// proper value here.
std::optional<Text<8>> read_padded_text(const json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::optional<std::string> bytes = utf8_to_cp437(value.get<std::string>());
  if (!bytes || bytes->size() > 8) return std::nullopt;
  Text<8> text;
  text.fill(' ');
  std::copy(bytes->begin(), bytes->end(), text.begin());
  return text;
}

// "240101": the bytes as hexadecimal digit pairs, which are the decimal digits of BCD bytes.
std::string hex_pairs(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) {
    // Two digits and the NUL that snprintf adds. The leading zero matters: 0x05 must give "05",
    // since read_hex_pairs finds each byte by its position.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

// Needs exactly two characters for each byte. The letters A to F are read as well, in either case,
// so that a byte which is not BCD comes back as hex_pairs wrote it.
std::string read_hex_pairs(const json& value, std::span<std::uint8_t> bytes) {
  const std::string form = "not " + std::to_string(bytes.size() * 2) + " digits, like 240101";
  if (!value.is_string()) return form;
  const std::string text = value.get<std::string>();
  if (text.size() != bytes.size() * 2) return form;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  // The bytes are gathered apart and copied only after the last pair has been read. In "2401G1"
  // the first two pairs are good, yet the refusal at the third leaves the field as it was.
  std::vector<std::uint8_t> read;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = nibble(text[2 * i]);
    const int low = nibble(text[2 * i + 1]);
    if (high < 0 || low < 0) return form;
    // '2' and '4' give 2 << 4 | 4 = 0x24, the BCD byte for 24.
    read.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  std::copy(read.begin(), read.end(), bytes.begin());
  return {};
}

// ---- Builders ----

using Exists = std::function<bool(const ProgramData&, std::size_t)>;
using Told = std::function<bool(const ProgramData&, std::size_t)>;

// A number field; `at` gives the field of a program, const or not.
template <typename At>
RecordField number_field(std::string_view name, RecordPart part, At at, std::int64_t lowest, std::int64_t highest,
                         Told told = {}, std::vector<ScreenItem> stands_for = {}) {
  // `at` is called with a const program by get and a changeable one by set, so it has to be
  // generic and to return a reference to the member. A field built without `told` is listed by
  // untold_record_fields whenever it exists; `stands_for` names the screen items whose place its
  // line takes.
  RecordField field{name, part};
  field.told = std::move(told);
  field.stands_for = std::move(stands_for);
  field.get = [at](const ProgramData& data, std::size_t p) { return json(static_cast<std::int64_t>(at(data, p))); };
  field.set = [at, lowest, highest](ProgramData& data, std::size_t p, const json& value) {
    std::int64_t n = 0;
    // The range is the only guard before the cast below, so `highest` must fit the member's own
    // type. A larger limit would let a number through that is cut down when stored, as 256 becomes
    // 0 in a byte.
    if (std::string refusal = read_number(value, lowest, highest, n); !refusal.empty()) return refusal;
    auto& target = at(data, p);
    target = static_cast<std::remove_reference_t<decltype(target)>>(n);
    return std::string();
  };
  return field;
}

// A list of numbers in one field of fixed length.
template <typename At>
RecordField number_list_field(std::string_view name, RecordPart part, At at, std::int64_t lowest,
                              std::int64_t highest) {
  // Leaves `told` empty; a caller whose screen can carry the list, as for the side keys, sets it
  // afterwards.
  RecordField field{name, part};
  field.get = [at](const ProgramData& data, std::size_t p) {
    json list = json::array();
    for (const auto n : at(data, p)) list.push_back(static_cast<std::int64_t>(n));
    return list;
  };
  field.set = [at, lowest, highest](ProgramData& data, std::size_t p, const json& value) {
    auto& target = at(data, p);
    const std::string form = "not " + std::to_string(target.size()) + " numbers [...], each " +
                             number_words(lowest, highest);
    // The list must have exactly as many numbers as the field. A shorter one is not filled up and
    // a longer one is not cut.
    if (!value.is_array() || value.size() != target.size()) return form;
    // The numbers go into a copy first, so a wrong third number does not leave the first two
    // already changed in the program.
    auto read = target;
    for (std::size_t i = 0; i < read.size(); ++i) {
      std::int64_t n = 0;
      if (!read_number(value[i], lowest, highest, n).empty()) return form;
      read[i] = static_cast<std::remove_reference_t<decltype(read[i])>>(n);
    }
    target = read;
    return std::string();
  };
  return field;
}

// The number of channels that may be indexed. Without a channel group it is 0, whatever the
// group's own count still says, and a count above the array's size is cut to it, so loops up to
// this number stay inside group.channels.
std::size_t channels_of(const ProgramData& data) {
  return data.group_count > 0 ? std::min<std::size_t>(data.group.channel_count, kChannelCount) : 0;
}
std::size_t menus_of(const ProgramData& data) {
  // The clamp comes before the cast because the count is compared as a signed number: a -1 would
  // otherwise become a huge size and every menu test would pass.
  return static_cast<std::size_t>(std::clamp<int>(data.selcall.selcall_menu_count, 0, static_cast<int>(kSelcallMenuMax)));
}

// The default for the second parameter lets the same function serve as an `exists` and be called
// with the program alone.
bool two_tone_on(const ProgramData& data, std::size_t = 0) { return data.two_tone.two_tone_enable != 0; }
bool battery_save_on(const ProgramData& data, std::size_t) { return data.common.battery_save_enable != 0; }
// Makes a `told` for a field that can hold more than its screen offers. With a highest of 1, a
// held 0 or 1 is left to the screen's line, while a 2 gets a line of its own in the record.
Told at_most(std::int64_t highest, std::function<std::int64_t(const ProgramData&, std::size_t)> value) {
  return [highest, value = std::move(value)](const ProgramData& data, std::size_t p) { return value(data, p) <= highest; };
}

// ---- The channel group ----

void set_channel_count(ProgramData& data, std::size_t count) {
  // Sets the count and resets only channels that drop out. Going from 10 to 7 puts new-channel
  // values into indexes 7, 8 and 9; going from 7 to 10 resets none, and the added channels keep
  // what their places hold.
  ChannelGroup& group = data.group;
  // The channels past the new end are gone, as a file without them gives them back.
  for (std::size_t i = count; i < kChannelCount; ++i) {
    // This compares with the old count, so the new one may be stored only after the loop. Stored
    // before it, the test would fail for every index and no dropped channel would be reset.
    if (i < group.channel_count) make_channel_defaults(group.channels[i], data.initial.frequency_range);
  }
  group.channel_count = static_cast<std::uint8_t>(count);
  // The program keeps the count a second time outside the group; both have to change together.
  data.channel_count = static_cast<std::int16_t>(count);
}

RecordField group_count_field() {
  RecordField field{"group_count", RecordPart::kOnce};
  field.get = [](const ProgramData& data, std::size_t) { return json(data.group_count); };
  field.set = [](ProgramData& data, std::size_t, const json& value) {
    std::int64_t n = 0;
    if (std::string refusal = read_number(value, 0, 1, n); !refusal.empty()) return refusal;
    // A sheet that repeats the present count must not reach create_channel_group, which is meant
    // for a program that has no group yet.
    if (n == data.group_count) return std::string();
    if (n == 1) {
      create_channel_group(data);
    } else {
      // Only the two counts are cleared. The group's data stays in memory, but channels_of gives 0
      // from here on, so no channel field exists any more.
      data.group_count = 0;
      data.channel_count = 0;
    }
    return std::string();
  };
  return field;
}

RecordField channel_count_field() {
  RecordField field{"group.channel_count", RecordPart::kOnce};
  field.exists = [](const ProgramData& data, std::size_t) { return data.group_count > 0; };
  field.get = [](const ProgramData& data, std::size_t) { return json(data.group.channel_count); };
  field.set = [](ProgramData& data, std::size_t, const json& value) {
    std::int64_t n = 0;
    // The range is tested before the group is looked for, so a wrong number gets the refusal about
    // the number even when there is no group. A count of 0 is allowed.
    if (std::string refusal = read_number(value, 0, static_cast<std::int64_t>(kChannelCount), n); !refusal.empty()) {
      return refusal;
    }
    // Needs group_count to be set first. The table holds group_count directly before this field,
    // so a list made from it in order has them the right way round.
    if (data.group_count == 0) return std::string("the program has no channel group: group_count 1 gives it one");
    if (static_cast<std::size_t>(n) != data.group.channel_count) set_channel_count(data, static_cast<std::size_t>(n));
    return std::string();
  };
  return field;
}

// A priority channel (an index) or the emergency channel (a number), kept
// beside the channels' own marks as a decoded program keeps them.
void mark_group_channels(ProgramData& data) {
  ChannelGroup& group = data.group;
  // The marks are worked out afresh on every channel in use, which also clears those of the
  // channel that had the role before. An index past the last channel marks none.
  for (std::size_t i = 0; i < channels_of(data); ++i) {
    ChannelData& c = group.channels[i];
    c.priority_1 = group.priority_1_channel == i;
    c.priority_2 = group.priority_2_channel == i;
    // The emergency channel counts from 1 and the priority channels from 0: a stored 4 marks index
    // 3 as the emergency channel but index 4 as a priority channel. kNoChannel is ruled out first
    // so that it cannot be taken for a channel number.
    c.emergency_channel = group.emergency_channel_number != kNoChannel && group.emergency_channel_number == i + 1;
  }
}

bool shows_row(const ProgramData& data, std::size_t index) {
  // The bound has to be tested first, since the index comes from a stored byte and may point past
  // the channels in use.
  return index < channels_of(data) && channel_receives(data.group.channels[index]);
}

// A priority channel is told where MEMORY scan shows it on a used channel's
// row, or shows that no row holds it; the radio keeps none without scan.
Told priority_told(std::uint8_t ChannelGroup::*channel) {
  return [channel](const ProgramData& data, std::size_t) {
    if (data.scan.scan_type == SCAN_DISABLE) return true;
    // For a scan type other than disabled or MEMORY no row shows the channel, so the value is
    // listed in the record whatever it is.
    if (data.scan.scan_type != SCAN_MEMORY) return false;
    const std::uint8_t index = data.group.*channel;
    return index == kNoChannel || shows_row(data, index);
  };
}

// The page sets PRI2 only beside a PRI1 its row shows: a PRI2 a radio holds
// without one is told here, in place of its channel's scan row.
bool lone_priority_2(const ProgramData& data) {
  // Three places depend on this one answer: the told of group.priority_2_channel, its
  // stands_for_now and the told of memory_channel. They have to agree, or the channel's scan row
  // would be given twice or not at all. When it is true, the PRI2 index is known to be a channel
  // in use, because shows_row tested it.
  const std::uint8_t pri1 = data.group.priority_1_channel;
  return data.scan.scan_type == SCAN_MEMORY && data.group.priority_2_channel != kNoChannel &&
         (pri1 == kNoChannel || !shows_row(data, pri1)) && shows_row(data, data.group.priority_2_channel);
}

RecordField group_channel_field(std::string_view name, std::uint8_t ChannelGroup::*member, Told told) {
  RecordField field{name, RecordPart::kOnce};
  field.exists = [](const ProgramData& data, std::size_t) { return data.group_count > 0; };
  field.told = std::move(told);
  field.get = [member](const ProgramData& data, std::size_t) { return json(data.group.*member); };
  field.set = [member](ProgramData& data, std::size_t, const json& value) {
    std::int64_t n = 0;
    // Any byte is taken, also one that points at no channel, so that a program holding such a
    // value can be given back unchanged.
    if (std::string refusal = read_number(value, 0, 255, n); !refusal.empty()) return refusal;
    data.group.*member = static_cast<std::uint8_t>(n);
    // The channels carry marks of their own for these roles, so they are brought into line each
    // time the group's byte changes.
    mark_group_channels(data);
    return std::string();
  };
  return field;
}

// ---- Selcall menus and tags ----

json tag_pool_json(const SelcallData& selcall) {
  // Lists the tags in pool order and leaves the free entries out, so the places themselves are not
  // told: tags in places 0 and 3 come out as two neighbouring entries.
  json pool = json::array();
  for (const TagEntry& tag : selcall.tag_pool) {
    if (tag.menu_number == 0) continue;
    pool.push_back(json::array({tag.menu_number, tag.kind, tag.number, padded_text_json(tag.text)}));
  }
  return pool;
}

// The pool as the list gives it, the counts of every menu following it.
RecordField tag_pool_field() {
  RecordField field{"selcall.tag_pool", RecordPart::kOnce};
  // Without a menu the pool has no line at all. With one, the field is always listed, as it has no
  // told.
  field.exists = [](const ProgramData& data, std::size_t) { return menus_of(data) > 0; };
  field.get = [](const ProgramData& data, std::size_t) { return tag_pool_json(data.selcall); };
  field.set = [](ProgramData& data, std::size_t, const json& value) {
    const std::string form = "not a list of tags [menu, kind, number, \"text\"]: menu 1 to 7, kind 0 (status) or "
                             "1 (call), number 0 to 165, a text of up to 8 characters; at most " +
                             std::to_string(kTagPoolSize);
    if (!value.is_array() || value.size() > kTagPoolSize) return form;
    // An unchanged list returns here. Storing it anew would pack the tags from place 0 on and so
    // move any that stand behind a free entry.
    if (value == tag_pool_json(data.selcall)) return std::string();
    // All changes go into this copy. A refusal at a later entry then leaves the program with its
    // old pool, although the earlier entries were already stored in the copy.
    SelcallData selcall = data.selcall;
    for (TagEntry& tag : selcall.tag_pool) free_tag(tag);
    // Counts the tags by menu and kind, starting from zero. A tag [3, 1, 20, "BASE"] adds one to
    // counts[2][1], since menus are numbered from 1 and the array from 0.
    std::array<std::array<std::uint8_t, 2>, kSelcallMenuMax> counts{};
    std::size_t index = 0;
    for (const json& entry : value) {
      std::int64_t menu = 0;
      std::int64_t kind = 0;
      std::int64_t number = 0;
      // The order matters: the entry must be known to be an array of four before its parts are
      // read. A menu number up to kSelcallMenuMax is accepted even when the program uses fewer
      // menus.
      if (!entry.is_array() || entry.size() != 4 || !read_number(entry[0], 1, kSelcallMenuMax, menu).empty() ||
          !read_number(entry[1], 0, 1, kind).empty() || !read_number(entry[2], 0, 165, number).empty()) {
        return form;
      }
      const std::optional<Text<8>> text = read_padded_text(entry[3]);
      if (!text) return form;
      // index cannot pass the end of the pool, because the length of the list was tested against
      // kTagPoolSize at the start.
      store_tag(selcall, index++, static_cast<std::uint8_t>(menu), static_cast<std::uint8_t>(kind),
                static_cast<std::uint8_t>(number), *text);
      ++counts[static_cast<std::size_t>(menu - 1)][static_cast<std::size_t>(kind)];
    }
    // The totals over all menus are built again from the counts, so they agree with the menus' own
    // numbers whatever the copy held before.
    selcall.status_tag_count = 0;
    selcall.call_tag_count = 0;
    for (std::size_t m = 0; m < kSelcallMenuMax; ++m) {
      // These go straight into the program and not into the copy, which holds only the selcall
      // data. That is possible here because nothing after the loop over the entries can refuse any
      // more. Menus that got no tag are set to 0.
      data.selcall_menus[m].status_tag_count = counts[m][StatusTag];
      data.selcall_menus[m].call_tag_count = counts[m][CallTag];
      selcall.status_tag_count = static_cast<std::int16_t>(selcall.status_tag_count + counts[m][StatusTag]);
      selcall.call_tag_count = static_cast<std::int16_t>(selcall.call_tag_count + counts[m][CallTag]);
    }
    data.selcall = selcall;
    return std::string();
  };
  return field;
}


// A suffix flag that is clear is told by the codes, which a code stored
// without S leaves so; one that is set is told here, since storing another
// code of the menu (the TX ID after the RX ID it shares the flag with)
// clears it.
Told suffix_told(std::uint8_t SelcallMenu::*flag) {
  return [flag](const ProgramData& data, std::size_t p) { return data.selcall_menus[p].*flag == 0; };
}

template <typename Member>
auto menu_member(Member SelcallMenu::*member) {
  // The generic parameter lets one accessor serve both get, with a const program, and set. The
  // part is not tested here: callers must have asked part_exists first.
  return [member](auto& data, std::size_t p) -> auto& { return data.selcall_menus[p].*member; };
}
template <typename Member>
auto two_tone_menu_member(Member SelcallMenu::*member) {
  // Ignores the part and always goes to the two-tone menu, which is why the fields built with it
  // are told once and carry the 7 in their names.
  return [member](auto& data, std::size_t) -> auto& { return data.selcall_menus[kTwoToneMenu].*member; };
}

// The two-tone menu keeps a menu's flags and timing beside its code; no
// screen shows them.
void add_two_tone_menu_fields(std::vector<RecordField>& fields) {
  // Remembers where this menu's fields begin, so that the loop at the end reaches them and leaves
  // the earlier ones alone.
  const std::size_t first = fields.size();
  RecordField code{"selcall_menus.7.tx_id_number", RecordPart::kOnce};
  code.get = [](const ProgramData& data, std::size_t) { return code_json(data.two_tone_menu().tx_id_number); };
  code.set = [](ProgramData& data, std::size_t, const json& value) {
    return read_code(value, data.two_tone_menu().tx_id_number);
  };
  fields.push_back(std::move(code));
  // Neither helper passes a told or a stands_for, so each field made here is listed whenever the
  // two-tone menu exists for the program.
  const auto bit = [&](std::string_view name, std::uint8_t SelcallMenu::*member) {
    fields.push_back(number_field(name, RecordPart::kOnce, two_tone_menu_member(member), 0, 1));
  };
  const auto byte = [&](std::string_view name, std::uint8_t SelcallMenu::*member, std::int64_t highest) {
    fields.push_back(number_field(name, RecordPart::kOnce, two_tone_menu_member(member), 0, highest));
  };
  byte("selcall_menus.7.ani_format", &SelcallMenu::ani_format, 3);
  bit("selcall_menus.7.ident_repeat_enable", &SelcallMenu::ident_repeat_enable);
  bit("selcall_menus.7.autocall_enable", &SelcallMenu::autocall_enable);
  bit("selcall_menus.7.rx_enable_after_send_ident", &SelcallMenu::rx_enable_after_send_ident);
  bit("selcall_menus.7.tx_enable_after_send_ident", &SelcallMenu::tx_enable_after_send_ident);
  bit("selcall_menus.7.autocall_repeat_enable", &SelcallMenu::autocall_repeat_enable);
  bit("selcall_menus.7.ani_after_tx_call", &SelcallMenu::ani_after_tx_call);
  byte("selcall_menus.7.selcall_tone_standard", &SelcallMenu::selcall_tone_standard, 7);
  bit("selcall_menus.7.tx_id_s_suffix", &SelcallMenu::tx_id_s_suffix);
  bit("selcall_menus.7.ack_to_call_s_suffix", &SelcallMenu::ack_to_call_s_suffix);
  bit("selcall_menus.7.ack_to_reset_s_suffix", &SelcallMenu::ack_to_reset_s_suffix);
  bit("selcall_menus.7.tx_id_aux_flag", &SelcallMenu::tx_id_aux_flag);
  bit("selcall_menus.7.rx_id_aux_flag", &SelcallMenu::rx_id_aux_flag);
  bit("selcall_menus.7.emergency_pager_select", &SelcallMenu::emergency_pager_select);
  byte("selcall_menus.7.lead_in_delay", &SelcallMenu::lead_in_delay, 255);
  byte("selcall_menus.7.lead_out_delay", &SelcallMenu::lead_out_delay, 255);
  byte("selcall_menus.7.tone_length", &SelcallMenu::tone_length, 255);
  byte("selcall_menus.7.transpond_delay", &SelcallMenu::transpond_delay, 255);
  RecordField lead_tone{"selcall_menus.7.lead_tone_number", RecordPart::kOnce};
  lead_tone.get = [](const ProgramData& data, std::size_t) { return json(data.two_tone_menu().lead_tone_number); };
  lead_tone.set = [](ProgramData& data, std::size_t, const json& value) {
    std::int64_t n = 0;
    // There is a gap in the range: 0 to 14 and kNoLeadTone are taken, while 15 is refused although
    // it fits the byte. The range test comes first because n keeps its 0 when the value is no
    // number.
    if (!read_number(value, 0, 255, n).empty() || (n > 14 && n != kNoLeadTone)) {
      return std::string("not a number from 0 to 14, or 255 for OFF");
    }
    data.two_tone_menu().lead_tone_number = static_cast<std::uint8_t>(n);
    return std::string();
  };
  fields.push_back(std::move(lead_tone));
  bit("selcall_menus.7.post_lead_tone_gap", &SelcallMenu::post_lead_tone_gap);
  // Ties every field added above to two tone being on. A new field of this menu must be added
  // before this loop, or it would be listed for programs without two tone as well.
  for (std::size_t i = first; i < fields.size(); ++i) fields[i].exists = two_tone_on;
}

// ---- Channels ----

// The catalogue's setting of a channel item, the tone code row by the type shown.
const Setting& channel_item_setting(const ProgramData& data, std::size_t part, int item) {
  if (item == kRxToneCodeItem || item == kTxToneCodeItem) {
    const bool rx = item == kRxToneCodeItem;
    const std::uint8_t type = shown_tone_type(data.group.channels[part], rx);
    // The tone code item has one setting for CTCSS and another for DCS, and the channel's shown
    // type picks between them. With no tone shown, the CTCSS one serves.
    return channel_tone_code_setting(rx, type == kToneDcs ? kToneDcs : kToneCtcss);
  }
  return catalogue_setting(SettingSection::kChannel, item);
}

// Whether the channel page would take what the channel holds at this item,
// typed anew beside the channel's other settings on a channel that held a
// new channel's value there: its line then gives it back onto any program (a
// typed value the page refuses for what it is is kept as a radio holds it).
Told page_takes(int item) {
  return [item](const ProgramData& data, std::size_t part) {
    const Setting& setting = channel_item_setting(data, part, item);
    // An item the page does not show counts as told here; fields that need a line in that case
    // have to add their own condition, as rx_dcs_phase does.
    if (!setting_shown(setting, data, part)) return true;
    const SettingValue held = setting.get(data, part);
    // The trials below run on a copy of the whole program, because the rules may look at more than
    // this channel. First the copied channel is made new, just to learn which value a new channel
    // has at this item.
    ProgramData fresh = data;
    make_channel_defaults(fresh.group.channels[part], data.initial.frequency_range);
    const SettingValue first = setting.get(fresh, part);
    // A value equal to a new channel's needs no trial, since the line would not have to change
    // anything.
    if (held == first) return true;
    // The second trial starts from the real program again, so every other setting of the channel
    // is the one held. Only the item in question is set back to its first value before the check.
    fresh = data;
    ChannelData& c = fresh.group.channels[part];
    // The two frequencies are cleared directly instead of through the setting's apply, so nothing
    // but the field itself changes in the copy. The tone codes are left as held: neither branch
    // below touches them.
    if (item == kRxFrequencyItem) {
      c.rx_frequency = kFrequencyNotSet;
    } else if (item == kTxFrequencyItem) {
      c.tx_frequency = kFrequencyNotSet;
    } else if (item != kRxToneCodeItem && item != kTxToneCodeItem) {
      setting.apply(fresh, part, first);
    }
    if (!setting.check) return true;
    const Verdict verdict = setting.check(fresh, part, held);
    // A refusal for the value itself still counts as told. Only a refusal caused by the settings
    // beside it makes the record give the field a line.
    return verdict.accepted() || refused_for_itself(setting, verdict);
  };
}

// Whether the screen's rule takes what the program holds there (a setting
// whose rule does not pass what it holds: SCAN SPEED 30, ANI FORMAT without
// an ANI code ...).
Told screen_takes(SettingSection section, int item) {
  return [section, item](const ProgramData& data, std::size_t part) {
    const Setting& setting = catalogue_setting(section, item);
    // Unlike page_takes, this sets nothing back first: the rule is asked about the program just as
    // it stands. An item without a rule, or one that is not shown, counts as told.
    if (!setting.check || !setting_shown(setting, data, part)) return true;
    const Verdict verdict = setting.check(data, part, setting.get(data, part));
    return verdict.accepted() || refused_for_itself(setting, verdict);
  };
}

template <typename Member>
auto channel_member(Member ChannelData::*member) {
  // Like menu_member, for a channel: the part is the channel's index from 0 and must lie below
  // channels_of.
  return [member](auto& data, std::size_t p) -> auto& { return data.group.channels[p].*member; };
}

Told tone_code_told(bool rx) {
  return [rx](const ProgramData& data, std::size_t p) {
    const ChannelData& c = data.group.channels[p];
    const std::uint8_t type = rx ? c.rx_tone_type : c.tx_tone_type;
    const std::uint8_t code = rx ? c.rx_tone_code : c.tx_tone_code;
    // Code 0 means that no tone is chosen. It needs no line if the type says none too, or if the
    // screen shows none for this channel; a type left standing beside a code 0 is otherwise
    // listed.
    if (code == 0) return type == kToneNone || shown_tone_type(c, rx) == kToneNone;
    // Codes count from 1, so the last valid one equals the number of entries in the table. The
    // type is tested first, which means the table's size is asked for CTCSS and DCS only.
    return (type == kToneCtcss || type == kToneDcs) && code <= tone_entry_count(type);
  };
}

RecordField channel_tag_field() {
  RecordField field{"group.channels.#.channel_tag", RecordPart::kChannel};
  field.get = [](const ProgramData& data, std::size_t p) -> json {
    const auto& tag = data.group.channels[p].channel_tag;
    // Only a tag whose bytes are all 0xFF is null, meaning no tag. A tag of eight blanks is a
    // different value and gives an empty string; the set below keeps the two apart in the same
    // way.
    if (std::all_of(tag.begin(), tag.end(), [](std::uint8_t b) { return b == 0xFF; })) return nullptr;
    Text<8> text;
    std::copy(tag.begin(), tag.end(), text.begin());
    return padded_text_json(text);
  };
  field.set = [](ProgramData& data, std::size_t p, const json& value) {
    auto& tag = data.group.channels[p].channel_tag;
    if (value.is_null()) {
      tag.fill(0xFF);
      return std::string();
    }
    const std::optional<Text<8>> text = read_padded_text(value);
    if (!text) return std::string("not null (no tag) or a text of up to 8 characters");
    std::copy(text->begin(), text->end(), tag.begin());
    return std::string();
  };
  return field;
}

// The raster of both frequencies: a new one rewrites the counts on it, where they fit it.
RecordField frequency_grid_field() {
  RecordField field{"group.channels.#.frequency_grid", RecordPart::kChannel};
  field.get = [](const ProgramData& data, std::size_t p) { return json(data.group.channels[p].frequency_grid); };
  field.set = [](ProgramData& data, std::size_t p, const json& value) {
    std::int64_t n = 0;
    if (std::string refusal = read_number(value, 0, 1, n); !refusal.empty()) return refusal;
    ChannelData& c = data.group.channels[p];
    // The same raster again leaves the frequencies alone. A new one goes through move_to_grid,
    // because both frequencies are counts of the raster's steps and would mean other frequencies
    // if only the flag changed.
    if (c.frequency_grid == n) return std::string();
    if (!move_to_grid(c, static_cast<std::uint16_t>(n))) {
      return std::string("the channel's frequencies are not on that raster (STEP ERROR)");
    }
    return std::string();
  };
  return field;
}

// ---- The whole table ----

std::vector<RecordField> make_record_fields() {
  // The order of the table is the order in which untold_record_fields lists the lines. Fields that
  // others build on therefore stand before them: group_count before channel_count, and a channel's
  // raster before its frequencies.
  std::vector<RecordField> fields;
  const auto add = [&fields](RecordField field) { fields.push_back(std::move(field)); };
  constexpr auto kOnce = RecordPart::kOnce;
  // Turns a pointer to a member of the initial data into the accessor number_field asks for;
  // `common` does the same for the common data.
  const auto initial = [](auto member) {
    return [member](auto& data, std::size_t) -> auto& { return data.initial.*member; };
  };
  const auto common = [](auto member) {
    return [member](auto& data, std::size_t) -> auto& { return data.common.*member; };
  };

  // The customer header, where its line would not give the text back (blanks
  // at the start or in runs, NULs): the sheet's lines count runs of blanks as one.
  for (std::size_t line = 0; line < 8; ++line) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "file_info.name",      "file_info.address.0", "file_info.address.1", "file_info.telephone",
        "file_info.comment.0", "file_info.comment.1", "file_info.comment.2", "file_info.comment.3"};
    const auto text_of = [line](auto& data) -> auto& { return *header_texts(data.file_info)[line]; };
    RecordField header{kNames[line], RecordPart::kOnce};
    header.told = [line, text_of](const ProgramData& data, std::size_t) {
      const Setting& setting = catalogue_setting(SettingSection::kCustomerHeader, static_cast<int>(line) + 1);
      // Plays the sheet's way there and back: the held text is written as a line, read again and
      // compared byte by byte. "A  B" is written as "A B", which does not match what is held, so
      // the record gives this text itself.
      const SettingValue held = setting.get(data, 0);
      const Parsed<SettingValue> read = read_setting(setting, setting_text(setting, held));
      return read && read.value->text == std::string(text_of(data).begin(), text_of(data).end());
    };
    header.stands_for = {{SettingSection::kCustomerHeader, static_cast<int>(line) + 1}};
    header.get = [text_of](const ProgramData& data, std::size_t) { return json(record_text(text_of(data))); };
    header.set = [text_of](ProgramData& data, std::size_t, const json& value) {
      auto& text = text_of(data);
      // is_string has to be asked first, since getting a string out of another kind of JSON value
      // throws. NULs are not refused as they are on the header line: giving them back is one of
      // the uses of this field.
      const std::optional<std::string> bytes = value.is_string() ? utf8_to_cp437(value.get<std::string>()) : std::nullopt;
      if (!bytes || bytes->size() > text.size()) {
        return "not a text of up to " + std::to_string(text.size()) + " characters";
      }
      text.fill(' ');
      std::copy(bytes->begin(), bytes->end(), text.begin());
      return std::string();
    };
    add(std::move(header));
  }
  add(group_count_field());
  add(channel_count_field());

  // The factory data.
  add(number_field("initial.test_mode_enable", kOnce, initial(&InitialData::test_mode_enable), 0, 15,
                   at_most(1, [](const ProgramData& d, std::size_t) { return d.initial.test_mode_enable; }),
                   {{SettingSection::kInitialSetup, 1}}));
  // Set before the screens' lines: their frequencies are counts of its band.
  RecordField range = number_field("initial.frequency_range", kOnce, initial(&InitialData::frequency_range), 0, 15,
                                   at_most(1, [](const ProgramData& d, std::size_t) { return d.initial.frequency_range; }),
                                   {{SettingSection::kInitialSetup, 5}, {SettingSection::kCommon, 1}});
  range.before_screens = true;
  add(std::move(range));
  // Six digits, two to a byte; a byte that is not decimal shows other digits.
  RecordField serial{"initial.serial_number", kOnce};
  // Both halves of each byte must be decimal. 0x34 passes; 0x3A fails on its low half, and the
  // record then gives all bytes as hexadecimal pairs.
  serial.told = [](const ProgramData& data, std::size_t) {
    return std::all_of(data.initial.serial_number.begin(), data.initial.serial_number.end(),
                       [](std::uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; });
  };
  serial.stands_for = {{SettingSection::kInitialSetup, 4}};
  serial.get = [](const ProgramData& data, std::size_t) { return json(hex_pairs(data.initial.serial_number)); };
  serial.set = [](ProgramData& data, std::size_t, const json& value) {
    return read_hex_pairs(value, data.initial.serial_number);
  };
  add(std::move(serial));
  // From here to band_constant_4 the fields have no told and stand for no screen item, so they are
  // listed for every program.
  add(number_field("initial.model_code", kOnce, initial(&InitialData::model_code), 0, 255));
  add(number_field("initial.step_code", kOnce, initial(&InitialData::step_code), 0, 255));
  RecordField date{"initial.date_stamp", kOnce};
  date.get = [](const ProgramData& data, std::size_t) { return json(hex_pairs(data.initial.date_stamp)); };
  date.set = [](ProgramData& data, std::size_t, const json& value) {
    return read_hex_pairs(value, data.initial.date_stamp);
  };
  add(std::move(date));
  // 0xFFFFFF is 16777215, the highest number three bytes hold; the constants below end at 65535,
  // the highest for two.
  add(number_field("initial.band_limit_high", kOnce, initial(&InitialData::band_limit_high), 0, 0xFFFFFF));
  add(number_field("initial.band_limit_low", kOnce, initial(&InitialData::band_limit_low), 0, 0xFFFFFF));
  add(number_field("initial.band_constant_1", kOnce, initial(&InitialData::band_constant_1), 0, 0xFFFF));
  add(number_field("initial.band_constant_2", kOnce, initial(&InitialData::band_constant_2), 0, 0xFFFF));
  add(number_field("initial.band_constant_3", kOnce, initial(&InitialData::band_constant_3), 0, 0xFFFF));
  add(number_field("initial.band_constant_4", kOnce, initial(&InitialData::band_constant_4), 0, 0xFFFF));

  // The common data.
  RecordField delay = number_field("common.priority_delay_time", kOnce, common(&CommonData::priority_delay_time), 0, 255);
  // Encoding leaves its byte as the radio had it: the sheet puts it there.
  delay.set = [set = delay.set](ProgramData& data, std::size_t p, const json& value) {
    // `set` is the function number_field made, copied before this one took its place, so the call
    // does not run into itself. The image is updated only after the value was taken, because it is
    // the new value that must end up there.
    std::string refusal = set(data, p, value);
    if (refusal.empty()) keep_fields_encoding_leaves(data, data.image);
    return refusal;
  };
  add(std::move(delay));
  add(number_field("common.mic_hanger", kOnce, common(&CommonData::mic_hanger), 0, 1));
  // An erased byte reads as 1.
  add(number_field("common.a_position", kOnce, common(&CommonData::a_position), 0, 254));
  // Told by asking the screen's rule and not by a highest number, as a speed inside the range can
  // still be refused beside the program's other settings.
  add(number_field("common.scan_speed", kOnce, common(&CommonData::scan_speed), 0, 15,
                   screen_takes(SettingSection::kCommon, 15), {{SettingSection::kCommon, 15}}));
  // Up to 7 can be stored but only 0 to 3 are told by the screen's line. A held 5 is listed here
  // and takes that line's place.
  add(number_field("common.group_call_alert", kOnce, common(&CommonData::group_call_alert), 0, 7,
                   at_most(3, [](const ProgramData& d, std::size_t) { return d.common.group_call_alert; }),
                   {{SettingSection::kCommon, 26}}));
  // Told only while battery save is on. With it off, the off time and the resume time are both
  // listed, so the values kept behind the switch are not lost.
  add(number_field("common.off_time", kOnce, common(&CommonData::off_time), 0, 255, battery_save_on,
                   {{SettingSection::kCommon, 12}}));
  add(number_field("common.resume_time", kOnce, common(&CommonData::resume_time), 0, 255, battery_save_on,
                   {{SettingSection::kCommon, 14}}));
  add(number_field("common.group_tone", kOnce, common(&CommonData::group_tone), 0, 255,
                   at_most(13, [](const ProgramData& d, std::size_t) { return d.common.group_tone; }),
                   {{SettingSection::kCommon, 25}}));

  // DTMF.
  add(number_list_field("dtmf.spare_flags", kOnce, [](auto& data, std::size_t) -> auto& { return data.dtmf.spare_flags; },
                        0, 1));
  // The DTMF page offers nine speeds, stored as 0 to 8. A 9 or more has no words there and is
  // given by this line.
  add(number_field("dtmf.dtmf_speed", kOnce, [](auto& data, std::size_t) -> auto& { return data.dtmf.dtmf_speed; }, 0,
                   255, at_most(8, [](const ProgramData& d, std::size_t) { return d.dtmf.dtmf_speed; }),
                   {{SettingSection::kDtmf, 1}}));
  // Kept in 20 msec units, shown in whole seconds; an erased byte reads as 100.
  add(number_field("dtmf.emergency_sw_timer", kOnce,
                   [](auto& data, std::size_t) -> auto& { return data.dtmf.emergency_sw_timer; }, 0, 254,
                   [](const ProgramData& d, std::size_t) { return d.dtmf.emergency_sw_timer % 50 == 0; },
                   {{SettingSection::kDtmf, 10}}));
  // 0 and 1 are left to the page's OFF and ON; 2 to 254 are listed here, and 255 is refused by the
  // range.
  add(number_field("dtmf.emergency_beep", kOnce,
                   [](auto& data, std::size_t) -> auto& { return data.dtmf.emergency_beep; }, 0, 254,
                   at_most(1, [](const ProgramData& d, std::size_t) { return d.dtmf.emergency_beep; }),
                   {{SettingSection::kDtmf, 9}}));

  // Selcall menus, their tags and the USER tone table.
  for (const auto& [name, member] : {std::pair{"selcall_menus.#.tx_id_aux_flag", &SelcallMenu::tx_id_aux_flag},
                                     std::pair{"selcall_menus.#.rx_id_aux_flag", &SelcallMenu::rx_id_aux_flag}}) {
    add(number_field(name, RecordPart::kMenu, menu_member(member), 0, 1));
  }
  add(number_field("selcall_menus.#.tx_id_s_suffix", RecordPart::kMenu, menu_member(&SelcallMenu::tx_id_s_suffix), 0, 1,
                   suffix_told(&SelcallMenu::tx_id_s_suffix)));
  add(number_field("selcall_menus.#.ack_to_call_s_suffix", RecordPart::kMenu,
                   menu_member(&SelcallMenu::ack_to_call_s_suffix), 0, 1,
                   suffix_told(&SelcallMenu::ack_to_call_s_suffix)));
  add(number_field("selcall_menus.#.ack_to_reset_s_suffix", RecordPart::kMenu,
                   menu_member(&SelcallMenu::ack_to_reset_s_suffix), 0, 1,
                   suffix_told(&SelcallMenu::ack_to_reset_s_suffix)));
  // A menu's switch its rule would not take beside the menu's codes (ANI
  // FORMAT without an ANI code, AUTOCALL REPEAT without AUTOCALL ...).
  for (const auto& [name, member, item] :
       {std::tuple{"selcall_menus.#.ani_format", &SelcallMenu::ani_format, 10},
        std::tuple{"selcall_menus.#.autocall_repeat_enable", &SelcallMenu::autocall_repeat_enable, 13},
        std::tuple{"selcall_menus.#.ani_after_tx_call", &SelcallMenu::ani_after_tx_call, 14},
        std::tuple{"selcall_menus.#.post_lead_tone_gap", &SelcallMenu::post_lead_tone_gap, 24}}) {
    // ani_format takes 0 to 3 and the other three are switches, hence the choice by item. The item
    // number serves both the rule that is asked and the line that is replaced, so it must match
    // the catalogue's number for that member.
    add(number_field(name, RecordPart::kMenu, menu_member(member), 0, item == 10 ? 3 : 1,
                     screen_takes(SettingSection::kSelcallMenu, item), {{SettingSection::kSelcallMenu, item}}));
  }
  // Lengths 0 to 4 are told by the menu's own line; 5 and above are listed here.
  add(number_field("selcall_menus.#.tone_length", RecordPart::kMenu, menu_member(&SelcallMenu::tone_length), 0, 255,
                   [](const ProgramData& d, std::size_t p) { return d.selcall_menus[p].tone_length <= 4; },
                   {{SettingSection::kSelcallMenu, 18}}));
  add(tag_pool_field());
  RecordField user_tones = number_list_field(
      "selcall.user_tone_frequency", kOnce, [](auto& data, std::size_t) -> auto& { return data.selcall.user_tone_frequency; },
      0, 255);
  user_tones.exists = [](const ProgramData& data, std::size_t) { return uses_user_tones(data); };
  // A table the radio does not use is kept in the image as it is.
  user_tones.set = [set = user_tones.set](ProgramData& data, std::size_t p, const json& value) {
    // Same order as for the priority delay: the list is stored first, and only a list that was
    // taken is carried into the image.
    std::string refusal = set(data, p, value);
    if (refusal.empty()) keep_fields_encoding_leaves(data, data.image);
    return refusal;
  };
  add(std::move(user_tones));

  // Two tone and burst tone.
  add_two_tone_menu_fields(fields);
  // Builds the field of a two-tone length kept in ticks and shown in msec. `group` picks the
  // conversion of the group tone, which also has a rule of its own for OFF.
  const auto tick_length = [&](std::string_view name, std::uint16_t TwoToneData::*member, int item, bool group) {
    RecordField field = number_field(
        name, kOnce, [member](auto& data, std::size_t) -> auto& { return data.two_tone.*member; }, 0, 0xFFFF,
        [member, group](const ProgramData& d, std::size_t) {
          const std::uint16_t ticks = d.two_tone.*member;
          // With two tone off no length is listed, whatever is stored.
          if (!two_tone_on(d)) return true;
          // The page's OFF takes the group tone away.
          if (ticks == kTwoToneOff) return !group || d.two_tone.group_tone == 0;
          // Goes from ticks to msec and back. If rounding on the way does not lead to the same
          // number of ticks, the screen's line would change the stored length, so the record gives
          // the ticks themselves.
          return msec_to_ticks(group ? group_tone_length_msec(ticks) : tone_length_msec(ticks)) == ticks;
        },
        {{SettingSection::kTwoTone, item}});
    add(std::move(field));
  };
  tick_length("two_tone.a_tone_length", &TwoToneData::a_tone_length, 3, false);
  tick_length("two_tone.b_tone_length", &TwoToneData::b_tone_length, 5, false);
  tick_length("two_tone.gap_length", &TwoToneData::gap_length, 6, false);
  tick_length("two_tone.group_tone_length", &TwoToneData::group_tone_length, 8, true);
  // The page reaches the group tone only while two tone is on, and the burst
  // tone's length and switch only with a burst frequency; the radio keeps them
  // all the same.
  add(number_field("two_tone.group_tone", kOnce, [](auto& data, std::size_t) -> auto& { return data.two_tone.group_tone; },
                   0, 3, [](const ProgramData& d, std::size_t) { return two_tone_on(d) || d.two_tone.group_tone == 0; },
                   {{SettingSection::kTwoTone, 7}}));
  // Captured by value in the two fields below, since they outlive this function's locals.
  const auto burst_set = [](const ProgramData& d) { return d.burst_tone.frequency != kTwoToneOff; };
  // With a burst frequency the page carries the length. Without one, a length of 40 needs no line,
  // while a 39 gets one.
  add(number_field("burst_tone.encode_length", kOnce,
                   [](auto& data, std::size_t) -> auto& { return data.burst_tone.encode_length; }, 0, 255,
                   [burst_set](const ProgramData& d, std::size_t) { return burst_set(d) || d.burst_tone.encode_length == 40; },
                   {{SettingSection::kTwoTone, 11}}));
  add(number_field("burst_tone.send_switch", kOnce,
                   [](auto& data, std::size_t) -> auto& { return data.burst_tone.send_switch; }, 0, 255,
                   [burst_set, takes = screen_takes(SettingSection::kTwoTone, 12)](const ProgramData& d, std::size_t p) {
                     // A number above 1 is always listed. For 0 and 1 the page's rule decides
                     // while a burst frequency is set; without one the page cannot reach the
                     // switch, so a 1 is listed and a 0 is not.
                     return d.burst_tone.send_switch <= 1 && (burst_set(d) ? takes(d, p) : d.burst_tone.send_switch == 0);
                   },
                   {{SettingSection::kTwoTone, 12}}));

  // The side keys, told by their six presses where these give them back.
  // Told where the six presses, chosen one after another from OFF as on the
  // page, give the keys back.
  const Told keys_told = [](const ProgramData& d, std::size_t) {
    // Works on a copy in which all keys start at OFF and the scrambler key at 0, so that
    // everything found there at the end comes from the presses.
    ProgramData fresh = d;
    fresh.side_keys.key_function = {KEY_OFF, KEY_OFF, KEY_OFF};
    fresh.side_keys.scrambler_key = 0;
    const SideKeySlots slots = load_side_key_slots(d.side_keys);
    for (std::size_t slot = 0; slot < kSideKeySlots; ++slot) {
      const Setting& press = catalogue_setting(SettingSection::kSideKey, static_cast<int>(slot) + 1);
      const SettingValue code{slots[slot]};
      // An OFF slot is what the copy already has, and a locked one is not a choice to be made, so
      // neither is pressed.
      if (code.number == KEY_OFF || code.number == kSlotLocked) continue;
      // Each press is judged beside the ones applied before it, which is why the slots run in the
      // page's order. One refused press is enough to have the keys listed as numbers.
      if (!press.check(fresh, 0, code).accepted()) return false;
      press.apply(fresh, 0, code);
    }
    // Compares the whole of the side key data, so a scrambler key the presses do not bring about
    // counts as a difference as well.
    return fresh.side_keys == d.side_keys;
  };
  std::vector<ScreenItem> presses;
  // The items count from 1, while the slots in keys_told count from 0.
  for (int slot = 1; slot <= static_cast<int>(kSideKeySlots); ++slot) presses.push_back({SettingSection::kSideKey, slot});
  RecordField keys = number_list_field("side_keys.key_function", kOnce,
                                       [](auto& data, std::size_t) -> auto& { return data.side_keys.key_function; }, 0, 15);
  keys.told = keys_told;
  keys.stands_for = presses;
  add(std::move(keys));
  // Shares its told and its items with key_function, so the two are listed together or not at all;
  // one without the other could not give the keys back.
  add(number_field("side_keys.scrambler_key", kOnce,
                   [](auto& data, std::size_t) -> auto& { return data.side_keys.scrambler_key; }, 0, 15, keys_told,
                   presses));

  // Without channels the scan memory mask is the radio's own.
  RecordField mask = number_field("scan.memory_channel_mask", kOnce,
                                  [](auto& data, std::size_t) -> auto& { return data.scan.memory_channel_mask; }, 0,
                                  0xFFFF);
  // Exists only while no channel is in use. With channels, each one's memory_channel field is in
  // the record's reach instead.
  mask.exists = [](const ProgramData& data, std::size_t) { return channels_of(data) == 0; };
  mask.set = [set = mask.set](ProgramData& data, std::size_t p, const json& value) {
    std::string refusal = set(data, p, value);
    // Carried into the image only after the mask was taken, as for the priority delay and the user
    // tones.
    if (refusal.empty()) keep_fields_encoding_leaves(data, data.image);
    return refusal;
  };
  add(std::move(mask));
  // The channel group's priority and emergency channels.
  add(group_channel_field("group.priority_1_channel", &ChannelGroup::priority_1_channel,
                          priority_told(&ChannelGroup::priority_1_channel)));
  RecordField priority_2 = group_channel_field("group.priority_2_channel", &ChannelGroup::priority_2_channel,
                                               [told = priority_told(&ChannelGroup::priority_2_channel)](
                                                   const ProgramData& d, std::size_t p) {
                                                 // The lone case is taken out of what priority_told
                                                 // accepts: there the channel does have a row, yet
                                                 // the page would not set PRI2 on it.
                                                 return told(d, p) && !lone_priority_2(d);
                                               });
  priority_2.stands_for_now = [](const ProgramData& d) {
    std::vector<ScreenItem> rows;
    // The row replaced depends on the program, so it cannot be in the fixed stands_for list.
    // Channel index 3, for example, replaces scan item 5.
    if (lone_priority_2(d)) rows.push_back({SettingSection::kScan, 2 + d.group.priority_2_channel});
    return rows;
  };
  add(std::move(priority_2));
  add(group_channel_field("group.emergency_channel_number", &ChannelGroup::emergency_channel_number,
                          [takes = page_takes(kEmergencyChannelItem)](const ProgramData& d, std::size_t) {
                            const std::uint8_t number = d.group.emergency_channel_number;
                            if (number == kNoChannel) return true;
                            // The number counts from 1. Both bounds are tested before the
                            // subtraction, because a 0 would wrap round and a number past the last
                            // channel would reach beyond the channels in use. Either is listed as
                            // it is.
                            return number >= 1 && number <= channels_of(d) && takes(d, number - 1u);
                          }));

  // Each channel: a switch the channel page would not take beside what the
  // channel holds (TX INHIBIT without TX TIMER, LOW POWER without TX ...) is
  // told here in place of its line.
  constexpr auto kChannel = RecordPart::kChannel;
  // Comes before the channel's frequencies because their counts have a meaning only on the right
  // raster. It has no told, so it is listed for each channel in use.
  add(frequency_grid_field());
  const auto channel_switch = [&](std::string_view name, auto member, int item, std::int64_t highest) {
    // The item decides both which rule of the page is tried and which line gives way, so a wrong
    // item number would drop the line of another setting.
    add(number_field(name, kChannel, channel_member(member), 0, highest, page_takes(item),
                     {{SettingSection::kChannel, item}}));
  };
  channel_switch("group.channels.#.tx_timer_enable", &ChannelData::tx_timer_enable, kTxTimerItem, 1);
  channel_switch("group.channels.#.tx_inhibit_timer_enable", &ChannelData::tx_inhibit_timer_enable,
                 kTxInhibitTimerItem, 1);
  channel_switch("group.channels.#.busy_lockout_enable", &ChannelData::busy_lockout_enable, kBusyLockoutItem, 1);
  channel_switch("group.channels.#.tone_lockout", &ChannelData::tone_lockout, kToneLockoutItem, 1);
  channel_switch("group.channels.#.low_power", &ChannelData::low_power, kLowPowerItem, 1);
  channel_switch("group.channels.#.squelch_select", &ChannelData::squelch_select, kSquelchSelectItem, 1);
  channel_switch("group.channels.#.burst_tone_enable", &ChannelData::burst_tone_enable, kBurstToneItem, 1);
  // The switch and the menu number share one item on the page. They are tested alike and so are
  // listed together when the page would not take the pair.
  channel_switch("group.channels.#.selcall_enable", &ChannelData::selcall_enable, kSelcallMenuItem, 1);
  channel_switch("group.channels.#.selcall_menu_number", &ChannelData::selcall_menu_number, kSelcallMenuItem, 7);
  RecordField tx_phase = number_field("group.channels.#.tx_dcs_phase", kChannel,
                                      channel_member(&ChannelData::tx_dcs_phase), 0, 1,
                                      [type_told = page_takes(kTxToneTypeItem)](const ProgramData& d, std::size_t p) {
                                        // A phase bit of 0 needs no line. A 1 is left to the page
                                        // only if the page would also take the channel's TX tone
                                        // type.
                                        return d.group.channels[p].tx_dcs_phase == 0 || type_told(d, p);
                                      });
  add(std::move(tx_phase));
  // The frequencies, as counts on the channel's raster, where the page would
  // not take them (a TX on an unused channel).
  add(number_field("group.channels.#.rx_frequency", kChannel, channel_member(&ChannelData::rx_frequency), 0, 0xFFFF,
                   page_takes(kRxFrequencyItem), {{SettingSection::kChannel, kRxFrequencyItem}}));
  add(number_field("group.channels.#.tx_frequency", kChannel, channel_member(&ChannelData::tx_frequency), 0, 0xFFFF,
                   page_takes(kTxFrequencyItem), {{SettingSection::kChannel, kTxFrequencyItem}}));
  // A tone the page would not set on the channel (on an unused channel, TX
  // on a receive-only one), and an index beyond the tables.
  for (const bool rx : {true, false}) {
    const int type_item = rx ? kRxToneTypeItem : kTxToneTypeItem;
    const int code_item = rx ? kRxToneCodeItem : kTxToneCodeItem;
    const int phase_item = rx ? kRxDcsPhaseItem : kTxDcsPhaseItem;
    // One answer for the type and the code: if the page would refuse the type, both are listed,
    // and the type's line then replaces the type, code and phase rows together.
    const Told type_told = page_takes(type_item);
    add(number_field(rx ? "group.channels.#.rx_tone_type" : "group.channels.#.tx_tone_type", kChannel,
                     channel_member(rx ? &ChannelData::rx_tone_type : &ChannelData::tx_tone_type), 0, 255,
                     type_told, {{SettingSection::kChannel, type_item}, {SettingSection::kChannel, code_item},
                                 {SettingSection::kChannel, phase_item}}));
    add(number_field(rx ? "group.channels.#.rx_tone_code" : "group.channels.#.tx_tone_code", kChannel,
                     channel_member(rx ? &ChannelData::rx_tone_code : &ChannelData::tx_tone_code), 0, 127,
                     [type_told, code_told = tone_code_told(rx)](const ProgramData& d, std::size_t p) {
                       // A good type is not enough for the code, which may still lie past the end
                       // of its table; then the code is listed alone and replaces just its own
                       // row.
                       return type_told(d, p) && code_told(d, p);
                     },
                     {{SettingSection::kChannel, code_item}}));
  }
  // The bits a screen shows only beside others: the RX DCS phase beside a
  // DCS code, the kind of tone lockout beside tone lockout ON.
  add(number_field("group.channels.#.rx_dcs_phase", kChannel, channel_member(&ChannelData::rx_dcs_phase), 0, 1,
                   [type_told = page_takes(kRxToneTypeItem)](const ProgramData& d, std::size_t p) {
                     // Unlike the TX bit, this one is listed for every channel that does not show
                     // a DCS code, also when it is 0. A channel with a CTCSS tone therefore always
                     // has this line.
                     return shown_tone_type(d.group.channels[p], true) == kToneDcs && type_told(d, p);
                   }));
  add(number_field("group.channels.#.tone_lockout_type", kChannel, channel_member(&ChannelData::tone_lockout_type), 0,
                   1, [takes = page_takes(kToneLockoutItem)](const ProgramData& d, std::size_t p) {
                     // While tone lockout is off the page does not show the kind, so it is listed
                     // then, whether it is 0 or 1.
                     return d.group.channels[p].tone_lockout != 0 && takes(d, p);
                   }));
  add(number_field("group.channels.#.memory_channel", kChannel, channel_member(&ChannelData::memory_channel), 0, 1,
                   [](const ProgramData& d, std::size_t p) {
                     if (d.scan.scan_type == SCAN_DISABLE) return true;
                     // The channel's scan row carries this mark, so it must be listed where there
                     // is no row and also where the row gives way to a lone PRI2.
                     return shows_row(d, p) && !(lone_priority_2(d) && d.group.priority_2_channel == p);
                   }));
  add(channel_tag_field());
  return fields;
}

// The part is tested against the counts in use before the field's own exists runs, since that one
// may index by the part. Menus and channels past the count do not exist, even though their places
// in the arrays do.
bool part_exists(const RecordField& field, const ProgramData& data, std::size_t part) {
  switch (field.part) {
    case RecordPart::kOnce:
      break;
    case RecordPart::kChannel:
      if (part >= channels_of(data)) return false;
      break;
    case RecordPart::kMenu:
      if (part >= menus_of(data)) return false;
      break;
  }
  return !field.exists || field.exists(data, part);
}

// Puts the part in place of the first '#': "group.channels.#.low_power" with part 3 gives
// "group.channels.3.low_power". The number is the index from 0, not the channel number a screen
// counts from 1.
std::string part_name(std::string_view pattern, std::size_t part) {
  const auto hash = pattern.find('#');
  if (hash == std::string_view::npos) return std::string(pattern);
  return std::string(pattern.substr(0, hash)) + std::to_string(part) + std::string(pattern.substr(hash + 1));
}

}  // namespace

std::span<const RecordField> record_fields() {
  // Built at the first call and kept until the program ends. The lines handed out below hold
  // pointers into this vector, so it must not be changed once it is made.
  static const std::vector<RecordField> fields = make_record_fields();
  return fields;
}

std::vector<RecordFieldLine> untold_record_fields(const ProgramData& data) {
  std::vector<RecordFieldLine> lines;
  for (const RecordField& field : record_fields()) {
    const std::size_t parts = field.part == RecordPart::kChannel ? kChannelCount
                              : field.part == RecordPart::kMenu  ? kSelcallMenuMax
                                                                 : 1;
    for (std::size_t part = 0; part < parts; ++part) {
      // Existence has to be asked before told: the told functions read the channel or menu at the
      // part without testing it. The loop runs up to the largest number of parts and relies on
      // this test to leave out the unused ones.
      if (!part_exists(field, data, part) || (field.told && field.told(data, part))) continue;
      lines.push_back({part_name(field.name, part), &field, part});
    }
  }
  return lines;
}

std::vector<RecordFieldLine> record_fields_standing_for(const Setting& setting, std::size_t part) {
  std::vector<RecordFieldLine> lines;
  for (const RecordField& field : record_fields()) {
    const bool stands = std::any_of(field.stands_for.begin(), field.stands_for.end(), [&](const ScreenItem& item) {
      return item.section == setting.section && item.item == setting.item;
    });
    if (!stands) continue;
    // A field told once keeps part 0 even if the setting was asked for at another channel or menu.
    // Whether the field exists in a given program is not tested here; record_field_exists answers
    // that.
    const std::size_t field_part = field.part == RecordPart::kOnce ? 0 : part;
    lines.push_back({part_name(field.name, field_part), &field, field_part});
  }
  return lines;
}

// Finds the field and the part for a name as part_name writes it. Nullopt means that no field has
// that name or that its part lies beyond the table.
std::optional<RecordFieldLine> named_record_field(std::string_view name) {
  for (const RecordField& field : record_fields()) {
    const auto hash = field.name.find('#');
    if (hash == std::string_view::npos) {
      if (name == field.name) return RecordFieldLine{std::string(name), &field, 0};
      continue;
    }
    const std::string_view before = field.name.substr(0, hash);
    const std::string_view after = field.name.substr(hash + 1);
    // The length test leaves room for at least one character in place of the '#', and it keeps the
    // texts before and after from overlapping in a short name.
    if (name.size() <= before.size() + after.size() || !name.starts_with(before) || !name.ends_with(after)) continue;
    const std::string_view digits = name.substr(before.size(), name.size() - before.size() - after.size());
    // At most two digits are read, so stoi cannot overflow. A "07" is taken as part 7, while the
    // line keeps the name as it was written.
    if (digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    const auto part = static_cast<std::size_t>(std::stoi(std::string(digits)));
    const std::size_t parts = field.part == RecordPart::kChannel ? kChannelCount : kSelcallMenuMax;
    // A part that is too high does not end the search, because a later field may have the number
    // in its fixed name. With seven menus, "selcall_menus.7.ani_format" does not fit the '#'
    // field, whose parts end at 6, and is found as the two-tone menu's own.
    if (part < parts) return RecordFieldLine{std::string(name), &field, part};
  }
  return std::nullopt;
}

bool record_field_exists(const RecordFieldLine& line, const ProgramData& data) {
  // To be asked before a line from named_record_field is read or set: the name only proves that
  // the part fits the table, not that the program has so many channels or menus.
  return part_exists(*line.field, data, line.part);
}

std::string record_value_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kv570
