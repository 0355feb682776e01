/*
 * Tests uiframework's launch path: a delegate subclass answers the bundle-location query, and
 * launch builds a Bridge that reads the script file, a window whose plain UIViewController shows a
 * RootView, and log lines on stderr that the tests capture. The fixture writes a 23-byte script
 * into a temporary package folder and points the delegate at it. Reload tests rely on reload
 * posting its work to the main run loop, which runPostedTasks drains. Fatal paths must raise an
 * NSException named kFatalExceptionName and log a "uiframework fatal:" line.
 */
#include <Foundation/Foundation.h>
#include <UIKit/UIKit.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <uiframework/AppDelegateBase.h>
#include <uiframework/Bridge.h>
#include <uiframework/Log.h>
#include <uiframework/RootView.h>

#include <support/TemporaryFolder.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <typeinfo>

namespace {

using testing::HasSubstr;
using testing::Not;
using uiframework::AppDelegateBase;
using uiframework::Bridge;
using uiframework::RootView;

namespace fs = std::filesystem;

// Answers both queries, as a subclass must, with whatever location the test
// sets, and counts the bundle-location calls.
class TestDelegate : public AppDelegateBase {
public:
  // Each call is counted so tests can tell a fresh query from a kept location; the answer is
  // returned autoreleased and lives until the current pool drains.
  NSURL* bundleURLForBridge(Bridge* /*bridge*/) override {
    ++bundleQueries;
    return autoreleased(answer);
  }
  bool concurrentRootEnabled() override { return true; }

  // Left nil, it makes the bridge see no location, which the fatal-error cases use.
  RefPtr<NSURL> answer;
  int bundleQueries = 0;
};

// Each call makes a new NSURL, so two results for one path are distinct objects; the reload cases
// rely on that to tell an equal location from the same one.
RefPtr<NSURL> fileURL(const fs::path& path) { return adoptRef(new NSURL(path)); }

// Runs what has been posted to the main run loop so far, then returns.
void runPostedTasks() {
  // The quit task goes behind everything already posted, so run returns only after those tasks
  // have run; anything they post in turn waits behind the quit.
  MainRunLoop::post([] { MainRunLoop::quit(0); });
  MainRunLoop::run();
}

class UIFrameworkTest : public testing::Test {
protected:
  // Fields are built in declaration order, so script already exists here.
  UIFrameworkTest() { delegate->answer = script; }

  // The delegate's launch as the host makes it: module name and properties first.
  bool launch(TestDelegate& target, NSDictionary* initialProperties, NSDictionary* launchOptions = nil) {
    // The module name and properties are set before launch because launch reads them to build the
    // root view.
    target.setModuleName(NSString::stringWithUTF8String("Tarvolino"));
    target.setInitialProperties(initialProperties);
    return target.application_didFinishLaunchingWithOptions(application.get(), launchOptions);
  }

  // Follows window, root controller, then view; a missing step or a view of another type gives
  // nil, so a test can assert on one pointer.
  static RootView* rootViewOf(const AppDelegateBase& target) {
    auto* window = target.window();
    auto* controller = window != nil ? window->rootViewController() : nil;
    return controller != nil ? dynamic_cast<RootView*>(controller->view()) : nil;
  }

  // A script file in the package folder, by its location.
  [[nodiscard]] RefPtr<NSURL> writeScript(std::string_view name, std::string_view contents) const {
    // writeFile creates missing folders and throws on failure, so no URL is returned for a script
    // that was not written.
    const auto file = package.path() / name;
    testsupport::writeFile(file, contents);
    return fileURL(file);
  }

