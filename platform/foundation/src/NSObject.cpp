/*
 * Reference counting for objects: retain and release adjust an atomic count, the last release
 * deletes the object, and autorelease hands a release to the current pool.
 */
#include <Foundation/NSObject.h>

#include "AutoreleasePoolStack.h"

void NSObject::retain() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

void NSObject::release() const noexcept {
  // acq_rel ordering makes earlier writes by other holders visible before the delete.
  if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

NSObject* NSObject::autorelease() const noexcept {
  foundation::detail::autoreleaseIntoCurrentPool(this);
  return const_cast<NSObject*>(this);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

std::size_t NSObject::retainCount() const noexcept { return count_.load(std::memory_order_relaxed); }

bool NSObject::isEqual(const NSObject* other) const { return this == other; }
