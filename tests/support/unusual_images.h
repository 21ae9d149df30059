#pragma once

// EEPROM images as radios and files hold them, not only as the pages make
// them: programs of the generators, encoded, then changed byte by byte into
// the forms the decoder takes that no page writes. And the comparisons the
// round-trip properties need: a program as a file gives it back, the
// differences of two records by field, the bytes the decoder reads.

#include <bitset>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/program_data.h"

namespace kv570::testing {

// What is done to a generated program's image. Each kind is a family of
// forms; an image gets a few kinds at a time.
enum class ImageChange : std::uint8_t {
  kSelcallCodes,  // S and V suffixes, one-digit codes, A..F digits, codes read in the other form, G in a TX ID
  kSelcallFlags,  // every tone standard, aux and suffix flags, timing bytes beyond the page's ranges
  kUserTones,     // USER tables with 1600 Hz, repeated frequencies, or one invalid entry (the table dropped)
  kChannelTones,  // tone indexes at the tables' ends and beyond them (up to 127), DCS phase bits beside other tones
  kHiddenChannelFields,  // switches the screens never show together, odd frequencies and rasters
  kChannelTags,          // an erased first byte before text, control bytes, bytes above 0x7F
  kScanMarks,            // priority and emergency bytes on unused channels or beyond the count, scan type, masks
  kSideKeys,             // key nibbles 0..15 and the scrambler key
  kMenuLayout,           // menus renumbered, reordered with holes between their blocks, cut, added; two tone on or off
  kDeletedMenus,         // menus and channels deleted on a program and encoded over its old image
  kTags,                 // status and call tags, numbers above 99, odd texts, counts beyond the pool
  kInitialArea,   // band, test mode, kill byte, lot, serial, date, step code, band values, thresholds, fixed bytes
  kCommonArea,    // common, DTMF, two tone and burst tone bytes beyond what the pages offer
  kChannelCount,  // 0 to 16 channels and more claimed, another first index, no group or other group counts
  kChannelsPastTheEnd,  // channels claimed beyond the end of the image
  kErasedRuns,          // runs of 0xFF in the variable part
  kLeftovers,           // stale blocks after the data, channels in the count without RX holding data
  kCount
};
inline constexpr std::size_t kImageChangeKinds = static_cast<std::size_t>(ImageChange::kCount);
using ImageChanges = std::bitset<kImageChangeKinds>;

inline ImageChanges all_image_changes() { return ImageChanges().set(); }
inline ImageChanges only(ImageChange kind) { return ImageChanges().set(static_cast<std::size_t>(kind)); }
bool has(const ImageChanges& changes, ImageChange kind);
const char* image_change_name(ImageChange kind);
// "selcall codes, channel tags"; "none" for none.
std::string image_change_names(const ImageChanges& changes);

struct UnusualImage {
  EepromImage image;
  FileInfo file_info;    // the customer header of the program it was made from
  ImageChanges changes;  // the kinds done to it
};

// An image the decoder takes and READ accepts (bytes 14, 48, 63 and 175 not
// 0xFF, byte 62 = 2): a generated program, encoded, with some of the kinds
// in `allowed` done to it (at least one when any is allowed). The same
// generator state gives the same image.
UnusualImage unusual_image(std::mt19937& random, const ImageChanges& allowed = all_image_changes());
// Some of the kinds in `allowed` done to an image (those done to the
// program before encoding aside), which stays one READ accepts; returns the
// kinds done.
ImageChanges change_image(EepromImage& image, std::mt19937& random, const ImageChanges& allowed = all_image_changes());
// Random bytes with the identity bytes READ accepts.
EepromImage random_image(std::mt19937& random);

// The programs those images decode to, each holding its image.
ProgramData unusual_program(std::mt19937& random, const ImageChanges& allowed = all_image_changes(),
                            ImageChanges* changes = nullptr);
ProgramData random_program(std::mt19937& random);
// An image decoded as LOAD decodes it, with a customer header.
ProgramData decoded_program(const EepromImage& image, const FileInfo& file_info);

// What a file holds of the program once saved and loaded again: the record
// encoded into its own image, the image and header written as a .ROM file,
// read back and decoded.
ProgramData saved(const ProgramData& data);

// The fields of two records that differ, one line each as a JSON path with
// both values ("group.channels.3.low_power: 0 -> 1"), at most `most` lines
// and then how many more; empty when the records are the same. Display
// attributes, page counters, file_header_set and the image are not
// compared; the customer header is. Texts are compared byte for byte also
// beyond what their JSON shows (after a NUL, trailing blanks).
std::string record_differences(const ProgramData& a, const ProgramData& b, std::size_t most = 8);
// The same for the two programs as saved: what a file of each would give back.
std::string same_saved_program(const ProgramData& a, const ProgramData& b, std::size_t most = 8);

// The addresses whose value the decoded record depends on, found by
// changing each byte in turn (several bit patterns) and decoding again.
std::vector<bool> bytes_the_decoder_reads(const EepromImage& image);
// The addresses of `read` where the two images differ, "ADDRESS: AA -> BB"
// a line (at most `most`); empty when they agree there.
std::string read_byte_differences(const EepromImage& a, const EepromImage& b, const std::vector<bool>& read,
                                  std::size_t most = 8);

}  // namespace kv570::testing
