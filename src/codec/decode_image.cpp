/*
 * Rebuilds the program record from an image, starting from defaults so that whatever the image
 * can't supply still has a value. Fixed areas are read first, then the directory, whose entries
 * lead to the menu blocks and their tags. The end of the last block tells where the channels
 * begin. Addresses and counts taken from the image are checked against its size before the menu,
 * tag and channel blocks are read. Several values are derived from others, so the passes depend on
 * their order.
 */
#include <algorithm>
#include <span>

#include "codec/codec.h"
#include "codec/digit_codes.h"
#include "codec/field_bindings.h"
#include "codec/image_layout.h"
#include "data/defaults.h"
#include "data/tag_pool.h"

namespace kv570 {
namespace {

namespace l = layout;
namespace mb = layout::menu_block;
namespace cb = layout::channel_block;
using codec::extract;
using codec::read_fields;

// What an erased A position, emergency beep or emergency switch timer stands for.
constexpr std::uint8_t kAPositionWhenErased = 1;
constexpr std::uint8_t kEmergencyBeepWhenErased = 1;
constexpr std::uint8_t kEmergencySwTimerWhenErased = 100;
// The selcall_tone_standard value with which a menu asks for the image's own table of tone
// frequencies.
constexpr std::uint8_t kUserToneStandard = 7;
// The record's mark for no lead tone; the image uses a different value, translated in
// decode_menu_body.
constexpr std::uint8_t kLeadToneNumberOff = 255;

// Reads a register stored high byte first: 12 34 gives 0x1234. The static_assert keeps the cast to
// 16 bits from cutting off a wider register.
template <const l::Register& r>
std::uint16_t read_be16(std::span<const std::uint8_t> bytes) {
  static_assert(r.bytes == 2);
  return static_cast<std::uint16_t>(l::read_be<r>(bytes));
}

// The same for registers stored low byte first: 34 12 gives 0x1234. The image mixes both orders,
// so the choice must follow the register.
template <const l::Register& r>
std::uint16_t read_le16(std::span<const std::uint8_t> bytes) {
  static_assert(r.bytes == 2);
  return static_cast<std::uint16_t>(l::read_le<r>(bytes));
}

std::uint8_t or_when_erased(std::uint8_t byte, std::uint8_t fallback) { return byte == l::kErased ? fallback : byte; }

// Whether `size` bytes from `address` lie inside the image.
bool inside_image(std::size_t address, std::size_t size) {
  // Subtracting instead of adding address and size avoids a sum that wraps round. The first test
  // keeps the subtraction from going below zero.
  return address <= kImageSize && size <= kImageSize - address;
}

void make_defaults(ProgramData& data) {
  // The date only stands in for today: the image supplies the date stamp right after.
  constexpr CalendarDate kAnyDate = {2000, 1, 1};
  make_initial_defaults(data, kAnyDate);
  make_program_defaults(data);
}

void decode_initial_area(const EepromImage& image, ProgramData& data) {
  InitialData& initial = data.initial;
  read_fields<codec::kInitialFields>(image.bytes, initial);
  initial.lot_number = static_cast<std::uint8_t>(from_bcd(image[l::kLotNumber.at]));
  std::copy_n(&image.bytes[l::kSerialNumber.at], l::kSerialNumberBytes, initial.serial_number.begin());
  std::copy_n(&image.bytes[l::kDateStamp.at], l::kDateStampBytes, initial.date_stamp.begin());
  initial.band_limit_high = l::read_be<l::kBandLimitHigh>(image.bytes);
  initial.band_limit_low = l::read_be<l::kBandLimitLow>(image.bytes);
  initial.band_constant_1 = read_be16<l::kBandConstant1>(image.bytes);
  initial.band_constant_2 = read_be16<l::kBandConstant2>(image.bytes);
  initial.band_constant_3 = read_be16<l::kBandConstant3>(image.bytes);
  initial.band_constant_4 = read_be16<l::kBandConstant4>(image.bytes);
  const auto& kill_codes = l::kOverTheAirKillCodes;
  // The record holds the position of the code in the table, not the code itself: the third entry
  // gives 2. A byte that isn't in the table leaves the default in place.
  const auto kill = std::find(kill_codes.begin(), kill_codes.end(), image[l::kOverTheAirKill.at]);
  if (kill != kill_codes.end()) initial.over_the_air_kill = static_cast<std::uint8_t>(kill - kill_codes.begin());
  data.common.a_position = or_when_erased(image[l::kAPosition.at], kAPositionWhenErased);
  data.dtmf.emergency_beep = or_when_erased(image[l::kEmergencyBeep.at], kEmergencyBeepWhenErased);
  data.dtmf.emergency_sw_timer = or_when_erased(image[l::kEmergencySwTimer.at], kEmergencySwTimerWhenErased);
}

void decode_common_area(const EepromImage& image, ProgramData& data) {
  CommonData& common = data.common;
  // Kept for decode_channels, which spreads its bits over the channels.
  data.scan.memory_channel_mask = read_le16<l::kMemoryChannelMask>(image.bytes);
  read_fields<codec::kCommonFields>(image.bytes, common);
  common.on_time = image[l::kOnTime.at];
  // Battery save counts as enabled when the on time isn't zero.
  common.battery_save_enable = common.on_time != 0;
  const std::uint8_t scan_resume = image[l::kScanResumeTime.at];
  // The image holds this time one higher than the record: 5 reads as 4. Zero stays 0, where a
  // plain subtraction would wrap to 255.
  common.scan_resume_time = scan_resume > 0 ? static_cast<std::uint8_t>(scan_resume - 1) : 0;
  const std::uint8_t group_count = image[l::kGroupCount.at];
  // The record has room for one group, so any larger count, 255 included, is taken as 1.
  data.group_count = group_count <= 1 ? group_count : 1;

  DtmfData& dtmf = data.dtmf;
  read_fields<codec::kDtmfFields>(image.bytes, dtmf);
  const std::uint8_t tone_byte = image[l::kTxToneEnable.at];
  dtmf.tx_tone_enable = static_cast<std::uint8_t>(extract(tone_byte, l::kTxToneEnable));
  const unsigned spare = extract(tone_byte, l::kSpareFlags);
  // Bit i of the extracted field becomes flag i: a value of 5 sets flags 0 and 2.
  for (std::size_t i = 0; i < dtmf.spare_flags.size(); ++i) dtmf.spare_flags[i] = (spare >> i) & 1;
  for (std::size_t i = 0; i < l::kIdMemoryCount; ++i) {
    unpack_id_memory(
        std::span<const std::uint8_t, l::kIdMemoryBytes>(&image.bytes[l::kIdMemories[i].at], l::kIdMemoryBytes),
        id_memory(dtmf, i));
  }

  SideKeyData& keys = data.side_keys;
  keys.scrambler_key = static_cast<std::uint8_t>(extract(image[l::kScramblerKey.at], l::kScramblerKey));
  for (std::size_t i = 0; i < keys.key_function.size(); ++i) {
    const auto field = l::kKeyFunctions[i];
    keys.key_function[i] = static_cast<std::uint8_t>(extract(image[field.at], field));
    // A key assigned to scanning implies memory scan. The rotary flag is tested further down and
    // overrides this, and settle_scan_type acts only if neither has set a type.
    if (keys.key_function[i] == KEY_SCAN) data.scan.scan_type = SCAN_MEMORY;
  }

  const std::uint8_t scan_byte = image[l::kRotaryScan.at];
  common.voice_scrambler = static_cast<std::uint16_t>(extract(scan_byte, l::kVoiceScrambler));
  if (extract(scan_byte, l::kRotaryScan)) data.scan.scan_type = SCAN_ROTARY;
  data.two_tone.group_tone = static_cast<std::uint8_t>(extract(scan_byte, l::kTwoToneGroupTone));

  BurstToneData& burst = data.burst_tone;
  burst.frequency = read_le16<l::kBurstFrequency>(image.bytes);
  read_fields<codec::kBurstToneFields>(image.bytes, burst);
}

using LongCodeBytes = std::span<const std::uint8_t, mb::kLongCodeBytes>;
using ShortCodeBytes = std::span<const std::uint8_t, mb::kShortCodeBytes>;

// The 56 bytes before the tags; `block` lies inside the image.
void decode_menu_body(std::span<const std::uint8_t, mb::kBodyBytes> block, SelcallMenu& menu) {
  // The flags have to be read before the codes, because the select and suffix flags decide how the
  // code bytes below are unpacked.
  read_fields<codec::kMenuFields>(block, menu);
  if (menu.lead_tone_number == mb::kLeadToneOff) menu.lead_tone_number = kLeadToneNumberOff;
  // Registers of a menu block count from the start of the block, so these helpers cut a code of
  // fixed length out of it.
  const auto long_code = [&](const l::Register& code) {
    return LongCodeBytes(block.subspan(code.at).first<mb::kLongCodeBytes>());
  };
  const auto short_code = [&](const l::Register& code) {
    return ShortCodeBytes(block.subspan(code.at).first<mb::kShortCodeBytes>());
  };
  // A select flag of 1 means the code uses all 16 digits up to an end mark. Otherwise its digits
  // are in the last 8 nibbles.
  unpack_long_code(long_code(mb::kAniCode), menu.ani_code_select == 1, CodeKind::Selectable, false, menu.ani_code);
  unpack_long_code(long_code(mb::kEmergencyCode), menu.emergency_code_select == 1, CodeKind::Selectable, false,
                   menu.emergency_code);
  unpack_long_code(long_code(mb::kRepeaterAccessCode), menu.repeater_access_code_select == 1, CodeKind::Selectable,
                   false, menu.repeater_access_code);
  unpack_long_code(long_code(mb::kTxIdNumber), menu.tx_id_select == 1, CodeKind::TxId, menu.tx_id_s_suffix == 1,
                   menu.tx_id_number);
  // The RX ID has no suffix flag of its own here; it goes by that of the TX ID.
  unpack_short_code(short_code(mb::kRxIdNumber), CodeKind::RxId, menu.tx_id_s_suffix == 1, menu.rx_id_number);
  unpack_short_code(short_code(mb::kRxResetCode), CodeKind::RxReset, false, menu.rx_reset_code);
  unpack_short_code(short_code(mb::kAckToResetCode), CodeKind::Ack, menu.ack_to_reset_s_suffix == 1,
                    menu.ack_to_reset_code);
  unpack_short_code(short_code(mb::kAckToCallCode), CodeKind::Ack, menu.ack_to_call_s_suffix == 1,
                    menu.ack_to_call_code);
}

// Decodes the menu block at `start` when its 56 bytes lie inside the image;
// otherwise the menu keeps its defaults.
void decode_menu_block(const EepromImage& image, std::size_t start, SelcallMenu& menu) {
  if (inside_image(start, mb::kBodyBytes)) {
    decode_menu_body(std::span<const std::uint8_t, mb::kBodyBytes>(&image.bytes[start], mb::kBodyBytes), menu);
  }
}

// Where the block after a menu block with `tags` tags starts.
std::size_t after_menu_block(std::size_t start, std::size_t tags) {
  return l::next_block_after(start + mb::kTags + tags * mb::kTagBytes);
}

// Appends the menu's tags to the pool, status tags first. A tag is stored only
// while the pool has a free entry and its 9 bytes lie inside the image; the
// menu's counts become the tags stored, so they always match the pool.
void decode_tags(const EepromImage& image, std::size_t start, std::uint8_t menu_number, std::uint8_t status_count,
                 std::uint8_t call_count, SelcallMenu& menu, SelcallData& selcall) {
  // Tags of all menus share one pool, so this menu's tags go in behind those already counted for
  // earlier menus.
  std::size_t pool_index = static_cast<std::size_t>(selcall.status_tag_count + selcall.call_tag_count);
  std::size_t address = start + mb::kTags;
  std::uint8_t stored[2] = {0, 0};
  // Both arrays are indexed by TagKind, so they rely on StatusTag being 0 and CallTag being 1.
  const std::uint8_t claimed[2] = {status_count, call_count};
  for (const TagKind kind : {StatusTag, CallTag}) {
    // The address moves on in the loop header, so a tag that is skipped still takes up its 9 bytes
    // and the next one is read from its own place.
    for (unsigned i = 0; i < claimed[kind]; ++i, address += mb::kTagBytes) {
      if (!inside_image(address, mb::kTagBytes)) continue;
      Text<8> text;
      for (std::size_t c = 0; c < text.size(); ++c) text[c] = static_cast<char>(image[address + mb::kTagText + c]);
      const auto number = static_cast<std::uint8_t>(from_bcd(image[address + mb::kTagNumber]));
      // A rejected tag uses up neither a pool place nor a count, so the stored tags stay
      // contiguous.
      if (!store_tag(selcall, pool_index, menu_number, kind, number, text)) continue;
      ++pool_index;
      ++stored[kind];
    }
  }
  menu.status_tag_count = stored[StatusTag];
  menu.call_tag_count = stored[CallTag];
  // The totals are raised only now, and give the next menu its starting place in the pool.
  selcall.status_tag_count = static_cast<std::int16_t>(selcall.status_tag_count + stored[StatusTag]);
  selcall.call_tag_count = static_cast<std::int16_t>(selcall.call_tag_count + stored[CallTag]);
}

// There is no range check here: the caller must pass the address of an entry that lies inside the
// image.
std::span<const std::uint8_t, l::kDirectoryEntrySize> entry_at(const EepromImage& image, std::size_t address) {
  return std::span<const std::uint8_t, l::kDirectoryEntrySize>(&image.bytes[address], l::kDirectoryEntrySize);
}

// The directory, menu blocks and two-tone block; returns where the channels start.
std::size_t decode_selcall_menus(const EepromImage& image, ProgramData& data) {
  SelcallData& selcall = data.selcall;
  // Zeroed before the first menu, since decode_tags takes its pool position from these counts.
  selcall.status_tag_count = 0;
  selcall.call_tag_count = 0;
  // With no menu block at all, the channels start right where the variable part does.
  std::size_t channels_at = l::kVariablePart;

  const auto two_tone_entry = entry_at(image, l::kDirectory.at);
  // The first directory entry is the two-tone one only if it is in use and has every bit of the
  // mark set; one matching bit isn't enough.
  const bool two_tone = two_tone_entry[l::entry::kBlock] != l::kErased &&
                        (two_tone_entry[l::entry::kSelectFlags.at] & l::entry::kTwoToneMark) == l::entry::kTwoToneMark;
  data.two_tone.two_tone_enable = two_tone;
  // A two-tone entry pushes the selcall menus back by one: the first of them is then at directory
  // entry 1 instead of 0.
  const std::size_t first_entry = two_tone ? 1 : 0;

  std::size_t taken = 0;
  for (; taken < kSelcallMenuMax; ++taken) {
    const auto entry = entry_at(image, l::kDirectory.at + (first_entry + taken) * l::kDirectoryEntrySize);
    // The first erased entry ends the directory; entries behind it aren't looked at.
    if (entry[l::entry::kBlock] == l::kErased) break;
    SelcallMenu& menu = data.selcall_menus[taken];
    read_fields<codec::kMenuSelectFlags>(entry, menu);
    // The directory gives a block number, not an address. A number that leads past the end is
    // allowed: the menu keeps its defaults and its tags are skipped.
    const std::size_t start = entry[l::entry::kBlock] * kBlockSize;
    const std::uint8_t status_count = entry[l::entry::kStatusTagCount];
    const std::uint8_t call_count = entry[l::entry::kCallTagCount];
    decode_menu_block(image, start, menu);
    decode_tags(image, start, static_cast<std::uint8_t>(taken + 1), status_count, call_count, menu, selcall);
    // The channels follow the tags the directory claims, stored or not.
    channels_at = after_menu_block(start, std::size_t{status_count} + call_count);
  }
  // Counts the directory entries in use, including those whose block didn't fit in the image.
  selcall.selcall_menu_count = static_cast<std::int16_t>(taken);

  if (two_tone) {
    SelcallMenu& menu = data.two_tone_menu();
    read_fields<codec::kMenuSelectFlags>(two_tone_entry, menu);
    const std::size_t start = two_tone_entry[l::entry::kBlock] * kBlockSize;
    decode_menu_block(image, start, menu);
    // The two-tone block decides where the channels start only when there are no selcall menus.
    // Otherwise the end of the last selcall menu, set in the loop above, stands.
    if (taken == 0) channels_at = after_menu_block(start, 0);
    TwoToneData& t = data.two_tone;
    // The two frequencies are stored high byte first, the lengths low byte first.
    t.a_tone_frequency = read_be16<l::kAToneFrequency>(image.bytes);
    t.b_tone_frequency = read_be16<l::kBToneFrequency>(image.bytes);
    t.a_tone_length = read_le16<l::kAToneLength>(image.bytes);
    t.gap_length = read_le16<l::kGapLength>(image.bytes);
    t.b_tone_length = read_le16<l::kBToneLength>(image.bytes);
    t.group_tone_length = read_le16<l::kGroupToneLength>(image.bytes);
  }

  // The USER table is in use when a menu asks for it and every entry is valid;
  // the values are copied either way.
  selcall.user_tones_set = 255;
  // The first menu with this tone standard settles the matter, and the loop ends there.
  // user_tones_set then holds that menu's index from 0, or 255 if some entry is invalid. If menus
  // 1 and 3 both ask for the table and it is valid, the result is 0.
  for (std::size_t record = 0; record < taken; ++record) {
    if (data.selcall_menus[record].selcall_tone_standard != kUserToneStandard) continue;
    std::copy_n(&image.bytes[l::kUserToneFrequencies.at], l::kUserToneCount, selcall.user_tone_frequency.begin());
    const bool valid = std::all_of(selcall.user_tone_frequency.begin(), selcall.user_tone_frequency.end(),
                                   [](std::uint8_t v) { return v != l::kErased && v < l::kUserToneIndexLimit; });
    selcall.user_tones_set = valid ? static_cast<std::uint8_t>(record) : 255;
    break;
  }
  return channels_at;
}

void decode_channel(std::span<const std::uint8_t, cb::kBytes> block, std::size_t index, ProgramData& data) {
  ChannelGroup& group = data.group;
  ChannelData& channel = group.channels[index];
  // The emergency channel number counts from 1, the priority channels from 0. For index 4 the
  // emergency number must be 5, but a priority channel must be 4.
  channel.emergency_channel =
      group.emergency_channel_number != kNoChannel && group.emergency_channel_number == index + 1;
  channel.priority_1 = group.priority_1_channel != kNoChannel && group.priority_1_channel == index;
  channel.priority_2 = group.priority_2_channel != kNoChannel && group.priority_2_channel == index;

  const auto tone = [](std::uint8_t byte, std::uint8_t& type, std::uint8_t& code) {
    // An index of 0 means no tone, whatever the DCS bit says. The bit matters only for a nonzero
    // index.
    code = static_cast<std::uint8_t>(extract(byte, cb::kToneIndex));
    type = code == 0 ? kToneNone : extract(byte, cb::kToneDcs) ? kToneDcs : kToneCtcss;
  };
  channel.rx_frequency = read_be16<cb::kRxFrequency>(block);
  tone(block[cb::kRxTone.at], channel.rx_tone_type, channel.rx_tone_code);
  channel.tx_frequency = read_be16<cb::kTxFrequency>(block);
  tone(block[cb::kTxTone.at], channel.tx_tone_type, channel.tx_tone_code);

  read_fields<codec::kChannelFields>(block, channel);
  unsigned menu = extract(block[cb::kMenuCode.at], cb::kMenuCode);
  // With two-tone on, stored number 0 stands for the two-tone menu and the others shift down by
  // one: 1 becomes 0 and 2 becomes 1. Without it the stored number is used as it is.
  if (data.two_tone.two_tone_enable == 1) menu = menu == 0 ? kTwoToneMenu : menu - 1;
  channel.selcall_menu_number = channel.selcall_enable ? static_cast<std::uint8_t>(menu) : 0;
  // The image stores whether the TX phase differs from the RX phase, not the phase itself. With an
  // RX phase of 1, a set bit gives 0 and a clear bit gives 1. This needs the initial area decoded
  // first; a channel without a DCS TX tone gets 0.
  channel.tx_dcs_phase = channel.tx_tone_type == kToneDcs &&
                         extract(block[cb::kTxDcsPhaseDiffers.at], cb::kTxDcsPhaseDiffers) != data.initial.rx_dcs_phase;
  std::copy_n(block.begin() + cb::kChannelTag.at, cb::kChannelTagBytes, channel.channel_tag.begin());

  // A group with a PAGER menu has no emergency channel. The mark also goes from
  // an emergency channel decoded before this one, so no channel keeps a mark
  // the group no longer names.
  SelcallMenu& channel_menu = data.selcall_menus[channel.selcall_menu_number];
  if (group.emergency_channel_number != kNoChannel && channel_menu.emergency_pager_select == 1) {
    for (std::size_t i = 0; i <= index; ++i) group.channels[i].emergency_channel = 0;
    // With the number gone, the test at the top gives no later channel the mark.
    group.emergency_channel_number = kNoChannel;
    channel_menu.emergency_pager_select = 0;
  }
}

void decode_channels(const EepromImage& image, ProgramData& data, std::size_t channels_at) {
  ChannelGroup& group = data.group;
  if (data.group_count != 1) {
    // No group: the counts keep their defaults, as the group's channels do;
    // the program still has no channels, since there is no group to hold them.
    data.channel_count = group.channel_count;
    return;
  }
  group.first_channel_index = image[l::kFirstChannelIndex.at];
  group.last_channel_index = image[l::kLastChannelIndex.at];
  group.priority_1_channel = image[l::kPriority1Channel.at];
  group.priority_2_channel = image[l::kPriority2Channel.at];
  group.emergency_channel_number = image[l::kEmergencyChannelNumber.at];
  // Both ends are included, so first 0 and last 15 give 16. The 8-bit result wraps when last is
  // well below first: 5 and 3 give 255, which the limit below then cuts down.
  const auto claimed = static_cast<std::uint8_t>(group.last_channel_index - group.first_channel_index + 1);
  group.channel_count = std::min<std::uint8_t>(claimed, kChannelCount);
  // Once the range is cut, a priority or emergency number beyond it would name a channel that
  // isn't there. The emergency test uses > because that number counts from 1.
  if (claimed > kChannelCount) {
    group.last_channel_index = kChannelCount - 1;
    if (group.priority_1_channel >= kChannelCount) group.priority_1_channel = kNoChannel;
    if (group.priority_2_channel >= kChannelCount) group.priority_2_channel = kNoChannel;
    if (group.emergency_channel_number > kChannelCount) group.emergency_channel_number = kNoChannel;
  }
  // Channels whose block would lie past the end of the image are not there:
  // the count is cut to the blocks that fit.
  const std::size_t fitting = channels_at < kImageSize ? (kImageSize - channels_at) / cb::kBytes : 0;
  if (group.channel_count > fitting) group.channel_count = static_cast<std::uint8_t>(fitting);
  data.channel_count = group.channel_count;

  for (std::size_t i = 0; i < group.channel_count; ++i) {
    // Bit i belongs to channel index i: a mask of 0x0005 marks the channels at index 0 and 2.
    group.channels[i].memory_channel = (data.scan.memory_channel_mask >> i) & 1;
  }
  for (std::size_t i = 0; i < group.channel_count; ++i) {
    const std::size_t address = channels_at + i * cb::kBytes;
    decode_channel(std::span<const std::uint8_t, cb::kBytes>(&image.bytes[address], cb::kBytes), i, data);
  }
}

// Infers memory scan from a memory or priority channel when neither a key nor the rotary flag set
// a type. It must run after the channels are decoded, as it looks at their marks.
void settle_scan_type(ProgramData& data) {
  if (data.scan.scan_type != SCAN_DISABLE) return;
  const ChannelGroup& group = data.group;
  const bool memory_set = std::any_of(group.channels.begin(), group.channels.end(),
                                      [](const ChannelData& c) { return c.memory_channel == 1; });
  if (memory_set || group.priority_1_channel != kNoChannel || group.priority_2_channel != kNoChannel) {
    data.scan.scan_type = SCAN_MEMORY;
  }
}

}  // namespace

// The channels come last of the areas because they use the RX phase from the initial area, the
// mask and group count from the common area, and the menus and start address from the directory.
// No step may write to data.image, since image can be that very object.
void decode_image(const EepromImage& image, ProgramData& data) {
  make_defaults(data);
  decode_initial_area(image, data);
  decode_common_area(image, data);
  const std::size_t channels_at = decode_selcall_menus(image, data);
  decode_channels(image, data, channels_at);
  // Menus always come back marked EMERGENCY; the pager conflicts were settled above.
  for (std::size_t record = 0; record < static_cast<std::size_t>(data.selcall.selcall_menu_count); ++record) {
    data.selcall_menus[record].emergency_pager_select = 0;
  }
  settle_scan_type(data);
}

}  // namespace kv570
