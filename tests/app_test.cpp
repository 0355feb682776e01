// The packaged application, run as a process from a copy of its package.

#include "support/Process.h"
#include "support/TemporaryFolder.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

namespace {

// The tests wait for this text in the process's error output before signalling it, so the signal
// arrives after launch.
constexpr std::string_view kLaunched = "key window visible";

class ApplicationTest : public testing::Test {
protected:
  // Each test works on its own copy of the package, so removing or timing its files leaves the
  // built package untouched.
  ApplicationTest() { fs::copy(TARVOLINO_APP_DIR, package, fs::copy_options::recursive); }

  testsupport::Process start() {
    // Each run gets its own output folder (run1, run2 and so on), so a test that starts the
    // application twice keeps both outputs.
    const auto outputs = folder.path() / ("run" + std::to_string(++runs));
    fs::create_directories(outputs);
    // XDG_DATA_HOME points the application at the test's data folder, which is where installUpdate
    // puts its updates.
    return testsupport::Process(
        package / "Tarvolino",
        {.arguments = {}, .environment = {{"XDG_DATA_HOME", dataHome.string()}}, .outputFolder = outputs});
  }

  // Puts an update in place by hand, as the README describes.
  fs::path installUpdate(const std::string& id, std::optional<std::int64_t> shippedModifiedMs,
                         const std::string& appVersion) {
    const auto folder = updates / id;
    // Writes the bundle, its record and a state naming it as current. state.json is rewritten on
    // each install, so the newest id is the current one.
    testsupport::writeFile(folder / "main.jsbundle", "// update " + id + "\n");
    nlohmann::json record{{"appVersion", appVersion}};
    // An absent time is written as JSON null, which the record reads as a missing value and
    // therefore as a mismatch.
    record["shippedBundleModifiedMs"] = shippedModifiedMs ? nlohmann::json(*shippedModifiedMs) : nlohmann::json();
    testsupport::writeFile(folder / "record.json", record.dump());
    testsupport::writeFile(updates / "state.json", nlohmann::json{{"current", id}}.dump());
    return folder / "main.jsbundle";
  }

  [[nodiscard]] std::int64_t shippedModifiedMs() const {
    struct stat status {};
    EXPECT_EQ(::stat((package / "main.jsbundle").c_str(), &status), 0);
    // Milliseconds from the package bundle's modification time, the value a record must carry to
    // match: 12 s and 345678901 ns give 12345.
    return (std::int64_t{status.st_mtim.tv_sec} * 1000) + (status.st_mtim.tv_nsec / 1'000'000);
  }

  const testsupport::TemporaryFolder folder;
  const fs::path package = folder.path() / "Tarvolino.app";
  const fs::path dataHome = folder.path() / "data";
  const fs::path updates = dataHome / "app.tarvolino" / "updates";
  int runs = 0;
};

TEST_F(ApplicationTest, LaunchesShowsTheModuleOnBlackAndEndsCleanlyOnSIGTERM) {
  auto process = start();
  ASSERT_TRUE(process.waitForError(std::string(kLaunched))) << process.error();
  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);

  const auto trace = process.error();
  for (const std::string& expected : std::vector<std::string>{
           "service info: configured", "audio session category set to AVAudioSessionCategoryPlayback",
           "updates info: bundle " + (package / "main.jsbundle").string() + " (shipped)",
           "loaded script bundle " + (package / "main.jsbundle").string(),
           "running module \"Tarvolino\" with initial properties {}", "root view background blackColor",
           "main run loop ended"}) {
    EXPECT_THAT(trace, HasSubstr(expected));
  }
  // These checks test order, not just presence: configuration, then audio category, update lookup,
  // script load and module start.
  EXPECT_LT(trace.find("service info: configured"), trace.find("audio session category"));
  EXPECT_LT(trace.find("audio session category"), trace.find("updates info: bundle"));
  EXPECT_LT(trace.find("updates info: bundle"), trace.find("loaded script bundle"));
  EXPECT_LT(trace.find("loaded script bundle"), trace.find("running module"));
}

TEST_F(ApplicationTest, SIGINTEndsItCleanlyToo) {
  auto process = start();
  ASSERT_TRUE(process.waitForError(std::string(kLaunched))) << process.error();
  process.signal(SIGINT);
  EXPECT_EQ(process.wait(), 0);
}

TEST_F(ApplicationTest, LoadsAMatchingUpdateAndDiscardsAMismatchedOne) {
  struct Case {
    const char* name;
    bool matches;
    std::int64_t modifiedOffsetMs;
    const char* version;
  };
  // Shifting the time by -1000 ms, or giving another version, makes the record a mismatch, so the
  // shipped bundle loads instead.
  for (const auto& [name, matches, offset, version] :
       {Case{"matching", true, 0, "1.0.0"}, Case{"other shipped bundle", false, -1000, "1.0.0"},
        Case{"other version", false, 0, "0.9.0"}}) {
    SCOPED_TRACE(name);
    const auto updateBundle = installUpdate("u1", shippedModifiedMs() + offset, version);

    auto process = start();
    ASSERT_TRUE(process.waitForError(std::string(kLaunched))) << process.error();
    process.signal(SIGTERM);
    EXPECT_EQ(process.wait(), 0);

    const auto loaded = matches ? updateBundle : package / "main.jsbundle";
    EXPECT_THAT(process.error(), HasSubstr("loaded script bundle " + loaded.string()));
    // A mismatched update is removed from disk, so the bundle's existence shows which way the
    // launch went.
    EXPECT_EQ(fs::exists(updateBundle), matches);
    // Clears every update before the next case, so each case starts without state.
    fs::remove_all(updates);
  }
}

TEST_F(ApplicationTest, SIGHUPPicksUpAnUpdatePutInPlaceWhileRunning) {
  auto process = start();
  ASSERT_TRUE(process.waitForError(std::string(kLaunched))) << process.error();

  // Installed after launch, so only the restart that SIGHUP requests can load it.
  const auto updateBundle = installUpdate("u2", shippedModifiedMs(), "1.0.0");
  process.signal(SIGHUP);
  EXPECT_TRUE(process.waitForError("loaded script bundle " + updateBundle.string())) << process.error();

  process.signal(SIGTERM);
  EXPECT_EQ(process.wait(), 0);
}

TEST_F(ApplicationTest, WithoutTheServiceOptionsFileTheLaunchStopsAtTheService) {
  // Removing the options file from the copy makes the service step fail before the audio category
  // or the window is set up.
  fs::remove(package / "ServiceOptions.plist");

  auto process = start();
  const auto status = process.wait();

  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_THAT(process.error(), HasSubstr((package / "ServiceOptions.plist").string()));
  EXPECT_THAT(process.error(), Not(HasSubstr("audio session category set")));
  EXPECT_THAT(process.error(), Not(HasSubstr(std::string(kLaunched))));
}

}  // namespace
