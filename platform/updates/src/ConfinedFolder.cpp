/*
 * Opens a folder through a descriptor that will not follow a symbolic link at the opened name.
 * After that it reaches files and subfolders only by openat and fstatat relative to that
 * descriptor, again without following links. open starts from the working directory and openFolder
 * from this folder; both go through openAt, which reports errno as an error_code. readFile turns
 * each failure into a FileError instead of an exception, and describe turns that error into the
 * phrase that follows a file's name in a message. FileDescriptor closes what it owns when
 * destroyed, so each return after readFile's open closes the file.
 */
#include "ConfinedFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace updates::detail {

namespace {

// A failure carries no bytes. A success never has empty bytes either, because readFile reports an
// empty file as FileError::empty.
FileContents failure(FileError error) { return {{}, error}; }

}  // namespace

std::string_view describe(FileError error) noexcept {
  switch (error) {
    case FileError::none:
      return "is readable";
    case FileError::missing:
      return "is missing";
    case FileError::notRegularFile:
      return "is not a regular file";
    case FileError::empty:
      return "is empty";
    case FileError::tooLarge:
      return "is too large";
    case FileError::unreadable:
      return "cannot be read";
  }
  // Reached only for a value outside the enumerators, which the switch leaves unmatched.
  return "cannot be read";
}

std::optional<ConfinedFolder> ConfinedFolder::open(const std::filesystem::path& path, std::error_code& error) {
  return openAt(AT_FDCWD, path.c_str(), error);
}

std::optional<ConfinedFolder> ConfinedFolder::openAt(int parent, const char* path, std::error_code& error) {
  // O_NOFOLLOW makes a symbolic link at the last component fail with ELOOP, and O_DIRECTORY makes
  // anything but a directory fail.
  const int fd = ::openat(parent, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);  // NOLINT(*-vararg)
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
  }
  // Cleared on success, so a caller can test an error_code it reuses across calls.
  error.clear();
  return ConfinedFolder(FileDescriptor(fd));
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::optional<ConfinedFolder> ConfinedFolder::openFolder(std::string_view name, std::error_code& error) const {
  // The string copy gives openat the terminating NUL that a string_view need not have.
  return openAt(fd_.get(), std::string(name).c_str(), error);
}

FileContents ConfinedFolder::readFile(std::string_view name, std::size_t maxBytes) const {
  // Non-blocking, so that a pipe put in the file's place cannot stall the open.
  const std::string path(name);
  const FileDescriptor file(
      ::openat(fd_.get(), path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));  // NOLINT(*-vararg)
  if (file.get() < 0) {
    // ELOOP is what O_NOFOLLOW gives for a symbolic link, so a link is reported as not a regular
    // file rather than as unreadable.
    return failure(errno == ENOENT  ? FileError::missing
                   : errno == ELOOP ? FileError::notRegularFile
                                    : FileError::unreadable);
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) {
    return failure(FileError::unreadable);
  }
  // Rejects folders, and also pipes or devices that O_NONBLOCK allowed to open without stalling.
  if (!S_ISREG(status.st_mode)) {
    return failure(FileError::notRegularFile);
  }
  // Refuses by fstat's size before allocating anything: with maxBytes 16384, a 20000-byte file
  // stops here.
  if (static_cast<std::size_t>(status.st_size) > maxBytes) {
    return failure(FileError::tooLarge);
  }
  // Read one byte past the cap: the file may have grown since fstat.
  std::string bytes(maxBytes + 1, '\0');
  std::size_t length = 0;
  // Loops because read may return fewer bytes than asked, and stops at end of file or once the
  // maxBytes + 1 buffer is full.
  while (length < bytes.size()) {
    const auto count = ::read(file.get(), bytes.data() + length, bytes.size() - length);
    // A read interrupted by a signal is retried rather than treated as a failure.
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      return failure(FileError::unreadable);
    }
    if (count == 0) {
      break;
    }
    length += static_cast<std::size_t>(count);
  }
  // Only a file that grew past the cap after fstat fills the extra byte: with maxBytes 4, a file
  // grown to 6 bytes reads 5 and is refused.
  if (length > maxBytes) {
    return failure(FileError::tooLarge);
  }
  if (length == 0) {
    return failure(FileError::empty);
  }
  bytes.resize(length);
  return {std::move(bytes), FileError::none};
}

bool ConfinedFolder::hasRegularFile(std::string_view name) const {
  struct stat status {};
  // AT_SYMLINK_NOFOLLOW stats a link itself, so a link pointing at a regular file answers false.
  return ::fstatat(fd_.get(), std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

}  // namespace updates::detail
