/*
 * Creates a uniquely named folder under the system temporary folder with mkdtemp and removes it,
 * with everything inside, when the object is destroyed; readFile and writeFile are the whole-file
 * helpers tests use in it.
 */
#include "support/TemporaryFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace testsupport {

TemporaryFolder::TemporaryFolder() {
  // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvolino-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // Errors are collected here and ignored, so the destructor never throws, even when the folder is
  // already gone.
  std::error_code error;
  // A test may have made parts read-only; give them back before removing.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
    // Symlinks are skipped so that permissions never changes a target outside the folder.
    if (!entry.is_symlink()) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   error);
    }
  }
  std::filesystem::remove_all(path_, error);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  // When the file cannot be opened, rdbuf is null; streaming it sets badbit on contents, and the
  // result is "".
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::filesystem::path& path, std::string_view contents) {
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  // flush also fails when the open or write failed, so any failure becomes the exception.
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace testsupport