  // Declared first so it is destroyed last, after the other fields have released what they hold.
  NSAutoreleasePool pool;
  testsupport::TemporaryFolder package;
  // The text with its newline is 23 bytes, the size the launch trace must report.
  RefPtr<NSURL> script = writeScript("main.jsbundle", "globalThis.sample = 1;\n");
  RefPtr<UIApplication> application = adoptRef(new UIApplication());
  RefPtr<TestDelegate> delegate = adoptRef(new TestDelegate());
};

TEST_F(UIFrameworkTest, LaunchMakesBridgeRootViewAndKeyWindow) {
  // A distinct dictionary, so the test can check that the bridge holds this very object.
  const auto launchOptions = adoptRef(new NSDictionary());

  testing::internal::CaptureStderr();
  const bool launched = launch(*delegate, NSDictionary::dictionary(), launchOptions.get());
  const auto trace = testing::internal::GetCapturedStderr();

  EXPECT_TRUE(launched);
  auto* bridge = delegate->bridge();
  ASSERT_NE(bridge, nil);
  EXPECT_EQ(bridge->delegate(), delegate.get());
  EXPECT_EQ(bridge->launchOptions(), launchOptions.get());
  // Exactly one query: the location is asked for once, when launch makes the bridge.
  EXPECT_EQ(delegate->bundleQueries, 1);
  EXPECT_EQ(bridge->bundleURL(), script.get());
  EXPECT_EQ(bridge->loadCount(), 1);

  auto* window = delegate->window();
  ASSERT_NE(window, nil);
  EXPECT_EQ(window->frame(), UIScreen::mainScreen()->bounds());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(window->isHidden());
  ASSERT_NE(window->rootViewController(), nil);
  const UIViewController& controller = *window->rootViewController();
  // typeid on a reference checks the dynamic type, so any subclass of UIViewController fails this.
  EXPECT_EQ(typeid(controller), typeid(UIViewController));

  auto* rootView = rootViewOf(*delegate);
  ASSERT_NE(rootView, nil);
  EXPECT_EQ(rootView->bridge(), bridge);
  EXPECT_EQ(rootView->moduleName(), delegate->moduleName());
  // The background colour check depends on system version 13 or later, so that is asserted first.
  ASSERT_TRUE(UIDevice::currentDevice()->isSystemVersionAtLeast(13, 0));
  ASSERT_NE(rootView->backgroundColor(), nil);
  EXPECT_TRUE(rootView->backgroundColor()->isEqual(UIColor::systemBackgroundColor()));

  // 23 is the fixture script's size; the trace shows that the bundle is read but not run.
  EXPECT_THAT(trace, HasSubstr("loaded script bundle " + script->path().string() + " (23 bytes; not executed"));
  // An empty dictionary logs as {}.
  EXPECT_THAT(trace, HasSubstr("running module \"Tarvolino\" with initial properties {}\n"));
}

TEST_F(UIFrameworkTest, RootViewGetsNewMutableCopyOfInitialProperties) {
  NSDictionary::Storage entries;
  entries.emplace("greeting", NSString::stringWithUTF8String("hello"));
  const auto populated = adoptRef(new NSDictionary(std::move(entries)));
  struct Case {
    const char* label;
    NSDictionary* given;
  };
  // In each case the root view must hold a new mutable dictionary equal to the one given, with nil
  // counting as empty, while the delegate keeps the very object it was given.
  const Case cases[] = {
      {"absent", nil},
      {"the shared empty dictionary", NSDictionary::dictionary()},
      {"a populated dictionary", populated.get()},
  };
  for (const auto& [label, given] : cases) {
    SCOPED_TRACE(label);
    // A fresh delegate per case, so one case's window and bridge do not carry into the next.
    const auto target = adoptRef(new TestDelegate());
    target->answer = script;
    ASSERT_TRUE(launch(*target, given));

    auto* rootView = rootViewOf(*target);
    ASSERT_NE(rootView, nil);
    auto* properties = dynamic_cast<NSMutableDictionary*>(rootView->initialProperties());
    ASSERT_NE(properties, nil);
    EXPECT_NE(properties, given);
    EXPECT_TRUE(properties->isEqual(given != nil ? given : NSDictionary::dictionary()));
    EXPECT_EQ(target->initialProperties(), given);
  }
}

// Making the bridge by hand already queried once, so a count of 1 after launch shows that launch
// neither queried again nor replaced the bridge, and loadCount 1 shows it was not reloaded.
TEST_F(UIFrameworkTest, LaunchKeepsBridgeAlreadyHeld) {
  const auto existing = adoptRef(new Bridge(delegate.get(), nil));
  delegate->setBridge(existing.get());

  ASSERT_TRUE(launch(*delegate, NSDictionary::dictionary()));

  EXPECT_EQ(delegate->bridge(), existing.get());
  EXPECT_EQ(delegate->bundleQueries, 1);
  EXPECT_EQ(existing->loadCount(), 1);
  ASSERT_NE(rootViewOf(*delegate), nil);
  EXPECT_EQ(rootViewOf(*delegate)->bridge(), existing.get());
}

TEST_F(UIFrameworkTest, BaseQueriesRaiseSoSubclassMustAnswer) {
  const auto base = adoptRef(new AppDelegateBase());

  // Both queries raise, so the base cannot launch alone; the failed launch leaves neither a bridge
  // nor a window.
  EXPECT_THROW(base->bundleURLForBridge(nil), NSException);
  EXPECT_THROW(base->concurrentRootEnabled(), NSException);

  // So the base alone cannot launch: its new bridge asks the query at once.
  base->setModuleName(NSString::stringWithUTF8String("Tarvolino"));
  EXPECT_THROW(base->application_didFinishLaunchingWithOptions(application.get(), nil), NSException);
  EXPECT_EQ(base->bridge(), nil);
  EXPECT_EQ(base->window(), nil);
}

TEST_F(UIFrameworkTest, ReloadAsksDelegateAgainAndTakesOnlyNewLocation) {
  const auto other = writeScript("other.jsbundle", "globalThis.other = 2;\n");
  const auto sameLocation = fileURL(script->path());
  struct Case {
    const char* label;
    NSURL* answerAtReload;
    NSURL* expectedLocation;
  };
  // An absent answer and an equal but distinct URL both keep the held location object; only a
  // different path replaces it.
  const Case cases[] = {
      {"absent answer keeps the location", nil, script.get()},
      {"equal answer keeps the location held", sameLocation.get(), script.get()},
      {"different answer is taken", other.get(), other.get()},
  };
  for (const auto& [label, answerAtReload, expectedLocation] : cases) {
    SCOPED_TRACE(label);
    // Reset per case; the bridge made next queries once with the fixture's script.
    delegate->bundleQueries = 0;
    delegate->answer = script;
    const auto bridge = adoptRef(new Bridge(delegate.get(), nil));
    // Set after construction, so only the reload sees this answer.
    delegate->answer = answerAtReload;

    bridge->reload();
    EXPECT_EQ(delegate->bundleQueries, 1) << "a reload waits for the main run loop";
    testing::internal::CaptureStderr();
    runPostedTasks();
    const auto trace = testing::internal::GetCapturedStderr();

    // Two queries, one at construction and one when the posted reload runs; loadCount 2 shows that
    // the file was read again even when the location was kept.
    EXPECT_EQ(delegate->bundleQueries, 2);
    EXPECT_EQ(bridge->bundleURL(), expectedLocation);
    EXPECT_EQ(bridge->loadCount(), 2);
    EXPECT_THAT(trace, HasSubstr("loaded script bundle " + expectedLocation->path().string()));
  }
}

TEST_F(UIFrameworkTest, ReloadKeepsBridgeAliveAndOutlivesDelegate) {
  ASSERT_TRUE(launch(*delegate, NSDictionary::dictionary()));
  // reload adds one reference for the posted task, which keeps the bridge alive even when every
  // other holder lets go before the loop runs.
  const RefPtr<Bridge> bridge = delegate->bridge();
  const auto referencesBefore = bridge->retainCount();
  bridge->reload();
  EXPECT_EQ(bridge->retainCount(), referencesBefore + 1);

  // The posted task holds the bridge; the delegate, gone, is asked nothing.
  delegate = nil;
  application = nil;
  runPostedTasks();

  // With the delegate gone, the reload keeps the held location and still reads the file again.
  EXPECT_EQ(bridge->delegate(), nullptr);
  EXPECT_EQ(bridge->bundleURL(), script.get());
  EXPECT_EQ(bridge->loadCount(), 2);
}

TEST_F(UIFrameworkTest, UnreadableScriptIsFatalNamingThePath) {
  const auto folder = package.path() / "folder.jsbundle";
  fs::create_directory(folder);
  const auto missing = package.path() / "missing.jsbundle";
  struct Case {
    const char* label;
    RefPtr<NSURL> answer;
    std::string expectedReason;
  };
  // A nil location, a path that does not exist and a path that is a folder must each make
  // construction raise, with a reason that names the path or says that no location was given.
  const Case cases[] = {
      {"no location", nil, "no script bundle location"},
      {"missing file", fileURL(missing), missing.string()},
      {"a folder", fileURL(folder), folder.string()},
  };
  for (const auto& [label, answer, expectedReason] : cases) {
    SCOPED_TRACE(label);
    delegate->answer = answer;
    testing::internal::CaptureStderr();
    try {
      (void)adoptRef(new Bridge(delegate.get(), nil));
      ADD_FAILURE() << "no fatal error";
    } catch (const NSException& exception) {
      EXPECT_EQ(exception.name(), uiframework::kFatalExceptionName);
      EXPECT_THAT(exception.reason(), HasSubstr(expectedReason));
    }
    // fatal also writes its log line before raising.
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("uiframework fatal: "));
  }
}

