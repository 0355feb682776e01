/*
 * An empty NSObject subclass that serves as the shared base for views, view controllers and the
 * application.
 */
#pragma once

#include <Foundation/NSObject.h>

class UIResponder : public NSObject {};
