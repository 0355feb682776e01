// What the host costs beside the file reads and parses that it cannot avoid,
// measured in the same run. The executable lies in a package folder of its
// own, so its main bundle holds the application's resources.

#include "AppDelegate.h"

#include <Foundation/Foundation.h>
#include <UIKit/UIKit.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// A private folder under the temporary directory, made once on first call; the process aborts if
// it cannot be made. main sets XDG_DATA_HOME to it and removes it at the end.
const fs::path& dataHome() {
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "tarvolino-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    return fs::path(pattern);
  }();
  return path;
}

// The package is the folder holding this executable, as NSBundle::mainBundle finds it.
fs::path package() { return NSBundle::mainBundle()->bundlePath(); }
fs::path updatesFolder() { return dataHome() / "app.tarvolino" / "updates"; }

// Converts the shipped bundle's modification time to milliseconds: 12 s and 345678901 ns give
// 12000 + 345 = 12345.
std::int64_t shippedModifiedMs() {
  struct stat status {};
  ::stat((package() / "main.jsbundle").c_str(), &status);
  return (std::int64_t{status.st_mtim.tv_sec} * 1000) + (status.st_mtim.tv_nsec / 1'000'000);
}

// Writes update u1 with a record holding the shipped bundle's current modification time, plus a
// state file naming u1 as current.
void installMatchingUpdate() {
  fs::create_directories(updatesFolder() / "u1");
  std::ofstream(updatesFolder() / "u1" / "main.jsbundle") << "// update\n";
  std::ofstream(updatesFolder() / "u1" / "record.json")
      << nlohmann::json{{"shippedBundleModifiedMs", shippedModifiedMs()}, {"appVersion", "1.0.0"}}.dump();
  std::ofstream(updatesFolder() / "state.json") << nlohmann::json{{"current", "u1"}}.dump();
}

void removeUpdates() { fs::remove_all(updatesFolder()); }

// Reads in 4096-byte chunks and returns nullopt only when open fails, which includes a symbolic
// link because of O_NOFOLLOW. A read error ends the loop and keeps the bytes read so far.
std::optional<std::string> readWhole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  ssize_t count = 0;
  while ((count = ::read(fd, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

// The update state and, when it names one, the current update's record:
// read and parsed, then the two files compared are looked at.
void unavoidableUpdateReads() {
  struct stat status {};
  benchmark::DoNotOptimize(::stat((package() / "main.jsbundle").c_str(), &status));
  // With no state file nothing more is read; a state that is not an object holding "current" stops
  // here too.
  if (auto state = readWhole(updatesFolder() / "state.json")) {
    // With exceptions off, bad JSON yields a discarded value, which is_object rejects.
    const auto json = nlohmann::json::parse(*state, nullptr, false);
    if (json.is_object() && json.contains("current")) {
      const auto id = json["current"].get<std::string>();
      // A missing record reads as empty text, which parses to a discarded value instead of
      // throwing.
      const auto record =
          nlohmann::json::parse(readWhole(updatesFolder() / id / "record.json").value_or(""), nullptr, false);
      benchmark::DoNotOptimize(record);
      benchmark::DoNotOptimize(::stat((updatesFolder() / id / "main.jsbundle").c_str(), &status));
    }
  }
}

void unavoidableLaunchReads() {
  // The two package property lists plus the update reads: the work that BM_LaunchUnavoidableReads
  // times beside BM_Launch.
  benchmark::DoNotOptimize(NSPropertyListFromFile(package() / "ServiceOptions.plist").value);
  benchmark::DoNotOptimize(NSPropertyListFromFile(package() / "Info.plist").value);
  unavoidableUpdateReads();
}

// Runs work once in a fresh child process, since the service accepts one
// configuration per process, and returns the seconds it took there.
double timeInFreshProcess(const std::function<void()>& work) {
  // The pipe carries the child's elapsed seconds back to the parent as the raw bytes of a double.
  int fds[2];
  if (::pipe(fds) != 0) {
    std::abort();
  }
  const pid_t child = ::fork();
  // In the child, standard error goes to /dev/null so trace lines stay out of the benchmark
  // output, and only work() falls inside the timed span.
  if (child == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDERR_FILENO);
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    [[maybe_unused]] const auto written = ::write(fds[1], &seconds, sizeof seconds);
    ::_exit(0);
  }
  double seconds = 0;
  // Blocks until the child writes its double; the pipe and the child are then cleaned up.
  [[maybe_unused]] const auto got = ::read(fds[0], &seconds, sizeof seconds);
  ::close(fds[0]);
  ::close(fds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return seconds;
}

// One full launch on a new application and delegate inside a pool. It aborts when no key window
// results, so a failed launch cannot be counted as a fast one.
void launch() {
  const NSAutoreleasePool pool;
  const auto application = adoptRef(new UIApplication());
  const auto delegate = adoptRef(new AppDelegate());
  delegate->application_didFinishLaunchingWithOptions(application.get(), nil);
  if (application->keyWindow() == nullptr) {
    std::abort();
  }
}

void BM_Launch(benchmark::State& state) {
  for (auto _ : state) {
    // With manual time, only the span measured in the child counts, not the fork, pipe or wait.
    state.SetIterationTime(timeInFreshProcess(launch));
  }
}
BENCHMARK(BM_Launch)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LaunchUnavoidableReads(benchmark::State& state) {
  for (auto _ : state) {
    state.SetIterationTime(timeInFreshProcess(unavoidableLaunchReads));
  }
}
BENCHMARK(BM_LaunchUnavoidableReads)->UseManualTime()->Unit(benchmark::kMicrosecond);

template <bool withUpdate>
void BM_BundleLocation(benchmark::State& state) {
  // Prepares the update folder before the timed loop, either with a matching update or with no
  // updates at all.
  withUpdate ? installMatchingUpdate() : removeUpdates();
  const auto delegate = adoptRef(new AppDelegate());
  // Standard error is saved, sent to /dev/null for the loop, then restored, which keeps any trace
  // lines from the lookup out of the output.
  const int stderrCopy = ::dup(STDERR_FILENO);
  const int devnull = ::open("/dev/null", O_WRONLY);
  ::dup2(devnull, STDERR_FILENO);
  for (auto _ : state) {
    // A pool per iteration drains each autoreleased URL, so objects do not pile up across
    // iterations.
    const NSAutoreleasePool pool;
    benchmark::DoNotOptimize(delegate->bundleURLForBridge(nil));
  }
  ::dup2(stderrCopy, STDERR_FILENO);
  ::close(devnull);
  ::close(stderrCopy);
}
BENCHMARK(BM_BundleLocation<true>)->Name("BM_BundleLocation/update")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BundleLocation<false>)->Name("BM_BundleLocation/shipped")->Unit(benchmark::kMicrosecond);

template <bool withUpdate>
void BM_BundleLocationUnavoidableReads(benchmark::State& state) {
  // Uses the same setup as BM_BundleLocation, so each pair measures the same files.
  withUpdate ? installMatchingUpdate() : removeUpdates();
  for (auto _ : state) {
    unavoidableUpdateReads();
  }
}
BENCHMARK(BM_BundleLocationUnavoidableReads<true>)
    ->Name("BM_BundleLocationUnavoidableReads/update")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BundleLocationUnavoidableReads<false>)
    ->Name("BM_BundleLocationUnavoidableReads/shipped")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removes the data home and any update files written into it.
  fs::remove_all(dataHome());
  return 0;
}
