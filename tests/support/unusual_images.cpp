/*
 * Makes EEPROM images and programs whose contents an ordinary program would rarely have, and
 * compares two programs or images for tests. A drawn base program is encoded into an erased image,
 * a set of change kinds is picked, and the steps for those kinds rewrite bytes of the image in a
 * fixed order before the bytes a READ needs are set. The structural steps copy the variable part
 * out as pieces and lay it out again with a matching directory; the content steps find their
 * blocks by walking that directory afresh. The random choices made here come from one caller-owned
 * generator, so a seed repeats a case as long as the order of draws stays the same. For
 * comparison, programs go through encode, file and decode and are then set against each other as
 * JSON leaves and raw text bytes.
 */
#include "support/unusual_images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "codec/codec.h"
#include "codec/field_bindings.h"
#include "codec/image_layout.h"
#include "data/defaults.h"
#include "data/tag_pool.h"
#include "data/tone_tables.h"
#include "files/rom_format.h"
#include "model/channel_rules.h"
#include "model/selcall_rules.h"
#include "support/generated_program.h"
#include "support/new_program.h"
#include "tool/program_json.h"

namespace kv570::testing {

// The enumerator's value is the bit number, so the order of ImageChange fixes the layout of the
// set.
bool has(const ImageChanges& changes, ImageChange kind) { return changes.test(static_cast<std::size_t>(kind)); }

// The switch has no default label, so a compiler that warns about unhandled enumerators points at
// a kind added without a name.
const char* image_change_name(ImageChange kind) {
  switch (kind) {
    case ImageChange::kSelcallCodes: return "selcall codes";
    case ImageChange::kSelcallFlags: return "selcall flags";
    case ImageChange::kUserTones: return "user tones";
    case ImageChange::kChannelTones: return "channel tones";
    case ImageChange::kHiddenChannelFields: return "hidden channel fields";
    case ImageChange::kChannelTags: return "channel tags";
    case ImageChange::kScanMarks: return "scan marks";
    case ImageChange::kSideKeys: return "side keys";
    case ImageChange::kMenuLayout: return "menu layout";
    case ImageChange::kDeletedMenus: return "deleted menus";
    case ImageChange::kTags: return "tags";
    case ImageChange::kInitialArea: return "initial area";
    case ImageChange::kCommonArea: return "common area";
    case ImageChange::kChannelCount: return "channel count";
    case ImageChange::kChannelsPastTheEnd: return "channels past the end";
    case ImageChange::kErasedRuns: return "erased runs";
    case ImageChange::kLeftovers: return "leftovers";
    case ImageChange::kCount: break;
  }
  // Reached for kCount and for values outside the enumeration.
  return "?";
}

// Goes through the bits in enumeration order, not in the order the changes were made. Bits for
// user tones and tags give "user tones, tags"; an empty set gives "none", so a test message has
// text in either case.
std::string image_change_names(const ImageChanges& changes) {
  std::string names;
  for (std::size_t k = 0; k < kImageChangeKinds; ++k) {
    if (!changes.test(k)) continue;
    if (!names.empty()) names += ", ";
    names += image_change_name(static_cast<ImageChange>(k));
  }
  return names.empty() ? "none" : names;
}

namespace {

namespace l = layout;
namespace mb = layout::menu_block;
namespace cb = layout::channel_block;

// One fixed date for both sides of a comparison, so that the date line cannot show up as a
// difference.
constexpr CalendarDate kSaveDate = {2024, 5, 6};

// Draws from the generator in a way every standard library gives alike.
class Draw {
 public:
  // Keeps a reference, so the generator must outlive this object. Other code drawing from the same
  // generator moves this sequence on as well.
  explicit Draw(std::mt19937& random) : random_(random) {}
  // Takes the remainder of the raw output because the standard fixes the numbers mt19937 gives but
  // not those of its distributions: an output of 13 with n = 5 gives 3. For n = 0 the answer is 0
  // without a draw, so an empty container must be ruled out before the result is used as an index.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }
  // Both ends can come out: between(1, 7) is 1 + below(7). When highest is one less than lowest
  // the width is 0 and lowest comes back, which channel_mark can reach; a wider reversal would
  // wrap in the cast to an unsigned width.
  int between(int lowest, int highest) {
    return lowest + static_cast<int>(below(static_cast<std::size_t>(highest - lowest + 1)));
  }
  // True with a chance of about 1 in n, and true without a draw for n = 0.
  bool one_in(std::size_t n) { return below(n) == 0; }
  std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }
  // The remainder by l::kErased stays below it, so the erased value cannot come out.
  std::uint8_t byte_but_erased() { return static_cast<std::uint8_t>(below(l::kErased)); }
  // The high byte is drawn in a statement of its own. With both draws in one expression the
  // compiler could choose which comes first, and the same seed would give different words.
  std::uint16_t word() {
    const std::uint8_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
  }
  // The list must not be empty. Its elements are evaluated before the pick, so a draw.byte() in
  // the list uses up a draw even when another element is chosen. Callers name T because their
  // lists mix int literals with bytes.
  template <class T>
  T of(std::initializer_list<T> choices) {
    return *(choices.begin() + below(choices.size()));
  }
  // Swaps from the back: with four items, item 3 changes places with one of 0 to 3, then item 2
  // with one of 0 to 2, then item 1. std::shuffle may give different orders in different
  // libraries.
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[below(i)]);
  }

 private:
  std::mt19937& random_;
};

// The size is compared with the room left instead of adding it to the address, so a huge size
// cannot wrap round and pass. An address equal to kImageSize is inside only with size 0.
bool inside_image(std::size_t address, std::size_t size) {
  return address <= kImageSize && size <= kImageSize - address;
}

// The address is the caller's full one; field.at is not added here. The other bits of the byte
// keep their values, which matters where several fields share it.
void set_bits(EepromImage& image, std::size_t address, l::BitField field, unsigned value) {
  image[address] = static_cast<std::uint8_t>((image[address] & ~codec::field_mask(field)) | codec::place(value, field));
}

// Digit characters "0".."9", "A".."F" as nibbles from `address`, the first in
// the upper half, then F nibbles up to `nibbles`.
void write_nibbles(EepromImage& image, std::size_t address, std::size_t nibbles, std::string_view digits) {
  // The string "2001" over 8 nibbles gives the bytes 20 01 FF FF. Digits after the last nibble are
  // dropped, so a code that fills the field loses an end mark appended to it. Each half byte is
  // replaced alone, so an odd count leaves the last lower half as it was.
  for (std::size_t i = 0; i < nibbles; ++i) {
    const char c = i < digits.size() ? digits[i] : 'F';
    // Letters are upper case: 'A' gives 'A' - 'A' + 10 = 10, and 'F' gives 15.
    const auto value = static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10) & 0xFu;
    std::uint8_t& byte = image[address + i / 2];
    byte = static_cast<std::uint8_t>(i % 2 == 0 ? (byte & 0x0F) | value << 4 : (byte & 0xF0) | value);
  }
}

// The alphabet needs at least one character, and characters may repeat in the result. Length 0
// gives an empty string without a draw.
std::string digits_from(Draw& draw, std::string_view alphabet, std::size_t length) {
  std::string text;
  while (text.size() < length) text += alphabet[draw.below(alphabet.size())];
  return text;
}

// ---- Where the decoder finds the blocks ----

struct MenuPlace {
  std::size_t entry;  // address of its directory entry
  // Worked out from the entry's block number without a check, so it can lie past the image end;
  // menu_blocks sorts such menus out.
  std::size_t start;  // address of its block
  std::size_t tags;   // tags the entry claims
};

// A snapshot of addresses read from the directory and the group descriptor. It goes stale as soon
// as a step writes either of them, so code that does so has to call map_of again before using the
// channel addresses or counts.
struct ImageMap {
  std::optional<MenuPlace> two_tone;
  std::vector<MenuPlace> menus;
  // Where the channels start when the directory names no block at all.
  std::size_t channels_at = l::kVariablePart;
  std::size_t claimed = 0;   // channels the group descriptor claims, up to 16
  // The loops over channels run to this count, not to the claimed one, because the claimed rest
  // has no bytes in the image.
  std::size_t channels = 0;  // of those, the blocks inside the image
  bool group = false;
};

// Walks the directory from its first entry: an optional two-tone entry, then menus up to the first
// erased block number. The channels have no address of their own in this walk; they follow the
// block of the last entry found. Block numbers are taken as they stand, so starts may overlap or
// lie outside the image.
ImageMap map_of(const EepromImage& image) {
  ImageMap map;
  const std::size_t directory = l::kDirectory.at;
  // Both bits of the mark must be set, hence the comparison with the whole mask. An entry with
  // just one of them is an ordinary menu.
  const bool two_tone =
      image[directory + l::entry::kBlock] != l::kErased &&
      (image[directory + l::entry::kSelectFlags.at] & l::entry::kTwoToneMark) == l::entry::kTwoToneMark;
  if (two_tone) {
    map.two_tone = MenuPlace{directory, image[directory + l::entry::kBlock] * kBlockSize, 0};
    // Holds when no menu follows; otherwise the loop below replaces it.
    map.channels_at = l::next_block_after(map.two_tone->start + mb::kTags);
  }
  // With a two-tone entry the menus begin one entry later. The walk ends at the first erased
  // entry, so entries behind such a gap are not seen.
  for (std::size_t k = 0; k < kSelcallMenuMax; ++k) {
    const std::size_t entry = directory + (k + (two_tone ? 1 : 0)) * l::kDirectoryEntrySize;
    if (image[entry + l::entry::kBlock] == l::kErased) break;
    // The first count is widened before the addition, so counts of 200 and 100 give 300 tags and
    // not a value cut to a byte.
    const MenuPlace menu{
        entry, image[entry + l::entry::kBlock] * kBlockSize,
        std::size_t{image[entry + l::entry::kStatusTagCount]} + image[entry + l::entry::kCallTagCount]};
    map.menus.push_back(menu);
    // Overwritten for each menu, so the last menu in the directory decides where the channels
    // start, even if another block lies higher in the image. lay_out places that menu last for
    // this reason.
    map.channels_at = l::next_block_after(menu.start + mb::kTags + menu.tags * mb::kTagBytes);
  }
  map.group = image[l::kGroupCount.at] != 0;
  if (map.group) {
    // Done in 8 bits so that a range running over 255 still counts right: first 250 and last 9
    // give 9 - 250 + 1 = -240, which is 16 as a byte. First 0 and last 255 give 256, which is 0:
    // no channels.
    const auto claimed =
        static_cast<std::uint8_t>(image[l::kLastChannelIndex.at] - image[l::kFirstChannelIndex.at] + 1);
    map.claimed = std::min<std::size_t>(claimed, kChannelCount);
    // The comparison comes first because the subtraction is unsigned and would wrap to a huge
    // number of fitting channels when they start beyond the end.
    const std::size_t fitting = map.channels_at < kImageSize ? (kImageSize - map.channels_at) / cb::kBytes : 0;
    map.channels = std::min(map.claimed, fitting);
  }
  return map;
}

