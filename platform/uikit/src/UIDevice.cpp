/*
 * Reports one fixed system version and answers version checks against it.
 */
#include <UIKit/UIDevice.h>

#include <tuple>

namespace {
// The version this stand-in reports: a current system.
constexpr int kMajor = 17;
constexpr int kMinor = 0;
}  // namespace

UIDevice* UIDevice::currentDevice() {
  static auto* const device = new UIDevice();
  return device;
}

std::string UIDevice::systemVersion() const { return std::to_string(kMajor) + "." + std::to_string(kMinor); }

bool UIDevice::isSystemVersionAtLeast(int major, int minor) const noexcept {
  // Compares lexicographically: with 17.0, asking for 13.0 gives true and asking for 17.1 gives
  // false.
  return std::tie(kMajor, kMinor) >= std::tie(major, minor);
}
