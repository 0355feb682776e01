/*
 * Defines the six audio session category constants as strings created during static
 * initialization, each holding its own constant's name.
 */
#include <AVFoundation/AVAudioSession.h>

namespace {
// The platform's category constants are shared strings that are never freed.
NSString* category(const char* name) { return new NSString(name); }  // NOLINT(cppcoreguidelines-owning-memory)
}  // namespace

// The single reference from new is never released, so each pointer stays valid for the life of the
// process.
NSString* const AVAudioSessionCategoryAmbient = category("AVAudioSessionCategoryAmbient");
NSString* const AVAudioSessionCategorySoloAmbient = category("AVAudioSessionCategorySoloAmbient");
NSString* const AVAudioSessionCategoryPlayback = category("AVAudioSessionCategoryPlayback");
NSString* const AVAudioSessionCategoryRecord = category("AVAudioSessionCategoryRecord");
NSString* const AVAudioSessionCategoryPlayAndRecord = category("AVAudioSessionCategoryPlayAndRecord");
NSString* const AVAudioSessionCategoryMultiRoute = category("AVAudioSessionCategoryMultiRoute");
