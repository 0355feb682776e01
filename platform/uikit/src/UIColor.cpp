/*
 * Makes each named colour once, on first request, as a grey with equal components and full alpha.
 * Colours are compared by name as well as by components.
 */
#include <UIKit/UIColor.h>

namespace {
UIColor* shared(std::string_view name, double white) {
  return new UIColor(name, white, white, white, 1.0);  // NOLINT(cppcoreguidelines-owning-memory)
}
}  // namespace

UIColor* UIColor::blackColor() {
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

// systemBackgroundColor and whiteColor both have components 1, 1, 1, 1 but different names, so
// they are not equal; a non-colour is never equal.
bool UIColor::isEqual(const NSObject* other) const {
  const auto* color = dynamic_cast<const UIColor*>(other);
  return color != nullptr && color->name_ == name_ && color->red_ == red_ && color->green_ == green_ &&
         color->blue_ == blue_ && color->alpha_ == alpha_;
}
