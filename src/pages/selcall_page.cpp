#include "pages/selcall_page.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/catalogues.h"
#include "console/line_editor.h"
#include "console/prompts.h"
#include "pages/page_header.h"

namespace kv570 {

namespace {

enum Item {
  kSelcallNumber = 1,
  kRxIdNumber = 2,
  kTxIdNumber = 3,
  kRxResetCode = 4,
  kAckToResetCode = 5,
  kAckToCallCode = 6,
  kRepeaterAccessCode = 7,
  kAniCode = 8,
  kEmergencyCode = 9,
  kAniFormat = 10,
  kIdentRepeatEnable = 11,
  kAutocallEnable = 12,
  kAutocallRepeatEnable = 13,
  kAniAfterTxCall = 14,
  kRxEnableAfterSendIdent = 15,
  kTxEnableAfterSendIdent = 16,
  kSelcallToneStandard = 17,
  kToneLength = 18,
  kLeadInDelay = 19,
  kLeadOutDelay = 20,
  kTranspondDelay = 21,
  kAutoResetTime = 22,
  kLeadToneNumber = 23,
  kPostLeadToneGap = 24,
};
constexpr int kLastItem = kPostLeadToneGap;

constexpr int kLeftLabel = 3;
constexpr int kLeftValue = 26;
constexpr int kCodeText = 28;  // text of a code that has an S/D letter at kLeftValue
constexpr int kLongLabelValue = 32;
constexpr int kRightLabel = 46;
constexpr int kRightValue = 72;
constexpr int kLeftLabelWidth = 21;
constexpr int kLongLabelWidth = 27;
constexpr int kRightLabelWidth = 24;
constexpr int kToneFrequencyRow = 5;
constexpr int kToneFrequencyWidth = 6;  // digit, blank, four-character frequency

// Prompt numbers of this page.
constexpr int kSelcallNumberPrompt = 42;
constexpr int kSelectPrompt = 40;
constexpr int kToneFrequencyPrompt = 59;

constexpr auto kSection = SettingSection::kSelcallMenu;
constexpr int kToneFrequencyLabel = 0;  // the catalogue's number for the label TONE FREQUENCY(Hz)

// A code of a menu: its item, prompts and the code of the menu record it edits.
struct CodeField {
  int item;
  int s_prompt;
  int d_prompt;  // 0: the code is always a selcall code
  MenuCode code;
  bool has_select() const { return d_prompt != 0; }
  const Setting& setting() const { return catalogue_setting(kSection, item); }
};

const std::array<CodeField, 8> kCodeFields = {{
    {kRxIdNumber, 47, 0, MenuCode::kRxIdNumber},
    {kTxIdNumber, 43, 101, MenuCode::kTxIdNumber},
    {kRxResetCode, 48, 0, MenuCode::kRxResetCode},
    {kAckToResetCode, 49, 0, MenuCode::kAckToResetCode},
    {kAckToCallCode, 50, 0, MenuCode::kAckToCallCode},
    {kRepeaterAccessCode, 44, 102, MenuCode::kRepeaterAccessCode},
    {kAniCode, 45, 103, MenuCode::kAniCode},
    {kEmergencyCode, 46, 104, MenuCode::kEmergencyCode},
}};

const CodeField* find_code(int item) {
  for (const auto& code : kCodeFields) {
    if (code.item == item) return &code;
  }
  return nullptr;
}

// Where each setting stands: its item, column, row, prompt and the width of
// a number (0: words).
struct SelcallPlace {
  int item;
  bool right;
  int row;
  int prompt;
  int number_width;
};
constexpr SelcallPlace kPlaces[] = {
    {kSelcallNumber, false, 5, kSelcallNumberPrompt, 0},
    {kRxIdNumber, false, 6, 0, 0},
    {kTxIdNumber, false, 7, kSelectPrompt, 0},
    {kRxResetCode, false, 8, 0, 0},
    {kAckToResetCode, false, 9, 0, 0},
    {kAckToCallCode, false, 10, 0, 0},
    {kRepeaterAccessCode, false, 11, kSelectPrompt, 0},
    {kAniCode, false, 12, kSelectPrompt, 0},
    {kEmergencyCode, false, 13, kSelectPrompt, 0},
    {kAniFormat, false, 14, 51, 0},
    {kIdentRepeatEnable, false, 15, 52, 0},
    {kAutocallEnable, false, 16, 53, 0},
    {kAutocallRepeatEnable, false, 17, 56, 0},
    {kAniAfterTxCall, false, 18, 57, 0},
    {kRxEnableAfterSendIdent, false, 19, 54, 0},
    {kTxEnableAfterSendIdent, false, 20, 55, 0},
    {kSelcallToneStandard, true, 4, 58, 0},
    {kToneLength, true, 6, 63, 0},
    {kLeadInDelay, true, 7, 61, 4},
    {kLeadOutDelay, true, 8, 62, 4},
    {kTranspondDelay, true, 9, 64, 4},
    {kAutoResetTime, true, 10, 65, 3},
    {kLeadToneNumber, true, 11, 66, 0},
    {kPostLeadToneGap, true, 12, 67, 0},
};

// The value column and the label width of a place: rows 17 to 20 of the left
// column have longer labels.
ItemPlace item_place(const SelcallPlace& place) {
  if (place.right) return {kRightLabel, place.row, kRightLabelWidth, place.prompt, kRightValue};
  if (place.row >= 17) return {kLeftLabel, place.row, kLongLabelWidth, place.prompt, kLongLabelValue};
  return {kLeftLabel, place.row, kLeftLabelWidth, place.prompt, kLeftValue};
}

constexpr std::string_view kToneDigits = "0123456789ABCDE";

// Four characters; an index outside the list (read from a file) shows blank.
std::string frequency_text(int index) {
  if (!is_listed_tone_frequency(index)) return "    ";
  return format_number("%-4d", tone_frequency_hz(index));
}

class SelcallPage : public TablePage {
 public:
  explicit SelcallPage(PageContext& context) : TablePage(context, 3) {
    const auto part = [this] { return static_cast<std::size_t>(shown_ - 1); };
    for (const SelcallPlace& place : kPlaces) {
      const Setting& setting = catalogue_setting(kSection, place.item);
      ChoiceList choices = place.number_width > 0 ? stored_number_choices(setting, place.number_width)
                           : setting.words.empty() ? ChoiceList{}
                                                   : word_choices(setting);
      items_.push_back(catalogue_item(setting, data_, item_place(place), std::move(choices), part));
    }

    PageItem& number = find_item(items_, kSelcallNumber);
    number.field.choices = selcall_number_choices();
    number.field.shows_value = false;
    number.get = [this] { return shown_; };
    number.set = [this](int chosen) { take_menu_number(chosen); };
    // D while no menu is shown is refused; any other number is shown or added.
    number.field.accept = [this](int chosen) {
      if (chosen != kDeleteMenuChoice) return kAcceptedVerdict;
      return menu_number_setting().check(data_, shown_ == 0 ? 0 : part_index(), SettingValue{chosen});
    };

    // The S/D step only chooses the code editor's form; the editor stores the code.
    for (const CodeField& code : kCodeFields) {
      PageItem& item = find_item(items_, code.item);
      item.set = {};
      item.field.accept = {};
      if (!code.has_select()) item.get = {};
    }

    find_item(items_, kSelcallToneStandard).field.choices.value_width = 6;
    find_item(items_, kToneLength).field.choices.value_width = 3;  // a length read from a file may lie outside the list

    // Only item 1 can be reached while no menu is shown.
    const auto no_menu = [this] { return shown_ == 0; };
    moves_ = {
        {kSelcallNumber, key::kDown, kSelcallNumber, no_menu},
        {kSelcallNumber, key::kRight, kSelcallNumber, no_menu},
    };
    for (int i = kSelcallNumber; i <= kLastItem; ++i) {
      if (i < kLastItem) moves_.push_back({i, key::kDown, i + 1, {}});
      if (i > kSelcallNumber) moves_.push_back({i, key::kUp, i - 1, {}});
    }
    // Right and Left between the columns: item n of the left column faces n + 16.
    constexpr int kColumnOffset = kSelcallToneStandard - kSelcallNumber;
    for (int i = kSelcallNumber; i <= kAniCode; ++i) moves_.push_back({i, key::kRight, i + kColumnOffset, {}});
    for (int i = kEmergencyCode; i <= kTxEnableAfterSendIdent; ++i) {
      moves_.push_back({i, key::kRight, kPostLeadToneGap, {}});
    }
    for (int i = kSelcallToneStandard; i <= kLastItem; ++i) moves_.push_back({i, key::kLeft, i - kColumnOffset, {}});
  }

