/*
 * Checks the item lookup and runs the editor's full page chain with scripted keys. Each scripted
 * key answers one wait, so the number given to text_at_wait is the count of keys already taken.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "pages/page_engine.h"
#include "support/program_fixture.h"

namespace kv570 {
namespace {

using testing::PageFixture;
namespace raw = testing::raw;

// Starts at the chain's first entry. A result of -1 means the keys ran out while a page was still
// waiting, which leaves the last screen in place for the checks.
int run_whole_chain(PageFixture& f) {
  PageContext context{f.screen, f.data};
  try {
    return run_page_chain(context, editor_page_chain(), 0);
  } catch (const MemoryConsole::KeyScriptExhausted&) {
    return -1;
  }
}

TEST(PageItems, LookupOfANumberThePageDoesNotHaveFailsLoudly) {
  // Number and position differ on purpose: item 3 sits at index 1.
  std::vector<PageItem> items = {{1, "ONE", 3, 5, {}, {}, {}}, {3, "THREE", 3, 7, {}, {}, {}}};
  EXPECT_EQ(&find_item(items, 3), &items[1]);
  EXPECT_EQ(&find_item(items, 1), &items[0]);
  for (int missing : {0, 2, 4}) EXPECT_THROW(find_item(items, missing), std::logic_error) << missing;
}

TEST(EditorPageChain, PagesInOrderOfTheirNumbers) {
  const auto& chain = editor_page_chain();
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.front().number, 1);
  EXPECT_EQ(chain.back().number, 7);
  // Numbers must rise but may leave gaps.
  for (std::size_t i = 1; i < chain.size(); ++i) EXPECT_LT(chain[i - 1].number, chain[i].number);
}

// Page Down on 7/7 does nothing, so six of them reach the last page however many pages the chain holds.
void page_down_to_the_last_page(PageFixture& f) {
  for (int i = 0; i < 6; ++i) f.console.press(raw::kPageDown);
}

TEST(EditorPageChain, EscOnTheLastPageReachesTheMainMenuInOneStep) {
  PageFixture f;
  page_down_to_the_last_page(f);
  f.console.press(raw::kEsc);
  EXPECT_EQ(run_whole_chain(f), PAGE_EXIT);
  EXPECT_EQ(f.console.keys_left(), 0u);
  EXPECT_EQ(f.text_at_wait(6, 75, 1, 5), "(7/7)");
}

TEST(EditorPageChain, PageUpOnTheLastPageShowsTheScanPageAfresh) {
  PageFixture f;
  // Down can leave SCAN TYPE only if scanning is enabled and some channel has a frequency, so both
  // are set up here.
  f.data.scan.scan_type = SCAN_MEMORY;
  f.data.group.channels[0].rx_frequency = 1000;
  page_down_to_the_last_page(f);
  f.console.press({raw::kPageUp, raw::kDown, raw::kPageDown, raw::kPageUp});
  run_whole_chain(f);
  EXPECT_EQ(f.text_at_wait(7, 75, 1, 5), "(6/7)");
  EXPECT_EQ(f.text(75, 1, 5), "(6/7)");
  // The cursor is back on SCAN TYPE, not on channel 1 where it was.
  EXPECT_EQ(f.attr(3, 5), 0x1F);
  EXPECT_EQ(f.attr(3, 9), 0x07);
}

}  // namespace
}  // namespace kv570