TEST_F(UIFrameworkTest, ReloadOfUnreadableScriptIsFatal) {
  const auto doomed = writeScript("doomed.jsbundle", "globalThis.doomed = 3;\n");
  delegate->answer = doomed;
  const auto bridge = adoptRef(new Bridge(delegate.get(), nil));
  // The file is removed after the first load, so only the posted reload finds it gone.
  fs::remove(doomed->path());

  bridge->reload();
  testing::internal::CaptureStderr();
  // The exception escapes from the task through run and out of runPostedTasks.
  EXPECT_THROW(runPostedTasks(), NSException);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(doomed->path().string()));
}

TEST(UIFrameworkLog, WritesLevelAndComponentAndFatalRaises) {
  testing::internal::CaptureStderr();
  uiframework::log(LogLevel::warning, "a warning");
  uiframework::log(LogLevel::info, "some news");
  try {
    uiframework::fatal("the script is gone");
    ADD_FAILURE() << "fatal returned";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.name(), uiframework::kFatalExceptionName);
    EXPECT_EQ(exception.reason(), "the script is gone");
  }
  // Each line is "uiframework <level>: <message>" in call order, and fatal logs its line before it
  // raises.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "uiframework warning: a warning\n"
            "uiframework info: some news\n"
            "uiframework fatal: the script is gone\n");
}

