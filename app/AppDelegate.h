/*
 * Declares the application delegate, which overrides the base delegate's launch, bundle location
 * and concurrent-root hooks.
 */
#pragma once

#include <uiframework/AppDelegateBase.h>

class AppDelegate : public uiframework::AppDelegateBase {
public:
  bool application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions) override;
  NSURL* bundleURLForBridge(uiframework::Bridge* bridge) override;
  bool concurrentRootEnabled() override;
};
