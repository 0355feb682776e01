/*
 * A screen with fixed bounds; because the constructor is private, instances come only from
 * mainScreen.
 */
#pragma once

#include <Foundation/NSObject.h>
#include <UIKit/UIGeometry.h>

class UIScreen : public NSObject {
public:
  // Shared, never freed.
  static UIScreen* mainScreen();
  [[nodiscard]] CGRect bounds() const noexcept { return bounds_; }

private:
  explicit UIScreen(CGRect bounds) : bounds_(bounds) {}
  CGRect bounds_;
};
