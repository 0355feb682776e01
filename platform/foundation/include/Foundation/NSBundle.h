#pragma once
// An application package on disk: a folder with resources at its top level and
// an information dictionary read from its Info.plist (XML or binary).

#include <Foundation/NSCollections.h>
#include <Foundation/NSObject.h>

#include <filesystem>
#include <mutex>
#include <string_view>

class NSString;
class NSURL;

class NSBundle : public NSObject {
public:
  explicit NSBundle(std::filesystem::path path) : path_(std::move(path)) {}

  // The folder that holds the running executable.
  static NSBundle* mainBundle();

  [[nodiscard]] const std::filesystem::path& bundlePath() const noexcept { return path_; }
  // Autoreleased; nil when no such regular file lies at the top level.
  [[nodiscard]] NSURL* URLForResource_withExtension(std::string_view name, std::string_view extension) const;
  // Read once. Empty, with a trace line, when Info.plist is missing or garbled.
  [[nodiscard]] NSDictionary* infoDictionary() const;
  [[nodiscard]] NSObject* objectForInfoDictionaryKey(std::string_view key) const;
  // nil when the information dictionary holds none.
  [[nodiscard]] NSString* bundleIdentifier() const;

private:
  std::filesystem::path path_;
  mutable std::once_flag infoOnce_;
  mutable RefPtr<NSDictionary> info_;
};
