/*
 * Declares number, data and date objects, each an immutable wrapper over a single stored value. A
 * number keeps whichever of integer, real or boolean it was built from, and the three is- queries
 * report which one.
 */
#pragma once
// The scalar property-list values: numbers, booleans, data and dates.

#include <Foundation/NSObject.h>

#include <cstdint>
#include <string>
#include <variant>

class NSNumber : public NSObject {
public:
  // The argument type picks the stored alternative: NSNumber(std::int64_t{5}) stores an integer,
  // NSNumber(5.0) a real and NSNumber(true) a boolean. A plain int such as 5 converts equally well
  // to all three, so the call is ambiguous.
  explicit NSNumber(std::int64_t value) : value_(value) {}
  explicit NSNumber(double value) : value_(value) {}
  explicit NSNumber(bool value) : value_(value) {}

  [[nodiscard]] bool isBoolean() const noexcept { return std::holds_alternative<bool>(value_); }
  [[nodiscard]] bool isInteger() const noexcept { return std::holds_alternative<std::int64_t>(value_); }
  [[nodiscard]] bool isReal() const noexcept { return std::holds_alternative<double>(value_); }
  [[nodiscard]] std::int64_t longLongValue() const;
  [[nodiscard]] double doubleValue() const;
  [[nodiscard]] bool boolValue() const;

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  // Every constructor sets this, so exactly one alternative is always held.
  std::variant<std::int64_t, double, bool> value_;
};

class NSData : public NSObject {
public:
  // The bytes are kept in a std::string, so embedded zero bytes survive and length counts them.
  explicit NSData(std::string bytes) : bytes_(std::move(bytes)) {}

  [[nodiscard]] const std::string& bytes() const noexcept { return bytes_; }
  [[nodiscard]] std::size_t length() const noexcept { return bytes_.size(); }

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  std::string bytes_;
};

class NSDate : public NSObject {
public:
  // Seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
  explicit NSDate(double sinceReferenceDate) : sinceReferenceDate_(sinceReferenceDate) {}

  [[nodiscard]] double timeIntervalSinceReferenceDate() const noexcept { return sinceReferenceDate_; }

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  double sinceReferenceDate_;
};
