// The framework's application-delegate base, as the host's tests need it: it
// records what it was given and leaves behind the window a test asks for.

#include "fakes/Fakes.h"

#include <Foundation/NSException.h>
#include <uiframework/AppDelegateBase.h>

namespace {

// A controller whose view is always nil, for the window shape that has a root controller but no
// view.
class ViewlessController : public UIViewController {
public:
  UIView* view() override { return nil; }
};

RefPtr<UIWindow> makeWindow(fakes::WindowShape shape) {
  using fakes::WindowShape;
  // noRootViewController passes both branches below untouched and yields a window with no root
  // controller.
  if (shape == WindowShape::none) {
    return nil;
  }
  auto window = adoptRef(new UIWindow(UIScreen::mainScreen()->bounds()));
  if (shape == WindowShape::noView) {
    window->setRootViewController(adoptRef<UIViewController>(new ViewlessController()).get());
  } else if (shape == WindowShape::complete) {
    auto controller = adoptRef(new UIViewController());
    controller->setView(adoptRef(new UIView()).get());
    controller->view()->setBackgroundColor(UIColor::systemBackgroundColor());
    window->setRootViewController(controller.get());
  }
  return window;
}

}  // namespace

namespace uiframework {

Bridge::Bridge(BridgeDelegate* delegate, NSDictionary* launchOptions)
    : delegate_(delegate), launchOptions_(launchOptions) {}

// Does nothing in the fake, so a restart request in tests ends at this call.
void Bridge::reload() {}

AppDelegateBase::~AppDelegateBase() = default;

bool AppDelegateBase::application_didFinishLaunchingWithOptions(UIApplication* application,
                                                                NSDictionary* launchOptions) {
  auto& seen = fakes::seen();
  fakes::record("base launch");
  seen.baseApplication = application;
  seen.baseLaunchOptions = launchOptions;
  // A nil module name is recorded as "(nil)", so a test can tell it apart from an empty name.
  seen.baseModuleName = moduleName() != nullptr ? moduleName()->string() : "(nil)";
  seen.baseInitialProperties = initialProperties();
  if (fakes::script().askConcurrentRootDuringLaunch) {
    seen.concurrentRootDuringLaunch = concurrentRootEnabled();
  }
  // The window comes from the script's shape; it is made key and visible only when a window
  // exists.
  setWindow(makeWindow(fakes::script().window).get());
  if (auto* window = this->window()) {
    window->makeKeyAndVisible();
  }
  return fakes::script().baseResult;
}

// Throwing makes any call that reaches the base show up as an exception in the test.
NSURL* AppDelegateBase::bundleURLForBridge(Bridge* /*bridge*/) {
  throw NSException(NSInternalInconsistencyException, "the base's bundle-location query was called");
}

bool AppDelegateBase::concurrentRootEnabled() {
  throw NSException(NSInternalInconsistencyException, "the base's concurrent-root query was called");
}

}  // namespace uiframework
