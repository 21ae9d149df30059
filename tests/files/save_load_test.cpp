/*
 * Runs a save, a load and a second save through the screens with queued keys, and expects the
 * image, the header and the file bytes to come out the same. A second, fresh fixture does the
 * loading and is given only the first one's files, so the values it ends up with have to come from
 * there.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/rom_format.h"
#include "support/files_fixture.h"
#include "support/rom_files.h"

namespace kv570 {
namespace {

using testing::FilesFixture;
using testing::text30;
namespace raw = testing::raw;

TEST(SaveAndLoad, GiveTheIdenticalImageHeaderAndFile) {
  FilesFixture saving;
  saving.data.group.channels[3].rx_frequency = 4321;
  saving.data.group.channels[3].tx_frequency = 4321;
  saving.data.common.scan_resume_time = 9;
  saving.console.press(raw::kEnter);
  // Eight characters fill the field and end the edit, so no Enter follows.
  saving.console.type("cust    ");
  saving.console.press({raw::kDown, raw::kEnter});
  saving.console.type("Name, with: marks,,::");
  saving.console.press(raw::kEnter);
  for (int i = 0; i < 4; ++i) saving.console.press(raw::kDown);
  saving.console.press(raw::kEnter);
  saving.console.type("y");
  saving.save();
  ASSERT_EQ(saving.fs.files.count("CUST.ROM"), 1u);
  const std::string file = saving.fs.files["CUST.ROM"];

  FilesFixture loading;
  loading.fs.files = saving.fs.files;
  loading.console.press({raw::kEnter, raw::kEnter});
  loading.console.type("y");
  loading.console.press(raw::kEsc);
  loading.load();
  EXPECT_TRUE(loading.data.image == saving.data.image);
  EXPECT_TRUE(loading.data.file_info == saving.data.file_info);
  EXPECT_EQ(loading.data.file_info.name, text30("Name, with: marks,,::"));
  EXPECT_EQ(loading.data.group.channels[3].rx_frequency, 4321u);
  EXPECT_EQ(loading.data.common.scan_resume_time, 9);

  // No name is typed this time: the save relies on the one the load left behind.
  for (int i = 0; i < 5; ++i) loading.console.press(raw::kDown);
  loading.console.press(raw::kEnter);
  loading.console.type("y");
  loading.save();
  EXPECT_EQ(loading.fs.files["CUST.ROM"], file);
}

}  // namespace
}  // namespace kv570
