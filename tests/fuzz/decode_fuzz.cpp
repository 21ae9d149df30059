// libFuzzer target: any input becomes the start of an erased image, which must
// decode to a consistent record that encodes again without leaving the image.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "codec/codec.h"
#include "codec/record_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kv570::EepromImage image;
  image.bytes.fill(0xFF);
  std::memcpy(image.bytes.data(), data, std::min(size, image.bytes.size()));
  kv570::ProgramData record{};
  kv570::decode_image(image, record);
  if (!kv570::testing::invariant_violations(record).empty()) std::abort();
  kv570::EepromImage again = image;
  kv570::encode_image(record, again);
  return 0;
}
