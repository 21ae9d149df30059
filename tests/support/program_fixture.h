#pragma once

#include "data/defaults.h"
#include "data/program_data.h"
#include "support/new_program.h"
#include "support/screen_fixture.h"

namespace kv570::testing {

// A screen and a new program for page tests.
struct PageFixture : ScreenFixture {
  explicit PageFixture(bool monochrome = false) : ScreenFixture(monochrome) { set_display_attributes(data.display, monochrome); }
  ProgramData data = new_program();
};

}  // namespace kv570::testing
