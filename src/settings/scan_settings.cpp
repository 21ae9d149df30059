#include "settings/setting_builders.h"

namespace kv570::catalogue {

std::vector<Setting> scan_settings() { return {}; }

}  // namespace kv570::catalogue