  void draw() override {
    shown_ = data_.selcall.selcall_menu_count > 0 ? 1 : 0;
    draw_page_frame(screen_, number());
    screen_.set_attribute(kHeadingAttribute);
    screen_.write_at(1, 4, "< SELCALL DATA >");
    screen_.select(Screen::Role::Normal);
    for (const auto& page_item : items_) draw_label(page_item);
    draw_label(tone_frequency_label_);
    update_remaining_counters(screen_, data_);
    if (shown_ != 0) display_menu();
  }

  bool show_part(int menu_number) override {
    if (menu_number < 1 || menu_number > data_.selcall.selcall_menu_count) return false;
    shown_ = menu_number;
    display_menu();
    return true;
  }

  int on_enter(int item) override {
    if (item == kSelcallNumber) {
      choose_menu();
    } else if (shown_ == 0) {
      // Nothing to edit before a menu is shown.
    } else if (const CodeField* code = find_code(item)) {
      edit_code_item(*code);
    } else {
      TablePage::on_enter(item);
    }
    return item;
  }

 protected:
  void after_store(int number, int /*old_value*/, int new_value) override {
    SelcallMenu& m = menu();
    if (number == kAutocallEnable && new_value == 0) {
      draw_value(kAutocallRepeatEnable);
    } else if (number == kLeadToneNumber && new_value == 0) {
      draw_value(kPostLeadToneGap);
    } else if (number == kSelcallToneStandard) {
      draw_value(kToneLength);
      if (m.selcall_tone_standard == kUserToneStandard) {
        enter_user_tones();
      } else {
        screen_.blank_at(kRightValue, kToneFrequencyRow, kToneFrequencyWidth);
      }
    }
  }

