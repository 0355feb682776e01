#pragma once
// A child process for tests that run an executable as a person would: its
// output goes to files, and the test can signal it and wait for it.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class Process {
public:
  struct Options {
    std::vector<std::string> arguments;
    // Added to (or replacing in) the test's own environment.
    std::map<std::string, std::string> environment;
    std::filesystem::path outputFolder;
  };

  Process(const std::filesystem::path& executable, const Options& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void signal(int number) const;
  // The exit status, or nullopt when it did not end in time (it is then killed).
  // A death by signal is 128 + the signal's number, as shells report it.
  std::optional<int> wait(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits until standard error holds text; false when the process ended or time ran out first.
  bool waitForError(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));

  [[nodiscard]] std::string output() const;
  [[nodiscard]] std::string error() const;

private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::filesystem::path stdout_;
  std::filesystem::path stderr_;
};

}  // namespace testsupport
