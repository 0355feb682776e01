/*
 * Tests the UIKit layer. UIApplicationMain must make the application and the named delegate class,
 * launch it on the main thread inside a pool of its own, and return 0 on SIGTERM or SIGINT. The
 * other tests cover MainRunLoop posting, ordering, quitting and signal handling, windows becoming
 * key, and colour equality. Because UIApplicationMain makes the delegate itself from a class name,
 * the delegate writes what it sees into one static LaunchRecord, which each ApplicationMain
 * fixture resets. Run loop tests hold a Watchdog that quits the loop with -100 after 20 seconds,
 * so a lost wake-up fails instead of hanging.
 */
#include <Foundation/Foundation.h>
#include <UIKit/UIKit.h>
#include <support/Probe.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

using testing::HasSubstr;

namespace {

using testsupport::Journal;
using testsupport::Probe;

// What the delegate saw, for the test to check once UIApplicationMain returns.
struct LaunchRecord {
  // Compared with the thread launch runs on; the fixture sets it before UIApplicationMain runs.
  std::thread::id mainThread;
  int instancesMade = 0;
  // The constructor counts it up and the destructor counts it down, so 0 after return shows that
  // the delegate was freed.
  int instancesAlive = 0;
  int launches = 0;
  bool launchOptionsAbsent = false;
  bool onMainThread = false;
  bool launchedBySharedApplication = false;
  bool isItsApplicationsDelegate = false;
  bool applicationIsPlain = false;
  Journal freed;
  // Run at the end of launch; tests use it to send the terminating signal.
  std::function<void()> onLaunch;
  // The fixture's destructor joins it, since destroying a joinable std::thread calls
  // std::terminate.
  std::thread signaller;
};

// A function-local static, so the delegate that UIApplicationMain makes and the test share one
// record.
LaunchRecord& record() {
  static LaunchRecord instance;
  return instance;
}

}  // namespace

// Global, so its runtime name is its plain name.
class TestDelegate : public UIResponder, public UIApplicationDelegate {
public:
  TestDelegate() {
    ++record().instancesMade;
    ++record().instancesAlive;
  }

  bool application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions) override {
    auto& seen = record();
    ++seen.launches;
    seen.launchOptionsAbsent = launchOptions == nil;
    // Both must agree: the thread id and the run loop's own view of the main thread.
    seen.onMainThread = std::this_thread::get_id() == seen.mainThread && MainRunLoop::isMainThread();
    seen.launchedBySharedApplication = application != nullptr && application == UIApplication::sharedApplication();
    seen.isItsApplicationsDelegate = application != nullptr && application->delegate() == this;
    seen.applicationIsPlain = application != nullptr && typeid(*application) == typeid(UIApplication);
    // This probe is freed only when the pool around launch drains, which
    // expectOneLaunchThenTermination checks through freed.
    autoreleased(adoptRef(new Probe(seen.freed, "autoreleased during launch")));
    if (seen.onLaunch) {
      seen.onLaunch();
    }
    return true;
  }

protected:
  ~TestDelegate() override { --record().instancesAlive; }
};

namespace {

// Maps nullptr to nil, so a case can leave a class name absent.
NSString* string(const char* text) { return text != nullptr ? NSString::stringWithUTF8String(text) : nil; }

class ApplicationMain : public testing::Test {
protected:
  ApplicationMain() {
    // Reset for each test, since the record is static and outlives every test.
    record() = LaunchRecord{};
    record().mainThread = std::this_thread::get_id();
  }
  ~ApplicationMain() override {
    if (record().signaller.joinable()) {
      record().signaller.join();
    }
  }
  ApplicationMain(const ApplicationMain&) = delete;
  ApplicationMain& operator=(const ApplicationMain&) = delete;

  static int runApplication(NSString* principalClassName) {
    char name[] = "uikit_test";
    char* argv[] = {name, nullptr};
    // Passing nil as the principal class must still give a plain UIApplication, as
    // applicationIsPlain checks.
    return UIApplicationMain(1, argv, principalClassName, NSStringFromClass(classOf<TestDelegate>()));
  }