// The menu blocks (with the two-tone block) whose body lies inside the image.
std::vector<MenuPlace> menu_blocks(const ImageMap& map, bool with_two_tone) {
  // The two-tone block, when asked for, comes first, then the menus in directory order.
  std::vector<MenuPlace> blocks;
  if (with_two_tone && map.two_tone) blocks.push_back(*map.two_tone);
  for (const MenuPlace& m : map.menus) blocks.push_back(m);
  // Just the body is checked. A menu kept here may still have tags that run past the end, so a
  // caller must not write tags through these places unchecked.
  std::erase_if(blocks, [](const MenuPlace& m) { return !inside_image(m.start, mb::kBodyBytes); });
  return blocks;
}

// Pure arithmetic without a bounds check: the index map.channels gives the first address after the
// channels present, and an index beyond that may give one outside the image.
std::size_t channel_at(const ImageMap& map, std::size_t index) { return map.channels_at + index * cb::kBytes; }

// The whole block must lie inside the image, as subspan does not check. Channel registers count
// from the start of their block, so they can be written through this span as they are.
std::span<std::uint8_t> channel_bytes(EepromImage& image, std::size_t at) {
  return std::span(image.bytes).subspan(at, cb::kBytes);
}

// ---- The variable part as pieces that can be laid out again ----

using Entry = std::array<std::uint8_t, l::kDirectoryEntrySize>;
using ChannelBlock = std::array<std::uint8_t, cb::kBytes>;

// One block cut loose from its address, with the directory entry that belongs to it.
struct Piece {
  // The bytes as found, counts and flags included. Its block number is out of date once the piece
  // is moved; lay_out writes the new one.
  Entry entry;
  std::vector<std::uint8_t> bytes;  // the menu's 56 bytes and its tags, or the 64 bytes of the two-tone block
};

// A copy that does not refer to the image. Blocks that overlapped there become separate pieces
// here, and pieces can be dropped, doubled or resized before lay_out puts them back.
struct VariablePart {
  std::optional<Piece> two_tone;
  // In directory order, which lay_out keeps even when the blocks themselves are placed in another
  // order.
  std::vector<Piece> menus;
  std::vector<ChannelBlock> channels;
};

// Gives the full size asked for. Bytes past the image end read as erased, so a menu that claims
// too many tags becomes a piece of its claimed length.
std::vector<std::uint8_t> bytes_at(const EepromImage& image, std::size_t start, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, l::kErased);
  for (std::size_t i = 0; i < size && start + i < kImageSize; ++i) bytes[i] = image[start + i];
  return bytes;
}

Entry entry_at(const EepromImage& image, std::size_t address) {
  Entry entry;
  std::copy_n(&image.bytes[address], entry.size(), entry.begin());
  return entry;
}

// Takes the same view of the image as map_of: menus up to the first erased entry, and of the
// claimed channels those that lie whole inside the image.
VariablePart variable_part(const EepromImage& image) {
  const ImageMap map = map_of(image);
  VariablePart part;
  if (map.two_tone) {
    part.two_tone =
        Piece{entry_at(image, map.two_tone->entry), bytes_at(image, map.two_tone->start, mb::kTwoToneBlockBytes)};
  }
  for (const MenuPlace& m : map.menus) {
    part.menus.push_back({entry_at(image, m.entry), bytes_at(image, m.start, mb::kTags + m.tags * mb::kTagBytes)});
  }
  for (std::size_t i = 0; i < map.channels; ++i) {
    ChannelBlock block;
    std::copy_n(&image.bytes[channel_at(map, i)], block.size(), block.begin());
    part.channels.push_back(block);
  }
  return part;
}

// The room a piece takes, which for a menu is more than its bytes when its tags end within a
// block. The directory stores block numbers, so whatever comes next has to begin on a block
// boundary.
std::size_t extent(const Piece& piece, bool two_tone) {
  return two_tone ? mb::kTwoToneBlockBytes : l::next_block_after(piece.bytes.size());
}

// The defaults describe a plain layout: directory order, no holes, and the channels right after
// the last block.
struct LayoutPlan {
  bool shuffle = false;           // the blocks in another order than the directory's
  std::size_t most_holes = 0;     // up to this many blocks free before each block
  bool erased_holes = true;       // holes erased, or holding what was there
  // With 0 the channels must all fit; with any other value those that do not fit are left out of
  // the image.
  std::size_t channels_from = 0;  // the channels start at this address or later
};

// Lays the part out from the start of the variable part, writing the
// directory and the first channel block byte as the encoder does; the menu
// the channels follow comes last. False, the image unchanged, when the
// blocks do not fit (or the channels do not, unless they are to start late).
bool lay_out(const VariablePart& part, EepromImage& image, Draw& draw, const LayoutPlan& plan) {
  // Refused up front, before any draw is made.
  if (part.menus.size() > kSelcallMenuMax) return false;
  // All writing goes to a copy that replaces the image at the very end, so a return of false
  // halfway leaves the caller's bytes as they were.
  EepromImage out = image;
  // Stands among the menu indexes in the order list, which are 0 or more.
  constexpr int kTwoTone = -1;
  std::vector<int> order;
  if (part.two_tone) order.push_back(kTwoTone);
  // Written as i + 1 < size because size - 1 would wrap for an empty list. The last menu is left
  // out here so that the shuffle cannot move it.
  for (std::size_t i = 0; i + 1 < part.menus.size(); ++i) order.push_back(static_cast<int>(i));
  if (plan.shuffle) draw.shuffle(order);
  // map_of starts the channels behind the last menu of the directory, so that block has to be the
  // last in the image too. With another block behind it, the channels would be read from that
  // block's bytes.
  if (!part.menus.empty()) order.push_back(static_cast<int>(part.menus.size() - 1));

  // Indexed by the menu's place in the directory, not by the order of placing, since the entries
  // are written later in directory order.
  std::vector<std::size_t> starts(part.menus.size());
  std::size_t two_tone_start = 0;
  std::size_t at = l::kVariablePart;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const bool two_tone = order[n] == kTwoTone;
    const Piece& piece = two_tone ? *part.two_tone : part.menus[static_cast<std::size_t>(order[n])];
    const std::size_t hole_start = at;
    // Between 0 and most_holes free blocks. Without holes no draw is made, so the plain plan draws
    // nothing.
    if (plan.most_holes > 0) at += kBlockSize * draw.below(plan.most_holes + 1);
    const std::size_t size = extent(piece, two_tone);
    // The last block alone is pushed up, and the channels with it. With no blocks in the order
    // list this is not reached and channels_from moves nothing.
    if (n + 1 == order.size() && plan.channels_from > at + size) {
      const std::size_t wanted = plan.channels_from - size;
      // Rounded up, so the channels start at the wanted address or later. With 16-byte blocks, for
      // instance, 1000 would become (1000 + 15) / 16 * 16 = 1008.
      at = (wanted + kBlockSize - 1) / kBlockSize * kBlockSize;
    }
    // Tests the piece's own bytes; the rest of its last block may reach past the end.
    if (!inside_image(at, piece.bytes.size())) return false;
    const auto bytes = out.bytes.begin();
    // The hole runs from the end of the block before to the start of this one, including the
    // stretch made by pushing the last block up. Otherwise the old bytes stay there as remains of
    // the former layout.
    if (plan.erased_holes)
      std::fill(bytes + static_cast<std::ptrdiff_t>(hole_start), bytes + static_cast<std::ptrdiff_t>(at), l::kErased);
    std::copy(piece.bytes.begin(), piece.bytes.end(), bytes + static_cast<std::ptrdiff_t>(at));
    (two_tone ? two_tone_start : starts[static_cast<std::size_t>(order[n])]) = at;
    at += size;
  }
  const std::size_t channels_at = at;
  // A plan with a channel address wants channels beyond the end, so not fitting is a failure just
  // for the others.
  if (plan.channels_from == 0 && !inside_image(channels_at, part.channels.size() * cb::kBytes)) return false;
  for (const ChannelBlock& block : part.channels) {
    // The group descriptor is not touched here, so a channel left out is still claimed and then
    // lies beyond the image.
    if (!inside_image(at, cb::kBytes)) break;
    std::copy(block.begin(), block.end(), &out.bytes[at]);
    at += cb::kBytes;
  }

  // The next entry to fill, counted on by write_entry. The calls therefore have to come in
  // directory order, the two-tone entry first.
  std::size_t entry = 0;
  const auto write_entry = [&](Entry bytes, std::size_t start) {
    // Starts are multiples of kBlockSize, so the division loses nothing. Whatever block number the
    // piece carried is replaced.
    bytes[l::entry::kBlock] = static_cast<std::uint8_t>(start / kBlockSize);
    std::copy(bytes.begin(), bytes.end(), &out.bytes[l::kDirectory.at + entry * l::kDirectoryEntrySize]);
    ++entry;
  };
  if (part.two_tone) {
    Entry bytes = part.two_tone->entry;
    // Set again on the copy so that map_of recognises the entry whatever its select flags held.
    bytes[l::entry::kSelectFlags.at] |= l::entry::kTwoToneMark;
    write_entry(bytes, two_tone_start);
  }
  for (std::size_t i = 0; i < part.menus.size(); ++i) {
    Entry bytes = part.menus[i].entry;
    // Only the two-tone entry has both marks.
    if (entry == 0) bytes[l::entry::kSelectFlags.at] &= static_cast<std::uint8_t>(~l::entry::kTwoToneMark);
    write_entry(bytes, starts[i]);
  }
  // Clears the entries left over from a longer directory. Without it the walk in map_of would go
  // on into old entries and find menus that were dropped.
  for (; entry < l::kDirectoryClearedEntries; ++entry) {
    std::fill_n(&out.bytes[l::kDirectory.at + entry * l::kDirectoryEntrySize], l::kDirectoryEntrySize, l::kErased);
  }
  // Kept in step with the directory; map_of works out the channel start without this byte.
  out[l::kFirstChannelBlock.at] = static_cast<std::uint8_t>(channels_at / kBlockSize);
  image = out;
  return true;
}

// Lays out with the plan, or failing that in the directory's order without holes.
bool lay_out_somehow(const VariablePart& part, EepromImage& image, Draw& draw, const LayoutPlan& plan) {
  // The second try is safe to make because a failed first one has not changed the image. It draws
  // nothing, and it can fail too when the pieces are too large even without holes.
  return lay_out(part, image, draw, plan) || lay_out(part, image, draw, LayoutPlan{});
}

