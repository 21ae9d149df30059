/*
 * Builds the page that edits the two tone settings in a left column and the burst tone settings in
 * a right one. The constructor fills three tables: the items drawn, the fields typed on the entry
 * line and the cursor moves. Enter on a typed item runs its editor, turns the text into a number
 * and passes that through the catalogue setting's check and then its apply; the other items go to
 * the choice handling of the base class. Conditions and editors read the program data when they
 * are called, so a stored value takes effect at the next key.
 */
#include "pages/two_tone_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "codec/tone_signals.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "model/two_tone_rules.h"

namespace kv570 {

namespace {

// These numbers are at once the catalogue's item numbers in the two tone section, the cursor
// positions and the keys of the move table. Renumbering one here without the catalogue would edit
// another setting.
enum Item {
  kEnable = 1,
  kAFrequency = 2,
  kALength = 3,
  kBFrequency = 4,
  kBLength = 5,
  kGapLength = 6,
  kGroupTone = 7,
  kGroupToneLength = 8,
  kAutoResetTime = 9,
  kBurstFrequency = 10,
  kEncodeLength = 11,
  kSendSwitch = 12,
};

// In both columns the value starts two columns after the label's width ends: 3 + 23 + 2 = 28 and
// 46 + 19 + 2 = 67.
constexpr int kTwoToneLabel = 3;
constexpr int kTwoToneValue = 28;
constexpr int kTwoToneLabelWidth = 23;
constexpr int kBurstLabel = 46;
constexpr int kBurstValue = 67;
constexpr int kBurstLabelWidth = 19;

constexpr std::int64_t kOff = kTwoToneOff;

const Setting& two_tone_setting(int item) { return catalogue_setting(SettingSection::kTwoTone, item); }

// Where each setting stands: its item, column, row, prompt and how wide its
// value is written (left-aligned); 0 for words and numbers the list places.
struct TwoTonePlace {
  int item;
  bool burst;
  int row;
  int prompt;
  int value_width;
};
// The eight rows with a width above 0 are the same eight items that build_typed_fields() gives an
// editor; the other four are chosen from lists. A row moved from one kind to the other has to
// change in both places.
constexpr TwoTonePlace kPlaces[] = {
    {kEnable, false, 5, 121, 0},         {kAFrequency, false, 6, 123, 6},      {kALength, false, 7, 124, 5},
    {kBFrequency, false, 8, 123, 6},     {kBLength, false, 9, 124, 5},         {kGapLength, false, 10, 125, 5},
    {kGroupTone, false, 11, 126, 0},     {kGroupToneLength, false, 12, 127, 5}, {kAutoResetTime, false, 13, 65, 0},
    {kBurstFrequency, true, 5, 128, 6},  {kEncodeLength, true, 6, 129, 10},    {kSendSwitch, true, 7, 130, 0},
};
constexpr int kAutoResetWidth = 3;

// The setting's value as a sheet writes it, padded with blanks to `width`.
ChoiceList left_aligned(const Setting& setting, int width) {
  // Only the text is set, with no steps for Left and Right, because the items that use this list
  // are typed. The padding wipes what a longer value left behind: "100" at width 5 is written with
  // two blanks after it. Longer text is not cut. The setting is held by reference and has to
  // outlive the list.
  ChoiceList c;
  c.text = [&setting, width](int v) {
    std::string text = setting_text(setting, SettingValue{v});
    if (text.size() < static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width), ' ');
    return text;
  };
  return c;
}

// The typed fields read as the page's editors leave them: a number from the
// start of the text (blanks skipped), in the units the setting takes; -1,
// which every rule refuses, for one far outside any range.
//
// Tenths of Hz; the 0.01 keeps 282.2 and 3487.0 from falling below themselves in binary.
std::int64_t typed_tone_tenths(const char* text) {
  // The cast cuts rather than rounds: 88.5 becomes 88.51, then 885.1, then 885. Text without a
  // number reads as 0, which is left to the setting's rule.
  const double hz = std::strtod(text, nullptr) + 0.01;
  // The range is tested before the cast, since converting a double too large for the integer type
  // is undefined. A NaN fails both comparisons and also gives -1.
  return hz >= 0 && hz <= 1e5 ? static_cast<std::int64_t>(hz * 10) : -1;
}
std::int64_t typed_burst_tenths(const char* text) {
  // Scaled before the range test, so the limit of 1e6 tenths is the same 100000 Hz as for the two
  // tone fields. Rounding takes the place of the added 0.01 here.
  const double tenths = std::strtod(text, nullptr) * 10;
  return tenths >= 0 && tenths <= 1e6 ? std::int64_t{round_half_up(tenths)} : -1;
}
std::int64_t typed_msec(const char* text) {
  // Reading stops at the first character that is no digit, so "3000 " gives 3000. Digits too many
  // for a long come back as its largest value and end as -1.
  const long msec = std::strtol(text, nullptr, 10);
  return msec >= 0 && msec <= 1000000 ? std::int64_t{msec} : -1;
}

// A field typed on the entry line: the text it starts with, the hint beside
// it, the editor, and how its text becomes the setting's value.
struct TypedField {
  int item;
  int prompt;
  // At most 7, because run_typed_field() edits in an array of 8 characters that includes the
  // terminator.
  int length;
  std::function<std::string()> start;
  std::string hint;
  std::function<EditResult(Screen&, char*)> edit;
  std::function<std::int64_t(const char*)> value_of;
};

// The lists, conditions and editors kept in the page capture its address, so a page must stay
// where it was constructed and cannot be copied or moved with its tables.
class TwoTonePage : public TablePage {
 public:
  explicit TwoTonePage(PageContext& context) : TablePage(context, 4) {
    headings_ = {{"< TWO TONE >", 1, 4}, {"< BURST TONE >", 44, 4}};
    build_items();
    build_typed_fields();
    build_moves();
  }

