#pragma once

#include "data/defaults.h"
#include "data/program_data.h"
#include "support/screen_fixture.h"

namespace kv570::testing {

// A new program, as after start-up on 1 January 2000.
inline ProgramData new_program() {
  ProgramData data{};
  set_new_program_counts(data);
  data.image.bytes.fill(0xFF);
  make_initial_defaults(data, {2000, 1, 1});
  make_program_defaults(data);
  return data;
}

// A screen and a new program for page tests.
struct PageFixture : ScreenFixture {
  explicit PageFixture(bool monochrome = false) : ScreenFixture(monochrome) { set_display_attributes(data.display, monochrome); }
  ProgramData data = new_program();
};

}  // namespace kv570::testing
