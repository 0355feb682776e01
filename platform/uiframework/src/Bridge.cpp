/*
 * Sets a bridge up at construction and on each posted reload: it asks the delegate for the bundle
 * location, keeps the last present answer, then reads the script and counts the load. A missing
 * location or unreadable script goes through fatal, which throws.
 */
#include <Foundation/NSFileContents.h>
#include <UIKit/MainRunLoop.h>
#include <uiframework/Bridge.h>
#include <uiframework/BridgeDelegate.h>
#include <uiframework/Log.h>

#include <string>

namespace uiframework {

Bridge::Bridge(BridgeDelegate* delegate, NSDictionary* launchOptions)
    : delegate_(delegate), launchOptions_(launchOptions) {
  // setUp calls the delegate from inside this constructor, so the delegate must already answer
  // bundleURLForBridge.
  setUp();
}

void Bridge::reload() {
  // The task holds its own reference: the bridge may be let go before it runs.
  MainRunLoop::post([bridge = RefPtr<Bridge>(this)] { bridge->setUp(); });
}

void Bridge::setUp() {
  adoptAnswer(delegate_ != nullptr ? delegate_->bundleURLForBridge(this) : nil);
  loadScript();
}

void Bridge::adoptAnswer(NSURL* answer) {
  // A nil answer keeps the previous location, and an equal one keeps the object already held.
  if (answer != nil && (!bundleURL_ || !bundleURL_->isEqual(answer))) {
    bundleURL_ = answer;
  }
}

void Bridge::loadScript() {
  if (!bundleURL_) {
    fatal("no script bundle location: the bridge delegate gave none");
  }
  const auto& path = bundleURL_->path();
  const auto script = NSReadFileContents(path);
  if (script.error != FileReadError::none) {
    fatal("cannot read the script bundle " + path.string());
  }
  // Only a successful read counts; fatal throws before this line.
  ++loadCount_;
  log(LogLevel::info, "loaded script bundle " + path.string() + " (" + std::to_string(script.bytes.size()) +
                          " bytes; not executed by this stand-in)");
}

}  // namespace uiframework
