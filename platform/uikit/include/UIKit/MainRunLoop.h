#pragma once
// The application's one main loop. Tasks posted from any thread run on the
// thread that runs the loop, in order, each inside its own autorelease pool.
// Signals only wake the loop; their handlers run on the loop's thread.

#include <functional>

class MainRunLoop {
public:
  using Task = std::function<void()>;

  MainRunLoop() = delete;

  static void post(Task task);
  // Runs tasks until quit() and returns the code given to it.
  static int run();
  // From any thread; the loop stops once the task it is running returns.
  static void quit(int code);
  // From now on, runs handler on the loop's thread whenever signal arrives.
  static void onSignal(int signal, Task handler);
  // True on the thread that runs (or last ran) the loop.
  [[nodiscard]] static bool isMainThread();
};
