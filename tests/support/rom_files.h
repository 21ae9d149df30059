#pragma once

#include <algorithm>
#include <string_view>

#include "data/program_data.h"

namespace kv570::testing {

// A 30-character header text, blank padded.
inline Text<30> text30(std::string_view text) {
  Text<30> t;
  t.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), t.size()), t.begin());
  return t;
}

// A customer header with a different text on every line.
inline FileInfo filled_info() {
  FileInfo info{};
  info.name = text30("Hill Radio Service Ltd.");
  info.address[0] = text30("12 Harbour Road");
  info.address[1] = text30("Portsmouth PO1 3AB");
  info.telephone = text30("+44 23 9200 0000");
  info.comment[0] = text30("Fleet: 12 units, UHF");
  info.comment[1] = text30("Selcall ZVEI-1");
  info.comment[2] = text30("Contact: J. Smith");
  info.comment[3] = text30("Serviced 2024");
  return info;
}

inline FileInfo other_info() {
  FileInfo info = filled_info();
  info.name = text30("Other Customer");
  info.telephone = text30("0800 123456");
  return info;
}

// Every byte different from its neighbours: byte a holds (7a + 3) mod 256.
inline EepromImage patterned_image() {
  EepromImage image{};
  for (std::size_t a = 0; a < image.bytes.size(); ++a) image[a] = static_cast<std::uint8_t>((7 * a + 3) & 0xFF);
  return image;
}

}  // namespace kv570::testing
