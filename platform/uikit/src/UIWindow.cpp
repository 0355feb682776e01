/*
 * Ties a window to the shared application's key-window slot.
 */
#include <UIKit/UIApplication.h>
#include <UIKit/UIWindow.h>

void UIWindow::makeKeyAndVisible() {
  hidden_ = false;
  // With no shared application, the window is only shown and can never be key.
  if (auto* application = UIApplication::sharedApplication()) {
    application->setKeyWindow(this);
  }
}

bool UIWindow::isKeyWindow() const {
  const auto* application = UIApplication::sharedApplication();
  return application != nullptr && application->keyWindow() == this;
}