// A block as the encoder writes it: the two-tone block, or a menu's.
Piece encoded_piece(bool two_tone) {
  // Lets the encoder make the block and cuts it out of the image, so its bytes and directory entry
  // follow the encoder and are not repeated here.
  ProgramData data = new_program();
  if (two_tone) {
    data.two_tone.two_tone_enable = 1;
    data.two_tone_menu().tx_id_number = {'1', '2', '3', '4'};
  } else {
    data.selcall.selcall_menu_count = 1;
    data.selcall_menus[0].tx_id_number = {'2', '0', '0', '1'};
  }
  EepromImage image;
  // Gives bytes that the encoder does not write a known value.
  image.bytes.fill(l::kErased);
  encode_image(data, image);
  const VariablePart part = variable_part(image);
  // Taken without a check: the settings above must make the encoder write the block asked for.
  return two_tone ? *part.two_tone : part.menus.front();
}

// ---- Programs to start from ----

ProgramData base_program(Draw& draw, std::mt19937& random, bool with_menus) {
  // In unusual_image the draw object wraps the same generator as the second argument, so the
  // choices here and those of the generators form one sequence. Swapping two calls changes the
  // program a seed gives.
  ProgramData data;
  switch (draw.below(5)) {
    case 0: data = generated_setup_program(random); break;
    case 1: data = generated_signalling_program(random); break;
    case 2: data = loaded_channels_program(random); break;
    case 3: data = generated_selcall_program(random); break;
    default: data = generated_program(random); break;
  }
  // Two menus are the least that lets a step treat menus differently or delete one and keep
  // another.
  if (with_menus && data.selcall.selcall_menu_count < 2) {
    // The menus of a selcall program beside the channels of this one.
    const ProgramData menus = generated_selcall_program(random);
    // The menu count and the tag pool come along with the selcall record, so the menu records
    // copied next match them. Records after the first kSelcallMenuMax stay those of the base
    // program.
    data.selcall = menus.selcall;
    std::copy_n(menus.selcall_menus.begin(), kSelcallMenuMax, data.selcall_menus.begin());
  }
  return data;
}

// Cuts text that is too long and fills up with NULs. A text of exactly N characters leaves no NUL
// at the end, so readers have to go by the array's length.
template <std::size_t N>
void set_text(std::array<char, N>& field, std::string_view text) {
  field.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), N), field.begin());
}

// A TX ID with the group digit G, which goes out as the group tone's digit.
bool give_group_digit(ProgramData& data, Draw& draw) {
  // Works on the record and so must come before encode_image. Returns false, with nothing changed,
  // when there is no menu to carry the code.
  if (data.selcall.selcall_menu_count == 0) return false;
  SelcallMenu& menu = data.selcall_menus[draw.below(static_cast<std::size_t>(data.selcall.selcall_menu_count))];
  // One to seven digits, so that with the G the code has at most eight characters.
  std::string code = digits_from(draw, "0123456789", static_cast<std::size_t>(draw.between(1, 7)));
  // The position may equal the length, which puts the G at the end.
  code.insert(draw.below(code.size() + 1), 1, 'G');
  // Zero is the selcall form, as change_selcall_codes also writes it beside such codes.
  menu.tx_id_select = 0;
  set_text(menu.tx_id_number, code);
  return true;
}

// Draws one of five kinds: a plain word, control characters with NUL among them, characters above
// 0x7F, all blanks, or any printable ones. The plain word ends in blanks. NULs and trailing blanks
// are what text_differences compares as bytes.
Text<8> tag_text(Draw& draw) {
  Text<8> text;
  switch (draw.below(5)) {
    case 0: text = {'S', 'T', 'A', 'T', 'U', 'S', ' ', ' '}; break;
    case 1:
      for (char& c : text) c = static_cast<char>(draw.between(0x00, 0x1F));
      break;
    case 2:
      for (char& c : text) c = static_cast<char>(draw.between(0x80, 0xFF));
      break;
    case 3: text.fill(' '); break;
    default:
      for (char& c : text) c = static_cast<char>(draw.between(0x20, 0x7E));
      break;
  }
  return text;
}

// Tags spread over the pool with free entries between them, a menu deleted
// and channels dropped from the end: encoded over the image of the program
// before, which keeps the blocks it no longer names.
bool delete_on_the_program(ProgramData& data, EepromImage& image, Draw& draw) {
  bool changed = false;
  // Taken before the deletion, which would change it.
  const int menus = data.selcall.selcall_menu_count;
  if (menus > 0) {
    // The first tag may lie a few entries into the pool, so free entries can come before it as
    // well.
    std::size_t entry = draw.below(8);
    // Menus are numbered from 1 in the tag pool and from 0 in selcall_menus, hence the m - 1
    // further down.
    for (int m = 1; m <= menus && entry < kTagPoolSize; ++m) {
      // Up to three tags a menu. The step of 1 to 6 leaves 0 to 5 free entries between two tags,
      // and the pool's end is checked again after each step.
      for (std::size_t n = draw.below(4); n > 0 && entry < kTagPoolSize; --n, entry += 1 + draw.below(6)) {
        const TagKind kind = draw.one_in(2) ? StatusTag : CallTag;
        // A status tag has one digit, 0 to 9; a call tag has two, 0 to 99.
        const auto number = static_cast<std::uint8_t>(draw.below(kind == StatusTag ? 10 : 100));
        store_tag(data.selcall, entry, static_cast<std::uint8_t>(m), kind, number, tag_text(draw));
        SelcallMenu& menu = data.selcall_menus[static_cast<std::size_t>(m - 1)];
        // The menu's count and the program's total go up together; they are separate fields.
        ++(kind == StatusTag ? menu.status_tag_count : menu.call_tag_count);
        ++(kind == StatusTag ? data.selcall.status_tag_count : data.selcall.call_tag_count);
      }
    }
    // Puts the block of the doomed menu into the image before it is deleted. Encoding just once,
    // after the deletion, would leave no trace of it.
    encode_image(data, image);
    delete_selcall_menu(data, draw.between(1, menus));
    changed = true;
  }
  if (data.group_count == 1 && data.group.channel_count > 1 && draw.one_in(2)) {
    // At least one channel stays: with 3 channels the upper limit is min(3, 2) = 2.
    const auto dropped = static_cast<std::uint8_t>(draw.between(1, std::min(3, data.group.channel_count - 1)));
    // Writes the channels about to be dropped, and any menu deletion made above, before the count
    // shrinks.
    encode_image(data, image);
    data.group.channel_count = static_cast<std::uint8_t>(data.group.channel_count - dropped);
    // The program holds the number of channels twice, and both have to agree.
    data.channel_count = data.group.channel_count;
    changed = true;
  }
  // Independent of the drop above, so both can happen to one program. The index counts from 0 and
  // is drawn from the count left by then.
  if (data.group_count == 1 && data.group.channel_count > 0 && draw.one_in(2)) {
    delete_channel(data, draw.below(data.group.channel_count));
    changed = true;
  }
  // Runs in either case, so the image agrees with the record even when nothing was changed.
  encode_image(data, image);
  return changed;
}

// ---- Changes of the structure ----

bool change_menu_layout(EepromImage& image, Draw& draw) {
  // Takes the variable part out, drops or adds menus, switches the two-tone block on or off, and
  // lays the rest out again. The channels are carried along and end up behind the new last block.
  VariablePart part = variable_part(image);
  LayoutPlan plan;
  bool changed = false;
  if (!part.menus.empty() && draw.one_in(3)) {
    // The new size is below the old one, so at least one menu goes, from the end, and perhaps all
    // of them.
    part.menus.resize(draw.below(part.menus.size()));
    changed = true;
  }
  if (part.menus.size() < kSelcallMenuMax && draw.one_in(3)) {
    // Adds one to three menus, stopping at the maximum.
    for (std::size_t n = 1 + draw.below(3); n > 0 && part.menus.size() < kSelcallMenuMax; --n) {
      // The test for an empty list comes first, since there would be nothing to copy. A copied
      // menu brings its tags and its directory entry with it.
      part.menus.push_back(part.menus.empty() || draw.one_in(2) ? encoded_piece(false)
                                                                : part.menus[draw.below(part.menus.size())]);
    }
    changed = true;
  }
  if (draw.one_in(3)) {
    if (part.two_tone) {
      part.two_tone.reset();
    } else {
      part.two_tone = encoded_piece(true);
    }
    changed = true;
  }
  // When no block came or went the order has to change, or the step would often have no effect.
  if (!changed || draw.one_in(2)) {
    plan.shuffle = true;
    plan.most_holes = 3;
    plan.erased_holes = draw.one_in(2);
  }
  // The fallback keeps the added and dropped blocks and gives up just the holes and the order.
  return lay_out_somehow(part, image, draw, plan);
}

// Tag numbers are stored as BCD, so 42 is 0x42. One in four is no valid number: either a tens
// digit of A to F, such as 0xB3, or a ones digit of A to F, such as 0x3B.
std::uint8_t tag_number(Draw& draw, TagKind kind) {
  if (draw.one_in(4)) {
    // Numbers above 99, or a digit above 9 in the ones.
    return draw.one_in(2) ? static_cast<std::uint8_t>(draw.between(0xA, 0xF) << 4 | draw.below(16))
                          : static_cast<std::uint8_t>(draw.below(10) << 4 | draw.between(0xA, 0xF));
  }
  return to_bcd(static_cast<int>(draw.below(kind == StatusTag ? 10 : 100)));
}

// Gives about two in three menus new tags. Longer tag lists move every block behind them, so the
// whole part is laid out again instead of writing tags in place.
bool change_tags(EepromImage& image, Draw& draw) {
  VariablePart part = variable_part(image);
  if (part.menus.empty()) return false;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each attempt starts from the untouched part, so tags of a failed attempt do not add up.
    VariablePart tagged = part;
    // The limit shrinks from attempt to attempt, 12, 6, 3 and 1, to find an amount that fits. The
    // first attempt uses 60 at times, which may well fail and lead to the next.
    const std::size_t most = attempt == 0 && draw.one_in(6) ? 60 : 12 >> attempt;
    for (Piece& menu : tagged.menus) {
      if (draw.one_in(3)) continue;
      // Indexed by TagKind below, so StatusTag has to be 0 and CallTag 1. With a limit of 12 there
      // are 0 to 6 status tags and 0 to 12 call tags.
      const std::size_t counts[2] = {draw.below(most / 2 + 1), draw.below(most + 1)};
      // Cuts the piece back to its body; the new tags are appended to that.
      menu.bytes.resize(mb::kTags);
      // Status tags go before call tags; a tag is one number byte followed by its eight
      // characters.
      for (const TagKind kind : {StatusTag, CallTag}) {
        for (std::size_t n = 0; n < counts[kind]; ++n) {
          menu.bytes.push_back(tag_number(draw, kind));
          const Text<8> text = tag_text(draw);
          menu.bytes.insert(menu.bytes.end(), text.begin(), text.end());
        }
      }
      // The counts have to match the tags just written: map_of multiplies them to find the end of
      // the menu, and a wrong count would move the start of the channels.
      menu.entry[l::entry::kStatusTagCount] = static_cast<std::uint8_t>(counts[StatusTag]);
      menu.entry[l::entry::kCallTagCount] = static_cast<std::uint8_t>(counts[CallTag]);
    }
    if (lay_out(tagged, image, draw, LayoutPlan{})) return true;
  }
  return false;
}

