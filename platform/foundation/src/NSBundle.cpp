/*
 * Implements the application package. The main bundle is the executable's folder, found once
 * through /proc/self/exe, with the working directory as fallback. Resources are looked up only at
 * the package's top level. Info.plist is read once into the information dictionary that the key
 * lookups share; when that fails, the shared empty dictionary is used and a warning is logged.
 */
#include <Foundation/NSBundle.h>
#include <Foundation/NSPropertyList.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>
#include <Foundation/PlatformLog.h>

#include <system_error>

NSBundle* NSBundle::mainBundle() {
  static NSBundle* const main = [] {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return new NSBundle(error ? std::filesystem::current_path() : executable.parent_path());
  }();
  return main;
}

NSURL* NSBundle::URLForResource_withExtension(std::string_view name, std::string_view extension) const {
  // Resources lie at the top level: a name never reaches into another folder.
  if (name.empty() || name.find('/') != std::string_view::npos || extension.find('/') != std::string_view::npos) {
    return nil;
  }
  std::string fileName(name);
  if (!extension.empty()) {
    // With an extension, main and jsbundle give main.jsbundle; an empty extension leaves the name
    // alone.
    fileName.append(".").append(extension);
  }
  const auto path = path_ / fileName;
  std::error_code error;
  // A filesystem error and a non-regular file, such as a folder, both give nil.
  if (!std::filesystem::is_regular_file(path, error)) {
    return nil;
  }
  return NSURL::fileURLWithPath(path);
}

NSDictionary* NSBundle::infoDictionary() const {
  std::call_once(infoOnce_, [this] {
    const auto path = path_ / "Info.plist";
    auto file = NSPropertyListFromFile(path);
    // A list that parses to something other than a dictionary is handled like a failed read.
    auto* dictionary = dynamic_cast<NSDictionary*>(file.value.get());
    if (dictionary != nullptr) {
      info_ = dictionary;
      return;
    }
    const auto why = file.error == PropertyListFileError::none ? std::string_view("its root is not a dictionary")
                                                               : describe(file.error);
    PlatformLog(LogLevel::warning, "foundation",
                "information property list " + path.string() + " " + std::string(why) + "; using an empty one");
    info_ = NSDictionary::dictionary();
  });
  return info_.get();
}

NSObject* NSBundle::objectForInfoDictionaryKey(std::string_view key) const {
  return infoDictionary()->objectForKey(key);
}

NSString* NSBundle::bundleIdentifier() const {
  // A CFBundleIdentifier that is not a string also gives nil.
  return dynamic_cast<NSString*>(objectForInfoDictionaryKey("CFBundleIdentifier"));
}
