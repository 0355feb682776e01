#pragma once

#include <Foundation/NSObject.h>

#include <string>
#include <string_view>

// A colour with comparable components. The named colours are shared
// instances that are never freed.
class UIColor : public NSObject {
public:
  UIColor(std::string_view name, double red, double green, double blue, double alpha)
      : name_(name), red_(red), green_(green), blue_(blue), alpha_(alpha) {}

  static UIColor* blackColor();
  static UIColor* whiteColor();
  // Available from system version 13.0; white in the light appearance.
  static UIColor* systemBackgroundColor();

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] double red() const noexcept { return red_; }
  [[nodiscard]] double green() const noexcept { return green_; }
  [[nodiscard]] double blue() const noexcept { return blue_; }
  [[nodiscard]] double alpha() const noexcept { return alpha_; }

  // Equal names and components: a dynamic system colour is not a fixed one.
  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  std::string name_;
  double red_;
  double green_;
  double blue_;
  double alpha_;
};
