/*
 * Reads a whole file into memory and tells apart a path that does not exist, one whose size or
 * contents cannot be read, and one over the caller's limit; on any failure the bytes are empty.
 */
#include <Foundation/NSFileContents.h>

#include <fstream>
#include <system_error>

FileContents NSReadFileContents(const std::filesystem::path& path, std::size_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    return {{}, FileReadError::missing};
  }
  // A folder, or anything else without a size, cannot be read as a file.
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    return {{}, FileReadError::unreadable};
  }
  // The limit is checked before any read, so a file of maxBytes + 1 bytes is refused without
  // allocating.
  if (size > maxBytes) {
    return {{}, FileReadError::tooLarge};
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    return {{}, FileReadError::unreadable};
  }
  return {std::move(bytes), FileReadError::none};
}
