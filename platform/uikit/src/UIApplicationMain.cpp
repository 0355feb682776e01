/*
 * Starts the application: it refuses a second one, builds the application and delegate objects by
 * class name and checks their types, and routes SIGINT and SIGTERM to quitting the main run loop.
 * It then posts the launch as the loop's first task and blocks in the loop until that loop quits.
 * The launch task asks the delegate to finish launching, then logs the key window the delegate may
 * have shown.
 */
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSException.h>
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/PlatformLog.h>
#include <UIKit/MainRunLoop.h>
#include <UIKit/UIApplication.h>

#include <csignal>
#include <string>

namespace {

// Looks the class up by name and makes one instance, throwing NSInvalidArgumentException with the
// role in the message when the name is unknown or the instance is not a T.
template <class T>
RefPtr<T> makeInstanceOf(const NSString* className, std::string_view role) {
  const Class cls = NSClassFromString(className);
  if (cls == nullptr) {
    throw NSException(NSInvalidArgumentException,
                      "UIApplicationMain: no class named \"" + className->string() + "\" for the " + std::string(role));
  }
  auto instance = cls->makeInstance();
  auto* typed = dynamic_cast<T*>(instance.get());
  if (typed == nullptr) {
    throw NSException(NSInvalidArgumentException, "UIApplicationMain: class \"" + className->string() +
                                                      "\" cannot serve as the " + std::string(role));
  }
  return RefPtr<T>(typed);
}

// Log text for a colour: its name, or "none" when there is no colour.
std::string describe(const UIColor* color) { return color != nullptr ? color->name() : std::string("none"); }

// Logs whether a visible key window exists and, if so, its frame size and the background colour of
// its root view.
void traceKeyWindow(const UIApplication& application) {
  const UIWindow* window = application.keyWindow();
  if (window == nullptr || window->isHidden()) {
    PlatformLog(LogLevel::info, "uikit", "no key window is visible");
    return;
  }
  UIView* view = nullptr;
  if (auto* controller = window->rootViewController()) {
    // Asking for the view makes a plain one when the controller had none, so this trace can create
    // the root view.
    view = controller->view();
  }
  const auto frame = window->frame();
  // Sizes are truncated to whole points: a frame 390.7 wide logs as 390.
  PlatformLog(LogLevel::info, "uikit",
              "key window visible (" + std::to_string(static_cast<int>(frame.width)) + "x" +
                  std::to_string(static_cast<int>(frame.height)) + "), root view background " +
                  describe(view != nullptr ? view->backgroundColor() : nullptr));
}

}  // namespace

int UIApplicationMain(int /*argc*/, char* /*argv*/[], const NSString* principalClassName,
                      const NSString* delegateClassName) {
  // Checked before anything is made, since a second UIApplication constructor would silently leave
  // the first one shared.
  if (UIApplication::sharedApplication() != nullptr) {
    throw NSException(NSInternalInconsistencyException, "UIApplicationMain: there can only be one application");
  }
  // The platform's own application class is known by name, as the principal
  // class may name it without anyone having asked for it yet.
  classOf<UIApplication>();
  // A nil principal class name gives a plain UIApplication without any name lookup.
  RefPtr<UIApplication> application = principalClassName == nullptr
                                          ? adoptRef(new UIApplication())
                                          : makeInstanceOf<UIApplication>(principalClassName, "application");
  if (delegateClassName != nullptr) {
    auto delegateObject = makeInstanceOf<NSObject>(delegateClassName, "application delegate");
    application->setDelegate(delegateObject.get());
    // setDelegate has already stored the object; this rejects a class that exists and is an
    // NSObject but is not a delegate.
    if (application->delegate() == nullptr) {
      throw NSException(NSInvalidArgumentException, "UIApplicationMain: class \"" + delegateClassName->string() +
                                                        "\" is not an application delegate");
    }
  }

  // Both signals end the loop with code 0, which run returns as this function's result.
  const auto terminate = [] { MainRunLoop::quit(0); };
  MainRunLoop::onSignal(SIGINT, terminate);
  MainRunLoop::onSignal(SIGTERM, terminate);

  // The launch runs on the main thread like every later event: as the loop's
  // first task, inside its own pool.
  MainRunLoop::post([application] {
    PlatformLog(LogLevel::info, "uikit", "application launched");
    // With no delegate class named, launching skips the delegate and only traces the key window.
    if (auto* delegate = application->delegate()) {
      const bool launched = delegate->application_didFinishLaunchingWithOptions(application.get(), nil);
      PlatformLog(LogLevel::info, "uikit",
                  std::string("application finished launching: delegate answered ") + (launched ? "YES" : "NO"));
    }
    traceKeyWindow(*application);
  });
  const int result = MainRunLoop::run();
  PlatformLog(LogLevel::info, "uikit", "main run loop ended; application terminated");
  return result;
}
