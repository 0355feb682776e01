/*
 * Implements the process-wide audio session: one instance, created on first use and never freed,
 * which starts in SoloAmbient. It accepts only the six category constants, and it logs each change
 * it accepts or refuses.
 */
#include <AVFoundation/AVAudioSession.h>
#include <Foundation/PlatformLog.h>

#include <array>

AVAudioSession::AVAudioSession() : category_(AVAudioSessionCategorySoloAmbient) {}

AVAudioSession* AVAudioSession::sharedInstance() {
  static auto* const session = new AVAudioSession();
  return session;
}

bool AVAudioSession::setCategory_error(NSString* category, NSError** error) {
  const std::array known{AVAudioSessionCategoryAmbient,       AVAudioSessionCategorySoloAmbient,
                         AVAudioSessionCategoryPlayback,      AVAudioSessionCategoryRecord,
                         AVAudioSessionCategoryPlayAndRecord, AVAudioSessionCategoryMultiRoute};
  for (auto* candidate : known) {
    // Matching uses isEqual, so an equal string built elsewhere is accepted, but the platform
    // constant itself is what gets stored.
    if (candidate->isEqual(category)) {
      category_ = candidate;
      PlatformLog(LogLevel::info, "avfoundation", "audio session category set to " + candidate->string());
      return true;
    }
  }
  // A nil category is logged as (nil) and refused like any unknown name.
  const std::string name = category != nullptr ? category->string() : std::string("(nil)");
  PlatformLog(LogLevel::warning, "avfoundation", "audio session refused unknown category " + name);
  if (error != nullptr) {
    *error =
        autoreleased(adoptRef(new NSError("NSOSStatusErrorDomain", -50, "unknown audio session category " + name)));
  }
  return false;
}

NSString* AVAudioSession::category() const { return category_.get(); }
