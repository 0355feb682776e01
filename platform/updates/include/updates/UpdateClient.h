#pragma once
// The over-the-air script update client: which script bundle to load, the
// installed update that its state marks as current or the shipped one.

#include <Foundation/NSURL.h>

namespace updates {

class UpdateClient {
public:
  UpdateClient() = delete;

  // Decided afresh on every call, synchronously, with no network. Never nil:
  // a missing shipped bundle is the framework's fatal error. Autoreleased.
  static NSURL* bundleURL();
  // Has the framework load the script again, from the main run loop.
  static void requestRestart();
};

}  // namespace updates
