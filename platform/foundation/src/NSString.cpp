/*
 * Makes autoreleased strings from UTF-8 text and compares strings by their content rather than by
 * identity.
 */
#include <Foundation/NSString.h>

NSString* NSString::stringWithUTF8String(std::string_view value) {
  return autoreleased(adoptRef(new NSString(std::string(value))));
}

bool NSString::isEqual(const NSObject* other) const {
  const auto* string = dynamic_cast<const NSString*>(other);
  return string != nullptr && string->value_ == value_;
}
