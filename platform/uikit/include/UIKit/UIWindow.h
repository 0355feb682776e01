/*
 * A window with a fixed frame and an optional root view controller, starting hidden;
 * makeKeyAndVisible unhides it and stores it in the shared application, and isKeyWindow reads that
 * back.
 */
#pragma once

#include <UIKit/UIGeometry.h>
#include <UIKit/UIView.h>
#include <UIKit/UIViewController.h>

class UIWindow : public UIView {
public:
  explicit UIWindow(CGRect frame) : frame_(frame) {}

  [[nodiscard]] CGRect frame() const noexcept { return frame_; }
  [[nodiscard]] UIViewController* rootViewController() const noexcept { return rootViewController_.get(); }
  void setRootViewController(UIViewController* controller) { rootViewController_ = controller; }

  // Shows the window and makes it the shared application's key window.
  void makeKeyAndVisible();
  [[nodiscard]] bool isKeyWindow() const;
  [[nodiscard]] bool isHidden() const noexcept { return hidden_; }

private:
  CGRect frame_;
  RefPtr<UIViewController> rootViewController_;
  // Only makeKeyAndVisible clears this; nothing here hides a window again.
  bool hidden_ = true;
};
