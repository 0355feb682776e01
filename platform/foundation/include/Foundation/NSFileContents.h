#pragma once
// A whole file read into memory, refused past a size limit, with the reason
// when it cannot be read.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

enum class FileReadError { none, missing, unreadable, tooLarge };

struct FileContents {
  std::string bytes;
  FileReadError error = FileReadError::none;
};

FileContents NSReadFileContents(const std::filesystem::path& path,
                                std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
