#pragma once

#include <cstdint>
#include <memory>

#include "pages/page_engine.h"

namespace kv570 {

// The radio counts tone lengths in ticks of 1.66 msec.
inline constexpr double kTickMsec = 1.66;

// Tone and gap lengths are shown to 5 msec, the group tone length to 100 msec.
int tone_length_msec(std::uint16_t ticks);
int group_tone_length_msec(std::uint16_t ticks);
std::uint16_t msec_to_ticks(int msec);

// Page 4/7: two tone and burst tone.
std::unique_ptr<Page> make_two_tone_page(PageContext& context);

}  // namespace kv570
