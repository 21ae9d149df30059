#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/program_data.h"
#include "model/channel_rules.h"

namespace kv570 {

// The rules of the selcall menus.

// Deletes selcall menu `menu_number` (1-based, one of the defined menus): the
// later menus move down one record with the free default record behind them,
// the menu's tags are freed and later tags renumbered, channels of the menu
// lose their selcall menu and emergency mark, channels of later menus follow
// their menu. The two-tone menu record is never touched.
void delete_selcall_menu(ProgramData& data, int menu_number);

// A menu code as typed into the page's code editor, up to its first blank:
// selcall form 0-9, A-D, F (G as well for TX ID NUMBER), at most 8 digits and
// never exactly one; DTMF form 0-9, A, E, F, at most 16. A code starting with
// the no-tone digit (F selcall, A DTMF) is not taken: the editor opens again.
enum CodeCheck { CODE_VALID = 0, CODE_BAD_FIRST = 1, CODE_INVALID = 2 };
CodeCheck check_menu_code(std::string_view code, bool dtmf_form, bool group_digit);

// The codes of a menu, in the page's order.
enum class MenuCode : std::uint8_t {
  kRxIdNumber,
  kTxIdNumber,
  kRxResetCode,
  kAckToResetCode,
  kAckToCallCode,
  kRepeaterAccessCode,
  kAniCode,
  kEmergencyCode,
};
enum CodeForm { kFormS = 0, kFormD = 1 };

std::span<char> menu_code_text(SelcallMenu& menu, MenuCode code);
std::span<const char> menu_code_text(const SelcallMenu& menu, MenuCode code);
// The S/D selector of a code, nullptr for codes that are always selcall codes.
std::uint8_t* menu_code_form(SelcallMenu& menu, MenuCode code);
bool has_code_form(MenuCode code);
// The stored form of a code: its selector, kFormS for codes without one.
int menu_code_form_of(const SelcallMenu& menu, MenuCode code);
bool allows_group_digit(MenuCode code);
// The characters of a stored code up to its NUL.
std::string_view stored_code(std::span<const char> field);
bool is_empty_code(std::span<const char> field);

// Stores a checked code: the text NUL-padded, its form, and for a selcall code
// the flags that described the old one cleared.
void store_menu_code(SelcallMenu& menu, MenuCode code, std::string_view entered, int form);
// After an edit of a code of menu record `menu_index` ended (stored or not):
// an empty ANI code takes ANI FORMAT and ANI AFTER TX CALL with it, an empty
// emergency code the menu's emergency channels, a stored empty ACK TO CALL
// CODE the autocall repeat.
void settle_after_code_edit(ProgramData& data, int menu_index, MenuCode code, bool stored);

// Whether the code editor of `code` stores `text` in form `form`: a code that
// starts with the no-tone digit is not offered (the editor opens again), any
// other fault is INPUT ERROR; a D form only where the code has a selector.
Verdict check_code_entry(MenuCode code, int form, std::string_view text);
// Stores a checked code in menu record `menu_index` with what its stored edit
// changes elsewhere (settle_after_code_edit).
void apply_menu_code(ProgramData& data, int menu_index, MenuCode code, std::string_view text, int form);

// Stores a checked TX ID NUMBER as the page does.
void store_tx_id_number(SelcallMenu& menu, std::string_view code, bool dtmf_form);

// The emergency code of menu record `menu_index` went: its channels lose the
// emergency mark, and side keys lose EMERGENCY when no emergency channel is left.
void drop_emergency_channels_of_menu(ProgramData& data, int menu_index);

// SELCALL NUMBER offers the menu after the last while the remaining-memory
// estimate has room for it; choosing it adds the menu (its record holds defaults).
int highest_selectable_menu(const ProgramData& data);
void add_selcall_menu(ProgramData& data);

// SELCALL NUMBER as a setting of menu record `menu_index`: its own number
// keeps the menu (and adds it when it is the next one and the estimate has
// room, as choosing it does), D deletes it (DELETE ERROR when there is no such
// menu); another menu's number is not this menu's value.
inline constexpr int kDeleteMenuChoice = 0;
Verdict check_menu_number(const ProgramData& data, int menu_index, int chosen);
// With the counter flags settled again, as the page header does after it.
void apply_menu_number(ProgramData& data, int menu_index, int chosen);

// ANI FORMAT and ANI AFTER TX CALL need an ANI code; AUTOCALL REPEAT needs
// AUTOCALL and an ACK TO CALL CODE; POST LEAD TONE GAP needs a lead tone.
Verdict check_ani_setting(const SelcallMenu& menu, int value);
Verdict check_autocall_repeat(const SelcallMenu& menu, int value);
Verdict check_post_lead_tone_gap(const SelcallMenu& menu, int value);
// AUTOCALL OFF takes the repeat with it; LEAD TONE NUMBER OFF the gap.
inline constexpr std::uint8_t kNoLeadTone = 255;  // LEAD TONE NUMBER OFF
void apply_autocall_enable(SelcallMenu& menu, std::uint8_t enable);
void apply_lead_tone_number(SelcallMenu& menu, std::uint8_t number);

// The tone standards SELCALL TONE STANDARD offers, in order: the name, the
// value the record keeps, and the TONE LENGTH choice (0 = 20 msec .. 4 = 100
// msec) that choosing it sets.
struct ToneStandard {
  std::string_view name;
  std::uint8_t stored;
  std::uint8_t tone_length;
};
inline constexpr std::uint8_t kUserToneStandard = 7;
inline constexpr std::array<ToneStandard, 9> kToneStandards = {{
    {"CCIR", 0, 4},
    {"CCIR-2", 0, 2},
    {"EEA", 1, 2},
    {"ZVEI", 2, 3},
    {"ZVEI-S", 3, 3},
    {"ZVEI-D", 4, 3},
    {"ZVEI-P", 5, 3},
    {"EIA", 6, 1},
    {"USER", kUserToneStandard, 4},
}};
std::span<const ToneStandard> tone_standards();
// The first offered standard that keeps `stored`, or -1.
int offered_tone_standard(std::uint8_t stored);
// Stores offered standard `offered` in menu record `menu_index` with its TONE
// LENGTH; USER puts the user tone table in use (the page has it entered then).
void apply_tone_standard(ProgramData& data, int menu_index, int offered);

// The USER tone table: 15 digits, each an index into the listed selcall tone
// frequencies (1600 Hz is never offered), no two digits alike.
bool is_listed_tone_frequency(int index);
bool is_offered_user_tone(int index);
int tone_frequency_hz(int index);
// Left / Right through the offered frequencies, round at both ends.
int step_user_tone_frequency(int index, bool right);
// Whether digit `digit` may take frequency `index`, the digits before it as set.
Verdict check_user_tone(const SelcallData& selcall, std::size_t digit, int index);
// Whether the entry of the table could have given it: every digit an offered
// frequency, no two alike.
bool user_tone_table_complete(const SelcallData& selcall);
// Whether a selcall menu of the program uses the USER standard, so that the
// image keeps the table.
bool uses_user_tones(const ProgramData& data);

}  // namespace kv570
