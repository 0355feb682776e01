// The service configuration, the update client and the audio session, as the
// host's tests need them.

#include "fakes/Fakes.h"

#include <AVFoundation/AVAudioSession.h>
#include <Foundation/NSException.h>
#include <service/HostedService.h>
#include <updates/UpdateClient.h>

namespace service {
void HostedService::configure() {
  fakes::record("service configure");
  if (const auto& reason = fakes::script().serviceRaises) {
    throw NSException(NSInvalidArgumentException, *reason);
  }
}
}  // namespace service

namespace updates {
NSURL* UpdateClient::bundleURL() {
  fakes::record("update client bundleURL");
  // Borrowed, as the real client's answer is.
  return autoreleased(fakes::script().updateAnswer);
}

void UpdateClient::requestRestart() {}
}  // namespace updates

AVAudioSession::AVAudioSession() : category_(AVAudioSessionCategorySoloAmbient) {}

AVAudioSession* AVAudioSession::sharedInstance() {
  static AVAudioSession* const session = new AVAudioSession();
  return session;
}

bool AVAudioSession::setCategory_error(NSString* category, NSError** error) {
  fakes::record(std::string("audio setCategory ") + (category != nullptr ? category->string() : "(nil)") +
                (error == nullptr ? " without error" : " with error"));
  if (fakes::script().audioRefuses) {
    return false;
  }
  category_ = category;
  return true;
}

NSString* AVAudioSession::category() const { return category_.get(); }
