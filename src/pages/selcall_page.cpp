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
constexpr int kToneFrequencyRow = 5;
constexpr int kToneFrequencyWidth = 6;  // digit, blank, four-character frequency

// Prompt numbers of this page.
constexpr int kSelcallNumberPrompt = 42;
constexpr int kSelectPrompt = 40;
constexpr int kToneFrequencyPrompt = 59;

// A code of a menu: its item, prompts and the code of the menu record it edits.
struct CodeField {
  int item;
  int s_prompt;
  int d_prompt;  // 0: the code is always a selcall code
  MenuCode code;
  std::span<char> text(SelcallMenu& m) const { return menu_code_text(m, code); }
  std::uint8_t* select(SelcallMenu& m) const { return menu_code_form(m, code); }
  bool has_select() const { return d_prompt != 0; }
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

constexpr std::string_view kToneDigits = "0123456789ABCDE";

// Four characters; an index outside the list (read from a file) shows blank.
std::string frequency_text(int index) {
  if (!is_listed_tone_frequency(index)) return "    ";
  return format_number("%-4d", tone_frequency_hz(index));
}

class SelcallPage : public TablePage {
 public:
  explicit SelcallPage(PageContext& context) : TablePage(context, 3) {
    auto item = [](int number, const char* label, int column, int row, int prompt, ChoiceList choices) {
      const int value_column = column == kRightLabel ? kRightValue : row >= 17 ? kLongLabelValue : kLeftValue;
      return PageItem{number, label, column, row, {prompt, std::move(choices), value_column, row, {}}, {}, {}};
    };
    auto label = [](int number, const char* text, int row) {
      return PageItem{number, text, kLeftLabel, row, {}, {}, {}};
    };
    auto bind = [this](PageItem page_item, std::uint8_t SelcallMenu::*field) {
      page_item.get = [this, field] { return static_cast<int>(menu().*field); };
      page_item.set = [this, field](int v) { menu().*field = static_cast<std::uint8_t>(v); };
      return page_item;
    };
    auto delay = [](int minimum) {
      return number_choices(minimum, 50, 4, [](int v) { return format_number("%d", v * 50); });
    };

    ChoiceList tone_length = list_choices({"20 ", "33 ", "40 ", "70 ", "100"});
    tone_length.value_width = 3;  // a length read from a file may lie outside the list

    items_ = {
        item(kSelcallNumber, "SELCALL NUMBER(1-7,D):", kLeftLabel, 5, kSelcallNumberPrompt, selcall_number_choices()),
        label(kRxIdNumber, "RX ID NUMBER         :", 6),
        bind(item(kTxIdNumber, "TX ID NUMBER         :", kLeftLabel, 7, kSelectPrompt, two_choices("S", "D")),
             &SelcallMenu::tx_id_select),
        label(kRxResetCode, "RX RESET CODE        :", 8),
        label(kAckToResetCode, "ACK TO RESET CODE    :", 9),
        label(kAckToCallCode, "ACK TO CALL CODE     :", 10),
        bind(item(kRepeaterAccessCode, "REPEATER ACCESS CODE :", kLeftLabel, 11, kSelectPrompt, two_choices("S", "D")),
             &SelcallMenu::repeater_access_code_select),
        bind(item(kAniCode, "ANI CODE             :", kLeftLabel, 12, kSelectPrompt, two_choices("S", "D")),
             &SelcallMenu::ani_code_select),
        bind(item(kEmergencyCode, "EMERGENCY CODE       :", kLeftLabel, 13, kSelectPrompt, two_choices("S", "D")),
             &SelcallMenu::emergency_code_select),
        bind(item(kAniFormat, "ANI FORMAT           :", kLeftLabel, 14, 51,
                  list_choices({"OFF             ", "LEADING         ", "TRAILING        ", "LEADING+TRAILING"})),
             &SelcallMenu::ani_format),
        bind(item(kIdentRepeatEnable, "IDENT REPEAT ENABLE  :", kLeftLabel, 15, 52, off_on_choices()),
             &SelcallMenu::ident_repeat_enable),
        bind(item(kAutocallEnable, "AUTOCALL ENABLE      :", kLeftLabel, 16, 53, off_on_choices()),
             &SelcallMenu::autocall_enable),
        bind(item(kAutocallRepeatEnable, "AUTOCALL REPEAT ENABLE     :", kLeftLabel, 17, 56, off_on_choices()),
             &SelcallMenu::autocall_repeat_enable),
        bind(item(kAniAfterTxCall, "ANI AFTER TX CALL          :", kLeftLabel, 18, 57, off_on_choices()),
             &SelcallMenu::ani_after_tx_call),
        bind(item(kRxEnableAfterSendIdent, "RX ENABLE AFTER SEND IDENT :", kLeftLabel, 19, 54, off_on_choices()),
             &SelcallMenu::rx_enable_after_send_ident),
        bind(item(kTxEnableAfterSendIdent, "TX ENABLE AFTER SEND IDENT :", kLeftLabel, 20, 55, off_on_choices()),
             &SelcallMenu::tx_enable_after_send_ident),
        item(kSelcallToneStandard, "SELCALL TONE STANDARD   :", kRightLabel, 4, 58, tone_standard_choices()),
        bind(item(kToneLength, "TONE LENGTH(msec)       :", kRightLabel, 6, 63, std::move(tone_length)),
             &SelcallMenu::tone_length),
        bind(item(kLeadInDelay, "LEAD IN DELAY(msec)     :", kRightLabel, 7, 61, delay(0)), &SelcallMenu::lead_in_delay),
        bind(item(kLeadOutDelay, "LEAD OUT DELAY(msec)    :", kRightLabel, 8, 62, delay(0)),
             &SelcallMenu::lead_out_delay),
        bind(item(kTranspondDelay, "TRANSPOND DELAY(msec)   :", kRightLabel, 9, 64, delay(1)),
             &SelcallMenu::transpond_delay),
        bind(item(kAutoResetTime, "AUTO RESET TIME(sec)    :", kRightLabel, 10, 65,
                  number_choices(0, 255, 3, [](int v) { return v == 0 ? std::string("OFF") : format_number("%d", v); })),
             &SelcallMenu::auto_reset_time),
        item(kLeadToneNumber, "LEAD TONE NUMBER        :", kRightLabel, 11, 66,
             list_choices({"OFF", "0  ", "1  ", "2  ", "3  ", "4  ", "5  ", "6  ", "7  ", "8  ", "9  ", "A  ", "B  ",
                           "C  ", "D  ", "E  "})),
        bind(item(kPostLeadToneGap, "POST LEAD TONE GAP      :", kRightLabel, 12, 67, off_on_choices()),
             &SelcallMenu::post_lead_tone_gap),
    };

    PageItem& number = find_item(items_, kSelcallNumber);
    number.get = [this] { return shown_; };
    number.field.shows_value = false;
    number.field.accept = [this](int chosen) {
      return chosen == 0 && shown_ == 0 ? refused_by(msg::kDeleteError) : kAcceptedVerdict;
    };

    PageItem& standard = find_item(items_, kSelcallToneStandard);
    standard.get = [this] { return offered_tone_standard(menu().selcall_tone_standard); };
    standard.set = [this](int offered) { apply_tone_standard(data_, shown_ - 1, offered); };

    // The list shows OFF first; the record keeps 255 for it and 0..14 for the digits.
    PageItem& lead_tone = find_item(items_, kLeadToneNumber);
    lead_tone.get = [this] { return menu().lead_tone_number == 255 ? 0 : menu().lead_tone_number + 1; };
    lead_tone.set = [this](int v) { apply_lead_tone_number(menu(), static_cast<std::uint8_t>(v == 0 ? 255 : v - 1)); };

    find_item(items_, kAniFormat).field.accept = [this](int v) { return check_ani_setting(menu(), v); };
    find_item(items_, kAniAfterTxCall).field.accept = [this](int v) { return check_ani_setting(menu(), v); };
    find_item(items_, kAutocallRepeatEnable).field.accept = [this](int v) { return check_autocall_repeat(menu(), v); };
    find_item(items_, kPostLeadToneGap).field.accept = [this](int v) { return check_post_lead_tone_gap(menu(), v); };
    find_item(items_, kAutocallEnable).set = [this](int v) { apply_autocall_enable(menu(), static_cast<std::uint8_t>(v)); };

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
    screen_.write_at(kRightLabel, kToneFrequencyRow, "TONE FREQUENCY(Hz)      :");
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
  // A code as the page shows it: "S 1001", "D 1234", a letter alone for an
  // empty code; codes without a form are digits only.
  TypedStore store_typed(int item, const std::string& text) override {
    const CodeField* code = find_code(item);
    if (code == nullptr || shown_ == 0) return TypedStore::not_own_item();
    std::string_view digits = text;
    int form = kFormS;
    if (code->has_select()) {
      if (digits.empty() || (digits[0] != 'S' && digits[0] != 'D')) return TypedStore::refused(msg::kInputError);
      form = digits[0] == 'D' ? kFormD : kFormS;
      digits.remove_prefix(1);
      if (!digits.empty() && digits[0] == ' ') digits.remove_prefix(1);
    }
    if (check_menu_code(digits, form == kFormD, allows_group_digit(code->code)) != CODE_VALID) return TypedStore::refused(msg::kInputError);
    store_menu_code(menu(), code->code, digits, form);
    settle_after_code_edit(data_, shown_ - 1, code->code, true);
    return TypedStore::stored();
  }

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
  SelcallMenu& menu() { return data_.selcall_menus[static_cast<std::size_t>(shown_ - 1)]; }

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

  static ChoiceList tone_standard_choices() {
    ChoiceList c;
    c.minimum = 0;
    c.maximum = static_cast<int>(tone_standards().size()) - 1;
    c.text = [](int v) {
      const bool listed = v >= 0 && v < static_cast<int>(tone_standards().size());
      std::string text = listed ? std::string(tone_standards()[static_cast<std::size_t>(v)].name) : std::string();
      if (listed) text.resize(6, ' ');
      return text;
    };
    c.value_width = 6;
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
    const std::span<char> text = code.text(menu());
    const int column = code.has_select() ? kCodeText : kLeftValue;
    const int row = find_item(items_, code.item).label_row;
    screen_.select(Screen::Role::Normal);
    screen_.blank_at(column, row, static_cast<int>(text.size()));
    screen_.write_at(column, row, stored_code(text));
  }

  void choose_menu() {
    const PageItem& number = find_item(items_, kSelcallNumber);
    const auto chosen = run_choice_editor(screen_, number.field, shown_ == 0 ? 1 : shown_);
    if (chosen && *chosen == 0) {
      if (confirm_until_answered(screen_) == CONFIRM_YES) {
        delete_selcall_menu(data_, shown_);
        draw();
      } else {
        show_prompt(screen_, kPromptBlank);
      }
    } else if (chosen) {
      if (*chosen == data_.selcall.selcall_menu_count + 1) add_selcall_menu(data_);
      shown_ = *chosen;
      display_menu();
    }
    update_remaining_counters(screen_, data_);
  }

  // The S/D step (for codes that have one), then the code editor of that form,
  // then what an ended code edit changes elsewhere.
  void edit_code_item(const CodeField& code) {
    SelcallMenu& m = menu();
    bool stored = false;
    if (code.has_select()) {
      const auto form = run_choice_editor(screen_, find_item(items_, code.item).field, *code.select(m));
      if (!form) return;
      stored = edit_code(code, *form);
      if (!stored) draw_value(code.item);  // the letter shown before the S/D step
    } else {
      stored = edit_code(code, kFormS);
    }

    settle_after_code_edit(data_, shown_ - 1, code.code, stored);
    for (const int item : {kAniFormat, kAniAfterTxCall, kAutocallRepeatEnable}) draw_value(item);
  }

  // Runs the code editor of one form until a valid code is stored (true) or Esc.
  bool edit_code(const CodeField& code, int form) {
    SelcallMenu& m = menu();
    const std::span<char> field = code.text(m);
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
      const std::string_view entered(typed.data(), static_cast<std::size_t>(end - typed.begin()));
      const CodeCheck check = check_menu_code(entered, !selcall, allows_group_digit(code.code));
      if (check == CODE_BAD_FIRST) continue;
      if (check == CODE_INVALID) {
        show_message(screen_, msg::kInputError);
        continue;
      }
      store_menu_code(m, code.code, entered, form);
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
};

}  // namespace

std::unique_ptr<Page> make_selcall_page(PageContext& context) { return std::make_unique<SelcallPage>(context); }

}  // namespace kv570
