#pragma once

#include <vector>

#include "link/clock.h"
#include "link/protocol.h"
#include "link/simulated_radio.h"

namespace kv570::testing {

// A simulated radio behind the port, in virtual time, that refuses a command
// sent before the link's pauses allow.
struct LinkFixture {
  LinkFixture() { radio.strict_pauses = true; }

  VirtualClock clock;
  SimulatedRadio radio;
  SimulatedRadioPort port{radio, clock};
  RadioLink link{port, clock, {}, {}};
  std::vector<int> percents;

  ProgressReport recorder() {
    return [this](int percent) { percents.push_back(percent); };
  }

  // Distinct bytes everywhere, none erased at the identity addresses.
  static EepromImage pattern_image(int seed) {
    EepromImage image{};
    for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return image;
  }
};

}  // namespace kv570::testing
