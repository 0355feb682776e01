/*
 * Launch handling for the application delegate: it makes or reuses the bridge, builds the root
 * view from the module name and a copy of the initial properties, and installs it in a new key
 * window. The two queries a subclass must answer throw here.
 */
#include <Foundation/NSException.h>
#include <uiframework/AppDelegateBase.h>
#include <uiframework/RootView.h>

namespace uiframework {

AppDelegateBase::~AppDelegateBase() {
  // A reload still queued may outlive this delegate; it must not call back into it.
  if (bridge_ && bridge_->delegate() == this) {
    bridge_->detachDelegate();
  }
}

bool AppDelegateBase::application_didFinishLaunchingWithOptions(UIApplication* /*application*/,
                                                                NSDictionary* launchOptions) {
  // A bridge set earlier through setBridge is kept, and then this delegate is not asked for a
  // location during launch.
  if (!bridge_) {
    // The bridge asks this delegate for the bundle location while it is made.
    bridge_ = adoptRef(new Bridge(this, launchOptions));
  }
  // The root view gets its own mutable copy, so replacing initialProperties_ later does not change
  // what it received.
  const RefPtr<NSMutableDictionary> properties =
      initialProperties_ ? initialProperties_->mutableCopy() : adoptRef(new NSMutableDictionary());
  const auto rootView = adoptRef(new RootView(bridge_.get(), moduleName_.get(), properties.get()));
  rootView->setBackgroundColor(UIDevice::currentDevice()->isSystemVersionAtLeast(13, 0)
                                   ? UIColor::systemBackgroundColor()
                                   : UIColor::whiteColor());

  const auto window = adoptRef(new UIWindow(UIScreen::mainScreen()->bounds()));
  // window_ keeps the window once the local references end with this call.
  setWindow(window.get());
  const auto rootViewController = adoptRef(new UIViewController());
  rootViewController->setView(rootView.get());
  window->setRootViewController(rootViewController.get());
  window->makeKeyAndVisible();
  return true;
}

NSURL* AppDelegateBase::bundleURLForBridge(Bridge* /*bridge*/) {
  throw NSException(
      NSInternalInconsistencyException,
      "the application delegate must answer bundleURLForBridge: the framework base has no bundle location");
}

bool AppDelegateBase::concurrentRootEnabled() {
  throw NSException(
      NSInternalInconsistencyException,
      "the application delegate must answer concurrentRootEnabled: the framework base does not decide it");
}

}  // namespace uiframework
