#include <UIKit/MainRunLoop.h>
#include <uiframework/Bridge.h>
#include <uiframework/BridgeDelegate.h>
#include <uiframework/Log.h>

#include <fstream>
#include <optional>
#include <string>
#include <system_error>

namespace uiframework {

namespace {
std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}
}  // namespace

Bridge::Bridge(BridgeDelegate* delegate, NSDictionary* launchOptions)
    : delegate_(delegate), launchOptions_(launchOptions) {
  setUp();
}

void Bridge::reload() {
  // The task holds its own reference: the bridge may be let go before it runs.
  MainRunLoop::post([bridge = RefPtr<Bridge>(this)] { bridge->setUp(); });
}

void Bridge::setUp() {
  adoptAnswer(delegate_ != nullptr ? delegate_->bundleURLForBridge(this) : nil);
  loadScript();
}

void Bridge::adoptAnswer(NSURL* answer) {
  if (answer != nil && (!bundleURL_ || !bundleURL_->isEqual(answer))) {
    bundleURL_ = answer;
  }
}

void Bridge::loadScript() {
  if (!bundleURL_) {
    fatal("no script bundle location: the bridge delegate gave none");
  }
  const auto& path = bundleURL_->path();
  const auto script = readFile(path);
  if (!script) {
    fatal("cannot read the script bundle " + path.string());
  }
  ++loadCount_;
  log(LogLevel::info, "loaded script bundle " + path.string() + " (" + std::to_string(script->size()) +
                          " bytes; not executed by this stand-in)");
}

}  // namespace uiframework
