#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/date_source.h"
#include "files/load_screen.h"
#include "files/save_screen.h"
#include "support/memory_file_system.h"
#include "support/program_fixture.h"

namespace kv570::testing {

// A new program on the test screen, a current directory in memory and a fixed date.
struct FilesFixture : PageFixture {
  MemoryFileSystem fs;
  FixedDateSource dates{{2024, 3, 7}};

  // Runs a screen over the scripted keys; the script must end with the screen.
  void save() {
    run_save_screen(screen, data, fs, dates);
    EXPECT_EQ(console.keys_left(), 0u) << "the save screen returned early";
  }
  void load() {
    run_load_screen(screen, data, fs);
    EXPECT_EQ(console.keys_left(), 0u) << "the load screen returned early";
  }
};

}  // namespace kv570::testing
