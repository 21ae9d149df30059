/*
 * Lays a program record out as the radio's EEPROM image. The fixed areas go to set addresses; the
 * variable part is then packed from address 352 in the order two-tone block, selcall menus,
 * channels, where each piece starts at the address the piece before it returned. Directory entries
 * and the first-channel byte record those starts as block numbers, so addresses in the variable
 * part must be multiples of the block size. Bytes of the variable part that would fall beyond the
 * image are dropped, while writes to the fixed part go straight to their registers. A few derived
 * fields are stored back into the record on the way.
 */
#include <algorithm>
#include <span>

#include "codec/codec.h"
#include "codec/digit_codes.h"
#include "codec/field_bindings.h"
#include "codec/image_layout.h"
#include "codec/tone_signals.h"

namespace kv570 {
namespace {

namespace l = layout;
namespace mb = layout::menu_block;
namespace cb = layout::channel_block;
using codec::place;
using codec::write_fields;

// The variable part of a decoded image can lay out past the end of the EEPROM
// again (menus, tags and channels of an image that broke its own limits).
// Such bytes are dropped: nothing is ever written outside the image.
void put(EepromImage& image, std::size_t address, std::uint8_t value) {
  if (address < kImageSize) image[address] = value;
}

// The address is compared first so that the subtraction cannot wrap. A block that only partly fits
// is written byte by byte: 16 bytes starting 5 before the end store 5 and drop 11.
void put_bytes(EepromImage& image, std::size_t address, std::span<const std::uint8_t> bytes) {
  if (address < kImageSize && bytes.size() <= kImageSize - address) {
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin() + static_cast<std::ptrdiff_t>(address));
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) put(image, address + i, bytes[i]);
}

// Bytes whose fields are composed together below.
static_assert(l::kKeyFunctions[0].at == l::kScramblerKey.at && l::kKeyFunctions[1].at == l::kKeyFunctions[2].at);
// The shared bytes are assigned whole through the address of one of their fields, so a field moved
// elsewhere in the layout would be written to the wrong byte; these checks stop the build instead.
static_assert(l::kRotaryScan.at == l::kVoiceScrambler.at && l::kRotaryScan.at == l::kAlwaysSet.at &&
              l::kRotaryScan.at == l::kTwoToneGroupTone.at);
static_assert(l::kTxToneEnable.at == l::kSpareFlags.at);

// Exactly 1 counts as on. The directory order and the menu codes in the channel blocks both depend
// on this answer and must agree on it.
bool two_tone_enabled(const ProgramData& data) { return data.two_tone.two_tone_enable == 1; }

// Reaches beyond the initial blocks too: three of the fixed bytes (170, 247 and 344) and the last
// three assignments belong to later areas.
void encode_initial_area(const ProgramData& data, EepromImage& image) {
  const InitialData& initial = data.initial;
  write_fields<codec::kInitialFields>(initial, image.bytes);
  // A damaged lot byte decodes to up to 165, which goes back as the byte that decodes to it.
  image[l::kLotNumber.at] = pack_decimal_number(initial.lot_number);
  std::copy(initial.serial_number.begin(), initial.serial_number.end(), &image[l::kSerialNumber.at]);
  std::copy(initial.date_stamp.begin(), initial.date_stamp.end(), &image[l::kDateStamp.at]);
  l::write_be<l::kBandLimitHigh>(image.bytes, initial.band_limit_high);
  l::write_be<l::kBandLimitLow>(image.bytes, initial.band_limit_low);
  l::write_be<l::kBandConstant1>(image.bytes, initial.band_constant_1);
  l::write_be<l::kBandConstant2>(image.bytes, initial.band_constant_2);
  l::write_be<l::kBandConstant3>(image.bytes, initial.band_constant_3);
  l::write_be<l::kBandConstant4>(image.bytes, initial.band_constant_4);
  // Any other value leaves the byte as it was.
  if (initial.over_the_air_kill < l::kOverTheAirKillCodes.size()) {
    image[l::kOverTheAirKill.at] = l::kOverTheAirKillCodes[initial.over_the_air_kill];
  }
  for (const auto& fixed : l::kFixedBytes) image[fixed.where.at] = fixed.value;
  image[l::kAPosition.at] = data.common.a_position;
  image[l::kEmergencyBeep.at] = data.dtmf.emergency_beep;
  image[l::kEmergencySwTimer.at] = data.dtmf.emergency_sw_timer;
}

// Bit i stands for channel record i, so flags on the first and third channels give 0x0005, stored
// as 05 00. With scanning disabled the mask is 0 whatever the channels say. The result also goes
// back into the record.
void encode_memory_channel_mask(ProgramData& data, EepromImage& image) {
  const ChannelGroup& group = data.group;
  if (group.channel_count < 1) return;  // with no channels neither the field nor the bytes change
  std::uint16_t mask = 0;
  if (data.scan.scan_type != SCAN_DISABLE) {
    // The count is capped so that a damaged one cannot lead the loop past the channel array.
    const std::size_t count = std::min<std::size_t>(group.channel_count, kChannelCount);
    for (std::size_t i = 0; i < count; ++i) {
      if (group.channels[i].memory_channel & 1) mask = static_cast<std::uint16_t>(mask | 1u << i);
    }
  }
  data.scan.memory_channel_mask = mask;
  l::write_le<l::kMemoryChannelMask>(image.bytes, mask);
}

void encode_common_area(ProgramData& data, EepromImage& image) {
  CommonData& common = data.common;
  encode_memory_channel_mask(data, image);
  write_fields<codec::kCommonFields>(common, image.bytes);
  // The on-time byte doubles as the battery save switch, with 0 meaning off, so a leftover time
  // has to be cleared, in the record as well.
  if (common.battery_save_enable == 0) common.on_time = 0;
  image[l::kOnTime.at] = common.on_time;
  // The maximum is kept apart because adding 1 would wrap it to 0. So 0 is stored as 1, and both
  // 254 and 255 as 255.
  image[l::kScanResumeTime.at] = common.scan_resume_time == l::kScanResumeTimeMax
                                  ? l::kScanResumeTimeMax
                                  : static_cast<std::uint8_t>(common.scan_resume_time + 1);

  const DtmfData& dtmf = data.dtmf;
  write_fields<codec::kDtmfFields>(dtmf, image.bytes);
  unsigned spare = 0;
  // Flag i is gathered in bit i and then placed one bit higher, above the TX tone bit: flags 1, 0,
  // 1 give 5, and with TX tone on the byte is 0x0B.
  for (std::size_t i = 0; i < dtmf.spare_flags.size(); ++i) spare |= (dtmf.spare_flags[i] & 1u) << i;
  image[l::kTxToneEnable.at] = place(dtmf.tx_tone_enable, l::kTxToneEnable) | place(spare, l::kSpareFlags);
  for (std::size_t i = 0; i < l::kIdMemoryCount; ++i) {
    pack_id_memory(id_memory(dtmf, i),
                   std::span<std::uint8_t, l::kIdMemoryBytes>(&image[l::kIdMemories[i].at], l::kIdMemoryBytes));
  }

  const SideKeyData& keys = data.side_keys;
  // Two four-bit fields share the byte: scrambler key 2 with key function 5 gives 0x25.
  image[l::kScramblerKey.at] =
      place(keys.scrambler_key, l::kScramblerKey) | place(keys.key_function[0], l::kKeyFunctions[0]);
  image[l::kKeyFunctions[1].at] =
      place(keys.key_function[1], l::kKeyFunctions[1]) | place(keys.key_function[2], l::kKeyFunctions[2]);

  // Built from nothing, so the top three bits come out 0. Rotary scan with the scrambler off and
  // group tone 2 gives 1 + 4 + 16 = 0x15.
  image[l::kRotaryScan.at] = place(data.scan.scan_type == SCAN_ROTARY, l::kRotaryScan) |
                             place(common.voice_scrambler == 1, l::kVoiceScrambler) | place(1, l::kAlwaysSet) |
                             place(data.two_tone.group_tone, l::kTwoToneGroupTone);

  // A value of 255 leaves the image's own tone table alone; keep_fields_encoding_leaves can still
  // write the table in that case.
  if (data.selcall.user_tones_set != 255) {
    std::copy(data.selcall.user_tone_frequency.begin(), data.selcall.user_tone_frequency.end(),
              &image[l::kUserToneFrequencies.at]);
  }
}

static_assert(kTonePatternBytes == l::kTonePatternBytes);

// Rounds to a whole number of tenths before dividing, so 10004.6 becomes 10005 and then 1000.5.
// Dividing by 10.0 keeps that last tenth.
void put_tone_pattern(EepromImage& image, const l::Register& where, double scaled_frequency) {
  const auto pattern = square_wave_pattern(round_half_up(scaled_frequency) / 10.0);
  std::copy(pattern.begin(), pattern.end(), &image[where.at]);
}

void encode_tone_area(const ProgramData& data, EepromImage& image) {
  const TwoToneData& two_tone = data.two_tone;
  // Both tones are scaled in one call because the image has a single multiplier byte for the two
  // patterns. The frequencies themselves are stored unscaled.
  const TwoToneScaling scaling = scale_two_tone(two_tone.a_tone_frequency, two_tone.b_tone_frequency);
  // Only the low 8 bits of m - 1 fit; pages keep m within 1..7.
  image[l::kPatternMultiplier.at] = static_cast<std::uint8_t>(scaling.multiplier - 1);
  l::write_be<l::kAToneFrequency>(image.bytes, two_tone.a_tone_frequency);
  put_tone_pattern(image, l::kATonePattern, scaling.scaled_a);
  l::write_be<l::kBToneFrequency>(image.bytes, two_tone.b_tone_frequency);
  put_tone_pattern(image, l::kBTonePattern, scaling.scaled_b);
  // Byte order changes here: 300 is stored as 2C 01 in a length but as 01 2C in the tone
  // frequencies above.
  l::write_le<l::kAToneLength>(image.bytes, two_tone.a_tone_length);
  l::write_le<l::kGapLength>(image.bytes, two_tone.gap_length);
  l::write_le<l::kBToneLength>(image.bytes, two_tone.b_tone_length);
  l::write_le<l::kGroupToneLength>(image.bytes, two_tone.group_tone_length);

  const BurstToneData& burst = data.burst_tone;
  const BurstPhaseStep step = burst_phase_step(burst.frequency);
  l::write_le<l::kBurstFrequency>(image.bytes, burst.frequency);
  // With the fraction in the low byte, least-significant-first order puts it at the lower address:
  // whole 3 and fraction 0x40 are stored as 40 03.
  l::write_le<l::kBurstPhaseStep>(image.bytes, std::uint32_t{step.whole} << 8 | step.fraction);
  write_fields<codec::kBurstToneFields>(burst, image.bytes);
}

using LongCodeBytes = std::span<std::uint8_t, mb::kLongCodeBytes>;
using ShortCodeBytes = std::span<std::uint8_t, mb::kShortCodeBytes>;

// The offset is an ordinary argument, so subspan loses the fixed size; first restores the
// eight-byte extent that pack_long_code requires.
LongCodeBytes long_code_at(std::span<std::uint8_t, mb::kBodyBytes> body, const l::Register& code) {
  return body.subspan(code.at).first<mb::kLongCodeBytes>();
}

ShortCodeBytes short_code_at(std::span<std::uint8_t, mb::kBodyBytes> body, const l::Register& code) {
  return body.subspan(code.at).first<mb::kShortCodeBytes>();
}

// The 56 bytes of a menu block before its tags.
std::array<std::uint8_t, mb::kBodyBytes> menu_body(const SelcallMenu& menu, std::uint8_t group_tone) {
  // Starting from zeros keeps bits that no field covers, such as bits 5 and 6 of the last byte, at
  // 0.
  std::array<std::uint8_t, mb::kBodyBytes> body{};
  const std::span<std::uint8_t, mb::kBodyBytes> b(body);
  // A select value of 1 picks the DTMF form. The select flags also go into the menu's directory
  // entry, because the form has to be known to read the code back.
  pack_long_code(menu.ani_code, menu.ani_code_select == 1, CodeKind::Selectable, group_tone,
                 long_code_at(b, mb::kAniCode));
  pack_long_code(menu.emergency_code, menu.emergency_code_select == 1, CodeKind::Selectable, group_tone,
                 long_code_at(b, mb::kEmergencyCode));
  pack_long_code(menu.repeater_access_code, menu.repeater_access_code_select == 1, CodeKind::Selectable, group_tone,
                 long_code_at(b, mb::kRepeaterAccessCode));
  // The group tone matters for this code alone, since only the TxId table holds the group-tone
  // marker; the three calls above pass it without effect.
  pack_long_code(menu.tx_id_number, menu.tx_id_select == 1, CodeKind::TxId, group_tone,
                 long_code_at(b, mb::kTxIdNumber));
  pack_short_code(menu.rx_id_number, CodeKind::RxId, short_code_at(b, mb::kRxIdNumber));
  pack_short_code(menu.rx_reset_code, CodeKind::RxReset, short_code_at(b, mb::kRxResetCode));
  pack_short_code(menu.ack_to_reset_code, CodeKind::Ack, short_code_at(b, mb::kAckToResetCode));
  pack_short_code(menu.ack_to_call_code, CodeKind::Ack, short_code_at(b, mb::kAckToCallCode));
  write_fields<codec::kMenuFields>(menu, b);
  return body;
}

// The two-tone block at the start of the variable part; returns the address after it.
std::size_t encode_two_tone_block(const ProgramData& data, EepromImage& image) {
  // Only the TX ID (offsets 24 to 31) and the flags and timings (48 to 55) of the menu survive.
  // The body is copied first, then the fillers overwrite the other codes and complete the 64
  // bytes, so no byte of the uninitialised block is left unset.
  const std::size_t start = l::kVariablePart;
  const SelcallMenu& menu = data.two_tone_menu();
  std::array<std::uint8_t, mb::kTwoToneBlockBytes> block;
  auto body = menu_body(menu, data.common.group_tone);
  std::copy(body.begin(), body.end(), block.begin());
  for (std::size_t i = 0; i < mb::kTwoToneEmptyCodes; ++i) {
    std::copy(mb::kEmptyLongCode.begin(), mb::kEmptyLongCode.end(), block.begin() + i * mb::kLongCodeBytes);
  }
  std::fill_n(block.begin() + mb::kTwoToneUnusedCodes, mb::kTwoToneUnusedCodeBytes, l::kErased);
  std::fill_n(block.begin() + mb::kTwoToneTail, mb::kTwoToneTailBytes, l::kErased);
  std::copy(block.begin(), block.end(), &image[start]);
  std::copy(l::kTwoToneEntry.begin(), l::kTwoToneEntry.end(), &image[l::kDirectory.at]);
  // 352 + 64 = 416 is itself a block boundary, so the first selcall menu follows at once, with no
  // empty block between.
  return start + block.size();
}

// The pool entries of each menu and kind in pool order, found in one walk.
struct TagOrder {
  // Only the first counts[l] places of a list hold values; the rest are uninitialised. Pool
  // positions are kept in one byte, so the pool must not outgrow 256 entries.
  std::array<std::array<std::uint8_t, kTagPoolSize>, 2 * kSelcallMenuMax> entries;
  std::array<std::size_t, 2 * kSelcallMenuMax> counts{};

