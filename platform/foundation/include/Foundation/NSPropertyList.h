#pragma once
// Property lists, XML or binary, read into Foundation objects.

#include <Foundation/NSObject.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The value of a property list, or nil when the bytes are not one.
RefPtr<NSObject> NSPropertyListFromBytes(std::string_view bytes);

// Why a property-list file could not be read, for a reason a person can act on.
enum class PropertyListFileError { none, missing, unreadable, tooLarge, malformed };

struct PropertyListFile {
  RefPtr<NSObject> value;
  PropertyListFileError error = PropertyListFileError::none;
};

inline constexpr std::size_t kPropertyListMaxBytes = std::size_t{1} << 20;

PropertyListFile NSPropertyListFromFile(const std::filesystem::path& path,
                                        std::size_t maxBytes = kPropertyListMaxBytes);
std::string_view describe(PropertyListFileError error);