  // Returns the item the cursor stands on next. The group tone length is tested after the edit by
  // its stored value, so leaving with Esc while it is off also leads back to GROUP TONE.
  int on_enter(int item) override {
    const auto typed = std::find_if(typed_.begin(), typed_.end(), [item](const TypedField& f) { return f.item == item; });
    if (typed != typed_.end()) {
      run_typed_field(*typed);
    } else {
      TablePage::on_enter(item);
    }
    // A length of 0 takes the group tone away: the cursor goes back to GROUP TONE.
    if (item == kGroupToneLength && value_of(kGroupToneLength) == kOff) return kGroupTone;
    return item;
  }

 protected:
  // Typed fields do not come through here: store() applies their value directly, and they redraw
  // what they changed themselves.
  void after_store(int number, int old_value, int new_value) override {
    // The setting has brought its knock-ons about: show them.
    if (number == kEnable && old_value != new_value) {
      for (const auto& item : items_) draw_value(item.number);
    } else if (number == kGroupTone) {
      draw_value(kGroupToneLength);
    }
  }


 private:
  BurstToneData& burst() { return data_.burst_tone; }
  bool enabled() const { return data_.two_tone.two_tone_enable != 0; }
  bool group_tone_off() const { return data_.two_tone.group_tone == 0; }
  bool burst_set() const { return data_.burst_tone.frequency != kTwoToneOff; }

