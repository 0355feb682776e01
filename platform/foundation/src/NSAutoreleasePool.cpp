#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSObject.h>
#include <Foundation/PlatformLog.h>

#include "AutoreleasePoolStack.h"

#include <vector>

namespace {

class PoolStack {
public:
  PoolStack() = default;
  PoolStack(const PoolStack&) = delete;
  PoolStack& operator=(const PoolStack&) = delete;
  // A thread that ends with pools open drains them, as the platform does.
  ~PoolStack() { popTo(0); }

  std::size_t push() {
    pools_.emplace_back();
    return pools_.size() - 1;
  }

  void popTo(std::size_t depth) noexcept {
    while (pools_.size() > depth) {
      // Draining may autorelease more into this same pool: take one at a time.
      while (!pools_.back().empty()) {
        const NSObject* object = pools_.back().back();
        pools_.back().pop_back();
        object->release();
      }
      pools_.pop_back();
    }
  }

  bool add(const NSObject* object) {
    if (pools_.empty()) {
      return false;
    }
    pools_.back().push_back(object);
    return true;
  }

  [[nodiscard]] std::size_t pending() const noexcept {
    std::size_t total = 0;
    for (const auto& pool : pools_) {
      total += pool.size();
    }
    return total;
  }

private:
  std::vector<std::vector<const NSObject*>> pools_;
};

PoolStack& currentStack() {
  thread_local PoolStack stack;
  return stack;
}

}  // namespace

AutoreleasePoolHandle objc_autoreleasePoolPush() { return {currentStack().push()}; }

void objc_autoreleasePoolPop(AutoreleasePoolHandle handle) noexcept { currentStack().popTo(handle.depth); }

std::size_t NSAutoreleasePoolPendingCount() noexcept { return currentStack().pending(); }

namespace foundation::detail {
void autoreleaseIntoCurrentPool(const NSObject* object) noexcept {
  if (!currentStack().add(object)) {
    // As on the platform: with no pool in place the object leaks, and says so.
    PlatformLog(LogLevel::warning, "foundation", "autorelease with no pool in place; the object leaks");
  }
}
}  // namespace foundation::detail
