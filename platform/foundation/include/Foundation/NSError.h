#pragma once

#include <Foundation/NSObject.h>

#include <string>
#include <string_view>

// An error handed back through an out-parameter, when the caller asks for one.
class NSError : public NSObject {
public:
  NSError(std::string_view domain, long code, std::string_view localizedDescription)
      : domain_(domain), code_(code), localizedDescription_(localizedDescription) {}

  [[nodiscard]] const std::string& domain() const noexcept { return domain_; }
  [[nodiscard]] long code() const noexcept { return code_; }
  [[nodiscard]] const std::string& localizedDescription() const noexcept { return localizedDescription_; }

private:
  std::string domain_;
  long code_;
  std::string localizedDescription_;
};
