#pragma once

#include <Foundation/NSURL.h>

namespace uiframework {

class Bridge;

// What a bridge asks of the one who made it.
class BridgeDelegate {
public:
  // Where the script bundle lies; a borrowed (autoreleased) answer, or nil.
  virtual NSURL* bundleURLForBridge(Bridge* bridge) = 0;

protected:
  BridgeDelegate() = default;
  BridgeDelegate(const BridgeDelegate&) = default;
  BridgeDelegate& operator=(const BridgeDelegate&) = default;
  BridgeDelegate(BridgeDelegate&&) = default;
  BridgeDelegate& operator=(BridgeDelegate&&) = default;
  ~BridgeDelegate() = default;
};

}  // namespace uiframework
