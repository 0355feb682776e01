#pragma once

#include <UIKit/UIResponder.h>
#include <UIKit/UIView.h>

class UIViewController : public UIResponder {
public:
  // Makes a plain view on first use when none was set, as the platform does.
  [[nodiscard]] virtual UIView* view();
  void setView(UIView* view) { view_ = view; }

private:
  RefPtr<UIView> view_;
};
