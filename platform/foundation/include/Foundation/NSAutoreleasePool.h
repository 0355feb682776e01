#pragma once
// Autorelease pools: a per-thread stack. Closing a pool releases what was
// handed to it, last in first out, until it is empty (a release may hand it more),
// and closes every pool opened inside it first.

#include <cstddef>

struct AutoreleasePoolHandle {
  std::size_t depth;
};

AutoreleasePoolHandle objc_autoreleasePoolPush();
void objc_autoreleasePoolPop(AutoreleasePoolHandle handle) noexcept;

// Scoped pool, for code that drains around a unit of work.
class NSAutoreleasePool {
public:
  NSAutoreleasePool() : handle_(objc_autoreleasePoolPush()) {}
  ~NSAutoreleasePool() { objc_autoreleasePoolPop(handle_); }
  NSAutoreleasePool(const NSAutoreleasePool&) = delete;
  NSAutoreleasePool& operator=(const NSAutoreleasePool&) = delete;

private:
  AutoreleasePoolHandle handle_;
};

// How many objects wait in this thread's pools, for diagnostics and tests.
std::size_t NSAutoreleasePoolPendingCount() noexcept;