// Half the time a copy of a channel that exists, with another first tag byte, if there is one;
// otherwise an erased block or one of random bytes.
ChannelBlock new_channel_block(const VariablePart& part, Draw& draw) {
  ChannelBlock block;
  if (!part.channels.empty() && draw.one_in(2)) {
    block = part.channels[draw.below(part.channels.size())];
    block[cb::kChannelTag.at] = draw.byte();
  } else if (draw.one_in(2)) {
    block.fill(l::kErased);
  } else {
    for (std::uint8_t& b : block) b = draw.byte();
  }
  return block;
}

// One in four times just the group count changes, to 0 or to more than one, and the channel range
// stays as it was. Otherwise one group is set up with a new range, and blocks are written for the
// channels it claims.
bool change_channel_count(EepromImage& image, Draw& draw) {
  switch (draw.below(8)) {
    case 0: image[l::kGroupCount.at] = 0; return true;
    case 1: image[l::kGroupCount.at] = static_cast<std::uint8_t>(draw.between(2, 255)); return true;
    default: break;
  }
  VariablePart part = variable_part(image);
  // A count of 0 is drawn on purpose one time in six, besides being one of the ordinary results.
  const std::size_t wanted = draw.one_in(6) ? 0 : draw.below(kChannelCount + 1);
  const bool beyond_sixteen = draw.one_in(6);
  const auto claimed = beyond_sixteen ? draw.between(17, 255) : static_cast<int>(wanted);
  // The first index need not be 0; the number of channels comes from the difference of the two.
  const auto first = static_cast<std::uint8_t>(draw.one_in(4) ? draw.byte() : 0);
  image[l::kGroupCount.at] = 1;
  image[l::kFirstChannelIndex.at] = first;
  // May wrap: first 200 and 100 claimed give 299, stored as 43, and map_of gets back 43 - 200 + 1
  // = -156, which is 100 as a byte. None claimed from index 0 stores 255.
  image[l::kLastChannelIndex.at] = static_cast<std::uint8_t>(first + claimed - 1);
  // Claims above kChannelCount still get just that many blocks, as map_of cuts the claim to the
  // same number.
  const std::size_t blocks = beyond_sixteen ? kChannelCount : wanted;
  while (part.channels.size() < blocks) part.channels.push_back(new_channel_block(part, draw));
  part.channels.resize(blocks);
  // Channels that do not fit are then claimed beyond the image end.
  const ImageMap map = map_of(image);
  // The map supplies the start of the channels, which the descriptor does not affect. Blocks of
  // channels no longer claimed keep their bytes.
  for (std::size_t i = 0; i < blocks && inside_image(channel_at(map, i), cb::kBytes); ++i) {
    std::copy(part.channels[i].begin(), part.channels[i].end(), &image.bytes[channel_at(map, i)]);
  }
  return true;
}

// Pushes the last menu or two-tone block towards the end of the image, so that some of the claimed
// channels behind it have no room.
bool move_channels_past_the_end(EepromImage& image, Draw& draw) {
  VariablePart part = variable_part(image);
  ImageMap map = map_of(image);
  // With fewer than two channels there would be little to split between inside and beyond, so a
  // range of 2 to kChannelCount is written first.
  if (!map.group || map.claimed < 2) {
    const auto claimed = static_cast<std::uint8_t>(draw.between(2, kChannelCount));
    image[l::kGroupCount.at] = 1;
    image[l::kFirstChannelIndex.at] = 0;
    image[l::kLastChannelIndex.at] = static_cast<std::uint8_t>(claimed - 1);
    while (part.channels.size() < claimed) part.channels.push_back(new_channel_block(part, draw));
    // The descriptor was just rewritten, so the old claim no longer holds.
    map = map_of(image);
  }
  // lay_out moves the channels by pushing the last block. With no block at all they would stay at
  // the start of the variable part, so a two-tone block is added.
  if (part.menus.empty() && !part.two_tone) part.two_tone = encoded_piece(true);
  // Below the claim, so at least one claimed channel is meant to fall outside.
  const std::size_t fitting = draw.below(map.claimed);
  LayoutPlan plan;
  // Leaves room for just that many whole channels; with 0 the channels would start right at the
  // image end. Rounding to a block in lay_out can reduce the room further.
  plan.channels_from = kImageSize - fitting * cb::kBytes;
  plan.erased_holes = draw.one_in(2);
  if (!lay_out(part, image, draw, plan)) return false;
  const ImageMap moved = map_of(image);
  // Judged by what the new directory really says, since the change counts when a claimed channel
  // is missing from the image.
  return moved.channels < moved.claimed;
}

// ---- Changes of the contents ----

bool change_selcall_codes(EepromImage& image, Draw& draw) {
  // Rewrites codes of the first block found and of about half the later ones, with one to three
  // edits each. A later edit may hit the same code again, so what remains can mix the forms below.
  // False means there was no block to work on.
  const ImageMap map = map_of(image);
  const std::vector<MenuPlace> blocks = menu_blocks(map, true);
  bool changed = false;
  for (const MenuPlace& m : blocks) {
    if (changed && draw.one_in(2)) continue;
    const std::size_t flags = m.start + mb::kToneFlags.at;
    // The bit that says which form a long code has is in the directory entry, not in the block, so
    // both places are needed.
    const std::size_t select = m.entry + l::entry::kSelectFlags.at;
    // The selcall form: the first half of an empty code, then up to 8 digits.
    const auto selcall_form = [&](const l::Register& code, std::string_view digits) {
      std::copy(mb::kEmptyLongCode.begin(), mb::kEmptyLongCode.end(), &image.bytes[m.start + code.at]);
      // The count is in nibbles: half the code's bytes, two nibbles each, make kLongCodeBytes
      // nibbles.
      write_nibbles(image, m.start + code.at + mb::kLongCodeBytes / 2, mb::kLongCodeBytes, digits);
    };
    // Goes in step with selects below: one index picks a code and its form bit, so both lists have
    // to keep the same order.
    const l::Register long_codes[] = {mb::kAniCode, mb::kEmergencyCode, mb::kRepeaterAccessCode, mb::kTxIdNumber};
    const l::BitField selects[] = {l::entry::kAniCodeSelect, l::entry::kEmergencyCodeSelect,
                                   l::entry::kRepeaterAccessCodeSelect, l::entry::kTxIdSelect};
    const l::Register short_codes[] = {mb::kRxIdNumber, mb::kRxResetCode, mb::kAckToResetCode, mb::kAckToCallCode};
    for (std::size_t n = 1 + draw.below(3); n > 0; --n) {
      switch (draw.below(8)) {
        case 0: {  // a TX ID ending in E: S with the suffix flag, V without
          // At most six digits, one inserted E and the E at the end, which together just fill the
          // eight places.
          std::string digits = digits_from(draw, "0123456789", draw.below(7));
          if (draw.one_in(3)) digits.insert(draw.below(digits.size() + 1), 1, 'E');
          selcall_form(mb::kTxIdNumber, digits + "E");
          set_bits(image, select, l::entry::kTxIdSelect, 0);
          set_bits(image, flags, mb::kTxIdSSuffix, draw.below(2));
          break;
        }
        case 1: {  // one digit
          const std::string digit = digits_from(draw, "0123456789ACDE", 1);
          if (draw.one_in(2)) {
            const std::size_t k = draw.below(std::size(long_codes));
            selcall_form(long_codes[k], digit);
            // Zero marks the selcall form, matching the bytes selcall_form wrote. DTMF codes below
            // set the bit to 1.
            set_bits(image, select, selects[k], 0);
          } else {
            // Short codes have no second form, so there is no select bit to set; the rest of the
            // field becomes F.
            write_nibbles(image, m.start + short_codes[draw.below(std::size(short_codes))].at, 2 * mb::kShortCodeBytes,
                          digit);
          }
          break;
        }
        case 2: {  // every digit, B and F inside a selcall code
          const std::size_t k = draw.below(std::size(long_codes));
          selcall_form(long_codes[k], digits_from(draw, "0123456789ABCDEF", 1 + draw.below(8)));
          set_bits(image, select, selects[k], 0);
          break;
        }
        case 3: {  // DTMF form: 16 digits without end mark, or * and # inside
          const std::size_t k = draw.below(std::size(long_codes));
          // B is missing from the alphabet because it ends the code. With 16 digits the appended B
          // is the 17th character, and write_nibbles drops it; a shorter code keeps its B and then
          // F.
          const std::string digits = digits_from(draw, "0123456789ACDEF", draw.one_in(2) ? 16 : draw.below(16));
          write_nibbles(image, m.start + long_codes[k].at, 2 * mb::kLongCodeBytes, digits + "B");
          set_bits(image, select, selects[k], 1);
          break;
        }
        case 4: {  // the other form read from the same bytes
          const std::size_t k = draw.below(std::size(long_codes));
          // Flips the form bit and leaves the code bytes alone.
          image[select] ^= codec::field_mask(selects[k]);
          break;
        }
        case 5: {  // ACK codes with E and their own suffix flags
          const l::Register& code = draw.one_in(2) ? mb::kAckToResetCode : mb::kAckToCallCode;
          // Again six digits, one inserted E and a final E at most. Both ACK flags are drawn
          // although one of the two codes is written, so the other code may be read differently as
          // well.
          std::string digits = digits_from(draw, "0123456789E", draw.below(7));
          write_nibbles(image, m.start + code.at, 2 * mb::kShortCodeBytes, digits + "E");
          set_bits(image, flags, mb::kAckToResetSSuffix, draw.below(2));
          set_bits(image, flags, mb::kAckToCallSSuffix, draw.below(2));
          break;
        }
        case 6: {  // RX ID and RX reset codes with E, read by the TX ID's flag
          // One to eight digits here, and none to eight for the reset code.
          write_nibbles(image, m.start + mb::kRxIdNumber.at, 2 * mb::kShortCodeBytes,
                        digits_from(draw, "0123456789ABCDE", 1 + draw.below(8)));
          write_nibbles(image, m.start + mb::kRxResetCode.at, 2 * mb::kShortCodeBytes,
                        digits_from(draw, "0123456789ABCDE", draw.below(9)));
          set_bits(image, flags, mb::kTxIdSSuffix, draw.below(2));
          break;
        }
        default: {  // empty codes in both forms, and all F
          const std::size_t k = draw.below(std::size(long_codes));
          // Either end marks at the front or nothing but F. The form bit is drawn apart from this,
          // so each kind of empty code occurs in both forms.
          write_nibbles(image, m.start + long_codes[k].at, 2 * mb::kLongCodeBytes, draw.one_in(2) ? "BB" : "");
          set_bits(image, select, selects[k], draw.below(2));
          break;
        }
      }
    }
    changed = true;
  }
  return changed;
}

