/*
 * Checks the catalogue's selcall menu settings by sending text the way a sheet line goes:
 * read_setting turns it into a value, the setting's check judges it against the program, and apply
 * stores it. One test compares the declared settings with the drawn pages on generated programs;
 * the others build small programs and pin verdicts, side effects and code spellings. Parts count
 * menus from 0, while the menu numbers written as text count from 1.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "data/messages.h"
#include "model/channel_frequency.h"
#include "model/channel_rules.h"
#include "model/remaining_memory.h"
#include "model/selcall_rules.h"
#include "settings/setting_catalogue.h"
#include "support/generated_program.h"
#include "support/new_program.h"
#include "tool/program_sheet.h"

namespace kv570 {
namespace {

using testing::generated_selcall_program;
using testing::new_program;

constexpr auto kMenus = SettingSection::kSelcallMenu;

// Returns a reference into what section_settings hands out, so that storage has to outlive the
// call. The label must match to the letter, limits in brackets included; one that matches nothing
// throws.
const Setting& labelled(std::string_view label) {
  for (const Setting& setting : section_settings(kMenus)) {
    if (setting.label == label) return setting;
  }
  throw std::logic_error("no selcall menu setting " + std::string(label));
}

// A new program with `count` menus, added as SELCALL NUMBER adds them.
ProgramData with_menus(int count) {
  // The tests rely on a new program having no menus, since they expect with_menus(2) to hold
  // exactly 2.
  ProgramData data = new_program();
  for (int m = 0; m < count; ++m) add_selcall_menu(data);
  return data;
}

// The value as a sheet writes it, read, checked and stored on menu `part`.
Verdict set_from_text(ProgramData& data, std::size_t part, std::string_view label, std::string_view text) {
  const Setting& setting = labelled(label);
  const Parsed<SettingValue> value = read_setting(setting, text);
  if (!value) {
    // Recorded as a failure here because the returned kNotOffered alone could pass for the rule's
    // own refusal in a case that expects one.
    ADD_FAILURE() << label << ": \"" << text << "\": " << value.refusal;
    return Verdict{Refusal::kNotOffered};
  }
  // Calls check without testing that the setting has one, so this helper suits settings that
  // declare a rule. A refused value never reaches apply; the menu counts expected after a refusal
  // depend on that.
  const Verdict verdict = setting.check(data, part, *value.value);
  if (verdict.accepted()) setting.apply(data, part, *value.value);
  return verdict;
}

// Uses the same form as screen_lines, so that the two texts compare as one string and a missing,
// extra or reordered line shows up as well as a wrong value.
std::string sheet_lines(const std::vector<ShownSetting>& shown) {
  std::string text;
  for (const ShownSetting& s : shown) text += s.title + ": " + s.label + ": " + s.value + "\n";
  return text;
}

std::string screen_lines(const ProgramData& data) {
  const RomText date = rom_date_line({2024, 5, 6});
  std::string text;
  for (const SheetSection& part : program_settings_part(data, &date, section_title_pattern(kMenus))) {
    for (const SheetSetting& s : part.settings) text += part.title + ": " + s.label + ": " + s.value + "\n";
  }
  return text;
}

// Programs whose menus vary every setting the page shows, up to seven menus,
// some with a menu deleted: the declarations say what the screens show, and
// every value they show reads back as the value held and is accepted there.
TEST(SelcallMenuSettings, SayWhatTheScreensShowOfEverySetting) {
  std::mt19937 random(11);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE("program " + std::to_string(n));
    const ProgramData data = generated_selcall_program(random);
    const std::vector<ShownSetting> shown = shown_settings(data, kMenus);
    EXPECT_EQ(sheet_lines(shown), screen_lines(data));
    for (const ShownSetting& s : shown) {
      const Parsed<SettingValue> value = read_setting(*s.setting, s.value);
      ASSERT_TRUE(value) << s.title << ": " << s.label << ": " << s.value << ": " << value.refusal;
      // An empty text line still has to read and be accepted, but it is not compared with what get
      // returns.
      if (s.setting->kind != ValueKind::kText || !s.value.empty()) {
        EXPECT_EQ(*value.value, s.setting->get(data, s.part)) << s.title << ": " << s.label;
      }
      EXPECT_TRUE(s.setting->check(data, s.part, *value.value).accepted()) << s.title << ": " << s.label << ": " << s.value;
    }
  }
}

// SELCALL NUMBER as a line of its menu's section: the menu's own number keeps
// it, or adds it as the next one; D deletes it; nothing else is its value.
TEST(SelcallMenuSettings, SelcallNumberKeepsAddsOrDeletesItsMenu) {
  // part is an index from 0 and value a number from 1: with two menus, part 1 with "2" names an
  // existing menu and part 2 with "3" the next free place.
  struct Case {
    const char* name;
    std::size_t part;
    const char* value;
    Verdict verdict;
    int menus_after;
  };
  const Case cases[] = {
      {"its own number keeps the menu", 1, "2", kAcceptedVerdict, 2},
      {"the next number adds the menu", 2, "3", kAcceptedVerdict, 3},
      {"D deletes the menu", 0, "d", kAcceptedVerdict, 1},
      {"another menu's number", 0, "2", Verdict{Refusal::kNotOffered}, 2},
      {"a menu after the next", 3, "4", Verdict{Refusal::kNotOffered}, 2},
      {"D of a menu not there", 2, "D", refused_by(msg::kDeleteError), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramData data = with_menus(2);
    data.selcall_menus[1].lead_in_delay = 7;
    EXPECT_EQ(set_from_text(data, c.part, "SELCALL NUMBER(1-7,D)", c.value), c.verdict);
    EXPECT_EQ(data.selcall.selcall_menu_count, c.menus_after);
  }

  // The deleted menu's record takes the next one's; the freed one holds defaults.
  ProgramData data = with_menus(2);
  // Marks the second menu so that its record can be recognised after the delete: the 7 must turn
  // up at index 0.
  data.selcall_menus[1].lead_in_delay = 7;
  ASSERT_TRUE(set_from_text(data, 0, "SELCALL NUMBER(1-7,D)", "D").accepted());
  EXPECT_EQ(data.selcall_menus[0].lead_in_delay, 7);
  EXPECT_EQ(data.selcall_menus[1], new_program().selcall_menus[1]);

  // No eighth menu, and none where the estimate has no room left.
  ProgramData seven = with_menus(7);
  // Part 7 would be the eighth menu, so even D is not offered there. With two menus, D on part 2
  // is a delete error instead, as that place can still take a menu.
  EXPECT_EQ(set_from_text(seven, 7, "SELCALL NUMBER(1-7,D)", "D"), Verdict{Refusal::kNotOffered});
  ProgramData full = with_menus(2);
  // The counts are written straight into the records, which is enough for the estimate to run out.
  // The assertion on selcall_menus_full proves that first, so the refusal of "3" comes from the
  // lack of room; with room the same text is accepted.
  full.selcall_menus[0].status_tag_count = 100;
  full.selcall_menus[1].call_tag_count = 100;
  ASSERT_TRUE(compute_remaining_counters(full).selcall_menus_full);
  EXPECT_EQ(set_from_text(full, 2, "SELCALL NUMBER(1-7,D)", "3"), Verdict{Refusal::kNotOffered});
}

// Each rule refuses with the page's message, checked on the menu as it is.
TEST(SelcallMenuSettings, RulesRefuseAsThePageDoes) {
  // before changes the menu directly, past the rules, to set up what the verdict depends on. The
  // value is checked and never stored.
  struct Case {
    const char* label;
    const char* value;
    void (*before)(SelcallMenu&);
    Verdict verdict;
  };
  const auto nothing = [](SelcallMenu&) {};
  const auto ani_code = [](SelcallMenu& m) { store_menu_code(m, MenuCode::kAniCode, "12", kFormS); };
  const auto autocall = [](SelcallMenu& m) { m.autocall_enable = 1; };
  const auto autocall_and_ack = [](SelcallMenu& m) {
    m.autocall_enable = 1;
    store_menu_code(m, MenuCode::kAckToCallCode, "34", kFormS);
  };
  const auto lead_tone = [](SelcallMenu& m) { m.lead_tone_number = 3; };
  // Rows for one label step through its conditions. AUTOCALL REPEAT ENABLE asks for autocall first
  // and then for the ack code: with neither set the message is about autocall, with autocall alone
  // it is about the code, and with both it is accepted.
  const Case cases[] = {
      {"ANI FORMAT", "LEADING", nothing, refused_by(msg::kInputError)},
      {"ANI FORMAT", "LEADING", ani_code, kAcceptedVerdict},
      {"ANI AFTER TX CALL", "ON", nothing, refused_by(msg::kInputError)},
      {"ANI AFTER TX CALL", "OFF", nothing, kAcceptedVerdict},
      {"AUTOCALL REPEAT ENABLE", "ON", nothing, refused_by(msg::kAutocallNotEnable)},
      {"AUTOCALL REPEAT ENABLE", "ON", autocall, refused_by(msg::kNonSetAckToCallCode)},
      {"AUTOCALL REPEAT ENABLE", "ON", autocall_and_ack, kAcceptedVerdict},
      {"POST LEAD TONE GAP", "ON", nothing, refused_by(msg::kInputError)},
      {"POST LEAD TONE GAP", "ON", lead_tone, kAcceptedVerdict},
      {"TONE FREQUENCY(Hz)", "", nothing, kAcceptedVerdict},
      {"TONE FREQUENCY(Hz)", "459", nothing, Verdict{Refusal::kNotOffered}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.value);
    ProgramData data = with_menus(1);
    c.before(data.selcall_menus[0]);
    const Setting& setting = labelled(c.label);
    const Parsed<SettingValue> value = read_setting(setting, c.value);
    // Each text must read, 459 included, so that a refusal in the table comes from the setting's
    // rule and not from its grammar.
    ASSERT_TRUE(value) << value.refusal;
    EXPECT_EQ(setting.check(data, 0, *value.value), c.verdict);
  }

  // Codes as the code editor hands them over: a code of one selcall digit is
  // INPUT ERROR; one that starts with the no-tone digit, a DTMF form where
  // the code has none, or a menu that is not there are not offered.
  const ProgramData data = with_menus(1);
  // The first member of the value is the form, 0 for selcall and 1 for DTMF, and the second holds
  // the digits. The form decides the rule: 12E is an input error as a selcall ANI CODE and
  // accepted as a DTMF one.
  EXPECT_EQ(labelled("TX ID NUMBER").check(data, 0, {0, "1"}), refused_by(msg::kInputError));
  EXPECT_EQ(labelled("ANI CODE").check(data, 0, {0, "12E"}), refused_by(msg::kInputError));
  EXPECT_EQ(labelled("ANI CODE").check(data, 0, {1, "12E"}), kAcceptedVerdict);
  EXPECT_EQ(labelled("RX RESET CODE").check(data, 0, {0, "12F4"}), kAcceptedVerdict);
  EXPECT_EQ(labelled("TX ID NUMBER").check(data, 0, {0, "F12"}), Verdict{Refusal::kNotOffered});
  EXPECT_EQ(labelled("ANI CODE").check(data, 0, {1, "A12"}), Verdict{Refusal::kNotOffered});
  EXPECT_EQ(labelled("RX ID NUMBER").check(data, 0, {1, "12"}), Verdict{Refusal::kNotOffered});
  EXPECT_EQ(labelled("RX ID NUMBER").check(data, 1, {0, "12"}), Verdict{Refusal::kNotOffered});
  EXPECT_EQ(labelled("IDENT REPEAT ENABLE").check(data, 1, {1}), Verdict{Refusal::kNotOffered});
}

// What the page changes with a setting, a sheet's line changes with it too.
TEST(SelcallMenuSettings, ApplyChangesWhatThePageChangesWithIt) {
  ProgramData data = with_menus(2);
  SelcallMenu& menu = data.selcall_menus[1];

  // Starts from a length that neither standard below brings, so the change must come from storing
  // the standard.
  menu.tone_length = 4;
  ASSERT_TRUE(set_from_text(data, 1, "SELCALL TONE STANDARD", "EIA").accepted());
  EXPECT_EQ(menu.tone_length, 1);  // 33 msec
  ASSERT_TRUE(set_from_text(data, 1, "SELCALL TONE STANDARD", "ccir-2").accepted());
  EXPECT_EQ(menu.selcall_tone_standard, 0);
  EXPECT_EQ(menu.tone_length, 2);  // 40 msec
  // Reading takes more spellings than writing gives: ccir-2 is stored as 0, and 0 is written back
  // as CCIR.
  EXPECT_EQ(setting_text(labelled("SELCALL TONE STANDARD"), labelled("SELCALL TONE STANDARD").get(data, 1)), "CCIR");
  ASSERT_TRUE(set_from_text(data, 1, "SELCALL TONE STANDARD", "USER").accepted());
  EXPECT_EQ(menu.selcall_tone_standard, kUserToneStandard);
  EXPECT_EQ(data.selcall.user_tones_set, 1);

  menu.autocall_enable = 1;
  store_menu_code(menu, MenuCode::kAckToCallCode, "34", kFormS);
  menu.autocall_repeat_enable = 1;
  // Repeat needs both autocall and the ack code, so losing either must switch it off. Both are put
  // back before AUTOCALL ENABLE is tried, so that it too starts with repeat on.
  ASSERT_TRUE(set_from_text(data, 1, "ACK TO CALL CODE", "").accepted());
  EXPECT_EQ(menu.autocall_repeat_enable, 0);
  store_menu_code(menu, MenuCode::kAckToCallCode, "34", kFormS);
  menu.autocall_repeat_enable = 1;
  ASSERT_TRUE(set_from_text(data, 1, "AUTOCALL ENABLE", "OFF").accepted());
  EXPECT_EQ(menu.autocall_repeat_enable, 0);

  ASSERT_TRUE(set_from_text(data, 1, "LEAD TONE NUMBER", "A").accepted());
  EXPECT_EQ(menu.lead_tone_number, 10);
  // Accepted because a lead tone was just set. OFF then stores 255, not 0, and takes the gap with
  // it, since a gap without a lead tone is refused.
  ASSERT_TRUE(set_from_text(data, 1, "POST LEAD TONE GAP", "ON").accepted());
  ASSERT_TRUE(set_from_text(data, 1, "LEAD TONE NUMBER", "OFF").accepted());
  EXPECT_EQ(menu.lead_tone_number, 255);
  EXPECT_EQ(menu.post_lead_tone_gap, 0);

  // The order matters: the format and ANI AFTER TX CALL need a code to be accepted. The final S is
  // a form letter without digits, so it empties the code, keeps form S and clears both settings.
  ASSERT_TRUE(set_from_text(data, 1, "ANI CODE", "D 12").accepted());
  ASSERT_TRUE(set_from_text(data, 1, "ANI FORMAT", "TRAILING").accepted());
  ASSERT_TRUE(set_from_text(data, 1, "ANI AFTER TX CALL", "ON").accepted());
  ASSERT_TRUE(set_from_text(data, 1, "ANI CODE", "S").accepted());
  EXPECT_EQ(menu.ani_code_select, kFormS);
  EXPECT_EQ(menu.ani_format, 0);
  EXPECT_EQ(menu.ani_after_tx_call, 0);

  menu.tx_id_s_suffix = 1;
  menu.tx_id_aux_flag = 1;
  ASSERT_TRUE(set_from_text(data, 1, "TX ID NUMBER", "S 1234").accepted());
  EXPECT_EQ(stored_code(menu.tx_id_number), "1234");
  EXPECT_EQ(menu.tx_id_s_suffix, 0);
  EXPECT_EQ(menu.tx_id_aux_flag, 0);

  // Stored in steps of 50 msec, so 2500 becomes 50. For the reset time below, OFF is 0, unlike the
  // lead tone's 255.
  ASSERT_TRUE(set_from_text(data, 1, "TRANSPOND DELAY(msec)", "2500").accepted());
  EXPECT_EQ(menu.transpond_delay, 50);
  ASSERT_TRUE(set_from_text(data, 1, "AUTO RESET TIME(sec)", "OFF").accepted());
  EXPECT_EQ(menu.auto_reset_time, 0);
}

// Emptying a menu's emergency code takes the emergency mark from its channels.
TEST(SelcallMenuSettings, EmptyEmergencyCodeDropsTheMenusEmergencyChannel) {
  ProgramData data = with_menus(1);
  store_menu_code(data.selcall_menus[0], MenuCode::kEmergencyCode, "99", kFormS);
  const std::uint32_t rx = band_limits(data.initial.frequency_range).lowest + kRaster5kHz * 1000;
  ASSERT_TRUE(check_rx_frequency(data, 0, rx).accepted());
  apply_rx_frequency(data, 0, rx);
  ASSERT_TRUE(check_tx_frequency(data, 0, rx).accepted());
  apply_tx_frequency(data, 0, rx);
  // The channel gets its frequencies and menu before the mark is tried, since the check judges the
  // program as it stands. Menu 1 is selcall_menus[0], the one given the emergency code above.
  apply_channel_setting(data, 0, ChannelSetting::kSelcallMenu, 1);
  ASSERT_TRUE(check_channel_setting(data, 0, ChannelSetting::kEmergencyChannel, 1).accepted());
  apply_channel_setting(data, 0, ChannelSetting::kEmergencyChannel, 1);

  // Replacing the code with another keeps the mark. D is a form letter without digits, so it
  // empties the code although the text is not empty, and the channel's mark and the group's
  // emergency channel number both go.
  ASSERT_TRUE(set_from_text(data, 0, "EMERGENCY CODE", "S 98").accepted());
  EXPECT_EQ(data.group.channels[0].emergency_channel, 1);
  ASSERT_TRUE(set_from_text(data, 0, "EMERGENCY CODE", "D").accepted());
  EXPECT_EQ(data.group.channels[0].emergency_channel, 0);
  EXPECT_EQ(data.group.emergency_channel_number, kNoChannel);
}

// Codes as the screen shows them and as a technician writes them.
TEST(SelcallMenuSettings, CodesAreWrittenWithTheirFormLetter) {
  struct Case {
    const char* label;
    const char* written;
    bool read;
    SettingValue value;
    const char* shown;  // as the sheet writes the value back
  };
  // A code with two forms needs its letter, so 1001 is refused for TX ID NUMBER; a code with one
  // form must not have it, so S 12 is refused for RX ID NUMBER. Case and the blank after the
  // letter do not matter: s12ab reads as form 0 with 12AB.
  const Case cases[] = {
      {"TX ID NUMBER", "S 1001", true, {0, "1001"}, "S 1001"},
      {"TX ID NUMBER", "s12ab", true, {0, "12AB"}, "S 12AB"},
      {"TX ID NUMBER", "S 12G", true, {0, "12G"}, "S 12G"},
      {"TX ID NUMBER", "D", true, {1, ""}, "D"},
      {"EMERGENCY CODE", " d  1234567890AEF0A1 ", true, {1, "1234567890AEF0A1"}, "D 1234567890AEF0A1"},
      {"RX ID NUMBER", "12f4", true, {0, "12F4"}, "12F4"},
      {"RX ID NUMBER", "", true, {0, ""}, ""},
      {"TX ID NUMBER", "1001", false, {}, ""},
      {"ANI CODE", "S 12G", false, {}, ""},
      // Codes a radio holds that the keys do not type: read, and judged by the page's rule.
      {"ANI CODE", "D A1", true, {1, "A1"}, "D A1"},
      {"RX RESET CODE", "1", true, {0, "1"}, "1"},
      {"RX ID NUMBER", "56S", true, {0, "56S"}, "56S"},
      {"TX ID NUMBER", "S 1234S", true, {0, "1234S"}, "S 1234S"},
      {"RX ID NUMBER", "S 12", false, {}, ""},
      {"RX RESET CODE", "123456789", false, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": \"" + c.written + "\"");
    const Setting& setting = labelled(c.label);
    const Parsed<SettingValue> value = read_setting(setting, c.written);
    ASSERT_EQ(static_cast<bool>(value), c.read) << value.refusal;
    if (!c.read) {
      // Looks just for the word that the refusals share; one full wording is pinned after the
      // loop.
      EXPECT_NE(value.refusal.find("not "), std::string::npos) << value.refusal;
      continue;
    }
    EXPECT_EQ(*value.value, c.value);
    EXPECT_EQ(setting_text(setting, *value.value), c.shown);
  }
  EXPECT_EQ(read_setting(labelled("ANI CODE"), "D A1B").refusal,
            "not a DTMF code of up to 16 of 0-9, A (no tone, not first), E (*), F (#)");
}

}  // namespace
}  // namespace kv570