  // Menu numbers count from 1; 0 would wrap. Menu 3 with kind 1 gives list 5.
  static std::size_t list_index(std::size_t menu_number, std::uint8_t kind) { return 2 * (menu_number - 1) + kind; }

  explicit TagOrder(const SelcallData& selcall) {
    for (std::size_t i = 0; i < selcall.tag_pool.size(); ++i) {
      const TagEntry& tag = selcall.tag_pool[i];
      // Entries with a menu number or kind out of range are skipped, as they would index outside
      // the lists. A list cannot overflow, because it has room for the whole pool.
      if (tag.menu_number < 1 || tag.menu_number > kSelcallMenuMax || tag.kind > CallTag) continue;
      const std::size_t l = list_index(tag.menu_number, tag.kind);
      entries[l][counts[l]++] = static_cast<std::uint8_t>(i);
    }
  }
};

// Writes up to `count` tags of the menu and kind, the first ones in pool order
// (a tag that is not in the pool writes nothing); returns the bytes written.
std::size_t put_tags(const SelcallData& selcall, const TagOrder& order, std::size_t menu_number, TagKind kind,
                     std::size_t count, EepromImage& image, std::size_t address) {
  const std::size_t l = TagOrder::list_index(menu_number, kind);
  // If 5 tags are asked for and the pool holds 3, then 3 are written and 27 is returned, so
  // whatever comes next follows without a gap.
  const std::size_t found = std::min(count, order.counts[l]);
  for (std::size_t i = 0; i < found; ++i, address += mb::kTagBytes) {
    const TagEntry& tag = selcall.tag_pool[order.entries[l][i]];
    std::array<std::uint8_t, mb::kTagBytes> bytes;
    bytes[mb::kTagNumber] = pack_decimal_number(tag.number);
    std::copy(tag.text.begin(), tag.text.end(), bytes.begin() + mb::kTagText);
    put_bytes(image, address, bytes);
  }
  // Bytes that put_bytes dropped beyond the image are counted too, so the running address keeps
  // advancing as if they had been stored.
  return found * mb::kTagBytes;
}

// One selcall menu block at `address` (a block boundary) and its directory
// entry; returns the address of the next block.
std::size_t encode_menu_block(const ProgramData& data, const TagOrder& tags, std::size_t record,
                              std::size_t entry_index, std::size_t address, EepromImage& image) {
  // The record and the directory entry are numbered separately: with two tone on, entry 0 is taken
  // and record 0 uses entry 1.
  const SelcallMenu& menu = data.selcall_menus[record];
  const std::size_t entry = l::kDirectory.at + entry_index * l::kDirectoryEntrySize;
  std::array<std::uint8_t, l::kDirectoryEntrySize> entry_bytes{};
  // Stored as a block number: address 416 gives 26.
  entry_bytes[l::entry::kBlock] = static_cast<std::uint8_t>(address / kBlockSize);
  write_fields<codec::kMenuSelectFlags>(menu, entry_bytes);
  entry_bytes[l::entry::kStatusTagCount] = menu.status_tag_count;
  entry_bytes[l::entry::kCallTagCount] = menu.call_tag_count;
  std::copy(entry_bytes.begin(), entry_bytes.end(), &image[entry]);

  const auto body = menu_body(menu, data.common.group_tone);
  put_bytes(image, address, body);
  // Tags name their menu counting from 1, records count from 0.
  const std::size_t menu_number = record + 1;
  std::size_t end = address + mb::kTags;
  end += put_tags(data.selcall, tags, menu_number, StatusTag, menu.status_tag_count, image, end);
  end += put_tags(data.selcall, tags, menu_number, CallTag, menu.call_tag_count, image, end);
  // From 416, a menu without tags ends at 472 and the next block is 480. With eight tags it ends
  // at 544, already a boundary, and the next block is 560.
  return l::next_block_after(end);
}

// Two-tone block, menu blocks and directory; returns where the channels start.
std::size_t encode_selcall_menus(const ProgramData& data, EepromImage& image) {
  std::size_t address = l::kVariablePart;
  std::size_t entry = 0;
  if (two_tone_enabled(data)) {
    address = encode_two_tone_block(data, image);
    entry = 1;
  }
  // Limits a damaged count to the menus that the record and the tag lists have room for.
  const int menus = std::clamp<int>(data.selcall.selcall_menu_count, 0, static_cast<int>(kSelcallMenuMax));
  const TagOrder tags(data.selcall);
  for (std::size_t record = 0; record < static_cast<std::size_t>(menus); ++record, ++entry) {
    address = encode_menu_block(data, tags, record, entry, address, image);
  }
  // An erased block number ends the directory, so leftover entries must not keep old values. With
  // two tone and two menus, entries 3 to 6 are erased; entry 7 is not touched.
  for (; entry < l::kDirectoryClearedEntries; ++entry) {
    std::fill_n(&image[l::kDirectory.at + entry * l::kDirectoryEntrySize], l::kDirectoryEntrySize, l::kErased);
  }
  return address;
}

// The top bit tells the kinds apart: code 5 is stored as 0x05 for CTCSS and 0x85 for DCS. For
// another type the byte is 0, no tone.
std::uint8_t tone_byte(std::uint8_t type, std::uint8_t code) {
  if (type == kToneCtcss) return place(code, cb::kToneIndex);
  if (type == kToneDcs) return place(code, cb::kToneIndex) | place(1, cb::kToneDcs);
  return 0;
}

std::array<std::uint8_t, cb::kBytes> channel_block(ProgramData& data, ChannelData& channel) {
  const bool two_tone = two_tone_enabled(data);
  const std::size_t menu_record = channel.selcall_menu_number;
  // Recomputed on each encoding, so the old value in the record is ignored. The range test comes
  // before the menu is read, since the channel's number may lie outside the records.
  channel.selcall_id_present = channel.selcall_enable == 1 && menu_record < kSelcallMenuRecords &&
                               data.selcall_menus[menu_record].tx_id_number[0] != '\0';

  std::array<std::uint8_t, cb::kBytes> block{};
  l::write_be<cb::kRxFrequency>(block, channel.rx_frequency);
  block[cb::kRxTone.at] = tone_byte(channel.rx_tone_type, channel.rx_tone_code);
  l::write_be<cb::kTxFrequency>(block, channel.tx_frequency);
  block[cb::kTxTone.at] = tone_byte(channel.tx_tone_type, channel.tx_tone_code);
  write_fields<codec::kChannelFields>(channel, block);

  // With two tone the code 0 is TWO TONE (or no selcall) and menus count from 1.
  unsigned menu_code = channel.selcall_menu_number;
  if (two_tone) {
    // The stored code follows the directory: two tone holds entry 0, so menu number 2 becomes code
    // 3. Without two tone the number is stored as it is.
    menu_code = channel.selcall_enable == 0 || channel.selcall_menu_number == kTwoToneMenu
                    ? 0
                    : channel.selcall_menu_number + 1u;
  }
  // Combined with OR, because the switches written above share this byte and a plain assignment
  // would erase them.
  block[cb::kMenuCode.at] |= place(menu_code, cb::kMenuCode);
  // The radio gets a difference, not the phase itself: with an initial phase of 0, a TX phase of 1
  // sets the bit. For a TX tone other than DCS the bit stays 0.
  const bool phase_differs = channel.tx_tone_type == kToneDcs && channel.tx_dcs_phase != data.initial.rx_dcs_phase;
  block[cb::kTxDcsPhaseDiffers.at] |= place(phase_differs, cb::kTxDcsPhaseDiffers);
  std::copy(channel.channel_tag.begin(), channel.channel_tag.end(), block.begin() + cb::kChannelTag.at);
  return block;
}

void encode_channels(ProgramData& data, EepromImage& image, std::size_t address) {
  // Written even when there are no channels; the address is the one the menus ended on.
  image[l::kFirstChannelBlock.at] = static_cast<std::uint8_t>(address / kBlockSize);
  // With no group, the descriptor bytes keep what the image held; only the start block and the
  // group count are written.
  if (data.group_count > 0) {
    ChannelGroup& group = data.group;
    const std::size_t count = std::min<std::size_t>(group.channel_count, kChannelCount);
    for (std::size_t i = 0; i < count; ++i, address += cb::kBytes) {
      put_bytes(image, address, channel_block(data, group.channels[i]));
    }
    const bool scanning = data.scan.scan_type != SCAN_DISABLE;
    image[l::kGroupReserved.at] = 0;
    image[l::kFirstChannelIndex.at] = 0;
    // An index, not a count: 16 channels are stored as 15.
    image[l::kLastChannelIndex.at] = static_cast<std::uint8_t>(group.channel_count - 1);
    // Priority channels go out as erased while scanning is disabled, though the record keeps its
    // values. The emergency channel does not depend on scanning.
    image[l::kPriority1Channel.at] = scanning ? group.priority_1_channel : l::kErased;
    image[l::kPriority2Channel.at] = scanning ? group.priority_2_channel : l::kErased;
    image[l::kEmergencyChannelNumber.at] = group.emergency_channel_number;
  }
  image[l::kGroupCount.at] = static_cast<std::uint8_t>(data.group_count);
}

}  // namespace

