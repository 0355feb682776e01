#pragma once
// The update client's state and update records, as JSON read from its own
// folder. Parsing is pure, so it can be fuzzed and tested without files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updates::detail {

// Larger files are refused before parsing.
inline constexpr std::size_t kStateMaxBytes = std::size_t{64} << 10;
inline constexpr std::size_t kRecordMaxBytes = std::size_t{16} << 10;
inline constexpr std::size_t kMaxNameLength = 128;

// One plain file-name component: letters, digits, '-', '_' and '.', not
// starting with '.', so it can never leave the folder it is looked up in.
[[nodiscard]] bool isPlainName(std::string_view name) noexcept;

// state.json. Absent or null members mean none.
struct UpdateState {
  std::optional<std::string> current;
  std::optional<std::string> pending;
  std::vector<std::string> failed;
};

// <id>/record.json: what the update was made for. A member that is absent or
// null is a missing value (a mismatch), not an unreadable record.
struct UpdateRecord {
  std::optional<std::int64_t> shippedBundleModifiedMs;
  std::optional<std::string> appVersion;
};

// nullopt when the bytes are empty, too large, not JSON, or ill-typed
// (including an identifier that is not a plain name).
[[nodiscard]] std::optional<UpdateState> parseUpdateState(std::string_view bytes);
[[nodiscard]] std::optional<UpdateRecord> parseUpdateRecord(std::string_view bytes);

}  // namespace updates::detail
