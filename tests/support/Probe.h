#pragma once
// An object that writes its name to a journal when freed, so a test sees
// exactly when the last reference went and in which order.

#include <Foundation/Foundation.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Journal = std::vector<std::string>;

class Probe : public NSObject {
public:
  Probe(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

protected:
  ~Probe() override { journal_.push_back(name_); }

private:
  Journal& journal_;
  std::string name_;
};

}  // namespace testsupport
