#include "pages/common_page.h"
#include "pages/page_engine.h"

namespace kv570 {

const std::vector<PageEntry>& editor_page_chain() {
  static const std::vector<PageEntry> chain = {
      {1, make_common_page},
  };
  return chain;
}

}  // namespace kv570