// Puts unusual values into the block's bytes from kCodeFlags on and into the select bits that
// choose no code form. The codes and their form bits stay as they are.
bool change_selcall_flags(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  for (const MenuPlace& m : menu_blocks(map, true)) {
    if (changed && draw.one_in(2)) continue;
    // One in three values is taken from a short list, with 0 and 255 among them; the others are
    // any byte.
    const auto edge_or_any = [&] { return draw.one_in(3) ? draw.of<std::uint8_t>({0, 1, 51, 254, 255}) : draw.byte(); };
    for (const l::Register& r : mb::kBody) {
      // Registers in front of kCodeFlags are passed over, and of the rest about half are changed,
      // each at its first byte.
      if (r.at < mb::kCodeFlags.at || !draw.one_in(2)) continue;
      image[m.start + r.at] = edge_or_any();
    }
    // The select flags' bits the decoder passes over; in entry 0 never both
    // marks of two tone, which would make the menu the two-tone one.
    std::uint8_t& select = image[m.entry + l::entry::kSelectFlags.at];
    const bool two_tone_entry = map.two_tone && m.entry == map.two_tone->entry;
    // All bits but the four form bits; those belong to the codes, which change_selcall_codes
    // handles.
    std::uint8_t passed_over = static_cast<std::uint8_t>(
        ~(codec::field_mask(l::entry::kTxIdSelect) | codec::field_mask(l::entry::kRepeaterAccessCodeSelect) |
          codec::field_mask(l::entry::kAniCodeSelect) | codec::field_mask(l::entry::kEmergencyCodeSelect)));
    // In the first entry the mark bits keep their old values, so the draw cannot turn the mark on.
    if (m.entry == l::kDirectory.at) passed_over = static_cast<std::uint8_t>(passed_over & ~l::entry::kTwoToneMark);
    // The two-tone entry keeps its whole select byte, for losing a mark bit would make it an
    // ordinary menu and move every later menu by one.
    if (!two_tone_entry) select = static_cast<std::uint8_t>((select & ~passed_over) | (draw.byte() & passed_over));
    changed = true;
  }
  return changed;
}

// Tries indexes from 0 until one is not listed, so the listed tones have to be without gaps.
std::vector<std::uint8_t> offered_user_tones() {
  std::vector<std::uint8_t> offered;
  for (int index = 0; is_listed_tone_frequency(index); ++index) {
    if (is_offered_user_tone(index)) offered.push_back(static_cast<std::uint8_t>(index));
  }
  return offered;
}

// Gives the first index with that frequency, and 0 when the list does not have it.
std::uint8_t listed_tone_of(int hz) {
  for (int index = 0; is_listed_tone_frequency(index); ++index) {
    if (tone_frequency_hz(index) == hz) return static_cast<std::uint8_t>(index);
  }
  return 0;
}

// Writes a table of user tones and makes a menu use them. Without a menu it changes nothing, since
// no tone standard could point to the table.
bool change_user_tones(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  const std::vector<MenuPlace> blocks = menu_blocks(map, false);
  if (blocks.empty()) return false;
  // USER on one menu, at times on a later one too.
  set_bits(image, blocks[draw.below(blocks.size())].start + mb::kToneFlags.at, mb::kSelcallToneStandard,
           kUserToneStandard);
  // The second draw may hit the same menu, which then changes nothing more.
  if (draw.one_in(3)) {
    set_bits(image, blocks[draw.below(blocks.size())].start + mb::kToneFlags.at, mb::kSelcallToneStandard,
             kUserToneStandard);
  }
  std::vector<std::uint8_t> table = offered_user_tones();
  draw.shuffle(table);
  // The table was shuffled without repeats, so its first kUserToneCount tones are all different.
  // Should fewer be offered, resize fills up with index 0.
  table.resize(l::kUserToneCount);
  switch (draw.below(5)) {
    case 0: table[draw.below(table.size())] = listed_tone_of(1600); break;
    // A tone used twice, unless both draws hit the same place.
    case 1: table[draw.below(table.size())] = table[draw.below(table.size())]; break;
    case 2:  // one entry the radio has no frequency for: the table is not used
      table[draw.below(table.size())] =
          draw.one_in(2) ? l::kErased : static_cast<std::uint8_t>(draw.between(l::kUserToneIndexLimit, 254));
      break;
    case 3: std::fill(table.begin(), table.end(), table.front()); break;
    default: break;
  }
  // The table is in the fixed part, shared by all menus that use it.
  std::copy(table.begin(), table.end(), &image.bytes[l::kUserToneFrequencies.at]);
  return true;
}

// A channel's tone byte: the first and last tone of each table, indexes
// beyond them up to the 7 bits' end, a DCS mark without an index.
std::uint8_t unusual_tone_byte(Draw& draw) {
  // Index and DCS mark share one byte; tone(0, true) is the mark alone.
  const auto tone = [](unsigned index, bool dcs) {
    return static_cast<std::uint8_t>(codec::place(index, cb::kToneIndex) | codec::place(dcs ? 1 : 0, cb::kToneDcs));
  };
  // The mask serves as the largest index, which holds because the index takes the lowest bits of
  // the byte. Counting from last + 1 leaves out the last valid tone.
  const auto beyond = [&](std::size_t last) {
    return static_cast<unsigned>(draw.between(static_cast<int>(last) + 1, codec::field_mask(cb::kToneIndex)));
  };
  // Valid indexes run from 1 to the table's count, and the count differs between CTCSS and DCS.
  // Index 0 is no tone.
  switch (draw.below(9)) {
    case 0: return tone(1, false);
    case 1: return tone(kCtcssToneCount, false);
    case 2: return tone(1, true);
    case 3: return tone(kDcsCodeCount, true);
    case 4: return tone(beyond(kCtcssToneCount), false);
    case 5: return tone(beyond(kDcsCodeCount), true);
    case 6: return tone(0, true);
    case 7: return 0;
    default: return draw.byte();
  }
}

// Touches about half the channels. The DCS phase bits are drawn whatever tone the byte holds, so
// they also occur without a DCS code.
bool change_channel_tones(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  for (std::size_t i = 0; i < map.channels; ++i) {
    if (!draw.one_in(2)) continue;
    const std::size_t at = channel_at(map, i);
    if (!draw.one_in(4)) image[at + cb::kRxTone.at] = unusual_tone_byte(draw);
    if (!draw.one_in(4)) image[at + cb::kTxTone.at] = unusual_tone_byte(draw);
    set_bits(image, at + cb::kRxDcsPhase.at, cb::kRxDcsPhase, draw.below(2));
    set_bits(image, at + cb::kTxDcsPhaseDiffers.at, cb::kTxDcsPhaseDiffers, draw.below(2));
    changed = true;
  }
  return changed;
}

bool change_hidden_channel_fields(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  for (std::size_t i = 0; i < map.channels; ++i) {
    if (!draw.one_in(2)) continue;
    const std::size_t at = channel_at(map, i);
    // Adds the field's offset to the channel's address, since set_bits takes the full address.
    const auto set = [&](l::BitField field, unsigned value) { set_bits(image, at + field.at, field, value); };
    // kFrequencyNotSet as the TX frequency makes the channel receive-only.
    const auto transmit_off = [&] { l::write_be<cb::kTxFrequency>(channel_bytes(image, at), kFrequencyNotSet); };
    switch (draw.below(9)) {
      case 0:  // TX INHIBIT without TX TIMER
        set(cb::kTxInhibitTimerEnable, 1);
        set(cb::kTxTimerEnable, 0);
        break;
      case 1:  // tone lockout without an RX tone, of either type
        // Both bytes have tone index 0; the second has the DCS mark set as well.
        image[at + cb::kRxTone.at] = draw.of<std::uint8_t>({0x00, 0x80});
        set(cb::kToneLockout, 1);
        set(cb::kToneLockoutType, draw.below(2));
        break;
      case 2:  // the lockout type alone
        set(cb::kToneLockout, 0);
        set(cb::kToneLockoutType, 1);
        break;
      case 3:  // what needs TX on a receive-only channel
        transmit_off();
        set(cb::kLowPower, 1);
        set(cb::kBurstToneEnable, draw.below(2));
        set(cb::kTxTimerEnable, draw.below(2));
        set(cb::kTxInhibitTimerEnable, draw.below(2));
        image[at + cb::kTxTone.at] = unusual_tone_byte(draw);
        break;
      case 4:  // the emergency channel receive-only
        transmit_off();
        // Emergency channels are numbered from 1, the loop from 0: the third channel, i = 2, is
        // stored as 3.
        image[l::kEmergencyChannelNumber.at] = static_cast<std::uint8_t>(i + 1);
        break;
      case 5:  // a menu code with or without selcall, beyond the menus
        set(cb::kMenuCode, draw.below(8));
        set(cb::kSelcallEnable, draw.below(2));
        set(cb::kSelcallIdPresent, draw.below(2));
        break;
      case 6:  // the other raster, squelch and burst tone bits
        // Toggled, not drawn, so the raster really changes while the stored frequencies stay.
        image[at + cb::kChannelFlags.at] ^= codec::field_mask(cb::kFrequencyGrid);
        set(cb::kSquelchSelect, draw.below(2));
        set(cb::kBurstToneEnable, draw.below(2));
        break;
      case 7: {  // frequencies the band does not have, the same both ways, or none but the other
        const std::uint16_t rx = draw.of<std::uint16_t>({0, 1, 0xFFFE, 0x8000, 40000, draw.word()});
        l::write_be<cb::kRxFrequency>(channel_bytes(image, at), rx);
        // In the other half of the cases TX keeps its old value, so the two frequencies may have
        // nothing in common.
        if (draw.one_in(2)) l::write_be<cb::kTxFrequency>(channel_bytes(image, at), rx);
        break;
      }
      default:
        // Both flag bytes at random, which brings combinations the cases above do not list.
        image[at + cb::kMenuAndSwitches.at] = draw.byte();
        image[at + cb::kChannelFlags.at] = draw.byte();
        break;
    }
    changed = true;
  }
  return changed;
}