  void build_items() {
    for (const TwoTonePlace& place : kPlaces) {
      const Setting& setting = two_tone_setting(place.item);
      const ItemPlace at = place.burst
                               ? ItemPlace{kBurstLabel, place.row, kBurstLabelWidth, place.prompt, kBurstValue}
                               : ItemPlace{kTwoToneLabel, place.row, kTwoToneLabelWidth, place.prompt, kTwoToneValue};
      // A width above 0 comes first, so A FREQUENCY gets padded text 6 wide; the auto reset time,
      // with width 0, gets its number list 3 wide; enable, group tone and send switch get words.
      ChoiceList choices = place.value_width > 0        ? left_aligned(setting, place.value_width)
                           : place.item == kAutoResetTime ? stored_number_choices(setting, kAutoResetWidth)
                                                          : word_choices(setting);
      items_.push_back(catalogue_item(setting, data_, at, std::move(choices)));
    }
    // The word list's own steps are replaced, because which switch positions are offered depends
    // on the burst data at the moment of the key press.
    ChoiceList& send_switch = find_item(items_, kSendSwitch).field.choices;
    send_switch.step_left = [this](int v) { return step_send_switch(burst(), v, false); };
    send_switch.step_right = [this](int v) { return step_send_switch(burst(), v, true); };
    find_item(items_, kEnable).field.accept = [this](int choice) {
      // enabled() reads the stored state, so this has to run before the choice is stored. Only a
      // change from enabled to disabled asks; choosing 0 while already disabled passes without a
      // question.
      if (choice != 0 || !enabled()) return kAcceptedVerdict;
      // Disabling takes two tone away from the channels: ask first.
      show_prompt(screen_, kPromptBlank);
      return confirm_until_answered(screen_) == CONFIRM_YES ? kAcceptedVerdict : kDeclinedVerdict;
    };
  }

  // Part 0, because this page has a single set of data, unlike pages that number their menus.
  std::int64_t value_of(int item) const { return two_tone_setting(item).get(data_, 0).number; }

  void build_typed_fields() {
    // The start text is right-aligned in six columns: a stored 2822 gives " 282.2", and the blank
    // in front is skipped when the text is read back. The inner functions copy the item number, so
    // they outlive this helper.
    auto tone_frequency = [this](int item) {
      return TypedField{
          item, 123, 6, [this, item] { return format_real("%6.1lf", static_cast<double>(value_of(item)) / 10.0); },
          format_real2("Tone Frequency:[%5.1lfHz]-[%6.1lfHz], Step:[0.1Hz]", kToneLowest, kToneHighest),
          [](Screen& s, char* text) {
            // The editors take the row before the column, the reverse of write_at(): 24, 10 here
            // is the spot that run_typed_field() fills with write_at(10, 24).
            return edit_decimal_field(s, 24, 10, 6, 5, text, kToneLowest, kToneHighest, false);
          },
          typed_tone_tenths};
    };
    auto tone_length = [this](int item, int prompt, bool zero_allowed, std::string hint) {
      return TypedField{
          item, prompt, 5,
          [this, item] {
            // A length that is OFF has no number to start from.
            const std::int64_t msec = value_of(item);
            return msec == kOff ? std::string() : format_number("%d", static_cast<int>(msec));
          },
          std::move(hint),
          [zero_allowed](Screen& s, char* text) {
            return edit_bounded_field(s, kToneLengthStep, 24, 10, 5, true, text, kToneLengthShortest,
                                      kToneLengthLongest, zero_allowed);
          },
          typed_msec};
    };
    const std::string length_hint =
        format_numbers("Tone Length:[%2dmsec]-[%5dmsec], Step:[%1dmsec]", kToneLengthShortest, kToneLengthLongest,
                       kToneLengthStep);
    typed_ = {
        tone_frequency(kAFrequency),
        tone_length(kALength, 124, false, length_hint),
        tone_frequency(kBFrequency),
        tone_length(kBLength, 124, false, length_hint),
        tone_length(kGapLength, 125, true,
                    format_numbers("Gap Length:[0msec],[%dmsec]-[%dmsec], Step:[%dmsec]", kToneLengthShortest,
                                   kToneLengthLongest, kToneLengthStep)),
        TypedField{kGroupToneLength, 127, 5,
                   [this] {
                     const std::int64_t msec = value_of(kGroupToneLength);
                     // While the length is off the field proposes 3000, so Enter without typing
                     // submits 3000 msec, not off. The blank fills the fifth column.
                     return msec == kOff ? std::string("3000 ") : format_number("%d", static_cast<int>(msec));
                   },
                   format_numbers("Tone Length:[%dmsec]-[%dmsec], Step:[%dmsec]", kGroupLengthShortest,
                                  kToneLengthLongest, kGroupLengthStep),
                   [](Screen& s, char* text) {
                     return edit_bounded_field(s, kGroupLengthStep, 24, 10, 5, true, text, kGroupLengthShortest,
                                               kToneLengthLongest, true);
                   },
                   typed_msec},
        TypedField{kBurstFrequency, 128, 6,
                   [this] { return format_real("%6.1lf", static_cast<double>(value_of(kBurstFrequency)) / 10.0); },
                   format_real2("Tone Frequency:[%5.1lfHz]-[%6.1lfHz], Step:[0.1Hz]", kBurstLowest, kBurstHighest),
                   [](Screen& s, char* text) {
                     return edit_decimal_field(s, 24, 10, 6, 5, text, kBurstLowest, kBurstHighest, false);
                   },
                   typed_burst_tenths},
        TypedField{kEncodeLength, 129, 3,
                   [this] { return format_number("%d", static_cast<int>(value_of(kEncodeLength))); },
                   format_numbers("Tone Length:[0(CONTINUOUS),%d-%dmsec], Step:[%dmsec]", kEncodeShortest,
                                  kEncodeLongest, kEncodeStep),
                   [this](Screen& s, char* text) {
                     // 0, the continuous tone, may be typed only while the send switch is 0. The
                     // switch is read at each edit, so a change made on this page counts at once.
                     return edit_bounded_field(s, kEncodeStep, 24, 10, 3, true, text, kEncodeShortest, kEncodeLongest,
                                               burst().send_switch == 0);
                   },
                   typed_msec},
    };
  }

