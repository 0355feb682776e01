/*
 * Keeps a process-wide table from demangled type names to class objects, so a class can be
 * registered, looked up by name and named again. Registration and lookup share one mutex, and the
 * table owns each class object for the rest of the process while callers get raw pointers.
 */
#include <Foundation/NSObjCRuntime.h>
#include <Foundation/NSString.h>

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// When demangling fails the raw type name is used instead; the demangled buffer comes from malloc
// and the unique_ptr frees it.
std::string runtimeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

struct ClassTable {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<ClassObject>, std::less<>> classes;
};

ClassTable& table() {
  static ClassTable instance;
  return instance;
}

}  // namespace

RefPtr<NSObject> ClassObject::makeInstance() const { return adoptRef(factory_()); }

namespace foundation::detail {
Class registerClass(const std::type_info& type, ClassObject::Factory factory) {
  std::string name = runtimeName(type);
  auto& classes = table();
  const std::lock_guard guard(classes.lock);
  // A repeated registration of the same name keeps the first class object and its factory, and
  // returns that same pointer.
  auto& slot = classes.classes[name];
  if (!slot) {
    slot = std::make_unique<ClassObject>(std::move(name), factory);
  }
  return slot.get();
}
}  // namespace foundation::detail

NSString* NSStringFromClass(Class cls) {
  if (cls == nullptr) {
    return nil;
  }
  return NSString::stringWithUTF8String(cls->name());
}

Class NSClassFromString(const NSString* name) {
  if (name == nullptr) {
    return nullptr;
  }
  auto& classes = table();
  const std::lock_guard guard(classes.lock);
  const auto found = classes.classes.find(name->string());
  return found == classes.classes.end() ? nullptr : found->second.get();
}
