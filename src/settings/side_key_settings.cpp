#include "settings/setting_builders.h"

namespace kv570::catalogue {

std::vector<Setting> side_key_settings() { return {}; }

}  // namespace kv570::catalogue
