#include <updates/UpdateClient.h>

#include "BundleChoice.h"

#include <Foundation/NSBundle.h>
#include <UIKit/MainRunLoop.h>
#include <UIKit/UIApplication.h>
#include <uiframework/AppDelegateBase.h>
#include <uiframework/Bridge.h>

#include <csignal>
#include <cstdlib>
#include <mutex>

namespace updates {

NSURL* UpdateClient::bundleURL() {
  // Registered here rather than at load time, so nothing runs before main.
  static std::once_flag hangupHandler;
  std::call_once(hangupHandler, [] { MainRunLoop::onSignal(SIGHUP, &UpdateClient::requestRestart); });
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read on the main thread, as the platform does
  return detail::currentBundleURL(*NSBundle::mainBundle(),
                                  detail::dataHome(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
}

void UpdateClient::requestRestart() {
  // Posted, so that a request from any thread reaches the application on its own.
  MainRunLoop::post([] {
    auto* application = UIApplication::sharedApplication();
    auto* base =
        application != nullptr ? dynamic_cast<uiframework::AppDelegateBase*>(application->delegate()) : nullptr;
    if (const RefPtr<uiframework::Bridge> bridge = base != nullptr ? base->bridge() : nullptr) {
      bridge->reload();
    }
  });
}

}  // namespace updates
