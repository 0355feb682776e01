#pragma once

#include <Foundation/NSCollections.h>
#include <Foundation/NSString.h>
#include <UIKit/UIView.h>
#include <uiframework/Bridge.h>

namespace uiframework {

// The view in which the script's root component draws; making it runs the
// module with its initial properties.
class RootView : public UIView {
public:
  RootView(Bridge* bridge, NSString* moduleName, NSDictionary* initialProperties);

  [[nodiscard]] Bridge* bridge() const noexcept { return bridge_.get(); }
  [[nodiscard]] NSString* moduleName() const noexcept { return moduleName_.get(); }
  [[nodiscard]] NSDictionary* initialProperties() const noexcept { return initialProperties_.get(); }

private:
  RefPtr<Bridge> bridge_;
  RefPtr<NSString> moduleName_;
  RefPtr<NSDictionary> initialProperties_;
};

}  // namespace uiframework