  // Stores a typed field's text through its setting: 0, or the message that refuses it.
  int store(const TypedField& typed, const char* text) {
    const Setting& setting = two_tone_setting(typed.item);
    const SettingValue value{typed.value_of(text)};
    // The check comes before apply, so a refused value, such as the -1 of an unreadable number,
    // leaves the data untouched.
    const Verdict verdict = setting.check(data_, 0, value);
    if (!verdict.accepted()) return verdict.message;
    setting.apply(data_, 0, value);
    // No group tone length means no group tone.
    if (typed.item == kGroupToneLength) draw_value(kGroupTone);
    return 0;
  }

  void build_moves() {
    // The conditions are tested when a key is pressed, not when the table is built.
    const auto disabled = [this] { return !enabled(); };
    const auto group_off = [this] { return group_tone_off(); };
    const auto burst_unset = [this] { return !burst_set(); };
    // Where an item and key have two entries, the conditional one stands first and the other is
    // the fallback; swapped, the condition would never count. With two tone disabled, Down from
    // ENABLE leads to the burst frequency and Up leads back, past items 2 to 9. Down from an unset
    // burst frequency has no fallback, which keeps the cursor off the two items below.
    moves_ = {
        {kEnable, key::kDown, kBurstFrequency, disabled},
        {kEnable, key::kDown, kAFrequency, {}},
        {kAFrequency, key::kDown, kALength, {}},
        {kALength, key::kDown, kBFrequency, {}},
        {kBFrequency, key::kDown, kBLength, {}},
        {kBLength, key::kDown, kGapLength, {}},
        {kGapLength, key::kDown, kGroupTone, {}},
        {kGroupTone, key::kDown, kAutoResetTime, group_off},
        {kGroupTone, key::kDown, kGroupToneLength, {}},
        {kGroupToneLength, key::kDown, kAutoResetTime, {}},
        {kAutoResetTime, key::kDown, kBurstFrequency, {}},
        {kBurstFrequency, key::kDown, kEncodeLength, [this] { return burst_set(); }},
        {kEncodeLength, key::kDown, kSendSwitch, {}},

        {kAFrequency, key::kUp, kEnable, {}},
        {kALength, key::kUp, kAFrequency, {}},
        {kBFrequency, key::kUp, kALength, {}},
        {kBLength, key::kUp, kBFrequency, {}},
        {kGapLength, key::kUp, kBLength, {}},
        {kGroupTone, key::kUp, kGapLength, {}},
        {kGroupToneLength, key::kUp, kGroupTone, {}},
        {kAutoResetTime, key::kUp, kGroupTone, group_off},
        {kAutoResetTime, key::kUp, kGroupToneLength, {}},
        {kBurstFrequency, key::kUp, kAutoResetTime, [this] { return enabled(); }},
        {kBurstFrequency, key::kUp, kEnable, {}},
        {kEncodeLength, key::kUp, kBurstFrequency, {}},
        {kSendSwitch, key::kUp, kEncodeLength, {}},

        {kEncodeLength, key::kLeft, kAFrequency, [this] { return enabled(); }},
        {kSendSwitch, key::kLeft, kALength, [this] { return enabled(); }},
        {kBurstFrequency, key::kLeft, kEnable, {}},
        {kEncodeLength, key::kLeft, kEnable, {}},
        {kSendSwitch, key::kLeft, kEnable, {}},
    };
    // Right from the two tone items: to the burst item of about the same row,
    // or to the burst frequency while it is not set.
    const int right_jumps[][2] = {{kEnable, kBurstFrequency}, {kAFrequency, kEncodeLength}, {kALength, kSendSwitch},
                                  {kBFrequency, kSendSwitch}, {kBLength, kSendSwitch},      {kGapLength, kSendSwitch},
                                  {kGroupTone, kSendSwitch},  {kGroupToneLength, kSendSwitch},
                                  {kAutoResetTime, kSendSwitch}};
    for (const auto& jump : right_jumps) {
      // Pushed before the plain jump so that it wins: Right from A LENGTH goes to the burst
      // frequency while that is unset, otherwise to SEND SWITCH.
      moves_.push_back({jump[0], key::kRight, kBurstFrequency, burst_unset});
      moves_.push_back({jump[0], key::kRight, jump[1], {}});
    }
  }

