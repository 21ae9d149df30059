#pragma once

#include <cstdint>

namespace kv570 {

// Why a value is refused.
enum class Refusal : std::uint8_t {
  kNone,          // accepted
  kMessage,       // a message of the catalogue says why
  kNeedsTx,       // the channel does not transmit
  kNeedsRx,       // the channel is unused (no RX frequency)
  kNotOffered,    // not among the choices the page offers here
  kScanDisabled,  // the image keeps it only while scan is enabled
  kDeclined,      // the screen asked first and was answered no
};

struct Verdict {
  Refusal refusal = Refusal::kNone;
  int message = 0;  // the catalogue's message with kMessage
  bool accepted() const { return refusal == Refusal::kNone; }
  bool operator==(const Verdict&) const = default;
};

inline constexpr Verdict kAcceptedVerdict{};
inline constexpr Verdict kDeclinedVerdict{Refusal::kDeclined, 0};
constexpr Verdict refused_by(int message) { return {Refusal::kMessage, message}; }

}  // namespace kv570
