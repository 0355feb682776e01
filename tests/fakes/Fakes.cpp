/*
 * Function-local statics hold one Script and one Seen per process; reset replaces both with
 * defaults.
 */
#include "fakes/Fakes.h"

namespace fakes {

Script& script() {
  static Script instance;
  return instance;
}

Seen& seen() {
  static Seen instance;
  return instance;
}

void record(std::string entry) { seen().journal.push_back(std::move(entry)); }

void reset() {
  script() = Script{};
  seen() = Seen{};
}

}  // namespace fakes
