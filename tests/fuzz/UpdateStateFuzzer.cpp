// The update client's state and records come from files anyone may edit.
#include "UpdateState.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NOLINTNEXTLINE(*-reinterpret-cast): the fuzzer interface passes bytes
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)updates::detail::parseUpdateState(bytes);
  (void)updates::detail::parseUpdateRecord(bytes);
  return 0;
}
