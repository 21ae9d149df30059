/*
 * Finds the bytes in which two program images differ without any shown setting telling them apart,
 * and names the field each lies in. The general hidden_byte_differences tries every differing byte
 * alone on both sides through ShownSide, which decodes the trial image and compares its screens.
 * The overload with a blank program supplies the decoding and the sheet's screens as callables.
 * image_field_name follows the image's own directory, because the place of menu and channel blocks
 * varies.
 */
#include "tool/image_bytes.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "codec/codec.h"
#include "codec/image_layout.h"
#include "tool/program_sheet.h"

namespace kv570 {

namespace {

namespace l = layout;
namespace mb = layout::menu_block;
namespace cb = layout::channel_block;

template <std::size_t N>
std::string_view name_in(const std::array<l::Register, N>& map, std::size_t offset) {
  // A register covers `at` up to but not including `at` + `bytes`; the first match wins, and an
  // offset in none gives an empty name.
  for (const l::Register& r : map) {
    if (offset >= r.at && offset < std::size_t{r.at} + r.bytes) return r.name;
  }
  return {};
}

// The field at `offset` of a menu block of `length` bytes; a two-tone block has no tags.
std::string menu_field(std::size_t offset, std::size_t length, bool two_tone) {
  if (offset < mb::kTags) return std::string(name_in(mb::kBody, offset));
  if (offset < length && !two_tone) return "tag " + std::to_string((offset - mb::kTags) / mb::kTagBytes + 1);
  return "padding";
}

}  // namespace

// Tries the fixed part, then the menu blocks, then the channels. The first range that holds the
// address names it, and an address in none is "not used".
std::string image_field_name(const EepromImage& image, std::uint16_t address) {
  if (address < l::kVariablePart) {
    const std::string_view name = name_in(l::kFixedPart, address);
    return name.empty() ? "not used" : std::string(name);
  }
  // Menu blocks by the directory, in order; the two-tone entry carries the two-tone mark.
  int menu = 0;
  for (std::size_t e = 0; e < l::kDirectoryEntries; ++e) {
    const std::size_t at = l::kDirectory.at + e * l::kDirectoryEntrySize;
    // An erased block number ends the directory; entries after it are not looked at.
    if (image[at + l::entry::kBlock] == l::kErased) break;
    const bool two_tone = (image[at + l::entry::kSelectFlags.at] & l::entry::kTwoToneMark) == l::entry::kTwoToneMark;
    const std::size_t start = std::size_t{image[at + l::entry::kBlock]} * kBlockSize;
    const std::size_t tags = std::size_t{image[at + l::entry::kStatusTagCount]} + image[at + l::entry::kCallTagCount];
    const std::size_t length = two_tone ? mb::kTwoToneBlockBytes : mb::kTags + mb::kTagBytes * tags;
    // A menu's range runs on to the next block boundary, so the bytes after its last tag are named
    // as its padding. A two-tone block ends at its fixed length.
    const std::size_t end = two_tone ? start + length : l::next_block_after(start + length);
    // The two-tone entry is not counted, so the selcall menus around it keep consecutive numbers.
    if (!two_tone) ++menu;
    if (address >= start && address < end) {
      const std::string field = menu_field(address - start, length, two_tone);
      return (two_tone ? std::string("two-tone menu block") : "selcall menu " + std::to_string(menu) + " block") +
             ", offset " + std::to_string(address - start) + (field.empty() ? "" : " (" + field + ")");
    }
  }
  const std::uint8_t first_block = image[l::kFirstChannelBlock.at];
  const std::uint8_t last_channel = image[l::kLastChannelIndex.at];
  // Without a first block, or with a last index out of range, there is no channel area to search.
  // The index counts from 0, hence the + 1 for the size.
  if (first_block != l::kErased && last_channel < kChannelCount) {
    const std::size_t start = std::size_t{first_block} * kBlockSize;
    const std::size_t end = start + (std::size_t{last_channel} + 1) * cb::kBytes;
    if (address >= start && address < end) {
      const std::size_t offset = (address - start) % cb::kBytes;
      return "channel " + std::to_string((address - start) / cb::kBytes + 1) + ", offset " + std::to_string(offset) +
             " (" + std::string(name_in(cb::kBlock, offset)) + ")";
    }
  }
  return "not used";
}

namespace {

// The settings one side shows, and whether a single byte changes them.
class ShownSide {
 public:
  // record_ is made through the parameter, because it is declared, and so initialised, before the
  // member decoded_.
  ShownSide(const EepromImage& image, const DecodedRecord& decoded, std::size_t screens, const ShownScreen& shown)
      : record_(decoded(image)), decoded_(decoded), shown_(shown), texts_(screens) {
    for (std::size_t s = 0; s < screens; ++s) order_.push_back(s);
  }

