/*
 * Chooses which script bundle to load. It reads the shipped bundle's modification time and
 * version, forms the support folder from the data home and the bundle identifier, finishes any
 * discard a crash interrupted, and then follows state.json to the current update's record. A
 * record that matches the shipped application, with its bundle file in place, wins. A mismatch
 * discards every update by renaming the updates folder aside and deleting it. Anything missing or
 * unreadable falls back to the shipped bundle and leaves the files alone. Each outcome is logged
 * with its reason.
 */
#include "BundleChoice.h"

#include "ConfinedFolder.h"
#include "UpdateState.h"

#include <Foundation/NSString.h>
#include <Foundation/PlatformLog.h>
#include <uiframework/Log.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <system_error>

namespace updates::detail {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kComponent = "updates";
constexpr const char* kUpdatesFolder = "updates";
constexpr const char* kSetAsideFolder = "updates.discarded";
constexpr const char* kStateFile = "state.json";
constexpr const char* kRecordFile = "record.json";
constexpr const char* kBundleFile = "main.jsbundle";

// What an update is compared against: the shipped bundle's modification time in whole
// milliseconds, and the application's short version if it has one.
struct ShippedApplication {
  RefPtr<NSURL> bundle;
  std::int64_t bundleModifiedMs = 0;
  std::optional<std::string> version;
};

// match loads the update, mismatch discards every update, and unreadable falls back to the shipped
// bundle without deleting anything.
enum class Verdict { match, mismatch, unreadable };

struct Decision {
  Verdict verdict;
  std::string reason;
  fs::path bundle;  // set for a match
};

Decision unreadable(std::string reason) { return {Verdict::unreadable, std::move(reason), {}}; }

// Recorded values come from files anyone may have edited: keep the trace to one
// plain line.
std::string printable(std::string_view text) {
  constexpr std::size_t kMaxShown = 64;
  std::string shown = "\"";
  for (const char c : text.substr(0, kMaxShown)) {
    // Anything outside printable ASCII, and the double quote, becomes '?', so ab, newline, cd
    // shows as "ab?cd"; text over 64 characters is cut and ends in an ellipsis.
    shown += (c >= ' ' && c <= '~' && c != '"') ? c : '?';
  }
  shown += text.size() > kMaxShown ? "...\"" : "\"";
  return shown;
}

std::string describeOpen(const std::error_code& error) {
  // The phrase completes a sentence naming what was opened, as in "the current update X is
  // missing".
  if (error == std::errc::no_such_file_or_directory) {
    return "is missing";
  }
  if (error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory) {
    return "is not a folder of its own";
  }
  return "cannot be opened: " + error.message();
}

ShippedApplication shippedApplication(const NSBundle& package) {
  const RefPtr<NSURL> bundle = package.URLForResource_withExtension("main", "jsbundle");
  struct stat status {};
  // Checked before any update state is read, so a package without its shipped bundle stops here
  // even when an update would have matched.
  if (!bundle || ::stat(bundle->path().c_str(), &status) != 0) {
    uiframework::fatal(kMissingShippedBundleMessage);
  }
  // The version counts only when the Info value is a string; anything else leaves it unset, and
  // mismatch then refuses to compare.
  const auto* version = dynamic_cast<const NSString*>(package.objectForInfoDictionaryKey("CFBundleShortVersionString"));
  // Whole milliseconds of the modification time: 12 s and 345,678,901 ns give 12345.
  return {bundle, (std::int64_t{status.st_mtim.tv_sec} * 1000) + (status.st_mtim.tv_nsec / 1'000'000),
          version != nullptr ? std::optional(version->string()) : std::nullopt};
}

// Why the update was made for another shipped application, or nullopt when it
// was made for this one. A value missing on either side is a mismatch.
std::optional<std::string> mismatch(const UpdateRecord& record, const ShippedApplication& shipped) {
  // The time is checked first, so an update made for a bundle with another modification time is
  // rejected even when the versions agree.
  if (!record.shippedBundleModifiedMs) {
    return "records no shipped-bundle modification time";
  }
  if (*record.shippedBundleModifiedMs != shipped.bundleModifiedMs) {
    return "was made for a shipped bundle modified at " + std::to_string(*record.shippedBundleModifiedMs) +
           " ms, this one was modified at " + std::to_string(shipped.bundleModifiedMs) + " ms";
  }
  if (!record.appVersion) {
    return "records no application version";
  }
  if (!shipped.version) {
    return "cannot be compared: the application has no version";
  }
  // Exact string equality: "1.2" and "1.2.0" do not match.
  if (*record.appVersion != *shipped.version) {
    return "was made for application version " + printable(*record.appVersion) + ", this is " +
           printable(*shipped.version);
  }
  return std::nullopt;
}

Decision decide(const fs::path& updatesPath, const ShippedApplication& shipped) {
  std::error_code error;
  // A missing updates folder is the normal case with no update; any other failure to open it is
  // reported with its cause.
  const auto updates = ConfinedFolder::open(updatesPath, error);
  if (!updates) {
    return unreadable(error == std::errc::no_such_file_or_directory ? "no update installed"
                                                                    : "the updates folder " + describeOpen(error));
  }
  // A missing state file also means no update, while any other read error is named in the reason.
  const auto stateFile = updates->readFile(kStateFile, kStateMaxBytes);
  if (stateFile.error == FileError::missing) {
    return unreadable("no update installed");
  }
  if (stateFile.error != FileError::none) {
    return unreadable("the update state " + std::string(describe(stateFile.error)));
  }
  const auto state = parseUpdateState(stateFile.bytes);
  if (!state) {
    return unreadable("the update state is malformed");
  }
  if (!state->current) {
    return unreadable("no update is current");
  }
  const std::string& id = *state->current;
  const auto update = updates->openFolder(id, error);
  if (!update) {
    return unreadable("the current update " + id + " " + describeOpen(error));
  }
  // Unlike the state file, a missing record is reported as unreadable rather than as no update;
  // either way nothing is discarded.
  const auto recordFile = update->readFile(kRecordFile, kRecordMaxBytes);
  if (recordFile.error != FileError::none) {
    return unreadable("the record of update " + id + " " + std::string(describe(recordFile.error)));
  }
  const auto record = parseUpdateRecord(recordFile.bytes);
  if (!record) {
    return unreadable("the record of update " + id + " is malformed");
  }
  if (auto why = mismatch(*record, shipped)) {
    return {Verdict::mismatch, "update " + id + " " + *why, {}};
  }
  // Checked after the comparison: an update made for another application goes
  // whether or not its bundle is in place; a matching one may be mid-install.
  if (!update->hasRegularFile(kBundleFile)) {
    return unreadable("the bundle of update " + id + " is missing");
  }
  // The bundle path is built as <updates>/<id>/main.jsbundle from the folder path, not taken from
  // the opened folder.
  return {Verdict::match, "update " + id + " matches the shipped application", updatesPath / id / kBundleFile};
}

void syncFolder(const fs::path& folder) {
  // Syncs the folder itself, so a rename inside it reaches the disk before what was renamed is
  // deleted; a folder that cannot be opened is skipped.
  const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));  // NOLINT(*-vararg)
  if (fd.get() >= 0) {
    ::fsync(fd.get());
  }
}