// Writes a plain word as the tag of about half the channels and then spoils it in one of five
// ways.
bool change_channel_tags(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  for (std::size_t i = 0; i < map.channels; ++i) {
    if (!draw.one_in(2)) continue;
    std::uint8_t* tag = &image.bytes[channel_at(map, i) + cb::kChannelTag.at];
    // The words are eight characters long with their blanks and are copied whole, so a new one
    // must not be longer than kChannelTagBytes. Quotes and backslashes are there for text output
    // that has to escape them.
    const std::string_view word = draw.of<std::string_view>({"TAXI 4  ", "A->B \"Q\"", "\\ #: x  "});
    std::copy(word.begin(), word.end(), tag);
    switch (draw.below(5)) {
      case 0: tag[0] = l::kErased; break;  // no tag, and text behind the mark
      case 1:
        tag[draw.below(cb::kChannelTagBytes)] = draw.of<std::uint8_t>({0x00, 0x01, 0x0A, 0x0D, 0x1A, 0x1F});
        break;
      // Stops at 0xFE, because 0xFF in the first place would mean no tag.
      case 2: tag[draw.below(cb::kChannelTagBytes)] = static_cast<std::uint8_t>(draw.between(0x80, 0xFE)); break;
      case 3: std::fill_n(tag, cb::kChannelTagBytes, draw.of<std::uint8_t>({0x00, ' '})); break;
      default:
        // Starts at 1: the first letter stays, so the channel still has a tag.
        for (std::size_t c = 1; c < cb::kChannelTagBytes; ++c) tag[c] = draw.byte();
        break;
    }
    changed = true;
  }
  return changed;
}

// Makes a value for a byte that names a channel: by index from 0, or with `number` set by number
// from 1. The offset adds that 1.
std::uint8_t channel_mark(Draw& draw, const ImageMap& map, bool number) {
  const auto offset = static_cast<int>(number ? 1 : 0);
  switch (draw.below(5)) {
    // A channel in use; with none in the image it is the first one.
    case 0: return static_cast<std::uint8_t>(draw.below(std::max<std::size_t>(map.channels, 1)) + offset);
    case 1:  // an unused channel of the sixteen
      // With 3 channels this gives index 3 to 15, or number 4 to 16. With all sixteen in use the
      // range is empty and between gives back its lower end, 16, before the offset.
      return static_cast<std::uint8_t>(draw.between(static_cast<int>(map.channels), kChannelCount - 1) + offset);
    // Names no channel in either way of counting, and stops short of the erased value.
    case 2: return static_cast<std::uint8_t>(draw.between(kChannelCount + 1, 254));
    case 3: return number ? 0 : l::kErased;
    default: return l::kErased;
  }
}

// Each of the five settings has an even chance a round, and rounds repeat until one was touched,
// so the result is true in every case.
bool change_scan_marks(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  while (!changed) {
    if (draw.one_in(2)) {
      image[l::kPriority1Channel.at] = channel_mark(draw, map, false);
      changed = true;
    }
    if (draw.one_in(2)) {
      // One in four times both priorities name the same channel.
      image[l::kPriority2Channel.at] = draw.one_in(4) ? image[l::kPriority1Channel.at] : channel_mark(draw, map, false);
      changed = true;
    }
    if (draw.one_in(2)) {
      image[l::kEmergencyChannelNumber.at] = channel_mark(draw, map, true);
      changed = true;
    }
    if (draw.one_in(2)) {
      // Flips the scan type bit alone; change_common_area writes the other bits of that byte.
      image[l::kRotaryScan.at] ^= codec::field_mask(l::kRotaryScan);
      changed = true;
    }
    if (draw.one_in(2)) {  // members beyond the count too
      // Drawn without regard to the channel count, so bits may stand for channels that do not
      // exist.
      image[l::kMemoryChannelMask.at] = draw.byte();
      image[l::kMemoryChannelMask.at + 1] = draw.of<std::uint8_t>({0x00, 0xFF, draw.byte()});
      changed = true;
    }
  }
  return true;
}

// Any byte is allowed, so a key can get a function code no menu offers.
bool change_side_keys(EepromImage& image, Draw& draw) {
  image[l::kKeyFunctions0.at] = draw.byte();
  image[l::kKeyFunctions12.at] = draw.byte();
  return true;
}

// The bytes of the fixed part from `from` to `to` that no register names.
std::vector<std::size_t> unused_fixed_bytes(std::size_t from, std::size_t to) {
  // Marks the bytes of each register of the fixed part and collects the others. The limit `to`
  // must not exceed kVariablePart, the size of the table of marks.
  std::array<bool, l::kVariablePart> named{};
  for (const l::Register& r : l::kFixedPart) std::fill_n(named.begin() + r.at, r.bytes, true);
  std::vector<std::size_t> unused;
  for (std::size_t a = from; a < to; ++a) {
    if (!named[a]) unused.push_back(a);
  }
  return unused;
}

// Draws 24 bits, the top byte first in its own statement so that the order of draws does not
// depend on the compiler. The register is a template argument because write_be takes it as one.
template <const l::Register& r>
void write_random_be(EepromImage& image, Draw& draw) {
  const std::uint8_t high = draw.byte();
  l::write_be<r>(image.bytes, static_cast<std::uint32_t>(high) << 16 | draw.word());
}

bool change_initial_area(EepromImage& image, Draw& draw) {
  bool changed = false;
  // Makes a change one time in three and notes it. The loop around the calls goes on until one was
  // made, so the step cannot come back without a change.
  const auto maybe = [&](auto&& change) {
    if (!draw.one_in(3)) return;
    change();
    changed = true;
  };
  while (!changed) {
    maybe([&] {  // the other band, a range nibble above 1, a test mode nibble other than 0 and 1
      // Three in four times one of the two bands, else a nibble of 2 to 15.
      const unsigned band = draw.one_in(4) ? static_cast<unsigned>(draw.between(2, 15)) : draw.below(2);
      set_bits(image, l::kFrequencyRange.at, l::kFrequencyRange, band);
      // With band 15 the test mode stops at 14, so the two nibbles are not both F.
      set_bits(image, l::kTestModeEnable.at, l::kTestModeEnable, draw.below(band == 15 ? 15 : 16));
    });
    // Leaves out the erased value, which make_readable would replace.
    maybe([&] { image[l::kOverTheAirKill.at] = draw.of<std::uint8_t>({0x00, 0x01, 0xAA, draw.byte_but_erased()}); });
    maybe([&] {  // lot numbers above 99
      // Half of the values have a first digit above 9, which is no BCD number.
      image[l::kLotNumber.at] = draw.one_in(2) ? static_cast<std::uint8_t>(draw.between(0xA0, 0xFF)) : draw.byte();
    });
    maybe([&] {  // serial numbers that are not decimal
      for (std::size_t b = 0; b < l::kSerialNumberBytes; ++b) image[l::kSerialNumber.at + b] = draw.byte();
    });
    maybe([&] {  // another day, or bytes that are no date
      // Decided once for the three bytes, so a date is either BCD throughout or random throughout.
      const bool day = draw.one_in(2);
      image[l::kDateStamp.at] = day ? to_bcd(draw.between(0, 99)) : draw.byte();
      image[l::kDateStamp.at + 1] = day ? to_bcd(draw.between(1, 12)) : draw.byte();
      image[l::kDateStamp.at + 2] = day ? to_bcd(draw.between(1, 31)) : draw.byte();
    });
    maybe([&] { image[l::kStepCode.at] = draw.of<std::uint8_t>({0, 1, 2, 3, draw.byte()}); });
    maybe([&] {
      write_random_be<l::kBandConstant1>(image, draw);
      write_random_be<l::kBandConstant2>(image, draw);
      write_random_be<l::kBandConstant3>(image, draw);
      write_random_be<l::kBandConstant4>(image, draw);
    });
    maybe([&] {
      write_random_be<l::kBandLimitHigh>(image, draw);
      write_random_be<l::kBandLimitLow>(image, draw);
    });
    maybe([&] {
      // Not erased, for the same reason as the kill byte above.
      image[l::kModelCode.at] = draw.byte_but_erased();
      image[l::kTxBDelay.at] = draw.of<std::uint8_t>({0, 20, 255, draw.byte()});
    });
    maybe([&] {
      for (const l::Register* r :
           {&l::kCtcssDecoderThreshold, &l::kAToneDecoderThreshold, &l::kBToneDecoderThreshold}) {
        image[r->at] = draw.byte();
      }
      image[l::kInitialFlags.at] = draw.byte();
    });
    maybe([&] {  // fixed bytes and bytes not used
      // Covers the fixed bytes in front of the directory; change_common_area covers those behind
      // it. The directory itself is left to the layout steps.
      for (const l::FixedByte& fixed : l::kFixedBytes) {
        if (fixed.where.at < l::kDirectory.at && draw.one_in(2)) image[fixed.where.at] = draw.byte();
      }
      // Put back because it can be among the fixed bytes just overwritten, and READ wants this
      // value.
      image[l::kDataType.at] = l::kDataTypeValue;
      image[l::kPatternMultiplier.at] = draw.byte();
      for (const std::size_t a : unused_fixed_bytes(0, l::kDirectory.at)) image[a] = draw.byte();
    });
  }
  return true;
}

void write_id_memory(EepromImage& image, std::size_t memory, Draw& draw) {
  const std::size_t at = l::kIdMemories[memory].at;
  switch (draw.below(4)) {
    case 0:  // an end mark and digits after it
      // One to ten digits, the end mark B, then up to nine more that lie behind it. write_nibbles
      // cuts off what exceeds the memory and fills a shorter text with F.
      write_nibbles(image, at, l::kIdMemoryDigits,
                    digits_from(draw, "0123456789AEF", 1 + draw.below(10)) + "B" +
                        digits_from(draw, "0123456789ABCDEF", draw.below(10)));
      break;
    case 1:
      // Fills every place, so there is no end mark to stop at.
      write_nibbles(image, at, l::kIdMemoryDigits, digits_from(draw, "0123456789ACDEF", l::kIdMemoryDigits));
      break;
    // The end mark comes first: an empty memory with three digits behind it.
    case 2: write_nibbles(image, at, l::kIdMemoryDigits, "B" + digits_from(draw, "0123456789ACDEF", 3)); break;
    default:
      for (std::size_t b = 0; b < l::kIdMemoryBytes; ++b) image[at + b] = draw.byte();
      break;
  }
}