  // Whether `image`, this side's image but for one byte, shows the same settings.
  bool shows_the_same(const EepromImage& image) {
    ProgramData record = decoded_(image);
    // The raw image differs by the byte on trial; giving both records the same one leaves only
    // decoded values to compare.
    record.image = record_.image;
    if (record == record_) return true;
    // The screen that told the last byte apart is tried first: neighbouring
    // bytes mostly belong to the same screen.
    for (auto at = order_.begin(); at != order_.end(); ++at) {
      const std::size_t screen = *at;
      // This side's text of a screen is made when first needed and then kept, so it is rendered at
      // most once for all the bytes tried.
      if (!texts_[screen]) texts_[screen] = shown_(record_, screen);
      if (shown_(record, screen) != *texts_[screen]) {
        // The erase invalidates the iterator, which is harmless only because the function returns
        // without using it again.
        order_.erase(at);
        order_.insert(order_.begin(), screen);
        return false;
      }
    }
    return true;
  }

 private:
  ProgramData record_;
  // Both callables are held by reference and must outlive this object.
  const DecodedRecord& decoded_;
  const ShownScreen& shown_;
  std::vector<std::optional<std::string>> texts_;
  std::vector<std::size_t> order_;
};

}  // namespace

std::vector<ByteDifference> hidden_byte_differences(const EepromImage& before, const EepromImage& after,
                                                    const DecodedRecord& decoded, std::size_t screens,
                                                    const ShownScreen& shown) {
  std::vector<ByteDifference> hidden;
  // Equal images leave before anything is decoded.
  if (before == after) return hidden;
  ShownSide before_side(before, decoded, screens, shown);
  ShownSide after_side(after, decoded, screens, shown);
  for (std::size_t address = 0; address < kImageSize; ++address) {
    if (before[address] == after[address]) continue;
    // A byte may show only together with others (a text whose first byte
    // marks it as set): it is tried alone on each side.
    EepromImage changed = before;
    changed[address] = after[address];
    // A change seen on either side is enough to leave the byte out. The after side is tried only
    // when the before side showed nothing.
    if (!before_side.shows_the_same(changed)) continue;
    EepromImage reverted = after;
    reverted[address] = before[address];
    if (!after_side.shows_the_same(reverted)) continue;
    const auto at = static_cast<std::uint16_t>(address);
    // The name comes from the before image, whose directory may place blocks elsewhere than the
    // after image's does.
    hidden.push_back({at, before[address], after[address], image_field_name(before, at)});
  }
  return hidden;
}

namespace {

// Everything a sheet shows, lines and settings, as one text to compare.
std::string sheet_settings_text(const std::vector<SheetSection>& sheet) {
  std::string text;
  for (const SheetSection& section : sheet) {
    text += section.title + '\n';
    for (const std::string& line : section.lines) text += line + '\n';
    for (const SheetSetting& setting : section.settings) text += setting.label + ':' + setting.value + '\n';
  }
  return text;
}

}  // namespace

std::vector<ByteDifference> hidden_byte_differences(const EepromImage& before, const EepromImage& after,
                                                    const ProgramData& blank) {
  const std::vector<std::string_view> screens = program_sheet_screens();
  return hidden_byte_differences(
      before, after,
      [&](const EepromImage& image) {
        // Each decode starts from a fresh copy of the blank program, so nothing from one trial
        // carries over into the next.
        ProgramData data = blank;
        decode_image(image, data);
        return data;
      },
      screens.size(),
      [&](const ProgramData& data, std::size_t screen) {
        return sheet_settings_text(program_sheet_part(data, nullptr, screens[screen]));
      });
}

std::string byte_difference_text(const ByteDifference& d) {
  char text[64];
  // Address 26 going from 255 to 0 reads "# BYTE 26 (0x01A): FF -> 00 ". The field name is added
  // outside the buffer, so its length is not bound by it.
  std::snprintf(text, sizeof text, "# BYTE %u (0x%03X): %02X -> %02X ", d.address, d.address, d.before, d.after);
  return text + d.field;
}

}  // namespace kv570
