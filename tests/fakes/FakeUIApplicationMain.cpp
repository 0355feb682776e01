// UIApplicationMain for the entry point's test: it prints what it was given,
// and returns the status that FAKE_UIAPPLICATIONMAIN_RESULT names.

#include <Foundation/Foundation.h>
#include <UIKit/UIApplication.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Autoreleased after the name, so the pool's close frees it first: it then
// sees whether the entry point still holds its reference to the name.
class PoolCloseWitness : public NSObject {
public:
  explicit PoolCloseWitness(const NSString* name) : name_(const_cast<NSString*>(name)) {}
  ~PoolCloseWitness() override {
    // The pool's own reference to the name and this witness's.
    std::printf("pool closed: name held by entry point: %s\n", name_->retainCount() > 2 ? "yes" : "no");
  }

private:
  RefPtr<NSString> name_;
};

}  // namespace

int UIApplicationMain(int argc, char* argv[], const NSString* principalClassName, const NSString* delegateClassName) {
  std::printf("argc: %d\n", argc);
  for (int index = 0; index < argc; ++index) {
    std::printf("argv[%d]: %s\n", index, argv[index]);
  }
  std::printf("principal: %s\n", principalClassName == nullptr ? "nil" : principalClassName->UTF8String());
  std::printf("delegate: %s\n", delegateClassName == nullptr ? "nil" : delegateClassName->UTF8String());
  std::printf("delegate class makes: %s\n",
              NSClassFromString(delegateClassName) != nullptr &&
                      dynamic_cast<UIApplicationDelegate*>(
                          NSClassFromString(delegateClassName)->makeInstance().get()) != nullptr
                  ? "an application delegate"
                  : "nothing");
  auto* witness = new PoolCloseWitness(delegateClassName);
  witness->autorelease();
  std::fflush(stdout);
  const char* result = std::getenv("FAKE_UIAPPLICATIONMAIN_RESULT");
  return result != nullptr ? std::atoi(result) : 0;
}
