#include "data/date_source.h"

#include <ctime>

namespace kv570 {

CalendarDate SystemDateSource::today() const {
  const std::time_t now = std::time(nullptr);
  // std::localtime, as the program runs on one thread; it is the same call on every system.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {1980, 1, 1};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

}  // namespace kv570
