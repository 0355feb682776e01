/*
 * Parses the update client's state and per-update records from JSON bytes, without touching files.
 * parseObject bounds the size, parses without exceptions and accepts only an object. The read
 * helpers then fill one field each, treating an absent or null member as none and a member of the
 * wrong type as a reason to reject the whole input. Each identifier must pass isPlainName, so a
 * parsed name can be used as a single path component.
 */
#include "UpdateState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace updates::detail {

namespace {

using Json = nlohmann::json;

// Only ASCII letters, digits, '-', '_' and '.', so no '/' or NUL can appear in a name.
bool isNameCharacter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Never throws and never serialises: the input is untrusted.
std::optional<Json> parseObject(std::string_view bytes, std::size_t maxBytes) {
  // The cap is checked before parsing, so a file of kStateMaxBytes + 1 bytes is never handed to
  // the parser.
  if (bytes.empty() || bytes.size() > maxBytes) {
    return std::nullopt;
  }
  // With allow_exceptions false, malformed input yields a discarded value, which the is_object
  // test below rejects.
  auto json = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  return json;
}

// The member, or nullptr when it is absent or null.
const Json* member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

// False when present but not a string.
bool readString(const Json& object, const char* key, std::optional<std::string>& out) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return true;
  }
  if (!value->is_string()) {
    return false;
  }
  out = value->get<std::string>();
  return true;
}

bool readName(const Json& object, const char* key, std::optional<std::string>& out) {
  // An absent member leaves out empty and passes. A present one must also be plain, so "../x"
  // fails the whole parse.
  return readString(object, key, out) && (!out || isPlainName(*out));
}

bool readNames(const Json& object, const char* key, std::vector<std::string>& out) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return true;
  }
  if (!value->is_array()) {
    return false;
  }
  for (const auto& item : *value) {
    // One bad element rejects the whole array; elements already pushed are discarded along with
    // the state by the caller.
    if (!item.is_string() || !isPlainName(item.get_ref<const std::string&>())) {
      return false;
    }
    out.push_back(item.get<std::string>());
  }
  return true;
}

// False when present but not an integer that fits in 64 signed bits.
bool readInteger(const Json& object, const char* key, std::optional<std::int64_t>& out) {
  const Json* value = member(object, key);
  if (value == nullptr) {
    return true;
  }
  // The library stores non-negative integers as unsigned, so 9223372036854775808, one past
  // INT64_MAX, is refused here instead of wrapping.
  if (value->is_number_unsigned()) {
    const auto unsignedValue = value->get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return false;
    }
    out = static_cast<std::int64_t>(unsignedValue);
    return true;
  }
  // Negative integers arrive here as signed. A floating-point number such as 1.5 matches neither
  // test and is refused.
  if (value->is_number_integer()) {
    out = value->get<std::int64_t>();
    return true;
  }
  return false;
}

}  // namespace

bool isPlainName(std::string_view name) noexcept {
  // Refusing a leading '.' also rules out "." and ".."; with kMaxNameLength 128, a 129-character
  // name fails.
  return !name.empty() && name.size() <= kMaxNameLength && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::optional<UpdateState> parseUpdateState(std::string_view bytes) {
  const auto json = parseObject(bytes, kStateMaxBytes);
  UpdateState state;
  // The checks run left to right and stop at the first failure, so a bad "current" leaves the
  // later members unread.
  if (!json || !readName(*json, "current", state.current) || !readName(*json, "pending", state.pending) ||
      !readNames(*json, "failed", state.failed)) {
    return std::nullopt;
  }
  return state;
}

std::optional<UpdateRecord> parseUpdateRecord(std::string_view bytes) {
  const auto json = parseObject(bytes, kRecordMaxBytes);
  UpdateRecord record;
  if (!json || !readInteger(*json, "shippedBundleModifiedMs", record.shippedBundleModifiedMs) ||
      !readString(*json, "appVersion", record.appVersion)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace updates::detail
