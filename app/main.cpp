/*
 * Starts the application with AppDelegate as its delegate class, inside an autorelease pool
 * drained after UIApplicationMain returns.
 */
#include "AppDelegate.h"

#include <Foundation/Foundation.h>
#include <UIKit/UIKit.h>

int main(int argc, char* argv[]) {
  const AutoreleasePoolHandle pool = objc_autoreleasePoolPush();
  RefPtr<NSString> delegateClassName = NSStringFromClass(classOf<AppDelegate>());
  const int result = UIApplicationMain(argc, argv, nil, delegateClassName.get());
  delegateClassName = nil;
  objc_autoreleasePoolPop(pool);
  return result;
}
