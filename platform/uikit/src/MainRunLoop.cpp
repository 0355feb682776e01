#include <Foundation/NSAutoreleasePool.h>
#include <UIKit/MainRunLoop.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Touched by the signal handler, which may use nothing but lock-free atomics.
// A flag, not the wake-up byte, says which signal came: when the pipe is full
// the byte is lost, but the loop is then sure to wake and find the flag.
std::atomic<int> signalWakeFd{-1};
std::array<std::atomic<bool>, NSIG> pendingSignals{};
static_assert(std::atomic<bool>::is_always_lock_free);

void signalArrived(int signal) {
  const int savedErrno = errno;
  if (signal > 0 && signal < NSIG) {
    pendingSignals[static_cast<std::size_t>(signal)].store(true);
  }
  const unsigned char byte = 0;
  [[maybe_unused]] const auto written = ::write(signalWakeFd.load(), &byte, 1);
  errno = savedErrno;
}

class Loop {
public:
  Loop() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      throw std::system_error(errno, std::generic_category(), "main run loop: pipe");
    }
    readEnd_ = fds[0];
    writeEnd_ = fds[1];
    signalWakeFd.store(fds[1]);
  }
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  ~Loop() = delete;  // lives for the process: a signal may still write to it

  void post(MainRunLoop::Task task) {
    {
      const std::lock_guard guard(lock_);
      tasks_.push_back(std::move(task));
    }
    wake();
  }

  void quit(int code) {
    {
      const std::lock_guard guard(lock_);
      quitting_ = true;
      exitCode_ = code;
    }
    wake();
  }

  void onSignal(int signal, MainRunLoop::Task handler) {
    {
      const std::lock_guard guard(lock_);
      signalHandlers_[signal] = std::move(handler);
    }
    struct sigaction action {};
    action.sa_handler = &signalArrived;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
  }

  int run() {
    {
      const std::lock_guard guard(lock_);
      thread_ = std::this_thread::get_id();
    }
    for (;;) {
      runPendingTasks();
      {
        const std::lock_guard guard(lock_);
        if (quitting_) {
          quitting_ = false;
          return exitCode_;
        }
      }
      waitForWake();
    }
  }

  bool isMainThread() {
    const std::lock_guard guard(lock_);
    return thread_ == std::this_thread::get_id();
  }

  static Loop& instance() {
    static Loop* const loop = new Loop();
    return *loop;
  }

private:
  // A full pipe already means the loop will wake.
  void wake() const {
    const unsigned char byte = 0;
    [[maybe_unused]] const auto written = ::write(writeEnd_, &byte, 1);
  }

  void waitForWake() {
    pollfd descriptor{readEnd_, POLLIN, 0};
    while (::poll(&descriptor, 1, -1) < 0 && errno == EINTR) {
    }
    unsigned char drained[64];
    while (::read(readEnd_, drained, sizeof drained) > 0) {
    }
    for (int signal = 1; signal < NSIG; ++signal) {
      if (pendingSignals[static_cast<std::size_t>(signal)].exchange(false)) {
        handleSignal(signal);
      }
    }
  }

  void handleSignal(int signal) {
    MainRunLoop::Task handler;
    {
      const std::lock_guard guard(lock_);
      const auto found = signalHandlers_.find(signal);
      if (found == signalHandlers_.end()) {
        return;
      }
      handler = found->second;
    }
    const NSAutoreleasePool pool;
    handler();
  }

  // Runs what is queued now, one task at a time, stopping early when a task
  // quits the loop; work posted meanwhile waits for the next turn.
  void runPendingTasks() {
    std::deque<MainRunLoop::Task> batch;
    {
      const std::lock_guard guard(lock_);
      batch.swap(tasks_);
    }
    while (!batch.empty()) {
      {
        const std::lock_guard guard(lock_);
        if (quitting_) {
          // Unrun work stays queued, in order, for a later run.
          tasks_.insert(tasks_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
          return;
        }
      }
      auto task = std::move(batch.front());
      batch.pop_front();
      const NSAutoreleasePool pool;
      task();
    }
  }

  int readEnd_ = -1;
  int writeEnd_ = -1;
  std::mutex lock_;
  std::deque<MainRunLoop::Task> tasks_;
  std::map<int, MainRunLoop::Task> signalHandlers_;
  bool quitting_ = false;
  int exitCode_ = 0;
  std::thread::id thread_;
};

}  // namespace

void MainRunLoop::post(Task task) { Loop::instance().post(std::move(task)); }
int MainRunLoop::run() { return Loop::instance().run(); }
void MainRunLoop::quit(int code) { Loop::instance().quit(code); }
void MainRunLoop::onSignal(int signal, Task handler) { Loop::instance().onSignal(signal, std::move(handler)); }
bool MainRunLoop::isMainThread() { return Loop::instance().isMainThread(); }
