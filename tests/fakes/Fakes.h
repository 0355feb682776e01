#pragma once
// Fakes that stand in, at link time, for the libraries the host calls: they
// write one shared journal, so a test can assert the whole order of calls,
// and a test sets how they answer.

#include <Foundation/Foundation.h>
#include <UIKit/UIKit.h>

#include <optional>
#include <string>
#include <vector>

class AppDelegate;

namespace fakes {

enum class WindowShape { none, noRootViewController, noView, complete };

struct Script {
  // How the framework base's launch handling answers and what it leaves behind.
  bool baseResult = true;
  WindowShape window = WindowShape::complete;
  bool askConcurrentRootDuringLaunch = false;
  // The service configuration raises this reason when set.
  std::optional<std::string> serviceRaises;
  bool audioRefuses = false;
  // What the update client answers next; nil answers absent.
  RefPtr<NSURL> updateAnswer;
};

struct Seen {
  std::vector<std::string> journal;
  // What the base saw when the host called it.
  UIApplication* baseApplication = nullptr;
  NSDictionary* baseLaunchOptions = nullptr;
  std::string baseModuleName;
  NSDictionary* baseInitialProperties = nullptr;
  std::optional<bool> concurrentRootDuringLaunch;
};

Script& script();
Seen& seen();
void record(std::string entry);
// Resets both, for the next test.
void reset();

}  // namespace fakes