 private:
  SelcallMenu& menu() { return data_.selcall_menus[part_index()]; }
  std::size_t part_index() const { return static_cast<std::size_t>(shown_ - 1); }
  static const Setting& menu_number_setting() { return catalogue_setting(kSection, kSelcallNumber); }

  int highest_selectable() const { return highest_selectable_menu(data_); }

  // 1..7, and 0 for D (delete the shown menu).
  ChoiceList selcall_number_choices() {
    ChoiceList c;
    c.minimum = 0;
    c.maximum = static_cast<int>(kSelcallMenuMax);
    c.text = [](int v) { return v == 0 ? std::string("D") : format_number("%d", v); };
    c.step_right = [this](int v) { return v == 0 ? 1 : v >= highest_selectable() ? 0 : v + 1; };
    c.step_left = [this](int v) { return v == 0 ? highest_selectable() : v - 1; };
    return c;
  }

  void display_menu() {
    screen_.select(Screen::Role::Normal);
    screen_.printf_at(kLeftValue, 5, "%d", shown_);
    for (const auto& page_item : items_) {
      if (page_item.number != kSelcallNumber) draw_value(page_item);
    }
    for (const auto& code : kCodeFields) draw_code(code);
    screen_.blank_at(kRightValue, kToneFrequencyRow, kToneFrequencyWidth);
  }

  void draw_code(const CodeField& code) {
    const std::span<const char> text = menu_code_text(menu(), code.code);
    const int column = code.has_select() ? kCodeText : kLeftValue;
    const int row = find_item(items_, code.item).label_row;
    screen_.select(Screen::Role::Normal);
    screen_.blank_at(column, row, static_cast<int>(text.size()));
    screen_.write_at(column, row, stored_code(text));
  }

  void choose_menu() {
    const PageItem& number = find_item(items_, kSelcallNumber);
    const auto chosen = run_choice_editor(screen_, number.field, shown_ == 0 ? 1 : shown_);
    if (chosen) take_menu_number(*chosen);
    update_remaining_counters(screen_, data_);
  }

  // D deletes the shown menu once confirmed; the number after the last adds
  // that menu; the menu chosen is shown.
  void take_menu_number(int chosen) {
    if (chosen == kDeleteMenuChoice) {
      if (confirm_until_answered(screen_) == CONFIRM_YES) {
        menu_number_setting().apply(data_, part_index(), SettingValue{kDeleteMenuChoice});
        draw();
      } else {
        show_prompt(screen_, kPromptBlank);
      }
      return;
    }
    const int count = data_.selcall.selcall_menu_count;
    if (chosen == count + 1) menu_number_setting().apply(data_, static_cast<std::size_t>(count), SettingValue{chosen});
    shown_ = chosen;
    display_menu();
  }

