/*
 * Reads and compares values; each NSNumber getter converts whichever alternative its variant
 * holds.
 */
#include <Foundation/NSValues.h>

std::int64_t NSNumber::longLongValue() const {
  // A held double is truncated toward zero, e.g. 2.9 gives 2.
  return std::visit([](auto value) { return static_cast<std::int64_t>(value); }, value_);
}

double NSNumber::doubleValue() const {
  return std::visit([](auto value) { return static_cast<double>(value); }, value_);
}

bool NSNumber::boolValue() const {
  // Compares with zero of the held type, so 0.0 is false and 0.5 is true.
  return std::visit([](auto value) { return value != decltype(value){}; }, value_);
}

bool NSNumber::isEqual(const NSObject* other) const {
  const auto* number = dynamic_cast<const NSNumber*>(other);
  // Variants compare equal only when they hold the same alternative, so an integer 1 and a double
  // 1.0 differ.
  return number != nullptr && number->value_ == value_;
}

bool NSData::isEqual(const NSObject* other) const {
  const auto* data = dynamic_cast<const NSData*>(other);
  return data != nullptr && data->bytes_ == bytes_;
}

bool NSDate::isEqual(const NSObject* other) const {
  const auto* date = dynamic_cast<const NSDate*>(other);
  return date != nullptr && date->sinceReferenceDate_ == sinceReferenceDate_;
}
