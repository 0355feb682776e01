/*
 * Turns property-list bytes or a file into Foundation objects: libplist parses the bytes, then
 * convert walks the node tree, building strings, numbers, data, dates, arrays and dictionaries. A
 * binary list is scanned first for strings libplist would abort on. Any node that cannot be
 * converted, or nesting past kMaxDepth, makes the whole result nil, and the file path maps each
 * read or parse failure to its own error.
 */
#include <Foundation/NSCollections.h>
#include <Foundation/NSFileContents.h>
#include <Foundation/NSPropertyList.h>
#include <Foundation/NSString.h>
#include <Foundation/NSValues.h>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Deeper nesting than any real property list is refused rather than followed
// down the stack.
constexpr int kMaxDepth = 64;

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<std::remove_pointer_t<plist_t>, PlistDeleter>;

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }  // NOLINT(cppcoreguidelines-no-malloc)
};
using CString = std::unique_ptr<char, FreeDeleter>;

RefPtr<NSObject> convert(plist_t node, int depth);

// One failed item makes the whole array nil rather than leaving a shorter array.
RefPtr<NSObject> convertArray(plist_t node, int depth) {
  std::vector<RefPtr<NSObject>> items;
  const std::uint32_t size = plist_array_get_size(node);
  items.reserve(size);
  for (std::uint32_t index = 0; index < size; ++index) {
    auto item = convert(plist_array_get_item(node, index), depth + 1);
    if (!item) {
      return nil;
    }
    items.push_back(std::move(item));
  }
  return adoptRef(new NSArray(std::move(items)));
}

RefPtr<NSObject> convertDictionary(plist_t node, int depth) {
  NSDictionary::Storage entries;
  plist_dict_iter iter = nullptr;
  plist_dict_new_iter(node, &iter);
  const std::unique_ptr<void, decltype(&std::free)> iterGuard(iter, &std::free);
  for (;;) {
    char* rawKey = nullptr;
    plist_t value = nullptr;
    // A null value marks the end of the dictionary; a key may still have been handed out, so it is
    // owned before that check.
    plist_dict_next_item(node, iter, &rawKey, &value);
    const CString key(rawKey);
    if (value == nullptr) {
      break;
    }
    auto converted = convert(value, depth + 1);
    if (!key || !converted) {
      return nil;
    }
    // A repeated key keeps the later value.
    entries.insert_or_assign(key.get(), std::move(converted));
  }
  return adoptRef(new NSDictionary(std::move(entries)));
}

RefPtr<NSObject> convert(plist_t node, int depth) {
  if (node == nullptr || depth > kMaxDepth) {
    return nil;
  }
  switch (plist_get_node_type(node)) {
    case PLIST_DICT:
      return convertDictionary(node, depth);
    case PLIST_ARRAY:
      return convertArray(node, depth);
    case PLIST_STRING: {
      // By pointer and length: the copying getter aborts on an embedded NUL.
      // Such a string is refused, since the library does not keep what follows it.
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      if (text == nullptr || std::memchr(text, '\0', length) != nullptr) {
        return nil;
      }
      return adoptRef<NSObject>(new NSString(std::string(text, length)));
    }
    case PLIST_UINT: {
      // Property lists store integers as 64 bits, negative ones in two's complement.
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // The bits are reinterpreted as signed, so a stored value of 2^64 - 1 becomes -1.
      return adoptRef<NSObject>(new NSNumber(static_cast<std::int64_t>(value)));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return adoptRef<NSObject>(new NSNumber(value));
    }
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return adoptRef<NSObject>(new NSNumber(value != 0));
    }
    case PLIST_DATA: {
      char* raw = nullptr;
      std::uint64_t length = 0;
      plist_get_data_val(node, &raw, &length);
      const CString bytes(raw);
      return adoptRef<NSObject>(new NSData(bytes ? std::string(bytes.get(), length) : std::string()));
    }
    case PLIST_DATE: {
      std::int32_t seconds = 0;
      std::int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      // Seconds and microseconds combine into one interval, e.g. 10 s and 500000 µs give 10.5.
      return adoptRef<NSObject>(new NSDate(seconds + (microseconds / 1e6)));
    }
    default:
      return nil;
  }
}

// Reads width bytes from offset as one big-endian integer, e.g. bytes 01 02 with width 2 give 258;
// the caller keeps offset + width inside bytes.
std::uint64_t bigEndian(std::string_view bytes, std::size_t offset, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t index = 0; index < width; ++index) {
    value = (value << 8U) | static_cast<unsigned char>(bytes[offset + index]);
  }
  return value;
}