// Changes timers, switches and tables of the fixed part in the same way as change_initial_area:
// each group one time in three, repeated until at least one was made.
bool change_common_area(EepromImage& image, Draw& draw) {
  bool changed = false;
  const auto maybe = [&](auto&& change) {
    if (!draw.one_in(3)) return;
    change();
    changed = true;
  };
  while (!changed) {
    maybe([&] { image[l::kTxTimeoutTime.at] = static_cast<std::uint8_t>(draw.between(17, 255)); });
    maybe([&] {  // an OFF TIME while battery save is off, or an ON TIME beyond the page
      // The two times are drawn apart, so OFF TIME is above 0 even where ON TIME is 0.
      image[l::kOffTime.at] = static_cast<std::uint8_t>(draw.between(1, 255));
      image[l::kOnTime.at] = draw.one_in(2) ? 0 : static_cast<std::uint8_t>(draw.between(31, 255));
    });
    maybe([&] {
      image[l::kEmergencySwTimer.at] = draw.one_in(3) ? l::kErased : static_cast<std::uint8_t>(draw.between(1, 49));
    });
    maybe([&] {
      image[l::kBurstEncodeLength.at] = draw.of<std::uint8_t>({255, 51, draw.byte()});
      image[l::kBurstSendSwitch.at] = draw.of<std::uint8_t>({0, 1, 2, draw.byte()});
    });
    maybe([&] {
      const std::uint16_t frequency = draw.of<std::uint16_t>({0, 0xFFFF, 1, 5999, draw.word()});
      l::write_le<l::kBurstFrequency>(image.bytes, frequency);
    });
    maybe([&] { image[l::kScanSwitches.at] = draw.byte(); });  // scan speed nibble 0..15, PTT scan clear
    maybe([&] {
      image[l::kToneSwitches.at] = draw.byte();
      image[l::kCallSwitches.at] = draw.byte();  // group call alert 0..7
    });
    maybe([&] { image[l::kScanResumeTime.at] = draw.of<std::uint8_t>({0, 1, 255, draw.byte()}); });
    maybe([&] { image[l::kDtmfFlags.at] = draw.byte(); });  // spare flags
    maybe([&] { image[l::kPriorityDelayTime.at] = draw.byte(); });
    maybe([&] {
      image[l::kAPosition.at] = draw.byte();
      image[l::kEmergencyBeep.at] = draw.byte();
    });
    maybe([&] {
      image[l::kResumeTime.at] = draw.byte();
      image[l::kTxInhibitTime.at] = draw.byte();
      // Starts at 14, above the values change_common_area treats as ordinary tones.
      image[l::kGroupTone.at] = static_cast<std::uint8_t>(draw.between(14, 255));
    });
    maybe([&] {
      for (const l::Register* r : {&l::kDtmfSpeed, &l::kDtmf1stToneDelay, &l::kDtmfHoldTime})
        image[r->at] = draw.byte();
    });
    maybe([&] { write_id_memory(image, draw.below(l::kIdMemoryCount), draw); });
    maybe([&] {  // all but the scan type bit
      // Keeps the scan type bit, which belongs to change_scan_marks, and draws the other seven.
      image[l::kScanTypeFlags.at] =
          static_cast<std::uint8_t>((image[l::kScanTypeFlags.at] & codec::field_mask(l::kRotaryScan)) |
                                    (draw.byte() & ~codec::field_mask(l::kRotaryScan)));
      image[l::kBackupFlags.at] = draw.byte();
    });
    maybe([&] {
      // Any byte, unlike change_user_tones, which starts from offered tones; no menu is switched
      // to the table here.
      for (std::size_t d = 0; d < l::kUserToneCount; ++d) image[l::kUserToneFrequencies.at + d] = draw.byte();
    });
    maybe([&] {  // two tone's values and patterns
      // Runs up to kToneAreaZero without touching it and changes about one byte in four.
      for (std::size_t a = l::kAToneFrequency.at; a < l::kToneAreaZero.at; ++a) {
        if (draw.one_in(4)) image[a] = draw.of<std::uint8_t>({0x00, 0xFF, draw.byte()});
      }
    });
    maybe([&] {  // fixed bytes and bytes not used
      for (const l::FixedByte& fixed : l::kFixedBytes) {
        if (fixed.where.at > l::kDirectory.at && draw.one_in(2)) image[fixed.where.at] = draw.byte();
      }
      // From the directory to the variable part. Registers are left out, so the directory entries
      // keep their contents if they are named there.
      for (const std::size_t a : unused_fixed_bytes(l::kDirectory.at, l::kVariablePart)) image[a] = draw.byte();
      image[l::kGroupReserved.at] = draw.byte();
      image[l::kBurstPhaseStep.at] = draw.byte();
    });
  }
  return true;
}

// Erases one to four runs of 1 to 48 bytes in the variable part, cut off at the image end. The
// directory still names the blocks hit. It comes last among the steps because later writing could
// fill the runs again.
bool erase_runs(EepromImage& image, Draw& draw) {
  for (std::size_t runs = 1 + draw.below(4); runs > 0; --runs) {
    const std::size_t start = l::kVariablePart + draw.below(kImageSize - l::kVariablePart);
    const std::size_t length = std::min<std::size_t>(1 + draw.below(48), kImageSize - start);
    std::fill_n(&image.bytes[start], length, l::kErased);
  }
  return true;
}

bool leave_leftovers(EepromImage& image, Draw& draw) {
  const ImageMap map = map_of(image);
  bool changed = false;
  // Blocks of an older, longer program after the data.
  const std::size_t end = std::min(channel_at(map, map.channels), kImageSize);
  if (end < kImageSize && !draw.one_in(3)) {
    const VariablePart part = variable_part(image);
    // Blocks follow at the channels' own spacing, so a larger channel count would read them as
    // channels. One chance in six ends the row before each block.
    for (std::size_t at = end; at + cb::kBytes <= kImageSize && !draw.one_in(6); at += cb::kBytes) {
      const ChannelBlock block = new_channel_block(part, draw);
      std::copy(block.begin(), block.end(), &image.bytes[at]);
    }
    changed = true;
  }
  // Channels in the count without RX frequency, holding the rest of a channel.
  for (std::size_t i = 0; i < map.channels; ++i) {
    if (!draw.one_in(4)) continue;
    const std::size_t at = channel_at(map, i);
    // Clears the RX frequency alone; the tag, tones and switches of the channel stay behind it.
    l::write_be<cb::kRxFrequency>(channel_bytes(image, at), kFrequencyNotSet);
    if (draw.one_in(2)) image[at + cb::kRxTone.at] = unusual_tone_byte(draw);
    if (draw.one_in(2)) image[at + cb::kMenuAndSwitches.at] = draw.byte();
    changed = true;
  }
  return changed;
}

// Bytes 14, 48, 63 and 175 not erased and byte 62 this radio's: what READ takes.
void make_readable(EepromImage& image, Draw& draw) {
  // Replaces a byte just when it is erased, drawing again until it is not, so values set by the
  // steps survive. It has to run after them, since several of them can erase or overwrite these
  // bytes.
  for (const l::Register* r : {&l::kModelCode, &l::kModeAndRange, &l::kOverTheAirKill, &l::kFirstChannelBlock}) {
    while (image[r->at] == l::kErased) image[r->at] = draw.byte();
  }
  image[l::kDataType.at] = l::kDataTypeValue;
}

using ImageStep = bool (*)(EepromImage&, Draw&);
// Ties a kind to the function that makes it. The function returns whether it changed something,
// which decides if the kind is reported.
struct Step {
  // kDeletedMenus has no entry in the table below: it needs the program's record and is made in
  // unusual_image.
  ImageChange kind;
  ImageStep change;
};
// In this order: the structure first, then what the blocks hold, then runs over all.
constexpr Step kImageSteps[] = {
    {ImageChange::kMenuLayout, change_menu_layout},
    {ImageChange::kTags, change_tags},
    {ImageChange::kChannelCount, change_channel_count},
    {ImageChange::kChannelsPastTheEnd, move_channels_past_the_end},
    {ImageChange::kSelcallCodes, change_selcall_codes},
    {ImageChange::kSelcallFlags, change_selcall_flags},
    {ImageChange::kUserTones, change_user_tones},
    {ImageChange::kChannelTones, change_channel_tones},
    {ImageChange::kHiddenChannelFields, change_hidden_channel_fields},
    {ImageChange::kChannelTags, change_channel_tags},
    {ImageChange::kScanMarks, change_scan_marks},
    {ImageChange::kSideKeys, change_side_keys},
    {ImageChange::kInitialArea, change_initial_area},
    {ImageChange::kCommonArea, change_common_area},
    {ImageChange::kLeftovers, leave_leftovers},
    {ImageChange::kErasedRuns, erase_runs},
};

}  // namespace

namespace {

// About four of the allowed kinds, at least one when any is allowed.
ImageChanges some_of(const ImageChanges& allowed, Draw& draw) {
  // Each allowed kind is taken one time in four. Kinds that are not allowed use no draw, so the
  // same seed gives other choices for another allowed set.
  ImageChanges wanted;
  for (std::size_t k = 0; k < kImageChangeKinds; ++k) {
    if (allowed.test(k) && draw.one_in(4)) wanted.set(k);
  }
  // Happens often when few kinds are allowed; with one allowed kind it is the usual way to get it.
  if (wanted.none() && allowed.any()) {
    std::vector<std::size_t> kinds;
    for (std::size_t k = 0; k < kImageChangeKinds; ++k) {
      if (allowed.test(k)) kinds.push_back(k);
    }
    wanted.set(kinds[draw.below(kinds.size())]);
  }
  return wanted;
}

// Goes by the order of the table, not of the bits. The result can be smaller than the set wanted,
// as a step may find nothing to change, such as user tones without a menu.
ImageChanges change_image_by(EepromImage& image, const ImageChanges& wanted, Draw& draw) {
  ImageChanges done;
  for (const Step& step : kImageSteps) {
    if (has(wanted, step.kind) && step.change(image, draw)) done.set(static_cast<std::size_t>(step.kind));
  }
  // Comes after every step, as any of them may have left one of these bytes erased.
  make_readable(image, draw);
  return done;
}

}  // namespace

// Starts with the changes that need a program record, encodes, and goes on with those made to the
// bytes. The result names the changes that were really made, not the ones picked.
UnusualImage unusual_image(std::mt19937& random, const ImageChanges& allowed) {
  Draw draw(random);
  const ImageChanges wanted = some_of(allowed, draw);
  const bool with_menus = has(wanted, ImageChange::kSelcallCodes) || has(wanted, ImageChange::kSelcallFlags) ||
                          has(wanted, ImageChange::kUserTones) || has(wanted, ImageChange::kTags) ||
                          has(wanted, ImageChange::kDeletedMenus);
  // One in four times the steps get a base program that may have no menus, so their way out
  // without a change is used too.
  ProgramData data = base_program(draw, random, with_menus && !draw.one_in(4));

  UnusualImage made;
  made.file_info = data.file_info;
  made.image.bytes.fill(l::kErased);
  // The G has to be in the record before the encoding below, which turns it into the group tone's
  // digit.
  if (has(wanted, ImageChange::kSelcallCodes) && draw.one_in(3) && give_group_digit(data, draw)) {
    made.changes.set(static_cast<std::size_t>(ImageChange::kSelcallCodes));
  }
  encode_image(data, made.image);
  // Encodes over the image made above, so that image has to hold the full program first.
  if (has(wanted, ImageChange::kDeletedMenus) && delete_on_the_program(data, made.image, draw)) {
    made.changes.set(static_cast<std::size_t>(ImageChange::kDeletedMenus));
  }
  // Added to the set, not assigned, so the two kinds noted above are kept.
  made.changes |= change_image_by(made.image, wanted, draw);
  return made;
}

