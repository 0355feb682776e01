#pragma once
// The framework's application-delegate base. Its launch handling makes the
// bridge, the root view that runs the script module, and the key window; a
// subclass answers the bundle-location and concurrent-root queries.

#include <Foundation/NSCollections.h>
#include <Foundation/NSString.h>
#include <UIKit/UIKit.h>
#include <uiframework/Bridge.h>
#include <uiframework/BridgeDelegate.h>

namespace uiframework {

class AppDelegateBase : public UIResponder, public UIApplicationDelegate, public BridgeDelegate {
public:
  AppDelegateBase() = default;
  ~AppDelegateBase() override;
  AppDelegateBase(const AppDelegateBase&) = delete;
  AppDelegateBase& operator=(const AppDelegateBase&) = delete;
  AppDelegateBase(AppDelegateBase&&) = delete;
  AppDelegateBase& operator=(AppDelegateBase&&) = delete;

  // Makes the bridge when none is held, then the root view and the key
  // window; returns true. Catches nothing.
  bool application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions) override;

  // Both raise NSException: a subclass must answer them.
  NSURL* bundleURLForBridge(Bridge* bridge) override;
  virtual bool concurrentRootEnabled();

  [[nodiscard]] UIWindow* window() const override { return window_.get(); }
  void setWindow(UIWindow* window) override { window_ = window; }
  [[nodiscard]] Bridge* bridge() const noexcept { return bridge_.get(); }
  void setBridge(Bridge* bridge) { bridge_ = bridge; }
  [[nodiscard]] NSString* moduleName() const noexcept { return moduleName_.get(); }
  void setModuleName(NSString* moduleName) { moduleName_ = moduleName; }
  [[nodiscard]] NSDictionary* initialProperties() const noexcept { return initialProperties_.get(); }
  void setInitialProperties(NSDictionary* initialProperties) { initialProperties_ = initialProperties; }

private:
  RefPtr<UIWindow> window_;
  RefPtr<Bridge> bridge_;
  RefPtr<NSString> moduleName_;
  RefPtr<NSDictionary> initialProperties_;
};

}  // namespace uiframework