  static void expectOneLaunchThenTermination(int result) {
    EXPECT_EQ(result, 0);
    const auto& seen = record();
    EXPECT_EQ(seen.instancesMade, 1);
    EXPECT_EQ(seen.launches, 1);
    EXPECT_TRUE(seen.launchOptionsAbsent);
    EXPECT_TRUE(seen.onMainThread);
    EXPECT_TRUE(seen.launchedBySharedApplication);
    EXPECT_TRUE(seen.isItsApplicationsDelegate);
    EXPECT_TRUE(seen.applicationIsPlain);
    // Freed before UIApplicationMain returned, while this test's pool is still
    // open: the launch ran inside a pool of its own.
    EXPECT_EQ(seen.freed, Journal{"autoreleased during launch"});
    EXPECT_EQ(seen.instancesAlive, 0);
    // Once UIApplicationMain returns, no shared application is left.
    EXPECT_EQ(UIApplication::sharedApplication(), nullptr);
  }

  NSAutoreleasePool pool;
};

struct Termination {
  const char* name;
  int signal;
  bool fromAnotherThread;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const Termination& termination, std::ostream* out) { *out << termination.name; }

class ApplicationTermination : public ApplicationMain, public testing::WithParamInterface<Termination> {};

TEST_P(ApplicationTermination, LaunchesOneDelegateOnceAndReturnsZeroOnTheSignal) {
  const int signal = GetParam().signal;
  if (GetParam().fromAnotherThread) {
    // The signal comes from another thread after launch; the thread is kept in the record so the
    // fixture can join it.
    record().onLaunch = [signal] { record().signaller = std::thread([signal] { ::kill(::getpid(), signal); }); };
  } else {
    // raise delivers the signal to this thread during launch, before the loop starts.
    record().onLaunch = [signal] { ::raise(signal); };
  }
  expectOneLaunchThenTermination(runApplication(nil));
}

INSTANTIATE_TEST_SUITE_P(UIApplicationMain, ApplicationTermination,
                         testing::Values(Termination{"TermRaisedDuringLaunch", SIGTERM, false},
                                         Termination{"InterruptRaisedDuringLaunch", SIGINT, false},
                                         Termination{"TermSentFromAnotherThread", SIGTERM, true},
                                         Termination{"InterruptSentFromAnotherThread", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationMain, PrincipalClassNamedUIApplicationWorks) {
  record().onLaunch = [] { ::raise(SIGTERM); };
  expectOneLaunchThenTermination(runApplication(string("UIApplication")));
}

TEST_F(ApplicationMain, UnknownOrUnfitClassNameRaisesNamingTheClass) {
  NSStringFromClass(classOf<TestDelegate>());
  struct Case {
    const char* principal;
    const char* delegate;
  };
  // An unknown delegate, an unknown principal, a principal that is not an application and a
  // delegate class that is not a delegate; the message must quote the principal's name when one is
  // given, otherwise the delegate's.
  for (const auto& names : {Case{nullptr, "NoSuchDelegate"}, Case{"NoSuchApplication", "TestDelegate"},
                            Case{"TestDelegate", "TestDelegate"}, Case{nullptr, "UIApplication"}}) {
    const std::string named = names.principal != nullptr ? names.principal : names.delegate;
    EXPECT_THAT([&names] { UIApplicationMain(0, nullptr, string(names.principal), string(names.delegate)); },
                testing::ThrowsMessage<NSException>(HasSubstr('"' + named + '"')))
        << named;
    // After the exception nothing has launched, nothing is left alive and there is no shared
    // application.
    EXPECT_EQ(record().launches, 0);
    EXPECT_EQ(record().instancesAlive, 0);
    EXPECT_EQ(UIApplication::sharedApplication(), nullptr);
  }
}

// Ends a run that would otherwise never return, so a lost wake-up fails the
// test rather than stalling it.
class Watchdog {
public:
  // Differs from every code the tests pass to quit, so a timeout shows up as a wrong result.
  static constexpr int kTimedOut = -100;

  explicit Watchdog(std::chrono::seconds limit)
      : thread_([limit](const std::stop_token& stop) {
          std::mutex mutex;
          std::condition_variable_any never;
          std::unique_lock lock(mutex);
          // The predicate never holds, so this returns only when the limit passes or the jthread's
          // destructor requests stop; nobody notifies, which is why the mutex and the condition
          // variable can be local.
          never.wait_for(lock, stop, limit, [] { return false; });
          // When stop was requested the test has ended, and the loop is left alone.
          if (!stop.stop_requested()) {
            MainRunLoop::quit(kTimedOut);
          }
        }) {}

private:
  std::jthread thread_;
};

class RunLoop : public testing::Test {
protected:
  Journal journal;  // outlives the pool, which may still free probes into it
  NSAutoreleasePool pool;
  // Declared last so it is destroyed first, stopping the watchdog before the pool and the journal
  // go.
  Watchdog watchdog{std::chrono::seconds(20)};
};

TEST_F(RunLoop, TaskPostedFromAnotherThreadRunsOnTheLoopsThread) {
  const auto loopThread = std::this_thread::get_id();
  std::thread::id ranOn;
  bool reportedMain = false;
  // Starts true, so passing the check shows that the poster thread ran and reported false.
  bool posterReportedMain = true;
  std::jthread poster([&] {
    posterReportedMain = MainRunLoop::isMainThread();
    MainRunLoop::post([&] {
      ranOn = std::this_thread::get_id();
      reportedMain = MainRunLoop::isMainThread();
      MainRunLoop::quit(0);
    });
  });
  EXPECT_EQ(MainRunLoop::run(), 0);
  poster.join();
  EXPECT_EQ(ranOn, loopThread);
  EXPECT_TRUE(reportedMain);
  EXPECT_FALSE(posterReportedMain);
}

TEST_F(RunLoop, TasksRunInOrderEachInItsOwnPool) {
  constexpr int kTasks = 200;
  std::jthread poster([this] {
    for (int index = 0; index < kTasks; ++index) {
      MainRunLoop::post([this, index] {
        journal.push_back("task " + std::to_string(index));
        // Each probe is freed right after its own task, so the journal alternates task and freed
        // entries, which shows one pool per task.
        autoreleased(adoptRef(new Probe(journal, "freed " + std::to_string(index))));
      });
    }
    MainRunLoop::post([] { MainRunLoop::quit(0); });
  });
  EXPECT_EQ(MainRunLoop::run(), 0);

  Journal expected;
  for (int index = 0; index < kTasks; ++index) {
    expected.push_back("task " + std::to_string(index));
    expected.push_back("freed " + std::to_string(index));
  }
  EXPECT_EQ(journal, expected);
}

TEST_F(RunLoop, QuitReturnsItsCodeFromRunAndKeepsLaterTasks) {
  struct Case {
    int code;
    bool fromAnotherThread;
  };
  for (const auto& [code, fromAnotherThread] : {Case{0, false}, Case{3, false}, Case{-1, false}, Case{42, true}}) {
    std::jthread quitter;
    if (fromAnotherThread) {
      // Quitting from another thread with nothing posted must still wake the loop; the jthread
      // joins at the end of the iteration.
      quitter = std::jthread([code = code] { MainRunLoop::quit(code); });
    } else {
      MainRunLoop::post([code = code] { MainRunLoop::quit(code); });
    }
    EXPECT_EQ(MainRunLoop::run(), code);
  }

  // The loop stops after the task that quits; what was queued behind it waits
  // for the next run, in order.
  MainRunLoop::post([] { MainRunLoop::quit(1); });
  MainRunLoop::post([this] { journal.emplace_back("queued behind quit"); });
  EXPECT_EQ(MainRunLoop::run(), 1);
  // The task queued behind the quit has not run.
  EXPECT_TRUE(journal.empty());
  MainRunLoop::post([] { MainRunLoop::quit(2); });
  EXPECT_EQ(MainRunLoop::run(), 2);
  EXPECT_EQ(journal, Journal{"queued behind quit"});
}

TEST_F(RunLoop, SignalIsHandledOnTheLoopsThreadEvenWhenManyTasksAreWaiting) {
  const auto loopThread = std::this_thread::get_id();
  std::thread::id handledOn;
  // The handler runs as a task on the loop's thread, not inside the signal handler.
  MainRunLoop::onSignal(SIGUSR1, [&] {
    handledOn = std::this_thread::get_id();
    MainRunLoop::quit(5);
  });
  // More wake-ups than the wake-up channel holds before anyone reads it.
  constexpr int kTasks = 1 << 17;
  int ran = 0;
  // 131072 tasks are queued before run; all of them run before the signal's quit ends the loop, so
  // ran equals kTasks.
  for (int index = 0; index < kTasks; ++index) {
    MainRunLoop::post([&ran] { ++ran; });
  }
  ::raise(SIGUSR1);
  EXPECT_EQ(MainRunLoop::run(), 5);
  EXPECT_EQ(ran, kTasks);
  EXPECT_EQ(handledOn, loopThread);
}

class Windows : public testing::Test {
protected:
  NSAutoreleasePool pool;
};

TEST_F(Windows, MakeKeyAndVisibleMakesTheSharedApplicationsKeyWindow) {
  // Making a UIApplication makes it the shared application.
  const auto application = adoptRef(new UIApplication());
  ASSERT_EQ(UIApplication::sharedApplication(), application.get());
  const auto first = adoptRef(new UIWindow(UIScreen::mainScreen()->bounds()));
  EXPECT_TRUE(first->isHidden());
  EXPECT_FALSE(first->isKeyWindow());

  first->makeKeyAndVisible();
  EXPECT_FALSE(first->isHidden());
  EXPECT_TRUE(first->isKeyWindow());
  EXPECT_EQ(application->keyWindow(), first.get());

  // A second window taking key status leaves the first one visible but no longer key.
  const auto second = adoptRef(new UIWindow(CGRect{0, 0, 10, 10}));
  second->makeKeyAndVisible();
  EXPECT_EQ(application->keyWindow(), second.get());
  EXPECT_FALSE(first->isKeyWindow());
  EXPECT_TRUE(second->isKeyWindow());
}

TEST_F(Windows, WithoutAnApplicationAWindowIsShownButNotKey) {
  // No earlier test in this process may leave a shared application behind.
  ASSERT_EQ(UIApplication::sharedApplication(), nullptr);
  const auto window = adoptRef(new UIWindow(UIScreen::mainScreen()->bounds()));
  window->makeKeyAndVisible();
  EXPECT_FALSE(window->isHidden());
  EXPECT_FALSE(window->isKeyWindow());
}

TEST_F(Windows, ViewControllerMakesAPlainViewOnFirstUse) {
  const auto controller = adoptRef(new UIViewController());
  // The view is made on first access and kept, with no background colour.
  UIView* view = controller->view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(controller->view(), view);
  EXPECT_EQ(view->backgroundColor(), nullptr);

  const auto own = adoptRef(new UIView());
  controller->setView(own.get());
  EXPECT_EQ(controller->view(), own.get());
}

TEST(UIColor, ComparesByNameAndComponents) {
  UIColor* black = UIColor::blackColor();
  UIColor* white = UIColor::whiteColor();
  UIColor* system = UIColor::systemBackgroundColor();
  ASSERT_NE(black, nullptr);
  ASSERT_NE(white, nullptr);
  ASSERT_NE(system, nullptr);
  // The case that matters: same components, yet a dynamic colour is not white.
  ASSERT_EQ(system->red(), white->red());
  ASSERT_EQ(system->alpha(), white->alpha());

  struct Case {
    UIColor* left;
    UIColor* right;
    bool equal;
  };
  for (const auto& [left, right, equal] : {
           Case{black, white, false},
           Case{system, white, false},
           Case{black, black, true},
           Case{white, white, true},
           Case{system, system, true},
       }) {
    // Checked both ways so that a one-sided isEqual fails.
    EXPECT_EQ(left->isEqual(right), equal) << left->name() << " vs " << right->name();
    EXPECT_EQ(right->isEqual(left), equal) << right->name() << " vs " << left->name();
  }
  EXPECT_FALSE(black->isEqual(nil));
  // blackColor returns the same object on each call.
  EXPECT_EQ(UIColor::blackColor(), black);
}

}  // namespace
