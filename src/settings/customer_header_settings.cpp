#include "settings/setting_builders.h"

namespace kv570::catalogue {

std::vector<Setting> customer_header_settings() { return {}; }

}  // namespace kv570::catalogue
