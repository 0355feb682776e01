#pragma once
// The application's shared audio session and its category.

#include <Foundation/NSError.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSString.h>

extern NSString* const AVAudioSessionCategoryAmbient;
extern NSString* const AVAudioSessionCategorySoloAmbient;
extern NSString* const AVAudioSessionCategoryPlayback;
extern NSString* const AVAudioSessionCategoryRecord;
extern NSString* const AVAudioSessionCategoryPlayAndRecord;
extern NSString* const AVAudioSessionCategoryMultiRoute;

class AVAudioSession : public NSObject {
public:
  // Shared, never freed.
  static AVAudioSession* sharedInstance();

  // Accepts the platform's categories and refuses any other; on refusal, sets
  // *error (autoreleased) when error is not null. The result says which.
  bool setCategory_error(NSString* category, NSError** error);
  // SoloAmbient until a category is set.
  [[nodiscard]] NSString* category() const;

private:
  AVAudioSession();
  RefPtr<NSString> category_;
};
