/*
 * Declares a file URL that wraps a filesystem path; isFileURL is true for every instance.
 */
#pragma once

#include <Foundation/NSObject.h>

#include <filesystem>
#include <string>

// A file URL.
class NSURL : public NSObject {
public:
  explicit NSURL(std::filesystem::path path) : path_(std::move(path)) {}

  // Autoreleased.
  static NSURL* fileURLWithPath(const std::filesystem::path& path);

  // Returns the path exactly as it was given to the constructor.
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  [[nodiscard]] bool isFileURL() const noexcept { return true; }
  [[nodiscard]] std::string absoluteString() const;

  [[nodiscard]] bool isEqual(const NSObject* other) const override;

private:
  std::filesystem::path path_;
};
