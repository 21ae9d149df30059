#include "settings/setting_builders.h"

namespace kv570::catalogue {

std::vector<Setting> two_tone_settings() { return {}; }

}  // namespace kv570::catalogue
