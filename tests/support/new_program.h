#pragma once

#include "data/date_source.h"
#include "data/defaults.h"
#include "data/program_data.h"

namespace kv570::testing {

// A new program as after start-up on `today`: the defaults, an erased image.
inline ProgramData new_program(CalendarDate today = {2000, 1, 1}) {
  ProgramData data{};
  set_new_program_counts(data);
  data.image.bytes.fill(0xFF);
  make_initial_defaults(data, today);
  make_program_defaults(data);
  return data;
}

}  // namespace kv570::testing