// libplist aborts the process when it hands out a dictionary key with an
// embedded NUL, which only a binary list can hold. Such a list is refused
// before the library reads it, like any string with a NUL, and so is one whose
// strings overlap (more string than bytes), which would make this check
// quadratic. Whatever else does not add up is left for the library to reject.
bool binaryListHasStringWithNul(std::string_view bytes) {
  constexpr std::string_view kMagic = "bplist00";
  constexpr std::size_t kTrailer = 32;
  if (!bytes.starts_with(kMagic) || bytes.size() < kMagic.size() + kTrailer) {
    return false;
  }
  const std::size_t trailer = bytes.size() - kTrailer;
  // As read here, the trailer holds the offset-table entry width at byte 6, the object count at
  // bytes 8 to 15 and the offset-table position at bytes 24 to 31.
  const std::size_t offsetWidth = static_cast<unsigned char>(bytes[trailer + 6]);
  const std::uint64_t objectCount = bigEndian(bytes, trailer + 8, 8);
  const std::uint64_t offsetTable = bigEndian(bytes, trailer + 24, 8);
  // Only a table that lies before the trailer and has room for every entry is followed, so each
  // offset read below stays in bounds.
  if (offsetWidth == 0 || offsetWidth > 8 || offsetTable > trailer ||
      objectCount > (trailer - offsetTable) / offsetWidth) {
    return false;
  }
  std::uint64_t scanned = 0;
  for (std::uint64_t object = 0; object < objectCount; ++object) {
    const std::uint64_t start = bigEndian(bytes, offsetTable + (object * offsetWidth), offsetWidth);
    if (start >= trailer) {
      continue;
    }
    const auto marker = static_cast<unsigned char>(bytes[start]);
    const unsigned kind = marker >> 4U;
    if (kind != 0x5 && kind != 0x6) {  // ASCII and UTF-16 strings
      continue;
    }
    // The low nibble is the length in units, e.g. marker 0x53 gives an ASCII string of 3 bytes and
    // 0x62 a UTF-16 string of 2 units, 4 bytes.
    std::uint64_t length = marker & 0xFU;
    std::uint64_t body = start + 1;
    if (length == 0xF) {  // the length follows as an integer object
      const auto lengthMarker = static_cast<unsigned char>(bytes[body]);
      // The integer marker's low two bits give its width as a power of two, e.g. 0x11 means a
      // 2-byte length.
      const std::size_t width = std::size_t{1} << (lengthMarker & 0x3U);
      if (lengthMarker >> 4U != 0x1 || body + 1 + width > trailer) {
        continue;
      }
      length = bigEndian(bytes, body + 1, width);
      body += 1 + width;
    }
    const std::uint64_t unit = kind == 0x5 ? 1 : 2;
    // A string that would run into the trailer is skipped; dividing by unit avoids overflow in
    // length * unit.
    if (length > (trailer - body) / unit) {
      continue;
    }
    scanned += length * unit;
    // E.g. in a 100-byte list whose offsets point ten times at the same 20-byte string, the sixth
    // string brings the total to 120 and stops the scan.
    if (scanned > bytes.size()) {
      return true;
    }
    for (std::uint64_t index = 0; index < length; ++index) {
      const auto at = body + (index * unit);
      // A UTF-16 unit counts as NUL only when both of its bytes are zero.
      if (bytes[at] == '\0' && (unit == 1 || bytes[at + 1] == '\0')) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

RefPtr<NSObject> NSPropertyListFromBytes(std::string_view bytes) {
  // plist_from_memory takes a 32-bit length, so a larger input is refused here rather than
  // truncated.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max() || binaryListHasStringWithNul(bytes)) {
    return nil;
  }
  plist_t root = nullptr;
  // If parsing fails, root stays null and convert then gives nil.
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  const PlistPtr owned(root);
  return convert(owned.get(), 0);
}

PropertyListFile NSPropertyListFromFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const auto file = NSReadFileContents(path, maxBytes);
  switch (file.error) {
    case FileReadError::none:
      break;
    case FileReadError::missing:
      return {nil, PropertyListFileError::missing};
    case FileReadError::unreadable:
      return {nil, PropertyListFileError::unreadable};
    case FileReadError::tooLarge:
      return {nil, PropertyListFileError::tooLarge};
  }
  auto value = NSPropertyListFromBytes(file.bytes);
  // Bytes that do not convert, including those of an empty file, count as malformed.
  const auto outcome = value ? PropertyListFileError::none : PropertyListFileError::malformed;
  return {std::move(value), outcome};
}

std::string_view describe(PropertyListFileError error) {
  // Each phrase is meant to follow a file name, e.g. service options file X is missing; a value
  // outside the enum reads as cannot be read.
  switch (error) {
    case PropertyListFileError::none:
      return "is readable";
    case PropertyListFileError::missing:
      return "is missing";
    case PropertyListFileError::unreadable:
      return "cannot be read";
    case PropertyListFileError::tooLarge:
      return "is too large";
    case PropertyListFileError::malformed:
      return "is not a property list";
  }
  return "cannot be read";
}
