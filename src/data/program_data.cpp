/*
 * Reaches the four separately named DTMF ID memories by index, where any index above 2 gives the
 * fourth.
 */
#include "data/program_data.h"

namespace kv570 {

IdMemory& id_memory(DtmfData& dtmf, std::size_t index) {
  switch (index) {
    case 0: return dtmf.id_memory_1;
    case 1: return dtmf.id_memory_2;
    case 2: return dtmf.id_memory_3;
    default: return dtmf.id_memory_4;
  }
}

const IdMemory& id_memory(const DtmfData& dtmf, std::size_t index) {
  // The cast lets both overloads share one switch; nothing is written through it.
  return id_memory(const_cast<DtmfData&>(dtmf), index);
}

}  // namespace kv570
