/*
 * Configures the hosted service once per process: it finds the options plist in a bundle, checks
 * that its root dictionary holds a well-formed application identifier string, then starts each
 * library part and stores the options and parts in shared state. Each fault in the file raises
 * NSInvalidArgumentException naming the file, and a call after a successful one raises
 * NSInternalInconsistencyException. One mutex guards the state for configuring and for listing
 * running parts.
 */
#include <Foundation/NSBundle.h>
#include <Foundation/NSException.h>
#include <Foundation/NSPropertyList.h>
#include <Foundation/NSString.h>
#include <Foundation/NSURL.h>
#include <Foundation/PlatformLog.h>
#include <service/HostedService.h>
#include <service/HostedServiceInternal.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service {

namespace {

constexpr std::string_view kOptionsName = "ServiceOptions";
constexpr std::string_view kOptionsExtension = "plist";
constexpr std::string_view kApplicationIdentifierKey = "ApplicationIdentifier";
constexpr std::size_t kIdentifierMaxLength = 128;
// This text goes into the malformed-identifier reason and has to match the checks in
// isWellFormedIdentifier.
constexpr std::string_view kIdentifierFormat =
    "1 to 128 characters of A-Z, a-z, 0-9, '.', '_', ':' and '-', beginning with a letter or digit";

// Parts start, and are later listed, in this order.
constexpr std::array<std::string_view, 5> kPartNames = {"analytics", "crash reporting", "push messaging",
                                                        "installation identifiers", "session events"};

void trace(std::string_view message) { PlatformLog(LogLevel::info, "service", message); }

// One of the client libraries. Nothing leaves the process: starting only
// records, and says, that it runs.
class LibraryPart {
public:
  explicit LibraryPart(std::string_view name) : name_(name) {}

  void start() {
    running_ = true;
    trace(name_ + " started");
  }
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] bool isRunning() const noexcept { return running_; }

private:
  std::string name_;
  bool running_ = false;
};

// What the options file gives the libraries.
struct ServiceOptions {
  std::string applicationIdentifier;
};

// options and parts are written together under lock, so a reader sees both or neither.
struct ServiceState {
  std::mutex lock;
  std::optional<ServiceOptions> options;  // present once configured
  std::vector<LibraryPart> parts;
};

ServiceState& state() {
  static ServiceState shared;
  return shared;
}

[[noreturn]] void raiseOptionsFault(const std::filesystem::path& file, std::string_view fault) {
  // The reason is the path followed by the fault, e.g. service options file
  // /app/ServiceOptions.plist is missing.
  throw NSException(NSInvalidArgumentException, "service options file " + file.string() + " " + std::string(fault));
}

bool isIdentifierCharacter(char character) {
  return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '.' || character == '_' ||
         character == ':' || character == '-';
}

bool isWellFormedIdentifier(std::string_view identifier) {
  // E.g. com.example:app-1 passes, while -app fails on its first character and a 129-character
  // text fails on length.
  return !identifier.empty() && identifier.size() <= kIdentifierMaxLength &&
         std::isalnum(static_cast<unsigned char>(identifier.front())) != 0 &&
         std::all_of(identifier.begin(), identifier.end(), isIdentifierCharacter);
}

// The application identifier is a credential of sorts: its value appears in
// no trace and no reason.
ServiceOptions readOptions(const NSBundle& bundle) {
  const NSURL* url = bundle.URLForResource_withExtension(kOptionsName, kOptionsExtension);
  if (url == nil) {
    // With no URL there is no file path, so the reason names where the file was looked for: the
    // bundle path joined with ServiceOptions.plist.
    raiseOptionsFault(bundle.bundlePath() / (std::string(kOptionsName) + "." + std::string(kOptionsExtension)),
                      "is missing");
  }
  const auto& file = url->path();
  const auto options = NSPropertyListFromFile(file);
  // Each read failure maps to its describe phrase, e.g. is too large or is not a property list.
  if (options.error != PropertyListFileError::none) {
    raiseOptionsFault(file, describe(options.error));
  }
  const auto* root = dynamic_cast<const NSDictionary*>(options.value.get());
  if (root == nil) {
    raiseOptionsFault(file, "does not hold a dictionary at its root");
  }
  const NSObject* value = root->objectForKey(kApplicationIdentifierKey);
  if (value == nil) {
    raiseOptionsFault(file, "has no " + std::string(kApplicationIdentifierKey));
  }
  const auto* identifier = dynamic_cast<const NSString*>(value);
  if (identifier == nil) {
    raiseOptionsFault(file, "has an " + std::string(kApplicationIdentifierKey) + " that is not a string");
  }
  if (!isWellFormedIdentifier(identifier->string())) {
    raiseOptionsFault(file, "has a malformed " + std::string(kApplicationIdentifierKey) + ": expected " +
                                std::string(kIdentifierFormat));
  }
  return {identifier->string()};
}

}  // namespace

void HostedService::configure() { internal::configureFromBundle(*NSBundle::mainBundle()); }

namespace internal {

void configureFromBundle(const NSBundle& bundle) {
  auto& shared = state();
  const std::lock_guard guard(shared.lock);
  // Options are set only after success, so a call that threw earlier leaves this empty and a later
  // call can try again.
  if (shared.options) {
    throw NSException(NSInternalInconsistencyException, "the hosted service is already configured in this process");
  }
  // A fault here throws with the lock held; the guard releases it and the shared state stays
  // unchanged.
  auto options = readOptions(bundle);

  // Only a configuration that read its options counts, and it starts every
  // part or none: the parts join the shared state once all have started.
  std::vector<LibraryPart> parts(kPartNames.begin(), kPartNames.end());
  for (auto& part : parts) {
    part.start();
  }
  shared.parts = std::move(parts);
  shared.options = std::move(options);
  // The trace names the bundle path but never the identifier.
  trace("configured from the options file of " + bundle.bundlePath().string());
}

std::vector<std::string> runningParts() {
  auto& shared = state();
  const std::lock_guard guard(shared.lock);
  std::vector<std::string> names;
  for (const auto& part : shared.parts) {
    // Parts are stored only after all have started, so this lists each in kPartNames order.
    if (part.isRunning()) {
      names.push_back(part.name());
    }
  }
  return names;
}

}  // namespace internal

}  // namespace service
