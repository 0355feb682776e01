#pragma once
// Arrays and dictionaries of objects. Dictionaries have string keys, as
// property lists do; the immutable ones share one empty instance.

#include <Foundation/NSObject.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class NSArray : public NSObject {
public:
  NSArray() = default;
  explicit NSArray(std::vector<RefPtr<NSObject>> objects) : objects_(std::move(objects)) {}

  [[nodiscard]] std::size_t count() const noexcept { return objects_.size(); }
  [[nodiscard]] NSObject* objectAtIndex(std::size_t index) const;

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  std::vector<RefPtr<NSObject>> objects_;
};

class NSMutableDictionary;

class NSDictionary : public NSObject {
public:
  using Storage = std::map<std::string, RefPtr<NSObject>, std::less<>>;

  NSDictionary() = default;
  explicit NSDictionary(Storage entries) : entries_(std::move(entries)) {}

  // The platform's one shared empty dictionary; it is never freed.
  static NSDictionary* dictionary();

  [[nodiscard]] std::size_t count() const noexcept { return entries_.size(); }
  // nil when the key is absent.
  [[nodiscard]] NSObject* objectForKey(std::string_view key) const;
  // A new mutable dictionary with the same entries, owned by the caller.
  [[nodiscard]] RefPtr<NSMutableDictionary> mutableCopy() const;

  // In key order, for code that walks the whole dictionary.
  [[nodiscard]] const Storage& entries() const noexcept { return entries_; }

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

protected:
  Storage entries_;
};

class NSMutableDictionary : public NSDictionary {
public:
  using NSDictionary::NSDictionary;

  // Raises NSException for a nil object, as the platform does.
  void setObject_forKey(NSObject* object, std::string_view key);
  void removeObjectForKey(std::string_view key);
};