// Only ever a real folder that a discard made; removed without following any
// link inside it. Anything else at that name is not the client's to delete.
bool removeSetAside(const fs::path& support, std::error_code& error) {
  const auto setAside = support / kSetAsideFolder;
  const auto type = fs::symlink_status(setAside, error).type();
  // Nothing set aside counts as success, and the lookup's error is cleared.
  if (type == fs::file_type::not_found) {
    error.clear();
    return true;
  }
  if (error) {
    return false;
  }
  // A link or file at that name is refused with file_exists, so the caller logs the problem and
  // leaves the updates in place.
  if (type != fs::file_type::directory) {
    error = std::make_error_code(std::errc::file_exists);
    return false;
  }
  fs::remove_all(setAside, error);
  return !error;
}

void finishInterruptedDiscard(const fs::path& support) {
  std::error_code error;
  // Acts only on a real folder and logs only success; any failure is left for discardUpdates or a
  // later call to report.
  if (fs::symlink_status(support / kSetAsideFolder, error).type() == fs::file_type::directory &&
      removeSetAside(support, error)) {
    PlatformLog(LogLevel::info, kComponent, "removed the updates that an interrupted discard had set aside");
  }
}

// One rename takes the state, the records and every update's files out of
// use at once, so a crash at any point leaves either all of them in place or
// none in use; what was set aside is deleted afterwards, here or by a later call.
void discardUpdates(const fs::path& support) {
  std::error_code error;
  // An older set-aside folder is cleared first, because renaming onto an existing non-empty folder
  // fails.
  if (!removeSetAside(support, error)) {
    PlatformLog(LogLevel::warning, kComponent,
                "could not discard the updates: " + (support / kSetAsideFolder).string() + ": " + error.message());
    return;
  }
  fs::rename(support / kUpdatesFolder, support / kSetAsideFolder, error);
  if (error) {
    PlatformLog(LogLevel::warning, kComponent,
                "could not discard the updates: " + (support / kUpdatesFolder).string() + ": " + error.message());
    return;
  }
  // Makes the rename durable before deletion starts, so a crash while deleting leaves a set-aside
  // folder for finishInterruptedDiscard to finish.
  syncFolder(support);
  if (!removeSetAside(support, error)) {
    PlatformLog(LogLevel::warning, kComponent,
                "discarded the updates; their files stay in " + (support / kSetAsideFolder).string() +
                    " until a later call: " + error.message());
    return;
  }
  PlatformLog(LogLevel::info, kComponent, "discarded every installed update and the pending and failed records");
}

