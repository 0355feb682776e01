/*
 * Starts an executable in a forked child whose standard output and error go to two files in the
 * options' output folder, and lets a test signal it, poll for its end and read those files. The
 * constructor builds argv and the merged environment before forking, so the child only opens,
 * redirects and execs. wait and waitForError both reap the child with non-blocking waitpid polls
 * every 10 ms and keep the decoded status in status_. The destructor reads status_ to decide
 * whether the child still needs killing and reaping. Exit code 126 marks a failed redirect and 127
 * a failed exec.
 */
#include "support/Process.h"
#include "support/TemporaryFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Starts from the process's own environ split at the first '=', dropping entries without one, then
// lets each change override. The std::map removes duplicate names and yields the entries sorted by
// name. For example, PATH=/bin with changes {PATH: /x, A: 1} gives A=1, then PATH=/x.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
      merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  for (const auto& [name, value] : changes) {
    merged[name] = value;
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : merged) {
    result.push_back(name + "=" + value);
  }
  return result;
}

// The pointers point into the strings' own buffers and end with the nullptr that execve needs, so
// strings must outlive the result and must not be resized.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& text : strings) {
    result.push_back(text.data());
  }
  result.push_back(nullptr);
  return result;
}

// A normal exit gives its code; a death by signal gives 128 plus its number, so SIGKILL (9) reads
// as 137.
int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

Process::Process(const std::filesystem::path& executable, const Options& options)
    : stdout_(options.outputFolder / "stdout.txt"), stderr_(options.outputFolder / "stderr.txt") {
  // argv[0] is the executable path, and execve also uses it as the file to run.
  std::vector<std::string> argv{executable.string()};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  auto envp = mergedEnvironment(options.environment);
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(envp);

  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // O_CLOEXEC closes these originals at exec while their dup2 copies on 1 and 2 stay open;
    // O_TRUNC empties output left by an earlier run in the same folder.
    const int out = ::open(stdout_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(stderr_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
      ::_exit(126);
    }
    ::execve(argv.front().c_str(), argvPointers.data(), envPointers.data());
    ::_exit(127);
  }
}

Process::~Process() {
  // Only a child not yet reaped is killed and waited for, so no pid is signalled after it was
  // reaped.
  if (!status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void Process::signal(int number) const { ::kill(pid_, number); }

// On timeout the child is killed and reaped, so status_ still gets set (usually 137) even though
// the caller gets nullopt; later calls return the stored status at once.
std::optional<int> Process::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = decode(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      status_ = decode(status);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

// Each round checks stderr before reaping, and once the process has ended the file is read one
// last time, so text written just before exit still counts.
bool Process::waitForError(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (error().find(text) != std::string::npos) {
      return true;
    }
    int status = 0;
    // waitpid is skipped once status_ is set, because that pid has already been reaped.
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = decode(status);
    }
    if (status_) {
      return error().find(text) != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string Process::output() const { return readFile(stdout_); }
std::string Process::error() const { return readFile(stderr_); }

}  // namespace testsupport
