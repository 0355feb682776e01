/*
 * Declares the internal hook that hands an object to this thread's innermost autorelease pool.
 */
#pragma once

class NSObject;

namespace foundation::detail {
void autoreleaseIntoCurrentPool(const NSObject* object) noexcept;
}
