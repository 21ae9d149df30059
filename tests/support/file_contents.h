#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace kv570::testing {

// The whole of a file, as bytes; empty when it cannot be read.
inline std::string file_contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kv570::testing
