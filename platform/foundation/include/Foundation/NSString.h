/*
 * Declares the immutable UTF-8 string object; its accessors read the stored std::string directly,
 * so UTF8String stays valid as long as the object lives.
 */
#pragma once

#include <Foundation/NSObject.h>

#include <string>
#include <string_view>

// An immutable UTF-8 string.
class NSString : public NSObject {
public:
  explicit NSString(std::string value) : value_(std::move(value)) {}

  // Autoreleased.
  static NSString* stringWithUTF8String(std::string_view value);

  [[nodiscard]] const char* UTF8String() const noexcept { return value_.c_str(); }
  [[nodiscard]] const std::string& string() const noexcept { return value_; }
  [[nodiscard]] std::size_t length() const noexcept { return value_.size(); }
  // Compares the bytes exactly, with no Unicode normalization.
  [[nodiscard]] bool isEqualToString(std::string_view other) const noexcept { return value_ == other; }

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  std::string value_;
};