  // The format must take exactly two doubles, since nothing checks it against the arguments. Text
  // beyond 95 characters is cut.
  static std::string format_real2(const char* format, double low, double high) {
    char text[96];
    std::snprintf(text, sizeof text, format, low, high);
    return text;
  }
  static std::string format_numbers(const char* format, int a, int b, int c) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
  }

  void run_typed_field(const TypedField& typed) {
    show_prompt(screen_, typed.prompt);
    // Zero-filled, so the text stays terminated although the copy below brings no terminator.
    // Start text longer than the field is cut to its length.
    std::array<char, 8> text{};  // the field and its terminator
    const std::string start = typed.start();
    std::memcpy(text.data(), start.data(), std::min<std::size_t>(start.size(), static_cast<std::size_t>(typed.length)));
    screen_.select(Screen::Role::Highlight);
    screen_.write_at(10, 24, text.data());
    screen_.select(Screen::Role::Normal);
    screen_.write_at(25, 24, typed.hint);
    for (;;) {
      // Selected again on every pass, because writing the hint leaves the normal role in force.
      screen_.select(Screen::Role::Highlight);
      // F1 goes on with the text as it stands, like Enter.
      if (typed.edit(screen_, text.data()) == EDIT_CANCELLED) break;
      // After a refusal the loop goes round with the same text, so the user corrects what was
      // typed instead of starting over.
      const int refusal = store(typed, text.data());
      if (refusal == 0) break;
      show_message(screen_, refusal);
    }
    show_prompt(screen_, kPromptBlank);
    // Draws from the stored data, so after Esc the old value stands.
    draw_value(typed.item);
  }

  // Filled once by the constructor and not changed afterwards, so the field on_enter() found stays
  // valid while its editor runs.
  std::vector<TypedField> typed_;
};

}  // namespace

std::unique_ptr<Page> make_two_tone_page(PageContext& context) { return std::make_unique<TwoTonePage>(context); }

}  // namespace kv570
