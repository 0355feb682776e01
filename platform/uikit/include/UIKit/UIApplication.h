#pragma once

#include <Foundation/NSCollections.h>
#include <Foundation/NSString.h>
#include <UIKit/UIResponder.h>
#include <UIKit/UIWindow.h>

class UIApplication;

// What the application object tells its delegate. Every member is optional.
class UIApplicationDelegate {
public:
  // Sent once, on the main thread, when launching has finished.
  virtual bool application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions);
  [[nodiscard]] virtual UIWindow* window() const { return nil; }
  virtual void setWindow(UIWindow* window);

protected:
  UIApplicationDelegate() = default;
  UIApplicationDelegate(const UIApplicationDelegate&) = default;
  UIApplicationDelegate& operator=(const UIApplicationDelegate&) = default;
  UIApplicationDelegate(UIApplicationDelegate&&) = default;
  UIApplicationDelegate& operator=(UIApplicationDelegate&&) = default;
  ~UIApplicationDelegate() = default;
};

// The one application object, made by UIApplicationMain.
class UIApplication : public UIResponder {
public:
  // The first application made becomes the shared one, while it lives.
  UIApplication();
  ~UIApplication() override;
  UIApplication(const UIApplication&) = delete;
  UIApplication& operator=(const UIApplication&) = delete;

  // nil while no application exists.
  static UIApplication* sharedApplication();

  [[nodiscard]] UIApplicationDelegate* delegate() const noexcept { return delegate_; }
  // The delegate is held for the application's life.
  void setDelegate(NSObject* delegateObject);
  [[nodiscard]] UIWindow* keyWindow() const noexcept { return keyWindow_.get(); }

private:
  friend class UIWindow;
  void setKeyWindow(UIWindow* window) { keyWindow_ = window; }

  RefPtr<NSObject> delegateObject_;
  UIApplicationDelegate* delegate_ = nullptr;
  RefPtr<UIWindow> keyWindow_;
};

// Makes the application object (of the principal class, or UIApplication when
// nil) and one delegate of the named class, sends it the launch message, then
// runs the main run loop. Returns 0 once the application is terminated
// (SIGINT or SIGTERM). An unknown class name raises NSException.
int UIApplicationMain(int argc, char* argv[], const NSString* principalClassName, const NSString* delegateClassName);
