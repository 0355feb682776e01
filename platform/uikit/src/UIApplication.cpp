/*
 * Keeps the shared-application pointer in an atomic so that the first live application claims it
 * and only that same object clears it. The delegate is kept twice: as the object that is held, and
 * as its delegate interface.
 */
#include <UIKit/UIApplication.h>

#include <atomic>

namespace {
std::atomic<UIApplication*> sharedInstance{nullptr};
}

bool UIApplicationDelegate::application_didFinishLaunchingWithOptions(UIApplication* /*application*/,
                                                                      NSDictionary* /*launchOptions*/) {
  return true;
}

void UIApplicationDelegate::setWindow(UIWindow* /*window*/) {}

UIApplication::UIApplication() {
  UIApplication* none = nullptr;
  // Does nothing when another application already holds the slot, so a second one never replaces
  // the first.
  sharedInstance.compare_exchange_strong(none, this);
}

UIApplication::~UIApplication() {
  UIApplication* self = this;
  sharedInstance.compare_exchange_strong(self, nullptr);
}

UIApplication* UIApplication::sharedApplication() { return sharedInstance.load(); }

void UIApplication::setDelegate(NSObject* delegateObject) {
  delegateObject_ = delegateObject;
  // A cross-cast: the object's class must also derive from UIApplicationDelegate, or delegate_
  // becomes null while the object is still held.
  delegate_ = dynamic_cast<UIApplicationDelegate*>(delegateObject);
}
