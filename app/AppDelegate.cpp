/*
 * Prepares the application at launch and then hands off to the base delegate. Before the base
 * launch runs, it sets the module name and empty initial properties, configures the hosted service
 * and sets the shared audio session to playback. After a successful launch, the root view gets a
 * black background. The bridge's bundle location comes from the update client, and the concurrent
 * root is switched on.
 */
#include "AppDelegate.h"

#include <AVFoundation/AVAudioSession.h>
#include <service/HostedService.h>
#include <updates/UpdateClient.h>

bool AppDelegate::application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions) {
  const RefPtr<UIApplication> heldApplication = application;
  const RefPtr<NSDictionary> heldLaunchOptions = launchOptions;

  setModuleName(NSString::stringWithUTF8String("Tarvolino"));
  setInitialProperties(NSDictionary::dictionary());

  service::HostedService::configure();

  {
    const RefPtr<AVAudioSession> session = AVAudioSession::sharedInstance();
    // No error is asked for and the result is ignored; Playback is one of the six categories the
    // session accepts.
    session->setCategory_error(AVAudioSessionCategoryPlayback, nil);
  }

  const bool launched = AppDelegateBase::application_didFinishLaunchingWithOptions(application, launchOptions);

  if (launched) {
    const RefPtr<UIColor> black = UIColor::blackColor();
    const RefPtr<UIWindow> window = this->window();
    // Each step allows nil, so a launch with no window, root controller or view leaves the colour
    // unset.
    const RefPtr<UIViewController> rootViewController = window ? window->rootViewController() : nil;
    const RefPtr<UIView> rootView = rootViewController ? rootViewController->view() : nil;
    if (rootView) {
      rootView->setBackgroundColor(black.get());
    }
  }

  return launched;
}

NSURL* AppDelegate::bundleURLForBridge(uiframework::Bridge* /*bridge*/) {
  RefPtr<NSURL> location = updates::UpdateClient::bundleURL();
  // The URL goes to the current autorelease pool, so the caller only borrows it.
  return autoreleased(std::move(location));
}

bool AppDelegate::concurrentRootEnabled() { return true; }
