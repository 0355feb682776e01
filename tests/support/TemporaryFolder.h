#pragma once
// Folders and files for tests that work on the file system.

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
  std::filesystem::path path_;
};

// The whole file, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes contents to path, replacing what was there and making the folders on
// the way; throws when the file cannot be written, so a test never goes on
// with a file it did not get.
void writeFile(const std::filesystem::path& path, std::string_view contents);

}  // namespace testsupport
