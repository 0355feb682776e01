#pragma once
// The class table: a class's runtime name, and an instance made from a name.
// A class enters the table the first time it is asked for, never before main.

#include <Foundation/NSObject.h>

#include <concepts>
#include <string>
#include <typeinfo>

class NSString;

class ClassObject {
public:
  using Factory = NSObject* (*)();

  ClassObject(std::string name, Factory factory) : name_(std::move(name)), factory_(factory) {}

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  // A new instance, owned by the caller; nil when the class cannot be instantiated.
  [[nodiscard]] RefPtr<NSObject> makeInstance() const;

private:
  std::string name_;
  Factory factory_;
};

using Class = const ClassObject*;

namespace foundation::detail {
Class registerClass(const std::type_info& type, ClassObject::Factory factory);

// Asks only for `new T()`: reference-counted classes keep their destructor
// protected, which is_default_constructible would count against them.
template <class T>
NSObject* makeInstance() {
  if constexpr (requires { new T(); }) {
    return new T();
  } else {
    return nullptr;
  }
}
}  // namespace foundation::detail

// The class object of T, as `[T class]` gives it.
template <std::derived_from<NSObject> T>
Class classOf() {
  static const Class cls = foundation::detail::registerClass(typeid(T), &foundation::detail::makeInstance<T>);
  return cls;
}

// Autoreleased; nil for a nil class.
NSString* NSStringFromClass(Class cls);
// nil when no class of that name has been asked for.
Class NSClassFromString(const NSString* name);
