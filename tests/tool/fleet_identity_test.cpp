/*
 * Checks how the identities of a fleet are counted and stored. identity_number adds an offset to a
 * starting text of digits, and give_identity puts such a text into one selcall menu of a
 * ProgramData. Each storage case takes a fresh dealer_program, so a refusal can be compared with
 * the untouched record.
 */
#include "tool/fleet_identity.h"

#include <gtest/gtest.h>

#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

// The start text sets a minimum width, not a limit: "0500" plus 2 keeps its zero as "0502", while
// "99" plus 1 grows to "100".
TEST(FleetIdentity, NumbersKeepTheirDigits) {
  const struct {
    const char* start;
    unsigned long offset;
    const char* identity;
  } cases[] = {{"0500", 0, "0500"}, {"0500", 2, "0502"}, {"99", 1, "100"}, {"00000009", 1, "00000010"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    EXPECT_EQ(identity_number(c.start, c.offset), c.identity);
  }
}

TEST(FleetIdentity, IsStoredAsTheSelcallPageStoresATxIdNumber) {
  const struct {
    const char* identity;
    int menu;
    IdentityResult result;
  } cases[] = {
      {"0500", 2, IDENTITY_GIVEN},        {"12345678", 1, IDENTITY_GIVEN}, {"5", 1, IDENTITY_REFUSED},
      {"123456789", 1, IDENTITY_REFUSED}, {"12A4", 1, IDENTITY_REFUSED},   {"0500", 3, IDENTITY_NO_MENU},
      {"0500", 0, IDENTITY_NO_MENU},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identity) + " in menu " + std::to_string(c.menu));
    ProgramData data = testing::dealer_program();
    SelcallMenu& menu = data.selcall_menus[1];  // a DTMF code with flags of its own
    // Set beforehand, so that the zeros expected below show that give_identity clears both flags.
    menu.tx_id_s_suffix = 1;
    menu.tx_id_aux_flag = 1;
    const ProgramData before = data;
    EXPECT_EQ(give_identity(data, c.menu, c.identity), c.result);
    if (c.result != IDENTITY_GIVEN) {
      EXPECT_TRUE(data == before);
      continue;
    }
    const SelcallMenu& given = data.selcall_menus[static_cast<std::size_t>(c.menu - 1)];
    EXPECT_EQ(std::string(given.tx_id_number.data()), c.identity);
    EXPECT_EQ(given.tx_id_select, 0);
    EXPECT_EQ(given.tx_id_s_suffix, 0);
    EXPECT_EQ(given.tx_id_aux_flag, 0);
  }
}

}  // namespace
}  // namespace kv570
