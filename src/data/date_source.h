#pragma once

namespace kv570 {

struct CalendarDate {
  int year;
  int month;
  int day;
};

// Where "today" comes from: the local system date in the program, a fixed date in tests.
class DateSource {
 public:
  virtual ~DateSource() = default;
  virtual CalendarDate today() const = 0;
};

class SystemDateSource : public DateSource {
 public:
  CalendarDate today() const override;
};

class FixedDateSource : public DateSource {
 public:
  explicit FixedDateSource(CalendarDate date) : date_(date) {}
  CalendarDate today() const override { return date_; }

 private:
  CalendarDate date_;
};

}  // namespace kv570
