#pragma once
// The bridge between the native side and the script: it asks its delegate
// where the script bundle lies, at set-up and at every reload, and loads it.

#include <Foundation/NSCollections.h>
#include <Foundation/NSObject.h>
#include <Foundation/NSURL.h>

namespace uiframework {

class BridgeDelegate;

class Bridge : public NSObject {
public:
  // Sets the bridge up at once: asks delegate for the bundle location and
  // loads it. A script that cannot be read is the framework's fatal error.
  Bridge(BridgeDelegate* delegate, NSDictionary* launchOptions);

  [[nodiscard]] BridgeDelegate* delegate() const noexcept { return delegate_; }
  // The delegate is not owned; one that goes before the bridge detaches
  // itself, and the bridge then gets no answer (keeping its location).
  void detachDelegate() noexcept { delegate_ = nullptr; }
  [[nodiscard]] NSDictionary* launchOptions() const noexcept { return launchOptions_.get(); }
  // nil until a present answer came.
  [[nodiscard]] NSURL* bundleURL() const noexcept { return bundleURL_.get(); }
  // How many times the script has been loaded.
  [[nodiscard]] int loadCount() const noexcept { return loadCount_; }

  // Posts a reload to the main run loop; there the bridge asks its delegate again.
  void reload();

private:
  void setUp();
  void adoptAnswer(NSURL* answer);
  void loadScript();

  BridgeDelegate* delegate_;
  RefPtr<NSDictionary> launchOptions_;
  RefPtr<NSURL> bundleURL_;
  int loadCount_ = 0;
};

}  // namespace uiframework
