/*
 * A view with an optional background colour, held by reference; nil means the view has none.
 */
#pragma once

#include <UIKit/UIColor.h>
#include <UIKit/UIResponder.h>

class UIView : public UIResponder {
public:
  [[nodiscard]] UIColor* backgroundColor() const noexcept { return backgroundColor_.get(); }
  void setBackgroundColor(UIColor* color) { backgroundColor_ = color; }

private:
  RefPtr<UIColor> backgroundColor_;
};
