#include "pages/two_tone_page.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "codec/tone_signals.h"
#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "model/two_tone_rules.h"

namespace kv570 {

namespace {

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

constexpr int kTwoToneLabel = 3;
constexpr int kTwoToneValue = 28;
constexpr int kBurstLabel = 46;
constexpr int kBurstValue = 67;

constexpr std::uint16_t kBurstNotSet = 0xFFFF;

int message_of(const Verdict& verdict) { return verdict.accepted() ? 0 : verdict.message; }

std::string tone_frequency_text(std::uint16_t tenths) {
  return tenths == kTwoToneOff ? "OFF   " : format_real("%-6.1lf", tenths / 10.0);
}

ChoiceList shown_as(std::function<std::string(int)> text) {
  ChoiceList c;
  c.text = std::move(text);
  return c;
}

ChoiceList tone_frequency_list() {
  return shown_as([](int v) { return tone_frequency_text(static_cast<std::uint16_t>(v)); });
}

ChoiceList tone_length_list() {
  return shown_as([](int v) {
    return v == kTwoToneOff ? std::string("OFF  ") : format_number("%-5d", tone_length_msec(static_cast<std::uint16_t>(v)));
  });
}

ChoiceList group_tone_length_list() {
  return shown_as([](int v) {
    return v == kTwoToneOff ? std::string("OFF  ")
                            : format_number("%-5d", group_tone_length_msec(static_cast<std::uint16_t>(v)));
  });
}


// A field typed on the entry line: the text it starts with, the hint beside
// it, the editor, and the check that stores an accepted text (0) or names
// the message that refuses it.
struct TypedField {
  int item;
  int prompt;
  int length;
  std::function<std::string()> start;
  std::string hint;
  std::function<EditResult(Screen&, char*)> edit;
  std::function<int(const char*)> store;
};

class TwoTonePage : public TablePage {
 public:
  explicit TwoTonePage(PageContext& context) : TablePage(context, 4) {
    headings_ = {{"< TWO TONE >", 1, 4}, {"< BURST TONE >", 44, 4}};
    build_items();
    build_typed_fields();
    build_moves();
  }

  int on_enter(int item) override {
    const auto typed = std::find_if(typed_.begin(), typed_.end(), [item](const TypedField& f) { return f.item == item; });
    if (typed != typed_.end()) {
      run_typed_field(*typed);
    } else {
      TablePage::on_enter(item);
    }
    if (item == kGroupToneLength && two_tone().group_tone_length == kTwoToneOff) return kGroupTone;
    return item;
  }

 protected:
  void after_store(int number, int old_value, int new_value) override {
    if (number == kEnable && old_value != new_value) {
      if (new_value != 0) {
        switch_two_tone_on(data_);
      } else {
        switch_two_tone_off(data_);
      }
      for (const auto& item : items_) draw_value(item.number);
    } else if (number == kGroupTone) {
      draw_value(kGroupToneLength);
    }
  }

  TypedStore store_typed(int item, const std::string& text) override {
    const auto typed = std::find_if(typed_.begin(), typed_.end(), [item](const TypedField& f) { return f.item == item; });
    if (typed == typed_.end()) return TypedStore::not_own_item();
    const int refusal = typed->store(text.c_str());
    if (refusal == 0) draw_value(item);
    return refusal == 0 ? TypedStore::stored() : TypedStore::refused(refusal);
  }

 private:
  TwoToneData& two_tone() { return data_.two_tone; }
  BurstToneData& burst() { return data_.burst_tone; }
  bool enabled() const { return data_.two_tone.two_tone_enable != 0; }
  bool group_tone_off() const { return data_.two_tone.group_tone == 0; }
  bool burst_set() const { return data_.burst_tone.frequency != kBurstNotSet; }

