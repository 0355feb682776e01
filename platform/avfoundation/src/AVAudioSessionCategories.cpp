#include <AVFoundation/AVAudioSession.h>

namespace {
// The platform's category constants are shared strings that are never freed.
NSString* category(const char* name) { return new NSString(name); }  // NOLINT(cppcoreguidelines-owning-memory)
}  // namespace

const AVAudioSessionCategory AVAudioSessionCategoryAmbient = category("AVAudioSessionCategoryAmbient");
const AVAudioSessionCategory AVAudioSessionCategorySoloAmbient = category("AVAudioSessionCategorySoloAmbient");
const AVAudioSessionCategory AVAudioSessionCategoryPlayback = category("AVAudioSessionCategoryPlayback");
const AVAudioSessionCategory AVAudioSessionCategoryRecord = category("AVAudioSessionCategoryRecord");
const AVAudioSessionCategory AVAudioSessionCategoryPlayAndRecord = category("AVAudioSessionCategoryPlayAndRecord");
const AVAudioSessionCategory AVAudioSessionCategoryMultiRoute = category("AVAudioSessionCategoryMultiRoute");
