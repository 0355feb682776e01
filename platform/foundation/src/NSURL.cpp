#include <Foundation/NSURL.h>

NSURL* NSURL::fileURLWithPath(const std::filesystem::path& path) { return autoreleased(adoptRef(new NSURL(path))); }

std::string NSURL::absoluteString() const { return "file://" + path_.string(); }

bool NSURL::isEqual(const NSObject* other) const {
  const auto* url = dynamic_cast<const NSURL*>(other);
  return url != nullptr && url->path_ == path_;
}