void keep_fields_encoding_leaves(const ProgramData& data, EepromImage& image) {
  image[l::kPriorityDelayTime.at] = data.common.priority_delay_time;
  // Without channels the scan memory mask is left as the radio had it.
  if (data.group_count == 0 || data.group.channel_count == 0) {
    l::write_le<l::kMemoryChannelMask>(image.bytes, data.scan.memory_channel_mask);
  }
  constexpr std::uint8_t kUserToneStandard = 7;
  const auto menus = static_cast<std::size_t>(std::clamp<int>(data.selcall.selcall_menu_count, 0, kSelcallMenuMax));
  // Looks only at the menus in use, so a leftover record beyond the count does not cause the tone
  // table to be written.
  const bool user_tones = std::any_of(data.selcall_menus.begin(), data.selcall_menus.begin() + static_cast<std::ptrdiff_t>(menus),
                                      [](const SelcallMenu& m) { return m.selcall_tone_standard == kUserToneStandard; });
  if (user_tones) {
    std::copy(data.selcall.user_tone_frequency.begin(), data.selcall.user_tone_frequency.end(),
              &image[l::kUserToneFrequencies.at]);
  }
}

// The channels must come last because their start depends on two tone, the number of menus and
// their tags. The record is not const: the scan mask, the on time and each encoded channel's ID
// flag are updated in it.
void encode_image(ProgramData& data, EepromImage& image) {
  encode_initial_area(data, image);
  encode_common_area(data, image);
  encode_tone_area(data, image);
  const std::size_t channels_at = encode_selcall_menus(data, image);
  encode_channels(data, image, channels_at);
}

}  // namespace kv570