// Changes the caller's image in place. There is no program record here, so deleted menus can be
// picked but are not made or reported.
ImageChanges change_image(EepromImage& image, std::mt19937& random, const ImageChanges& allowed) {
  Draw draw(random);
  return change_image_by(image, some_of(allowed, draw), draw);
}

// Every byte is drawn, the directory included, so block numbers, counts and ranges may contradict
// each other. The bytes READ looks at are then put right.
EepromImage random_image(std::mt19937& random) {
  Draw draw(random);
  EepromImage image;
  for (std::uint8_t& b : image.bytes) b = draw.byte();
  make_readable(image, draw);
  return image;
}

// Starts from a new program because the decoder leaves some fields as they were; those then have
// that program's values and not random ones. The image is kept in the result, where saved()
// encodes over it.
ProgramData decoded_program(const EepromImage& image, const FileInfo& file_info) {
  ProgramData data = new_program();
  data.file_info = file_info;
  data.image = image;
  decode_image(data.image, data);
  return data;
}

// The out parameter may be null when the caller does not need to know the changes.
ProgramData unusual_program(std::mt19937& random, const ImageChanges& allowed, ImageChanges* changes) {
  const UnusualImage made = unusual_image(random, allowed);
  if (changes != nullptr) *changes = made.changes;
  return decoded_program(made.image, made.file_info);
}

ProgramData random_program(std::mt19937& random) {
  FileInfo info{};
  // The pointers lead into info itself, so filling through them sets the header lines to blanks.
  for (RomText* line : header_texts(info)) line->fill(' ');
  return decoded_program(random_image(random), info);
}

// Takes a copy through encode, file writing, file reading and decode, giving the program as a user
// would find it after SAVE and READ. The argument itself is not changed.
ProgramData saved(const ProgramData& data) {
  ProgramData copy = data;
  // Encodes over the program's own image, so bytes the encoder does not write keep their old
  // values.
  encode_image(copy, copy.image);
  RomText date;
  FileInfo info = copy.file_info;
  EepromImage image = copy.image;
  // Reads into separate variables and takes them over on success alone. If the file is refused,
  // the encoded image is decoded without the detour through the file.
  if (read_rom_file(write_rom_file(kSaveDate, copy.file_info, copy.image), date, info, image) == ROM_READ_OK) {
    copy.file_info = info;
    copy.image = image;
  }
  decode_image(copy.image, copy);
  return copy;
}

namespace {

// What the comparison leaves out: the screen's attributes, the page header's
// counters, whether a header was entered, the file name and the image.
ProgramData without_ignored(ProgramData data) {
  // Works on its own copy, taken by value, so both sides of a comparison can be stripped without
  // touching the callers' programs. A field added to ProgramData is compared unless it is reset
  // here.
  data.display = {};
  data.channels_full = data.tags_full = data.selcall_menus_full = 0;
  data.file_header_set = 0;
  data.file_info.file_path = {};
  data.file_info.file_name = {};
  data.image = {};
  return data;
}

// Turns a JSON pointer such as "/group/channels/0" into "group.channels.0". The leading slash is
// cut off first; an empty pointer has none.
std::string json_path(const std::string& pointer) {
  std::string path = pointer.substr(pointer.empty() ? 0 : 1);
  std::replace(path.begin(), path.end(), '/', '.');
  return path;
}

// Two characters such as 'A' and NUL give "41 00". Each takes two digits and a blank, which with
// the ending NUL just fills the buffer of four.
template <std::size_t N, class T>
std::string bytes_text(const std::array<T, N>& text) {
  std::string out;
  char hex[4];
  for (const T c : text) {
    // Goes through uint8_t first: a signed char of 0x80 cast straight to unsigned would print as
    // FFFFFF80.
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
    out += hex;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

// The texts whose JSON ends at a NUL or drops trailing blanks, by name.
std::vector<std::pair<std::string, std::pair<std::string, std::string>>> text_differences(const ProgramData& a,
                                                                                          const ProgramData& b) {
  std::vector<std::pair<std::string, std::pair<std::string, std::string>>> found;
  // Generic because the texts have different lengths; two texts compared with each other have the
  // same type.
  const auto compare = [&](const std::string& name, const auto& x, const auto& y) {
    if (x != y) found.push_back({name + " (bytes)", {bytes_text(x), bytes_text(y)}});
  };
  const auto headers_a = header_texts(a.file_info);
  const auto headers_b = header_texts(b.file_info);
  for (std::size_t i = 0; i < headers_a.size(); ++i) {
    compare("file_info line " + std::to_string(i + 2), *headers_a[i], *headers_b[i]);
  }
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    compare("group.channels." + std::to_string(i) + ".channel_tag", a.group.channels[i].channel_tag,
            b.group.channels[i].channel_tag);
  }
  for (std::size_t i = 0; i < kTagPoolSize; ++i) {
    compare("selcall.tag_pool." + std::to_string(i) + ".text", a.selcall.tag_pool[i].text, b.selcall.tag_pool[i].text);
  }
  // Runs over every record, not just the menus in use, so remains in an unused record count as a
  // difference.
  for (std::size_t m = 0; m < kSelcallMenuRecords; ++m) {
    const SelcallMenu& x = a.selcall_menus[m];
    const SelcallMenu& y = b.selcall_menus[m];
    const std::string menu = "selcall_menus." + std::to_string(m) + ".";
    compare(menu + "tx_id_number", x.tx_id_number, y.tx_id_number);
    compare(menu + "repeater_access_code", x.repeater_access_code, y.repeater_access_code);
    compare(menu + "ani_code", x.ani_code, y.ani_code);
    compare(menu + "emergency_code", x.emergency_code, y.emergency_code);
    compare(menu + "rx_id_number", x.rx_id_number, y.rx_id_number);
    compare(menu + "rx_reset_code", x.rx_reset_code, y.rx_reset_code);
    compare(menu + "ack_to_reset_code", x.ack_to_reset_code, y.ack_to_reset_code);
    compare(menu + "ack_to_call_code", x.ack_to_call_code, y.ack_to_call_code);
  }
  for (std::size_t i = 0; i < l::kIdMemoryCount; ++i) {
    compare("dtmf.id_memory_" + std::to_string(i + 1), id_memory(a.dtmf, i), id_memory(b.dtmf, i));
  }
  return found;
}

}  // namespace

// Returns one line a difference, at most `most` of them, and an empty string when the programs are
// equal. The record comparison decides whether they are; JSON and bytes then serve to say where.
std::string record_differences(const ProgramData& a, const ProgramData& b, std::size_t most) {
  const ProgramData x = without_ignored(a);
  const ProgramData y = without_ignored(b);
  if (x == y) return "";
  const RomText date = rom_date_line(kSaveDate);
  // Flattening gives one pair of pointer and value for each leaf, so a difference is shown at its
  // own path and not as two whole objects.
  const nlohmann::json flat_a = program_json(x, &date).flatten();
  const nlohmann::json flat_b = program_json(y, &date).flatten();
  std::vector<std::string> lines;
  for (const auto& [key, value] : flat_a.items()) {
    const auto other = flat_b.find(key);
    const std::string after = other == flat_b.end() ? "(none)" : json_dump(*other);
    if (other == flat_b.end() || *other != value)
      lines.push_back(json_path(key) + ": " + json_dump(value) + " -> " + after);
  }
  // Fields found on the first side were dealt with above; this adds those that exist on the second
  // side alone.
  for (const auto& [key, value] : flat_b.items()) {
    if (!flat_a.contains(key)) lines.push_back(json_path(key) + ": (none) -> " + json_dump(value));
  }
  for (const auto& [name, values] : text_differences(x, y)) {
    lines.push_back(name + ": " + values.first + " -> " + values.second);
  }
  // Programs that are not equal must not give an empty string, which callers read as equal.
  if (lines.empty()) lines.push_back("a field the JSON does not show differs");
  std::string out;
  for (std::size_t i = 0; i < lines.size() && i < most; ++i) out += lines[i] + "\n";
  // With 12 lines and a limit of 10 the text ends in "... 2 more".
  if (lines.size() > most) out += "... " + std::to_string(lines.size() - most) + " more\n";
  return out;
}

// Compares what is left after saving, so differences that encoding and decoding remove do not
// count. Empty means the same.
std::string same_saved_program(const ProgramData& a, const ProgramData& b, std::size_t most) {
  return record_differences(saved(a), saved(b), most);
}

// Finds the bytes by trial: one byte is altered at a time, the image is decoded, and a result
// unlike the first decoding shows that the byte matters. That takes up to four decodings for each
// byte of the image.
std::vector<bool> bytes_the_decoder_reads(const EepromImage& image) {
  // Fields with no default keep what the record held: each decoding starts alike.
  ProgramData decoded{};
  decode_image(image, decoded);
  ProgramData probe;
  std::vector<bool> read(kImageSize, false);
  EepromImage changed = image;
  // Each bit alone would be eight decodings a byte; these patterns find every
  // field of the layout (a nibble, a flag, a byte whose 0xFF means a default).
  constexpr std::uint8_t kPatterns[] = {0xFF, 0x01, 0x10, 0x80};
  for (std::size_t address = 0; address < kImageSize; ++address) {
    for (const std::uint8_t pattern : kPatterns) {
      // A byte of 0x12 is tried as 0xED, 0x13, 0x02 and 0x92.
      changed[address] = static_cast<std::uint8_t>(image[address] ^ pattern);
      // Reset before each decoding; otherwise a field the decoder skips this time would still hold
      // the value of the trial before.
      probe = {};
      decode_image(changed, probe);
      if (!(probe == decoded)) {
        read[address] = true;
        // One visible effect is enough, so the other patterns are not tried.
        break;
      }
    }
    // Restores the byte, so that the next address is tested against the original image with a
    // single change.
    changed[address] = image[address];
  }
  return read;
}

// Lists the bytes that differ and that `read` marks, which is the result of
// bytes_the_decoder_reads and must cover the whole image. Other differences are passed over in
// silence.
std::string read_byte_differences(const EepromImage& a, const EepromImage& b, const std::vector<bool>& read,
                                  std::size_t most) {
  std::string out;
  std::size_t found = 0;
  char line[32];
  for (std::size_t address = 0; address < kImageSize; ++address) {
    if (!read[address] || a[address] == b[address]) continue;
    // Counts every difference but prints just the first `most`, so the last line can say how many
    // were left out.
    if (found++ < most) {
      std::snprintf(line, sizeof line, "byte %zu: %02X -> %02X\n", address, a[address], b[address]);
      out += line;
    }
  }
  if (found > most) out += "... " + std::to_string(found - most) + " more\n";
  return out;
}

}  // namespace kv570::testing