  void build_items() {
    auto left = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kTwoToneLabel, row, {prompt, std::move(choices), kTwoToneValue, row, {}}, {}, {}};
    };
    auto right = [](int number, const char* label, int row, int prompt, ChoiceList choices) {
      return PageItem{number, label, kBurstLabel, row, {prompt, std::move(choices), kBurstValue, row, {}}, {}, {}};
    };
    auto bind = [](PageItem item, auto& field) {
      using Field = std::remove_reference_t<decltype(field)>;
      item.get = [&field] { return static_cast<int>(field); };
      item.set = [&field](int v) { field = static_cast<Field>(v); };
      return item;
    };
    TwoToneData& t = two_tone();
    BurstToneData& b = burst();
    ChoiceList send_switch = two_choices("CALL      ", "PTT / CALL");
    send_switch.step_left = [this](int v) { return step_send_switch(burst(), v, false); };
    send_switch.step_right = [this](int v) { return step_send_switch(burst(), v, true); };
    items_ = {
        bind(left(kEnable, "TWO TONE ENABLE        :", 5, 121, two_choices("DISABLE", "ENABLE ")), t.two_tone_enable),
        bind(left(kAFrequency, "A TONE FREQUENCY(Hz)   :", 6, 123, tone_frequency_list()), t.a_tone_frequency),
        bind(left(kALength, "A TONE LENGTH(msec)    :", 7, 124, tone_length_list()), t.a_tone_length),
        bind(left(kBFrequency, "B TONE FREQUENCY(Hz)   :", 8, 123, tone_frequency_list()), t.b_tone_frequency),
        bind(left(kBLength, "B TONE LENGTH(msec)    :", 9, 124, tone_length_list()), t.b_tone_length),
        bind(left(kGapLength, "GAP LENGTH(msec)       :", 10, 125, tone_length_list()), t.gap_length),
        bind(left(kGroupTone, "GROUP TONE             :", 11, 126,
                  list_choices({"DISABLE   ", "A TONE    ", "B TONE    ", "A / B TONE"})),
             t.group_tone),
        bind(left(kGroupToneLength, "GROUP TONE LENGTH(msec):", 12, 127, group_tone_length_list()), t.group_tone_length),
        bind(left(kAutoResetTime, "AUTO RESET TIME(sec)   :", 13, 65,
                  number_choices(0, 255, 3, [](int v) { return v == 0 ? std::string("OFF") : format_number("%d", v); })),
             data_.two_tone_menu().auto_reset_time),
        bind(right(kBurstFrequency, "FREQUENCY(Hz)      :", 5, 128, tone_frequency_list()), b.frequency),
        bind(right(kEncodeLength, "ENCODE LENGTH(msec):", 6, 129, shown_as([](int v) {
                     return v == 0 ? std::string("CONTINUOUS") : format_number("%-10d", v * 10);
                   })),
             b.encode_length),
        bind(right(kSendSwitch, "SEND SWITCH        :", 7, 130, send_switch), b.send_switch),
    };
    find_item(items_, kGroupTone).set = [this](int v) { apply_group_tone(data_, static_cast<std::uint8_t>(v)); };
    find_item(items_, kEnable).field.accept = [this](int choice) {
      if (choice != 0 || !enabled()) return kAcceptedVerdict;
      // Disabling takes two tone away from the channels: ask first.
      show_prompt(screen_, kPromptBlank);
      return confirm_until_answered(screen_) == CONFIRM_YES ? kAcceptedVerdict : kDeclinedVerdict;
    };
  }

