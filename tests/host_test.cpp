// The application delegate against fakes of everything it calls.

#include "AppDelegate.h"
#include "fakes/Fakes.h"

#include <AVFoundation/AVAudioSession.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Each test starts and ends with the fakes reset, so scripted behaviour and recorded calls never
// carry from one test into the next; the pool is declared first and so is destroyed after the
// application and delegate.
class AppDelegateTest : public testing::Test {
protected:
  AppDelegateTest() { fakes::reset(); }
  ~AppDelegateTest() override { fakes::reset(); }

  bool launch(NSDictionary* options = nil) {
    return delegate->application_didFinishLaunchingWithOptions(application.get(), options);
  }

  // Walks window, then root view controller, then view, and stops with nullptr at the first absent
  // link, so tests can ask for the view without crashing.
  [[nodiscard]] UIView* rootView() const {
    auto* window = delegate->window();
    auto* controller = window != nullptr ? window->rootViewController() : nullptr;
    return controller != nullptr ? controller->view() : nullptr;
  }

  NSAutoreleasePool pool;
  RefPtr<UIApplication> application = adoptRef(new UIApplication());
  RefPtr<AppDelegate> delegate = adoptRef(new AppDelegate());
};

// The journal of a successful launch, in order: service setup, audio category, base launch, then
// fetching black for the root view; several tests expect this same list even when a later step
// does nothing.
const std::vector<std::string> kFullLaunch{
    "service configure", "audio setCategory AVAudioSessionCategoryPlayback without error", "base launch", "blackColor"};

TEST_F(AppDelegateTest, LaunchRunsEveryStepInOrderAndPaintsTheRootViewBlack) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(launch());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), IsEmpty()) << "the host writes no log";

  EXPECT_EQ(fakes::seen().journal, kFullLaunch);
  EXPECT_EQ(fakes::seen().baseApplication, application.get());
  EXPECT_EQ(fakes::seen().baseModuleName, "Tarvolino");
  // Per its message, the base must be given the shared empty dictionary rather than a dictionary
  // of its own.
  EXPECT_EQ(fakes::seen().baseInitialProperties, NSDictionary::dictionary()) << "the shared empty dictionary";
  ASSERT_NE(rootView(), nullptr);
  EXPECT_EQ(rootView()->backgroundColor(), UIColor::blackColor());
  EXPECT_TRUE(delegate->window()->isKeyWindow());
}

// The fakes are reset between the two launches so the second recording stands alone: nil must
// arrive as nullptr and a real dictionary as the very same pointer.
TEST_F(AppDelegateTest, LaunchOptionsReachTheBaseAsGivenAbsentOnesAsAbsent) {
  launch(nil);
  EXPECT_EQ(fakes::seen().baseLaunchOptions, nullptr);

  fakes::reset();
  const auto options = adoptRef(new NSDictionary({{"key", adoptRef<NSObject>(new NSString("value"))}}));
  launch(options.get());
  EXPECT_EQ(fakes::seen().baseLaunchOptions, options.get());
}

// With the base failing, launch returns false and the journal stops at the base, yet the service
// and audio steps have already run, and the root view keeps its default colour; rootView() is used
// unchecked, so the default fake window chain exists even here.
TEST_F(AppDelegateTest, ABaseThatFailsIsPassedOnAndNothingIsPainted) {
  fakes::script().baseResult = false;

  EXPECT_FALSE(launch());

  EXPECT_THAT(
      fakes::seen().journal,
      ElementsAre("service configure", "audio setCategory AVAudioSessionCategoryPlayback without error", "base launch"))
      << "no colour is even obtained";
  EXPECT_EQ(fakes::seen().baseModuleName, "Tarvolino");
  EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategoryPlayback);
  EXPECT_EQ(rootView()->backgroundColor(), UIColor::systemBackgroundColor());
}

// A fresh delegate per shape keeps a window from an earlier pass out of the check; the journal
// still ends with blackColor, so the colour is fetched before the chain is walked.
TEST_F(AppDelegateTest, AnAbsentLinkOnTheWayToTheRootViewPaintsNothing) {
  for (const auto shape :
       {fakes::WindowShape::none, fakes::WindowShape::noRootViewController, fakes::WindowShape::noView}) {
    SCOPED_TRACE(static_cast<int>(shape));
    fakes::reset();
    fakes::script().window = shape;
    const RefPtr<AppDelegate> fresh = adoptRef(new AppDelegate());

    testing::internal::CaptureStderr();
    EXPECT_TRUE(fresh->application_didFinishLaunchingWithOptions(application.get(), nil));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), IsEmpty());
    EXPECT_EQ(fakes::seen().journal, kFullLaunch);
  }
}

// A refused audio category neither fails the launch nor logs anything, and the root view is still
// painted black.
TEST_F(AppDelegateTest, ARefusedAudioCategoryChangesNothing) {
  fakes::script().audioRefuses = true;

  testing::internal::CaptureStderr();
  EXPECT_TRUE(launch());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), IsEmpty());

  EXPECT_EQ(fakes::seen().journal, kFullLaunch);
  EXPECT_EQ(rootView()->backgroundColor(), UIColor::blackColor());
}