// The module runs with its initial properties as the script would get them.
TEST(UIFrameworkRootView, HandsInitialPropertiesOverAsJSON) {
  const NSAutoreleasePool pool;
  const auto dictionaryOf = [](std::string_view key, RefPtr<NSObject> value) {
    NSDictionary::Storage entries;
    entries.emplace(key, std::move(value));
    return adoptRef<NSObject>(new NSDictionary(std::move(entries)));
  };
  // The argument type (int64, double or bool) selects the NSNumber constructor, which decides
  // whether the JSON shows an integer, a fraction or true.
  const auto number = [](auto value) { return adoptRef<NSObject>(new NSNumber(value)); };
  const auto data = [](std::string_view bytes) { return adoptRef<NSObject>(new NSData(std::string(bytes))); };
  const auto list = adoptRef<NSObject>(new NSArray(
      {number(std::int64_t{1}), NSString::stringWithUTF8String("two"), dictionaryOf("three", number(3.5))}));
  struct Case {
    RefPtr<NSObject> properties;
    std::string_view json;
  };
  // Strings are escaped, NSData becomes standard padded base64 ("h" is one byte, so two '='
  // follow), a date becomes a number with a fraction, and a type without a JSON form, such as
  // NSURL, becomes null, as nil properties do.
  const Case cases[] = {
      {nil, "null"},
      {dictionaryOf("text", NSString::stringWithUTF8String("say \"hi\"\n")), R"({"text":"say \"hi\"\n"})"},
      {dictionaryOf("count", number(std::int64_t{-42})), R"({"count":-42})"},
      {dictionaryOf("ratio", number(0.25)), R"({"ratio":0.25})"},
      {dictionaryOf("enabled", number(true)), R"({"enabled":true})"},
      {dictionaryOf("list", list), R"({"list":[1,"two",{"three":3.5}]})"},
      {dictionaryOf("one", data("h")), R"({"one":"aA=="})"},
      {dictionaryOf("two", data("hi")), R"({"two":"aGk="})"},
      {dictionaryOf("three", data(std::string_view("\xff\0!", 3))), R"({"three":"/wAh"})"},
      {dictionaryOf("when", adoptRef<NSObject>(new NSDate(1.5))), R"({"when":978307201500.0})"},
      {dictionaryOf("other", adoptRef<NSObject>(new NSURL("/tmp"))), R"({"other":null})"},
  };
  auto* moduleName = NSString::stringWithUTF8String("Tarvolino");
  for (const auto& [properties, json] : cases) {
    SCOPED_TRACE(json);
    testing::internal::CaptureStderr();
    // Every case holds a dictionary or nil, so the cast never loses a value.
    const auto view = adoptRef(new RootView(nil, moduleName, dynamic_cast<NSDictionary*>(properties.get())));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "uiframework info: running module \"Tarvolino\" with initial properties " + std::string(json) + "\n");
  }
}

TEST(UIFrameworkRootView, WithoutModuleNameIsFatal) {
  const NSAutoreleasePool pool;
  testing::internal::CaptureStderr();
  // With a nil module name, construction raises before anything is logged.
  EXPECT_THROW((void)adoptRef(new RootView(nil, nil, NSDictionary::dictionary())), NSException);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), Not(HasSubstr("running module")));
}

}  // namespace
