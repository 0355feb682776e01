#pragma once
// The platform's exception: a name that says what kind of fault, and a reason
// a person can act on.

#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr std::string_view NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr std::string_view NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr std::string_view NSGenericException = "NSGenericException";

class NSException : public std::runtime_error {
public:
  NSException(std::string_view name, std::string_view reason) : std::runtime_error(std::string(reason)), name_(name) {}

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] std::string reason() const { return what(); }

private:
  std::string name_;
};