struct SupportFolder {
  std::optional<fs::path> path;
  std::string problem;  // why there is none
};

// When the support folder cannot be formed, problem becomes the logged reason and the shipped
// bundle is used.
SupportFolder supportFolder(const NSBundle& package, const std::optional<fs::path>& dataHome) {
  if (!dataHome) {
    return {std::nullopt, "no data folder: neither XDG_DATA_HOME nor HOME is an absolute path"};
  }
  const auto* identifier = package.bundleIdentifier();
  // The identifier becomes a single path component, so it must pass isPlainName.
  if (identifier == nullptr || !isPlainName(identifier->string())) {
    return {std::nullopt, "the bundle identifier is missing or not a plain name"};
  }
  return {*dataHome / identifier->string(), {}};
}

Decision decideIn(const fs::path& support, const ShippedApplication& shipped) {
  // Leftovers from an interrupted discard are removed before any state is read.
  finishInterruptedDiscard(support);
  return decide(support / kUpdatesFolder, shipped);
}

}  // namespace

// For example, with XDG_DATA_HOME unset or relative and HOME=/h, this gives /h/.local/share; if
// HOME is relative too, it gives nullopt.
std::optional<fs::path> dataHome(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) {
    return fs::path(xdgDataHome);
  }
  if (home != nullptr && fs::path(home).is_absolute()) {
    return fs::path(home) / ".local" / "share";
  }
  return std::nullopt;
}

NSURL* currentBundleURL(const NSBundle& package, const std::optional<fs::path>& dataHome) {
  auto shipped = shippedApplication(package);
  const auto support = supportFolder(package, dataHome);
  // Without a support folder, the decision is unreadable and carries the reason the folder could
  // not be formed.
  const Decision decision = support.path ? decideIn(*support.path, shipped) : unreadable(support.problem);

  if (decision.verdict == Verdict::match) {
    PlatformLog(LogLevel::info, kComponent, "bundle " + decision.bundle.string() + ": " + decision.reason);
    return NSURL::fileURLWithPath(decision.bundle);
  }
  // Only a mismatch discards; state that is merely unreadable stays on disk.
  if (decision.verdict == Verdict::mismatch && support.path) {
    discardUpdates(*support.path);
  }
  PlatformLog(LogLevel::info, kComponent,
              "bundle " + shipped.bundle->path().string() + " (shipped): " + decision.reason);
  // The shipped URL is handed to the current autorelease pool, so the caller uses it without
  // owning it.
  return autoreleased(std::move(shipped.bundle));
}

}  // namespace updates::detail
