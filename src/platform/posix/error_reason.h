#pragma once

#include <string>

namespace kv570 {

// The system's text for an error number, starting in lower case as every reason the programs give.
std::string error_reason(int error_number);

}  // namespace kv570
