/*
 * Lists the seven editor pages in the order Page Down visits them; run_page_chain picks a page by
 * its position in the vector, not by the number beside it.
 */
#include "pages/channel_page.h"
#include "pages/common_page.h"
#include "pages/dtmf_page.h"
#include "pages/page_engine.h"
#include "pages/scan_page.h"
#include "pages/selcall_page.h"
#include "pages/side_key_page.h"
#include "pages/two_tone_page.h"

namespace kv570 {

const std::vector<PageEntry>& editor_page_chain() {
  static const std::vector<PageEntry> chain = {
      {1, make_common_page},  {2, make_dtmf_page}, {3, make_selcall_page}, {4, make_two_tone_page},
      {5, make_channel_page}, {6, make_scan_page}, {7, make_side_key_page},
  };
  return chain;
}

}  // namespace kv570
