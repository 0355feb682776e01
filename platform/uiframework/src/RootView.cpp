#include <Foundation/NSValues.h>
#include <uiframework/Log.h>
#include <uiframework/RootView.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace uiframework {

namespace {

// A dictionary that holds itself would otherwise recurse without end.
constexpr int kMaxDepth = 64;
// Seconds from the Unix epoch, where script dates count from, to the
// platform's reference date, 2001-01-01.
constexpr double kReferenceDateSinceUnixEpoch = 978307200.0;

std::string base64(std::string_view bytes) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t index = 0; index < bytes.size(); index += 3) {
    const std::size_t available = std::min<std::size_t>(3, bytes.size() - index);
    std::uint32_t group = 0;
    for (std::size_t offset = 0; offset < 3; ++offset) {
      const auto byte = offset < available ? static_cast<unsigned char>(bytes[index + offset]) : 0U;
      group = (group << 8U) | byte;
    }
    for (std::size_t sextet = 0; sextet < 4; ++sextet) {
      text += sextet <= available ? kAlphabet[(group >> (18U - (6U * sextet))) & 0x3FU] : '=';
    }
  }
  return text;
}

// Property-list values as the script receives them: data as base64 text,
// dates as milliseconds since the Unix epoch; anything else is null.
nlohmann::json toJSON(const NSObject* value, int depth) {
  if (value == nil || depth > kMaxDepth) {
    return nullptr;
  }
  if (const auto* string = dynamic_cast<const NSString*>(value)) {
    return string->string();
  }
  if (const auto* number = dynamic_cast<const NSNumber*>(value)) {
    if (number->isBoolean()) {
      return number->boolValue();
    }
    if (number->isInteger()) {
      return number->longLongValue();
    }
    return number->doubleValue();
  }
  if (const auto* array = dynamic_cast<const NSArray*>(value)) {
    auto items = nlohmann::json::array();
    for (std::size_t index = 0; index < array->count(); ++index) {
      items.push_back(toJSON(array->objectAtIndex(index), depth + 1));
    }
    return items;
  }
  if (const auto* dictionary = dynamic_cast<const NSDictionary*>(value)) {
    auto object = nlohmann::json::object();
    for (const auto& [key, item] : dictionary->entries()) {
      object[key] = toJSON(item.get(), depth + 1);
    }
    return object;
  }
  if (const auto* data = dynamic_cast<const NSData*>(value)) {
    return base64(data->bytes());
  }
  if (const auto* date = dynamic_cast<const NSDate*>(value)) {
    return (date->timeIntervalSinceReferenceDate() + kReferenceDateSinceUnixEpoch) * 1000.0;
  }
  return nullptr;
}

// Text that is not valid UTF-8 is replaced rather than refused: this is a trace.
std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

RootView::RootView(Bridge* bridge, NSString* moduleName, NSDictionary* initialProperties)
    : bridge_(bridge), moduleName_(moduleName), initialProperties_(initialProperties) {
  if (!moduleName_) {
    fatal("the root view has no module name to run");
  }
  log(LogLevel::info, "running module " + dump(moduleName_->string()) + " with initial properties " +
                          dump(toJSON(initialProperties_.get(), 0)));
}

}  // namespace uiframework