  // The S/D step (for codes that have one), then the code editor of that form,
  // then what an ended code edit changes elsewhere.
  void edit_code_item(const CodeField& code) {
    bool stored = false;
    if (code.has_select()) {
      const auto form = run_choice_editor(screen_, find_item(items_, code.item).field,
                                          menu_code_form_of(menu(), code.code));
      if (!form) return;
      stored = edit_code(code, *form);
      if (!stored) draw_value(code.item);  // the letter shown before the S/D step
    } else {
      stored = edit_code(code, kFormS);
    }

    // A stored code has settled with its setting; one left with Esc settles here.
    if (!stored) settle_after_code_edit(data_, static_cast<int>(part_index()), code.code, false);
    for (const int item : {kAniFormat, kAniAfterTxCall, kAutocallRepeatEnable}) draw_value(item);
  }

  // Runs the code editor of one form until a valid code is stored (true) or Esc.
  bool edit_code(const CodeField& code, int form) {
    const std::span<const char> field = menu_code_text(menu(), code.code);
    const bool selcall = form == kFormS;
    const std::size_t length = selcall ? 8 : 16;

    std::array<char, 16> buffer{};
    std::copy_n(field.begin(), std::min(length, field.size()), buffer.begin());
    show_prompt(screen_, selcall ? code.s_prompt : code.d_prompt);
    for (;;) {
      screen_.select(Screen::Role::Highlight);
      // F1 leaves the buffer as it was and counts as Enter.
      if (edit_field(screen_, 0, 24, 10, static_cast<int>(length), true, buffer.data()) == EDIT_CANCELLED) {
        show_prompt(screen_, kPromptBlank);
        return false;
      }
      // A blank ends the code; what follows it is dropped.
      const auto typed = std::span<const char>(buffer.data(), length);
      const auto end = std::find_if(typed.begin(), typed.end(), [](char c) { return c == ' ' || c == '\0'; });
      const SettingValue entered{form, std::string(typed.data(), static_cast<std::size_t>(end - typed.begin()))};
      const Setting& setting = code.setting();
      const Verdict verdict = setting.check(data_, part_index(), entered);
      // A code that starts with the no-tone digit opens the editor again.
      if (verdict.refusal == Refusal::kNotOffered) continue;
      if (!verdict.accepted()) {
        show_message(screen_, verdict.message);
        continue;
      }
      setting.apply(data_, part_index(), entered);
      draw_code(code);
      show_prompt(screen_, kPromptBlank);
      return true;
    }
  }

  // The 15 USER tone frequencies, digit by digit; there is no way out before
  // the last one is confirmed, and no two digits may share a frequency.
  void enter_user_tones() {
    auto& table = data_.selcall.user_tone_frequency;
    for (std::size_t digit = 0; digit < table.size();) {
      show_prompt(screen_, kToneFrequencyPrompt);
      screen_.select(Screen::Role::Highlight);
      screen_.write_at(7, 24, kToneDigits.substr(digit, 1));
      int working = table[digit];
      KeyCode k = 0;
      while (k != key::kEnter) {
        screen_.select(Screen::Role::Highlight);
        screen_.write_at(10, 24, frequency_text(working));
        k = screen_.read_key();
        if (k == key::kLeft || k == key::kRight) working = step_user_tone_frequency(working, k == key::kRight);
      }
      if (const Verdict verdict = check_user_tone(data_.selcall, digit, working); !verdict.accepted()) {
        show_message(screen_, verdict.message);
        continue;
      }
      table[digit] = static_cast<std::uint8_t>(working);
      screen_.select(Screen::Role::Normal);
      screen_.write_at(kRightValue, kToneFrequencyRow, kToneDigits.substr(digit, 1));
      screen_.write_at(kRightValue + 2, kToneFrequencyRow, frequency_text(working));
      show_prompt(screen_, kPromptBlank);
      ++digit;
    }
  }

  int shown_ = 0;  // the menu shown, 0 = none
  // Its values are shown only while the USER tones are entered.
  PageItem tone_frequency_label_ = catalogue_item(catalogue_setting(kSection, kToneFrequencyLabel), data_,
                                                  {kRightLabel, kToneFrequencyRow, kRightLabelWidth, 0, kRightValue}, {});
};

}  // namespace

std::unique_ptr<Page> make_selcall_page(PageContext& context) { return std::make_unique<SelcallPage>(context); }

}  // namespace kv570
