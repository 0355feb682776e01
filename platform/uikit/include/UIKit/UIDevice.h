#pragma once

#include <Foundation/NSObject.h>

#include <string>

// The system the application runs on. This stand-in reports a current version.
class UIDevice : public NSObject {
public:
  static UIDevice* currentDevice();

  [[nodiscard]] std::string systemVersion() const;
  // The platform's "available from version major.minor" test.
  [[nodiscard]] bool isSystemVersionAtLeast(int major, int minor) const noexcept;

private:
  UIDevice() = default;
};
