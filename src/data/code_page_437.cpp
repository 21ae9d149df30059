/*
 * Converts text between code page 437 bytes and UTF-8, with one 256-entry table as the source for
 * both directions. Going out, a byte indexes the table and the character found is encoded in one
 * to three bytes. Coming back, utf8_character_length first checks each sequence, decoded_character
 * then takes it apart without checks of its own, and a copy of the table sorted by character gives
 * the code. That sorted copy is built once, on the first call, and is the only state kept between
 * calls.
 */
#include "data/code_page_437.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "data/text_characters.h"

namespace kv570 {

namespace {

// Code page 437 as the PC's character generator draws it, code by code.
constexpr std::array<char32_t, 256> kCp437ToUnicode = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

}  // namespace

// The table has an entry for each value a std::uint8_t can hold, so the index needs no range
// check.
char32_t cp437_to_unicode(std::uint8_t code) { return kCp437ToUnicode[code]; }

std::string cp437_to_utf8(std::string_view text) {
  // 0x7F is left out because its glyph is U+2302, not the ASCII control. Bytes from 0x80 up fail
  // the test whether char is signed (negative, below 0x20) or unsigned (above 0x7E).
  const auto same_in_both = [](char c) { return c >= 0x20 && c < 0x7F; };
  if (std::all_of(text.begin(), text.end(), same_in_both)) return std::string(text);  // most texts are
  std::string utf8;
  utf8.reserve(text.size());
  for (char c : text) {
    if (c >= 0x20 && c < 0x7F) {  // the same in both
      utf8 += c;
      continue;
    }
    // The cast keeps a signed char from becoming a negative index.
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(c));
    // Only code 0x00 gets here, as the blank U+0020, so a NUL turned into UTF-8 comes back as
    // 0x20.
    if (u < 0x80) {
      utf8 += static_cast<char>(u);
    } else if (u < 0x800) {
      // Code 0x81 is U+00FC, which becomes C3 BC.
      utf8 += static_cast<char>(0xC0 | (u >> 6));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {  // the table holds nothing beyond the Basic Multilingual Plane
      // Code 0xB3 is U+2502, which becomes E2 94 82.
      utf8 += static_cast<char>(0xE0 | (u >> 12));
      utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return utf8;
}

namespace {

// `length` must be the nonzero result of utf8_character_length for this text; the default case
// stands for 4.
char32_t decoded_character(std::string_view utf8, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])); };
  switch (length) {
    case 1:
      return byte(0);
    case 2:
      return static_cast<char32_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
    case 3:
      return static_cast<char32_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    default:
      return static_cast<char32_t>(((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                                   (byte(3) & 0x3F));
  }
}

}  // namespace

// All or nothing: one unknown character or malformed sequence discards what was converted so far.
// A line feed or tab has no entry and is refused too, while an empty text gives an empty string.
std::optional<std::string> utf8_to_cp437(std::string_view utf8) {
  // By character: the code whose glyph it is; the blank is 0x20, U+0000 is NUL.
  static const auto codes_of = [] {
    std::vector<std::pair<char32_t, std::uint8_t>> table;
    // The loop starts at 1 because entry 0 is a second U+0020; with it in the list, a blank would
    // be found as code 0 instead of 0x20.
    table.emplace_back(U'\0', 0);
    for (int code = 1; code < 256; ++code) {
      table.emplace_back(cp437_to_unicode(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code));
    }
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
  }();
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::size_t length = utf8_character_length(utf8);
    if (length == 0) return std::nullopt;
    const char32_t c = decoded_character(utf8, length);
    const auto found = std::lower_bound(codes_of.begin(), codes_of.end(), c,
                                        [](const auto& entry, char32_t key) { return entry.first < key; });
    // lower_bound stops at the first entry not below c, which may be another character: U+20AC
    // lands on U+2190 and is refused.
    if (found == codes_of.end() || found->first != c) return std::nullopt;
    out += static_cast<char>(found->second);
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace kv570
