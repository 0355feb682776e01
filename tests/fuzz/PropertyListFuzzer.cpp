// Property lists come from the application package, XML or binary.
#include <Foundation/NSAutoreleasePool.h>
#include <Foundation/NSPropertyList.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const NSAutoreleasePool pool;
  // NOLINTNEXTLINE(*-reinterpret-cast): the fuzzer interface passes bytes
  (void)NSPropertyListFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
