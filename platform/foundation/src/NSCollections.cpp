/*
 * Implements arrays and dictionaries of reference-counted objects with deep equality. Arrays
 * compare element by element; dictionaries compare key by key in sorted order, with values
 * compared through their own isEqual. The shared empty dictionary is created once and never freed,
 * and mutable dictionaries throw on nil values.
 */
#include <Foundation/NSCollections.h>
#include <Foundation/NSException.h>

#include <algorithm>

namespace {
bool sameObject(const RefPtr<NSObject>& left, const RefPtr<NSObject>& right) {
  // Two nils are equal and a nil never equals a non-nil; two objects compare through the left
  // one's isEqual.
  return left && right ? left->isEqual(right.get()) : left.get() == right.get();
}
}  // namespace

NSObject* NSArray::objectAtIndex(std::size_t index) const {
  // An index past the end gives nil instead of throwing.
  return index < objects_.size() ? objects_[index].get() : nil;
}

bool NSArray::isEqual(const NSObject* other) const {
  const auto* array = dynamic_cast<const NSArray*>(other);
  // The four-iterator std::equal also checks length, so [1] and [1, 2] are unequal.
  return array != nullptr &&
         std::equal(objects_.begin(), objects_.end(), array->objects_.begin(), array->objects_.end(), sameObject);
}

NSDictionary* NSDictionary::dictionary() {
  // Holds its first reference for ever, so no release can free it.
  static auto* const empty = new NSDictionary();
  return empty;
}

NSObject* NSDictionary::objectForKey(std::string_view key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nil : found->second.get();
}

// The copy shares the value objects; only the map is new, and the caller owns it.
RefPtr<NSMutableDictionary> NSDictionary::mutableCopy() const { return adoptRef(new NSMutableDictionary(entries_)); }

bool NSDictionary::isEqual(const NSObject* other) const {
  const auto* dictionary = dynamic_cast<const NSDictionary*>(other);
  return dictionary != nullptr && std::equal(entries_.begin(), entries_.end(), dictionary->entries_.begin(),
                                             dictionary->entries_.end(), [](const auto& left, const auto& right) {
                                               return left.first == right.first &&
                                                      sameObject(left.second, right.second);
                                             });
}

void NSMutableDictionary::setObject_forKey(NSObject* object, std::string_view key) {
  if (object == nullptr) {
    throw NSException(NSInvalidArgumentException,
                      "setObject_forKey: object cannot be nil (key: " + std::string(key) + ")");
  }
  // insert_or_assign replaces the value of an existing key, and the RefPtr takes its own reference
  // to the object.
  entries_.insert_or_assign(std::string(key), RefPtr<NSObject>(object));
}

void NSMutableDictionary::removeObjectForKey(std::string_view key) {
  // Removing a key that is absent does nothing.
  if (const auto found = entries_.find(key); found != entries_.end()) {
    entries_.erase(found);
  }
}
