#include <UIKit/UIScreen.h>

UIScreen* UIScreen::mainScreen() {
  // A phone-sized screen, in points.
  static auto* const screen = new UIScreen(CGRect{0, 0, 390, 844});
  return screen;
}
