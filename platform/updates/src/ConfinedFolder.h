#pragma once
// A folder opened without following a symbolic link at its own name, from
// which only plain names are opened, again without following links: what is
// read through it cannot lie outside it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace updates::detail {

enum class FileError { none, missing, notRegularFile, empty, tooLarge, unreadable };
[[nodiscard]] std::string_view describe(FileError error) noexcept;

struct FileContents {
  std::string bytes;
  FileError error = FileError::none;
};

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  [[nodiscard]] int get() const noexcept { return fd_; }

private:
  int fd_;
};

class ConfinedFolder {
public:
  // nullopt, with the reason in error, when path is not a folder of its own.
  static std::optional<ConfinedFolder> open(const std::filesystem::path& path, std::error_code& error);

  [[nodiscard]] std::optional<ConfinedFolder> openFolder(std::string_view name, std::error_code& error) const;
  [[nodiscard]] FileContents readFile(std::string_view name, std::size_t maxBytes) const;
  [[nodiscard]] bool hasRegularFile(std::string_view name) const;

private:
  explicit ConfinedFolder(FileDescriptor fd) noexcept : fd_(std::move(fd)) {}
  static std::optional<ConfinedFolder> openAt(int parent, const char* path, std::error_code& error);

  FileDescriptor fd_;
};

}  // namespace updates::detail
