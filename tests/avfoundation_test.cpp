/*
 * Tests the shared audio session. It checks that the session is one instance across threads and
 * starts solo-ambient. It also checks that it accepts each platform category, by constant or by an
 * equal string. Any other category is refused with an error, and the current category stays. Each
 * test holds an autorelease pool for the fixture's lifetime, so borrowed errors and strings are
 * freed when the test ends.
 */
#include <AVFoundation/AVAudioSession.h>
#include <Foundation/Foundation.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>

using testing::HasSubstr;

namespace {

class AudioSession : public testing::Test {
protected:
  NSAutoreleasePool pool;
  // Shared for the whole process, so a category set in one test is still set in later ones.
  AVAudioSession* session = AVAudioSession::sharedInstance();
};

TEST_F(AudioSession, SharedInstanceIsOneObjectOnEveryThread) {
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(AVAudioSession::sharedInstance(), session);
  AVAudioSession* fromAnotherThread = nullptr;
  std::thread([&fromAnotherThread] { fromAnotherThread = AVAudioSession::sharedInstance(); }).join();
  EXPECT_EQ(fromAnotherThread, session);
}

TEST_F(AudioSession, StartsSoloAmbient) {
  ASSERT_NE(session->category(), nullptr);
  EXPECT_TRUE(session->category()->isEqual(AVAudioSessionCategorySoloAmbient));
}

TEST_F(AudioSession, AcceptsEachOfThePlatformsCategories) {
  // Made here rather than at namespace scope: the constants are themselves set
  // during static initialisation, in an order across files that C++ leaves open.
  const std::array categories{AVAudioSessionCategoryAmbient,       AVAudioSessionCategorySoloAmbient,
                              AVAudioSessionCategoryPlayback,      AVAudioSessionCategoryRecord,
                              AVAudioSessionCategoryPlayAndRecord, AVAudioSessionCategoryMultiRoute};
  for (NSString* category : categories) {
    ASSERT_NE(category, nullptr);
    // An equal string made elsewhere names the same category as the constant.
    for (NSString* asked : {category, NSString::stringWithUTF8String(category->string())}) {
      NSError* untouched = nil;
      EXPECT_TRUE(session->setCategory_error(asked, &untouched)) << asked->string();
      EXPECT_EQ(untouched, nullptr) << asked->string();
      ASSERT_NE(session->category(), nullptr);
      EXPECT_TRUE(session->category()->isEqual(category)) << asked->string();
    }
  }
}

TEST_F(AudioSession, RefusesAnyOtherCategoryAndKeepsTheCurrentOne) {
  // Playback is set first, so each refused call below can be checked for leaving it unchanged.
  ASSERT_TRUE(session->setCategory_error(AVAudioSessionCategoryPlayback, nullptr));
  // The cases are an unknown name, an empty name, wrong case, a trailing space, and nil.
  for (const char* unknown : {"AVAudioSessionCategoryUnknown", "", "avaudiosessioncategoryplayback",
                              "AVAudioSessionCategoryPlayback ", static_cast<const char*>(nullptr)}) {
    NSString* category = unknown != nullptr ? NSString::stringWithUTF8String(unknown) : nil;
    const std::string label = unknown != nullptr ? '"' + std::string(unknown) + '"' : "nil";

    NSError* error = nil;
    EXPECT_FALSE(session->setCategory_error(category, &error)) << label;
    ASSERT_NE(error, nullptr) << label;
    EXPECT_EQ(error->retainCount(), 1U) << label;  // borrowed: the pool holds it
    EXPECT_FALSE(error->domain().empty()) << label;
    EXPECT_NE(error->code(), 0) << label;
    // Only a nonempty name can be looked for in the message; the empty and nil cases have no text
    // to find.
    if (unknown != nullptr && *unknown != '\0') {
      EXPECT_THAT(error->localizedDescription(), HasSubstr(unknown));
    }

    // With no error pointer the call must still refuse, and the category must stay Playback.
    EXPECT_FALSE(session->setCategory_error(category, nullptr)) << label;
    ASSERT_NE(session->category(), nullptr);
    EXPECT_TRUE(session->category()->isEqual(AVAudioSessionCategoryPlayback)) << label;
  }
}

}  // namespace