// The service's NSException must leave launch unchanged; afterwards only the service step is
// recorded, the audio category and window are untouched, and the retain counts of application and
// options are back where they were.
TEST_F(AppDelegateTest, AServiceThatRaisesStopsTheLaunchThereAndReleasesEverything) {
  fakes::script().serviceRaises = "service options file not found";
  const auto options = adoptRef(new NSDictionary());
  const auto applicationCount = application->retainCount();
  const auto optionsCount = options->retainCount();
  const auto* categoryBefore = AVAudioSession::sharedInstance()->category();

  try {
    launch(options.get());
    FAIL() << "the exception must pass through";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.reason(), "service options file not found");
  }

  EXPECT_THAT(fakes::seen().journal, ElementsAre("service configure"));
  EXPECT_EQ(AVAudioSession::sharedInstance()->category(), categoryBefore);
  EXPECT_EQ(delegate->window(), nullptr);
  EXPECT_EQ(application->retainCount(), applicationCount);
  EXPECT_EQ(options->retainCount(), optionsCount);
}

// Counts are taken before launch so any reference kept by mistake shows as a difference
// afterwards.
TEST_F(AppDelegateTest, EveryReferenceTakenIsDroppedBeforeReturning) {
  const auto options = adoptRef(new NSDictionary());
  auto* session = AVAudioSession::sharedInstance();
  const auto applicationCount = application->retainCount();
  const auto optionsCount = options->retainCount();
  const auto sessionCount = session->retainCount();
  const auto blackCount = UIColor::blackColor()->retainCount();

  launch(options.get());

  EXPECT_EQ(application->retainCount(), applicationCount);
  EXPECT_EQ(options->retainCount(), optionsCount);
  EXPECT_EQ(session->retainCount(), sessionCount);
  // The black colour is now held by the root view alone.
  EXPECT_EQ(UIColor::blackColor()->retainCount(), blackCount + 1);
  // The window is held by the delegate and as the key window; its controller
  // and view by their owners alone.
  EXPECT_EQ(delegate->window()->retainCount(), 2U);
  EXPECT_EQ(delegate->window()->rootViewController()->retainCount(), 1U);
  EXPECT_EQ(rootView()->retainCount(), 1U);
}

// Four askings: the same URL with and without a bridge, another URL, then nil; each must return
// the update client's exact object, and the journal must show four separate queries.
TEST_F(AppDelegateTest, TheBundleLocationIsTheUpdateClientsOwnObjectEachTime) {
  const auto first = adoptRef(new NSURL("/first/main.jsbundle"));
  const auto second = adoptRef(new NSURL("/second/main.jsbundle"));
  const auto bridge = adoptRef(new uiframework::Bridge(delegate.get(), nil));

  struct Case {
    RefPtr<NSURL> answer;
    uiframework::Bridge* bridge;
  };
  for (const auto& [answer, askingBridge] :
       {Case{first, bridge.get()}, Case{first, nullptr}, Case{second, bridge.get()}, Case{nil, nullptr}}) {
    fakes::script().updateAnswer = answer;
    // nil has no count to compare, so 0 stands in and the count check below is skipped.
    const auto countBefore = answer ? answer->retainCount() : 0;

    testing::internal::CaptureStderr();
    NSURL* location = delegate->bundleURLForBridge(askingBridge);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), IsEmpty());

    EXPECT_EQ(location, answer.get()) << "the very object, not an equal one";
    if (answer) {
      // The update client's deferred release and the delegate's own.
      EXPECT_EQ(answer->retainCount(), countBefore + 2);
    }
  }
  EXPECT_EQ(fakes::seen().journal, std::vector<std::string>(4, "update client bundleURL")) << "asked afresh every time";
}

// Draining the inner pool right after the call brings the count back to its start, showing the
// delegate's reference was autoreleased rather than handed to the caller.
TEST_F(AppDelegateTest, TheBundleLocationIsHandedBackWithoutPassingOwnership) {
  const auto answer = adoptRef(new NSURL("/update/main.jsbundle"));
  fakes::script().updateAnswer = answer;
  const auto countBefore = answer->retainCount();
  {
    const NSAutoreleasePool inner;
    EXPECT_EQ(delegate->bundleURLForBridge(nil), answer.get());
  }
  EXPECT_EQ(answer->retainCount(), countBefore);
}

// The fake asks concurrentRootEnabled during launch; repeated calls afterwards must leave window,
// bridge, module name and initial properties as they were and must never query the update client.
TEST_F(AppDelegateTest, ConcurrentRootIsAlwaysOnAndTouchesNothing) {
  fakes::script().askConcurrentRootDuringLaunch = true;
  EXPECT_TRUE(delegate->concurrentRootEnabled());
  launch();
  EXPECT_EQ(fakes::seen().concurrentRootDuringLaunch, true);

  auto* const window = delegate->window();
  auto* const bridge = delegate->bridge();
  auto* const moduleName = delegate->moduleName();
  auto* const properties = delegate->initialProperties();
  for (int call = 0; call < 3; ++call) {
    EXPECT_TRUE(delegate->concurrentRootEnabled());
  }
  EXPECT_EQ(delegate->window(), window);
  EXPECT_EQ(delegate->bridge(), bridge);
  EXPECT_EQ(delegate->moduleName(), moduleName);
  EXPECT_EQ(delegate->initialProperties(), properties);
  EXPECT_THAT(fakes::seen().journal, testing::Not(testing::Contains("update client bundleURL")));
}

}  // namespace