  void build_typed_fields() {
    TwoToneData& t = two_tone();
    auto tone_frequency = [](int item, std::uint16_t& field) {
      return TypedField{
          item, 123, 6, [&field] { return format_real("%6.1lf", field / 10.0); },
          format_real2("Tone Frequency:[%5.1lfHz]-[%6.1lfHz], Step:[0.1Hz]", kToneLowest, kToneHighest),
          [](Screen& s, char* text) {
            return edit_decimal_field(s, 24, 10, 6, 5, text, kToneLowest, kToneHighest, false);
          },
          [&field](const char* text) { return message_of(store_tone_frequency(field, text)); }};
    };
    auto tone_length = [](int item, int prompt, std::uint16_t& field, bool zero_allowed, std::string hint) {
      return TypedField{
          item, prompt, 5, [&field] { return msec_text(field, tone_length_msec(field)); }, std::move(hint),
          [zero_allowed](Screen& s, char* text) {
            return edit_bounded_field(s, kToneLengthStep, 24, 10, 5, true, text, kToneLengthShortest,
                                      kToneLengthLongest, zero_allowed);
          },
          [&field, zero_allowed](const char* text) { return message_of(store_tone_length(field, zero_allowed, text)); }};
    };
    const std::string length_hint =
        format_numbers("Tone Length:[%2dmsec]-[%5dmsec], Step:[%1dmsec]", kToneLengthShortest, kToneLengthLongest,
                       kToneLengthStep);
    typed_ = {
        tone_frequency(kAFrequency, t.a_tone_frequency),
        tone_length(kALength, 124, t.a_tone_length, false, length_hint),
        tone_frequency(kBFrequency, t.b_tone_frequency),
        tone_length(kBLength, 124, t.b_tone_length, false, length_hint),
        tone_length(kGapLength, 125, t.gap_length, true,
                    format_numbers("Gap Length:[0msec],[%dmsec]-[%dmsec], Step:[%dmsec]", kToneLengthShortest,
                                   kToneLengthLongest, kToneLengthStep)),
        TypedField{kGroupToneLength, 127, 5,
                   [this] {
                     const std::uint16_t ticks = two_tone().group_tone_length;
                     return ticks == kTwoToneOff ? std::string("3000 ") : format_number("%d", group_tone_length_msec(ticks));
                   },
                   format_numbers("Tone Length:[%dmsec]-[%dmsec], Step:[%dmsec]", kGroupLengthShortest,
                                  kToneLengthLongest, kGroupLengthStep),
                   [](Screen& s, char* text) {
                     return edit_bounded_field(s, kGroupLengthStep, 24, 10, 5, true, text, kGroupLengthShortest,
                                               kToneLengthLongest, true);
                   },
                   [this](const char* text) {
                     const int refusal = message_of(store_group_tone_length(data_, text));
                     // No length means no group tone.
                     if (refusal == 0) draw_value(kGroupTone);
                     return refusal;
                   }},
        TypedField{kBurstFrequency, 128, 6, [this] { return format_real("%6.1lf", burst().frequency / 10.0); },
                   format_real2("Tone Frequency:[%5.1lfHz]-[%6.1lfHz], Step:[0.1Hz]", kBurstLowest, kBurstHighest),
                   [](Screen& s, char* text) {
                     return edit_decimal_field(s, 24, 10, 6, 5, text, kBurstLowest, kBurstHighest, false);
                   },
                   [this](const char* text) { return message_of(store_burst_frequency(data_, text)); }},
        TypedField{kEncodeLength, 129, 3, [this] { return format_number("%d", burst().encode_length * 10); },
                   format_numbers("Tone Length:[0(CONTINUOUS),%d-%dmsec], Step:[%dmsec]", kEncodeShortest,
                                  kEncodeLongest, kEncodeStep),
                   [this](Screen& s, char* text) {
                     return edit_bounded_field(s, kEncodeStep, 24, 10, 3, true, text, kEncodeShortest, kEncodeLongest,
                                               burst().send_switch == 0);
                   },
                   [this](const char* text) { return message_of(store_encode_length(data_, text)); }},
    };
  }

  void build_moves() {
    const auto disabled = [this] { return !enabled(); };
    const auto group_off = [this] { return group_tone_off(); };
    const auto burst_unset = [this] { return !burst_set(); };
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
      moves_.push_back({jump[0], key::kRight, kBurstFrequency, burst_unset});
      moves_.push_back({jump[0], key::kRight, jump[1], {}});
    }
  }

  static std::string msec_text(std::uint16_t ticks, int msec) {
    // A length that is OFF has no number to start from.
    return ticks == kTwoToneOff ? std::string() : format_number("%d", msec);
  }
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
    std::array<char, 8> text{};  // the field and its terminator
    const std::string start = typed.start();
    std::memcpy(text.data(), start.data(), std::min<std::size_t>(start.size(), static_cast<std::size_t>(typed.length)));
    screen_.select(Screen::Role::Highlight);
    screen_.write_at(10, 24, text.data());
    screen_.select(Screen::Role::Normal);
    screen_.write_at(25, 24, typed.hint);
    for (;;) {
      screen_.select(Screen::Role::Highlight);
      // F1 goes on with the text as it stands, like Enter.
      if (typed.edit(screen_, text.data()) == EDIT_CANCELLED) break;
      const int refusal = typed.store(text.data());
      if (refusal == 0) break;
      show_message(screen_, refusal);
    }
    show_prompt(screen_, kPromptBlank);
    draw_value(typed.item);
  }

  std::vector<TypedField> typed_;
};

}  // namespace

std::unique_ptr<Page> make_two_tone_page(PageContext& context) { return std::make_unique<TwoTonePage>(context); }

}  // namespace kv570
