/*
 * Overwrites all six screen attributes at once with a fixed monochrome or colour set.
 */
#include "console/display_attributes.h"

namespace kv570 {

void set_display_attributes(DisplayAttributes& display, bool monochrome) {
  if (monochrome) {
    display = {0x0F, 0x0F, 0x8F, 0x70, 0x70, 0x70};
  } else {
    display = {0x0E, 0x07, 0x84, 0x1F, 0x70, 0x30};
  }
}

}  // namespace kv570
