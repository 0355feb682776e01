// UIKit's colours, journalling when the host obtains black.

#include "fakes/Fakes.h"

#include <UIKit/UIColor.h>

namespace {
// A new colour with equal red, green and blue and full alpha; each caller keeps it in a static, so
// it is made once and never freed.
UIColor* shared(std::string_view name, double white) { return new UIColor(name, white, white, white, 1.0); }
}  // namespace

UIColor* UIColor::blackColor() {
  fakes::record("blackColor");
  // Recorded before the static is read, so every request for black reaches the journal, not just
  // the first.
  static UIColor* const color = shared("blackColor", 0.0);
  return color;
}

UIColor* UIColor::whiteColor() {
  static UIColor* const color = shared("whiteColor", 1.0);
  return color;
}

UIColor* UIColor::systemBackgroundColor() {
  static UIColor* const color = shared("systemBackgroundColor", 1.0);
  return color;
}

// Compares identity, which works because each colour is a single shared object.
bool UIColor::isEqual(const NSObject* other) const { return this == other; }
