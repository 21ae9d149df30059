#include "settings/setting_builders.h"

namespace kv570::catalogue {

std::vector<Setting> initial_setup_settings() { return {}; }

}  // namespace kv570::catalogue
