/*
 * Gives every controller a view, creating a plain UIView the first time one is asked for.
 */
#include <UIKit/UIViewController.h>

UIView* UIViewController::view() {
  if (!view_) {
    view_ = adoptRef(new UIView());
  }
  return view_.get();
}
