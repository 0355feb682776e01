/*
 * Tests how the update client picks the script bundle to load. Layout builds an application
 * package, a data folder and an outside folder in one temporary folder, and each ChoiceCase
 * arranges files in it. The parameterised test then calls currentBundleURL and compares both the
 * answer and a snapshot of every entry, so any deletion beyond the expected subtrees fails. The
 * case groups cover matching updates, mismatches that discard the updates folder, unreadable state
 * that touches nothing, names and links that reach outside, and interrupted or failed discards.
 * Further tests cover repeated calls, the fatal error on a missing shipped bundle, data home
 * lookup, name and parser limits, and restarts that reload the bridge on the main run loop.
 */
#include "BundleChoice.h"
#include "UpdateState.h"

#include <support/TemporaryFolder.h>

#include <Foundation/Foundation.h>
#include <UIKit/MainRunLoop.h>
#include <UIKit/UIApplication.h>
#include <uiframework/AppDelegateBase.h>
#include <uiframework/Bridge.h>
#include <uiframework/Log.h>
#include <updates/UpdateClient.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;
using updates::detail::currentBundleURL;

// The same identifier goes into Info.plist and names the support folder under data, so the cases
// expect the client to find the support folder through the bundle identifier.
constexpr const char* kIdentifier = "org.example.tarvolino";
// The shipped bundle is modified at 1700000000.123999999 s: whole milliseconds, truncated.
constexpr const char* kMatchingRecord = R"({"shippedBundleModifiedMs": 1700000000123, "appVersion": "1.0"})";
// Its time differs from the shipped bundle's, so an update with this record no longer matches. In
// the Unreadable and Confinement groups it shows that a stale update is still left alone when the
// state cannot be trusted.
constexpr const char* kStaleRecord = R"({"shippedBundleModifiedMs": 1600000000000, "appVersion": "1.0"})";

// Sets both the access time (times[0]) and the modification time (times[1]) to nanosecond
// precision; flags 0 follows links. A failed ASSERT here returns only from this helper, and the
// calling test carries on with the failure recorded.
void setModified(const fs::path& path, time_t seconds, long nanoseconds) {
  const std::array<timespec, 2> times = {{{seconds, nanoseconds}, {seconds, nanoseconds}}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times.data(), 0), 0);
}

// Leaving out either optional leaves out its key, which is how cases build a package with no
// identifier or no version. Values are inserted as given.
std::string infoPlist(const std::optional<std::string>& identifier, const std::optional<std::string>& version) {
  std::string entries;
  if (identifier) {
    entries += "<key>CFBundleIdentifier</key><string>" + *identifier + "</string>";
  }
  if (version) {
    entries += "<key>CFBundleShortVersionString</key><string>" + *version + "</string>";
  }
  return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + entries + "</dict></plist>";
}

// Every entry below root, by relative path: a folder, a link and its target,
// or a file and its contents.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // std::map keeps entries sorted by path, so two snapshots compare equal exactly when they hold
  // the same paths with the same descriptions.
  std::map<std::string, std::string> entries;
  // The iterator does not descend through directory links by default, so a link to outside appears
  // as a single entry, and the outside folder is recorded once under its own path.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto name = entry.path().lexically_relative(root).generic_string();
    // The link test must come first, because directory_entry::is_directory follows links and would
    // report a link to a folder as "folder".
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else if (entry.is_regular_file()) {
      // Contents are recorded too, so a file that was rewritten in place also fails the
      // comparison, not only one that was removed.
      entries[name] = "file " + testsupport::readFile(entry.path());
    } else {
      // A FIFO lands here and is never opened; reading one with no writer would block the
      // snapshot.
      entries[name] = "other";
    }
  }
  return entries;
}

// before, less each entry named in gone and everything below it.
std::map<std::string, std::string> without(std::map<std::string, std::string> before,
                                           const std::vector<std::string>& gone) {
  // Drops an entry equal to a prefix or lying below it. The added "/" matters: with gone =
  // {"data/org.example.tarvolino/updates"}, ".../updates" and ".../updates/u1/record.json" go, but
  // ".../updates.discarded" stays.
  std::erase_if(before, [&](const auto& entry) {
    return std::any_of(gone.begin(), gone.end(), [&](const std::string& prefix) {
      return entry.first == prefix || entry.first.starts_with(prefix + "/");
    });
  });
  return before;
}

// An application package, a data folder with the application's own data in
// its support folder, and a folder outside both, in one temporary folder.
struct Layout {
  // Members are initialised in declaration order, so temporary must come before root, which reads
  // its path.
  testsupport::TemporaryFolder temporary;
  fs::path root = temporary.path();
  fs::path package = root / "Tarvolino.app";
  fs::path shippedBundle = package / "main.jsbundle";
  // Optional so that NoDataFolder can clear it after arranging files; choose passes it straight to
  // currentBundleURL.
  std::optional<fs::path> dataHome = root / "data";
  // Built from root rather than from dataHome, so the helpers still write to the same place after
  // a case clears dataHome.
  fs::path support = root / "data" / kIdentifier;
  fs::path updates = support / "updates";
  // Where a discard is expected to move the updates folder before deleting it; the
  // InterruptedDiscard cases plant contents here by hand.
  fs::path setAside = support / "updates.discarded";
  // Lies under root, so every snapshot covers it, and any change the client makes through a link
  // fails the comparison.
  fs::path outside = root / "outside";

  Layout() {
    writeFile(package / "Info.plist", infoPlist(kIdentifier, "1.0"));
    writeFile(shippedBundle, "shipped");
    // 1,700,000,000 s plus 123,999,999 ns. Truncated to milliseconds this gives kMatchingRecord's
    // 1700000000123; rounding would give the ...124 that the ModifiedTimeDiffers case expects to
    // be rejected.
    setModified(shippedBundle, 1'700'000'000, 123'999'999);
    // Lies beside the updates folder in the support folder; every discard case expects it to
    // survive, and the snapshot comparison checks this.
    writeFile(support / "settings.json", "the application's own data");
    writeFile(outside / "precious.txt", "not the client's");
  }

  void setInfo(const std::optional<std::string>& identifier, const std::optional<std::string>& version) const {
    writeFile(package / "Info.plist", infoPlist(identifier, version));
  }
  // Writes over any earlier state.json, so a later call replaces what an earlier helper wrote.
  void setState(std::string_view json) const { writeFile(updates / "state.json", json); }
  // An update's record and bundle, in the folder given.
  static void installAt(const fs::path& folder, std::string_view record) {
    writeFile(folder / "record.json", record);
    writeFile(folder / "main.jsbundle", "update");
  }
  // Writes the record and bundle but leaves the state alone, so an update installed this way is
  // chosen only if some state names it.
  void install(const std::string& id, std::string_view record = kMatchingRecord) const {
    installAt(updates / id, record);
  }
  // Names id as current, which replaces any pending or failed entries written before, then
  // installs it.
  void current(const std::string& id, std::string_view record) const {
    setState(R"({"current": ")" + id + R"("})");
    install(id, record);
  }
  // Creates the link at `at` pointing to `target`, making its parent folders first.
  static void link(const fs::path& at, const fs::path& target) {
    fs::create_directories(at.parent_path());
    fs::create_symlink(target, at);
  }

  // A null answer records a failure and returns an empty path that equals no expected path, so the
  // test fails instead of dereferencing null.
  [[nodiscard]] fs::path choose() const {
    const auto bundle = adoptRef(new NSBundle(package));
    const NSURL* url = currentBundleURL(*bundle, dataHome);
    if (url == nullptr) {
      ADD_FAILURE() << "no bundle location";
      return {};
    }
    return url->path();
  }
  [[nodiscard]] fs::path updateBundle(const std::string& id) const { return updates / id / "main.jsbundle"; }
};

struct ChoiceCase {
  const char* name;
  // Runs after the fresh Layout is built and before the first snapshot, so everything it writes
  // counts as already there.
  std::function<void(Layout&)> arrange;
  std::optional<std::string> answer;  // the update whose bundle is chosen; nullopt for the shipped one
  std::vector<std::string> gone;      // below the support folder, gone afterwards with all they hold
};

// Names the case, rather than dumping its bytes, in test listings.
[[maybe_unused]] void PrintTo(const ChoiceCase& choice, std::ostream* out) { *out << choice.name; }

// Empty: the snapshot must be identical after the call.
const std::vector<std::string> kUntouched;
// Only the updates folder and its contents may disappear.
const std::vector<std::string> kDiscarded = {"updates"};
// Turns the support-relative names in ChoiceCase::gone into snapshot keys, which are root-relative
// with forward slashes as generic_string writes them.
const std::string kSupport = std::string("data/") + kIdentifier + "/";

// gtest builds a new fixture for each case, so every case starts from the same untouched Layout.
class BundleChoiceTest : public testing::TestWithParam<ChoiceCase> {
protected:
  NSAutoreleasePool pool;
  Layout layout;
};

TEST_P(BundleChoiceTest, AnswersAndLeavesExactlyTheExpectedFiles) {
  const auto& choice = GetParam();
  choice.arrange(layout);
  // Taken after arrange, so only what the client does shows up as a difference.
  const auto before = snapshot(layout.root);
  std::vector<std::string> gone;
  for (const auto& name : choice.gone) {
    gone.push_back(kSupport + name);
  }

  // The expected path is built the same way as the client's answer: the update's bundle when
  // answer names one, otherwise the shipped bundle.
  EXPECT_EQ(layout.choose(), choice.answer ? layout.updateBundle(*choice.answer) : layout.shippedBundle);
  // Fails both when an expected subtree is still there and when anything else changed or vanished.
  EXPECT_EQ(snapshot(layout.root), without(before, gone));
}

// gtest accepts only letters, digits and underscores in parameter names, which every case name
// here keeps to.
std::string caseName(const testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Match, BundleChoiceTest,
    testing::Values(ChoiceCase{"CurrentUpdate",
                               [](Layout& l) {
                                 // Only current decides the answer; the pending and failed entries
                                 // must neither be chosen nor cause anything to be removed.
                                 l.setState(R"({"current": "u2", "pending": "u3", "failed": ["u1"]})");
                                 l.install("u1", kStaleRecord);
                                 // u1 is stale but only listed as failed, so nothing is discarded
                                 // and the current u2 is answered.
                                 l.install("u2");
                               },
                               "u2", kUntouched},
                    ChoiceCase{"VersionLikeIdentifier", [](Layout& l) { l.current("2.1.0-b_7", kMatchingRecord); },
                               "2.1.0-b_7", kUntouched}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Mismatch, BundleChoiceTest,
    testing::Values(ChoiceCase{"ModifiedTimeDiffers",
                               [](Layout& l) {
                                 // One millisecond above the truncated shipped time; an exact
                                 // match is required.
                                 l.current("u1", R"({"shippedBundleModifiedMs": 1700000000124, "appVersion": "1.0"})");
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"ModifiedTimeInSeconds",
                               [](Layout& l) {
                                 // The same instant written in seconds is a different number from
                                 // the millisecond value, so it does not match.
                                 l.current("u1", R"({"shippedBundleModifiedMs": 1700000000, "appVersion": "1.0"})");
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"VersionDiffers",
                               [](Layout& l) {
                                 // Differs from the "1.0" in Info.plist; the version must match as
                                 // well as the time.
                                 l.current("u1",
                                           R"({"shippedBundleModifiedMs": 1700000000123, "appVersion": "1.0.1"})");
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"RecordedTimeMissing", [](Layout& l) { l.current("u1", R"({"appVersion": "1.0"})"); },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"RecordedVersionMissing",
                               [](Layout& l) { l.current("u1", R"({"shippedBundleModifiedMs": 1700000000123})"); },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"RecordedVersionNull",
                               [](Layout& l) {
                                 // A null version is treated as a mismatch and discarded, whereas
                                 // a numeric version (RecordVersionAsNumber) makes the record
                                 // unreadable and leaves everything.
                                 l.current("u1", R"({"shippedBundleModifiedMs": 1700000000123, "appVersion": null})");
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"ShippedVersionMissing",
                               [](Layout& l) {
                                 // With no version in Info.plist, even the matching record cannot
                                 // match.
                                 l.setInfo(kIdentifier, std::nullopt);
                                 l.current("u1", kMatchingRecord);
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"StaleUpdateWithoutBundle",
                               [](Layout& l) {
                                 // A stale update whose bundle is missing is still discarded;
                                 // compare CurrentUpdateWithoutBundle, where a matching record
                                 // without a bundle leaves everything alone.
                                 l.current("u1", kStaleRecord);
                                 fs::remove(l.updateBundle("u1"));
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"PendingAndFailedGoToo",
                               [](Layout& l) {
                                 // The whole updates folder goes: the failed u0 even though its
                                 // record matches, and u2, which has no record at all.
                                 l.setState(R"({"current": "u1", "pending": "u2", "failed": ["u0"]})");
                                 l.install("u0");
                                 l.install("u1", kStaleRecord);
                                 // The ".part" name is arbitrary here; it only gives the pending
                                 // update a folder with content.
                                 writeFile(l.updates / "u2" / "main.jsbundle.part", "half downloaded");
                               },
                               std::nullopt, kDiscarded},
                    ChoiceCase{"LinksOutAreNotFollowed",
                               [](Layout& l) {
                                 // Both links are removed as links: the outside folder and
                                 // precious.txt must appear unchanged in the snapshot.
                                 l.current("u1", kStaleRecord);
                                 Layout::link(l.updates / "u2", l.outside);
                                 Layout::link(l.updates / "u1" / "notes.txt", l.outside / "precious.txt");
                               },
                               std::nullopt, kDiscarded}),
    caseName);

// State that cannot be read, or names something it must not: nothing is touched.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, BundleChoiceTest,
    testing::Values(
        ChoiceCase{"NoUpdatesFolder", [](Layout&) {}, std::nullopt, kUntouched},
        ChoiceCase{"NoState", [](Layout& l) { l.install("u1", kStaleRecord); }, std::nullopt, kUntouched},
        ChoiceCase{"EmptyState",
                   [](Layout& l) {
                     // The state file exists but is empty; the stale update must survive because
                     // nothing can be read.
                     l.install("u1", kStaleRecord);
                     l.setState("");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"TruncatedState",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // Cut off before the closing brace, so not valid JSON.
                     l.setState(R"({"current": "u1")");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"OversizedState",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // Padding of 70,000 spaces; the case expects a state this large to be refused
                     // before the stale u1 is judged.
                     l.setState(R"({"current": "u1", "padding": ")" + std::string(70'000, ' ') + "\"}");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"StateNotAnObject",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // Valid JSON, but an array where an object is expected.
                     l.setState(R"(["u1"])");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"CurrentNotAString",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // A number where a string is expected is refused as a whole rather than
                     // ignored.
                     l.setState(R"({"current": 1})");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"FailedNotAList",
                   [](Layout& l) {
                     // Written as current first so that u1 exists; the state is then overwritten
                     // with a malformed failed member.
                     l.current("u1", kStaleRecord);
                     l.setState(R"({"current": "u1", "failed": "u0"})");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"NoCurrentUpdate",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // Without current there is no update to answer, and the pending u1 is not
                     // promoted.
                     l.setState(R"({"pending": "u1"})");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"UnknownCurrentUpdate",
                   [](Layout& l) {
                     l.install("u1", kStaleRecord);
                     // Names a folder that does not exist; the unrelated stale u1 stays.
                     l.setState(R"({"current": "u2"})");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"RecordMissing",
                   [](Layout& l) {
                     // Without its record the current update can be judged neither matching nor
                     // stale, so nothing is touched.
                     l.current("u1", kStaleRecord);
                     fs::remove(l.updates / "u1" / "record.json");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"RecordEmpty", [](Layout& l) { l.current("u1", ""); }, std::nullopt, kUntouched},
        ChoiceCase{"RecordTruncated", [](Layout& l) { l.current("u1", R"({"shippedBundleModifiedMs": 16)"); },
                   std::nullopt, kUntouched},
        ChoiceCase{"RecordOversized",
                   [](Layout& l) {
                     // Padding of 20,000 spaces. The version 0.9 would be a mismatch, but the
                     // expected result is untouched, so the size refusal wins over the comparison.
                     l.current("u1", R"({"appVersion": "0.9", "padding": ")" + std::string(20'000, ' ') + "\"}");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{
            "RecordTimeAsText",
            [](Layout& l) { l.current("u1", R"({"shippedBundleModifiedMs": "1600000000000", "appVersion": "1.0"})"); },
            std::nullopt, kUntouched},
        ChoiceCase{
            "RecordTimeFractional",
            [](Layout& l) { l.current("u1", R"({"shippedBundleModifiedMs": 1600000000000.5, "appVersion": "1.0"})"); },
            std::nullopt, kUntouched},
        ChoiceCase{"RecordTimeBeyond64Bits",
                   [](Layout& l) {
                     // One above the largest signed 64-bit value, so it cannot be held as int64
                     // without overflow.
                     l.current("u1", R"({"shippedBundleModifiedMs": 9223372036854775808, "appVersion": "1.0"})");
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"RecordVersionAsNumber",
                   [](Layout& l) { l.current("u1", R"({"shippedBundleModifiedMs": 1600000000000, "appVersion": 1})"); },
                   std::nullopt, kUntouched},
        ChoiceCase{"CurrentUpdateWithoutBundle",
                   [](Layout& l) {
                     // The record matches but the bundle is gone, so the shipped bundle is
                     // answered and the update is kept.
                     l.current("u1", kMatchingRecord);
                     fs::remove(l.updateBundle("u1"));
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"StateIsAFolder", [](Layout& l) { fs::create_directories(l.updates / "state.json"); }, std::nullopt,
                   kUntouched},
        ChoiceCase{"StateIsAPipe",
                   [](Layout& l) {
                     l.install("u1");
                     // The case finishes only if the client does not block opening a FIFO that has
                     // no writer; the snapshot records it as "other".
                     ASSERT_EQ(::mkfifo((l.updates / "state.json").c_str(), 0600), 0);
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"UpdatesIsAFile", [](Layout& l) { writeFile(l.updates, R"({"current": "u1"})"); }, std::nullopt,
                   kUntouched},
        ChoiceCase{"NoDataFolder",
                   [](Layout& l) {
                     // Cleared after the files are written, so a matching update exists but cannot
                     // be located.
                     l.current("u1", kMatchingRecord);
                     l.dataHome = std::nullopt;
                   },
                   std::nullopt, kUntouched},
        ChoiceCase{"NoBundleIdentifier",
                   [](Layout& l) {
                     // Without an identifier there is no support folder name, so the matching
                     // update is not found.
                     l.current("u1", kMatchingRecord);
                     l.setInfo(std::nullopt, "1.0");
                   },
                   std::nullopt, kUntouched}),
    caseName);

// Names in the state and links in the folder that would reach outside it,
// each with a matching update planted where it would lead.
INSTANTIATE_TEST_SUITE_P(
    Confinement, BundleChoiceTest,
    testing::Values(ChoiceCase{"IdentifierClimbsOut",
                               [](Layout& l) {
                                 // Would resolve to support/planted, where a matching update
                                 // waits.
                                 l.setState(R"({"current": "../planted"})");
                                 Layout::installAt(l.support / "planted", kMatchingRecord);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"IdentifierWithSlash",
                               [](Layout& l) {
                                 l.setState(R"({"current": "a/b"})");
                                 // install writes updates/a/b as nested folders, so a path lookup
                                 // would find a matching update.
                                 l.install("a/b");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"IdentifierDot",
                               [](Layout& l) {
                                 l.setState(R"({"current": "."})");
                                 // "." would make the updates folder itself the update, and it
                                 // holds a matching record and bundle.
                                 Layout::installAt(l.updates, kMatchingRecord);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"IdentifierDotDot",
                               [](Layout& l) {
                                 l.setState(R"({"current": ".."})");
                                 // ".." would make the support folder the update folder.
                                 Layout::installAt(l.support, kMatchingRecord);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"IdentifierOverlong",
                               [](Layout& l) {
                                 // 129 characters, one more than the 128 that
                                 // IdentifiersArePlainNames accepts.
                                 const std::string id(129, 'a');
                                 l.setState(R"({"current": ")" + id + "\"}");
                                 l.install(id);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"IdentifierWithNul",
                               [](Layout& l) {
                                 // The JSON escape decodes to a NUL character; a name cut at the
                                 // NUL would be "a", which is installed.
                                 l.setState(R"({"current": "a\u0000b"})");
                                 l.install("a");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"FailedIdentifierClimbsOut",
                               [](Layout& l) {
                                 // u1 is stale, yet nothing is discarded: one bad name anywhere in
                                 // the state stops the whole discard.
                                 l.current("u1", kStaleRecord);
                                 l.setState(R"({"current": "u1", "failed": ["../../outside"]})");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"PendingIdentifierClimbsOut",
                               [](Layout& l) {
                                 l.current("u1", kStaleRecord);
                                 // Would point at the application's own settings file in the
                                 // support folder.
                                 l.setState(R"({"current": "u1", "pending": "../settings.json"})");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"BundleIdentifierClimbsOut",
                               [](Layout& l) {
                                 // With this identifier the support folder would become
                                 // root/planted, which holds a matching update.
                                 l.setInfo("../planted", "1.0");
                                 writeFile(l.root / "planted" / "updates" / "state.json", R"({"current": "u1"})");
                                 Layout::installAt(l.root / "planted" / "updates" / "u1", kMatchingRecord);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"BundleIdentifierWithSlash",
                               [](Layout& l) {
                                 // A slash in the identifier would lead into nested folders under
                                 // data, where a matching update waits.
                                 l.setInfo("org/example", "1.0");
                                 writeFile(l.root / "data" / "org" / "example" / "updates" / "state.json",
                                           R"({"current": "u1"})");
                                 Layout::installAt(l.root / "data" / "org" / "example" / "updates" / "u1",
                                                   kMatchingRecord);
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"StateLinksOut",
                               [](Layout& l) {
                                 l.install("u1");
                                 writeFile(l.outside / "state.json", R"({"current": "u1"})");
                                 // state.json is a link to a file outside, so the state is not
                                 // read through it.
                                 Layout::link(l.updates / "state.json", l.outside / "state.json");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"UpdatesFolderLinksOut",
                               [](Layout& l) {
                                 writeFile(l.outside / "updates" / "state.json", R"({"current": "u1"})");
                                 Layout::installAt(l.outside / "updates" / "u1", kMatchingRecord);
                                 // The updates folder itself is a link, so nothing beneath it is
                                 // followed or deleted.
                                 Layout::link(l.updates, l.outside / "updates");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"UpdateFolderLinksOut",
                               [](Layout& l) {
                                 l.setState(R"({"current": "u1"})");
                                 Layout::installAt(l.outside / "u1", kMatchingRecord);
                                 // Only the update's folder is a link; its matching record outside
                                 // must not be used.
                                 Layout::link(l.updates / "u1", l.outside / "u1");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"RecordLinksOut",
                               [](Layout& l) {
                                 l.current("u1", kMatchingRecord);
                                 fs::remove(l.updates / "u1" / "record.json");
                                 writeFile(l.outside / "record.json", kMatchingRecord);
                                 // The record is a link to a matching record outside; it must not
                                 // count as the update's record.
                                 Layout::link(l.updates / "u1" / "record.json", l.outside / "record.json");
                               },
                               std::nullopt, kUntouched},
                    ChoiceCase{"UpdateBundleLinksOut",
                               [](Layout& l) {
                                 l.current("u1", kMatchingRecord);
                                 fs::remove(l.updateBundle("u1"));
                                 // The bundle path is a link to precious.txt, which must be
                                 // neither answered nor removed.
                                 Layout::link(l.updateBundle("u1"), l.outside / "precious.txt");
                               },
                               std::nullopt, kUntouched}),
    caseName);

// What a crash during a discard can leave: the whole updates folder set
// aside, or part of it deleted. The next call answers safely and finishes.
INSTANTIATE_TEST_SUITE_P(InterruptedDiscard, BundleChoiceTest,
                         testing::Values(ChoiceCase{"SetAsideWhole",
                                                    [](Layout& l) {
                                                      l.current("u1", kStaleRecord);
                                                      // Looks like a crash after the set-aside rename and
                                                      // before the delete: only the set-aside copy
                                                      // remains, and the call is expected to delete it.
                                                      fs::rename(l.updates, l.setAside);
                                                    },
                                                    std::nullopt,
                                                    {"updates.discarded"}},
                                         ChoiceCase{"SetAsidePartlyDeleted",
                                                    [](Layout& l) {
                                                      // A set-aside folder with no state in it is still
                                                      // deleted, and no updates folder is created.
                                                      writeFile(l.setAside / "u1" / "main.jsbundle", "update");
                                                    },
                                                    std::nullopt,
                                                    {"updates.discarded"}},
                                         ChoiceCase{"NewUpdateInstalledSince",
                                                    [](Layout& l) {
                                                      l.current("u1", kStaleRecord);
                                                      fs::rename(l.updates, l.setAside);
                                                      // A matching update installed after the interrupted
                                                      // discard is answered, while the leftover set-aside
                                                      // folder is cleared.
                                                      l.current("u2", kMatchingRecord);
                                                    },
                                                    "u2",
                                                    {"updates.discarded"}},
                                         ChoiceCase{"StaleUpdateInstalledSince",
                                                    [](Layout& l) {
                                                      // Both folders go: the leftover set-aside one and
                                                      // the new updates folder whose current update is
                                                      // stale.
                                                      writeFile(l.setAside / "state.json", R"({"current": "u1"})");
                                                      l.current("u2", kStaleRecord);
                                                    },
                                                    std::nullopt,
                                                    {"updates", "updates.discarded"}},
                                         ChoiceCase{"SetAsideHoldsLinksOut",
                                                    [](Layout& l) { Layout::link(l.setAside / "u1", l.outside); },
                                                    std::nullopt,
                                                    {"updates.discarded"}}),
                         caseName);

// A discard that cannot be done answers the shipped bundle, raises nothing
// and leaves every update in place.
INSTANTIATE_TEST_SUITE_P(FailedDiscard, BundleChoiceTest,
                         testing::Values(ChoiceCase{"FileWhereSetAsideFolderGoes",
                                                    [](Layout& l) {
                                                      l.current("u1", kStaleRecord);
                                                      // A file already sits where the updates folder would
                                                      // be moved, so the discard cannot proceed; that file
                                                      // and every update must stay.
                                                      writeFile(l.setAside, "someone else's");
                                                    },
                                                    std::nullopt, kUntouched},
                                         ChoiceCase{"LinkWhereSetAsideFolderGoes",
                                                    [](Layout& l) {
                                                      l.current("u1", kStaleRecord);
                                                      // A link there must not be followed or replaced, so
                                                      // the outside folder stays as it is.
                                                      Layout::link(l.setAside, l.outside);
                                                    },
                                                    std::nullopt, kUntouched}),
                         caseName);

class UpdateClientTest : public testing::Test {
protected:
  NSAutoreleasePool pool;
  Layout layout;
};

TEST_F(UpdateClientTest, DiscardInReadOnlySupportFolderAnswersShipped) {
  // Root bypasses permission checks, so the read-only folder would not block the discard.
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not bind root";
  }
  layout.current("u1", kStaleRecord);
  const auto before = snapshot(layout.root);
  // Read and search only: the updates folder can be read but not renamed or removed from the
  // support folder.
  fs::permissions(layout.support, fs::perms::owner_read | fs::perms::owner_exec);
  fs::path answer;
  EXPECT_NO_THROW(answer = layout.choose());
  // Restored before the checks so the temporary folder can be removed at teardown whatever the
  // outcome.
  fs::permissions(layout.support, fs::perms::owner_all);

  EXPECT_EQ(answer, layout.shippedBundle);
  EXPECT_EQ(snapshot(layout.root), before);
}

TEST_F(UpdateClientTest, AnswerFollowsTheStateFromCallToCall) {
  EXPECT_EQ(layout.choose(), layout.shippedBundle);

  layout.current("u1", kMatchingRecord);
  EXPECT_EQ(layout.choose(), layout.updateBundle("u1"));

  // The shipped application changes under the installed update.
  setModified(layout.shippedBundle, 1'700'000'001, 0);
  // The new modification time no longer matches the record, so this call discards instead of
  // answering u1.
  EXPECT_EQ(layout.choose(), layout.shippedBundle);
  // The discard leaves no updates folder at all, not an empty one.
  EXPECT_FALSE(fs::exists(layout.updates));

  // 1,700,000,001 s with 0 ns is 1700000001000 ms, matching the new shipped time, so u2 is
  // answered.
  layout.current("u2", R"({"shippedBundleModifiedMs": 1700000001000, "appVersion": "1.0"})");
  EXPECT_EQ(layout.choose(), layout.updateBundle("u2"));
}

TEST_F(UpdateClientTest, MissingShippedBundleIsTheFrameworksFatalErrorAndTouchesNothing) {
  layout.current("u1", kMatchingRecord);
  layout.install("u2", kStaleRecord);
  // Taken after the removal, so the comparison shows that neither the matching u1 nor the stale u2
  // is touched.
  fs::remove(layout.shippedBundle);
  const auto before = snapshot(layout.root);

  try {
    (void)layout.choose();
    // Reached only if choose returns normally.
    ADD_FAILURE() << "no fatal error";
  } catch (const NSException& exception) {
    EXPECT_EQ(exception.name(), uiframework::kFatalExceptionName);
    EXPECT_EQ(exception.reason(), "Something went wrong. Please verify if generated JS bundle is correct. ");
    // Pins the exact length of the reason, so the trailing space is part of what is checked.
    EXPECT_EQ(exception.reason().size(), 71U);
  }
  EXPECT_EQ(snapshot(layout.root), before);
}

TEST(DataHomeTest, FollowsTheXdgConventionAndRefusesRelativePaths) {
  struct Case {
    const char* xdgDataHome = nullptr;
    const char* home = nullptr;
    std::optional<fs::path> expected;
  };
  // XDG_DATA_HOME is used only when absolute; an unset, empty or relative value falls back to
  // HOME/.local/share; and a HOME that is relative, empty or unset gives no data home.
  const Case cases[] = {
      {"/xdg/data", "/home/person", fs::path("/xdg/data")},
      {nullptr, "/home/person", fs::path("/home/person/.local/share")},
      {"", "/home/person", fs::path("/home/person/.local/share")},
      {"relative/data", "/home/person", fs::path("/home/person/.local/share")},
      {nullptr, "relative", std::nullopt},
      {nullptr, "", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // Streams the inputs, writing "(unset)" for null, so a failing row can be identified; a null
    // pointer is never streamed.
    EXPECT_EQ(updates::detail::dataHome(c.xdgDataHome, c.home), c.expected)
        << (c.xdgDataHome != nullptr ? c.xdgDataHome : "(unset)") << ", " << (c.home != nullptr ? c.home : "(unset)");
  }
}

TEST(UpdateStateTest, IdentifiersArePlainNames) {
  using updates::detail::isPlainName;
  // Letters, digits, dot, dash and underscore are accepted, including a trailing dot.
  for (const std::string_view name : {"u1", "2.1.0-b_7", "A", "a."}) {
    EXPECT_TRUE(isPlainName(name)) << name;
  }
  EXPECT_TRUE(isPlainName(std::string(128, 'a')));
  // Rejected: empty, the two dot names, a leading dot, both separators, a space and non-ASCII
  // bytes.
  for (const std::string_view name : {"", ".", "..", ".hidden", "a/b", "../x", "a b", "a\\b", "caf\xc3\xa9"}) {
    EXPECT_FALSE(isPlainName(name)) << name;
  }
  // The explicit length keeps the embedded NUL; built from a plain char pointer, the view would
  // stop at "a", which is accepted.
  EXPECT_FALSE(isPlainName(std::string_view("a\0b", 3)));
  EXPECT_FALSE(isPlainName(std::string(129, 'a')));
}

TEST(UpdateStateTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  // The wrapper adds 12 characters, so the text is 2·depth + 12 = kStateMaxBytes − 20 bytes at
  // most, which is under the limit; it must therefore be refused for its depth, not its size.
  const std::size_t depth = (updates::detail::kStateMaxBytes / 2) - 16;
  const std::string nested = R"({"failed": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  ASSERT_LE(nested.size(), updates::detail::kStateMaxBytes);
  EXPECT_FALSE(updates::detail::parseUpdateState(nested));
  // 8,000 levels of brackets; the test finishes only if the record parser also returns a refusal
  // rather than overflowing the stack.
  EXPECT_FALSE(updates::detail::parseUpdateRecord(std::string(8000, '[') + std::string(8000, ']')));
}

TEST(UpdateStateTest, ReadsEveryMemberOfStateAndRecord) {
  const auto state = updates::detail::parseUpdateState(R"({"current": "u2", "pending": "u3", "failed": ["u0", "u1"]})");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->current, "u2");
  EXPECT_EQ(state->pending, "u3");
  EXPECT_EQ(state->failed, (std::vector<std::string>{"u0", "u1"}));

  // A negative time is accepted here; this check covers only the type and the reading of each
  // member.
  const auto record = updates::detail::parseUpdateRecord(R"({"shippedBundleModifiedMs": -5, "appVersion": "1.0"})");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->shippedBundleModifiedMs, -5);
  EXPECT_EQ(record->appVersion, "1.0");
}

// A delegate that answers a script file of its own and counts the questions.
class CountingDelegate : public uiframework::AppDelegateBase {
public:
  explicit CountingDelegate(fs::path bundle) : bundle_(std::move(bundle)) {}

  // Counts each request; the bridge's construction asks once and every reload asks again.
  NSURL* bundleURLForBridge(uiframework::Bridge* /*bridge*/) override {
    ++asked;
    return NSURL::fileURLWithPath(bundle_);
  }

  // Public so that tests can read how many loads the bridge has started.
  int asked = 0;

private:
  fs::path bundle_;
};

// Runs the main loop until done() holds, for at most a few seconds.
bool runMainLoopUntil(const std::function<bool()>& done) {
  // Bounds the wait at five seconds, so a reload that never comes fails instead of hanging the
  // test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Re-posts itself after each turn of the loop until done() holds or the deadline passes, then
  // quits. It is captured by reference, and it stays valid because run() returns before this
  // function does.
  std::function<void()> check = [&] {
    if (done() || std::chrono::steady_clock::now() > deadline) {
      MainRunLoop::quit(0);
    } else {
      MainRunLoop::post(check);
    }
  };
  MainRunLoop::post(check);
  MainRunLoop::run();
  // Evaluated again, so a loop that stopped on the deadline returns false.
  return done();
}

class RestartTest : public testing::Test {
protected:
  NSAutoreleasePool pool;
  testsupport::TemporaryFolder folder;
  RefPtr<UIApplication> application = adoptRef(new UIApplication());
  RefPtr<CountingDelegate> delegate;

  void SetUp() override {
    writeFile(folder.path() / "main.jsbundle", "script");
    delegate = adoptRef(new CountingDelegate(folder.path() / "main.jsbundle"));
    application->setDelegate(delegate.get());
    // Building the bridge loads it once, which asks the delegate; the assertion pins the count at
    // 1 before each test.
    delegate->setBridge(adoptRef(new uiframework::Bridge(delegate.get(), nil)).get());
    ASSERT_EQ(delegate->asked, 1);
  }
};

TEST_F(RestartTest, RequestReloadsTheBridgeOnTheMainRunLoop) {
  updates::UpdateClient::requestRestart();
  // The request only queues the reload; nothing happens until the main run loop turns.
  EXPECT_EQ(delegate->asked, 1) << "the reload waits for the main run loop";

  EXPECT_TRUE(runMainLoopUntil([&] { return delegate->asked == 2; }));
  // The bridge has loaded twice in all: once at setup and once for the restart.
  EXPECT_EQ(delegate->bridge()->loadCount(), 2);
}

TEST_F(RestartTest, HangupSignalRequestsRestartOnceTheClientWasAsked) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): one process per test
  ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
  try {
    (void)updates::UpdateClient::bundleURL();
  } catch (const NSException&) {
    // The test executable's folder holds no shipped bundle; asking was enough.
  }

  // The handler is expected to request a restart, which then runs on the main loop and asks the
  // delegate a second time.
  ASSERT_EQ(std::raise(SIGHUP), 0);
  EXPECT_TRUE(runMainLoopUntil([&] { return delegate->asked == 2; }));
}

TEST(RestartWithoutBridgeTest, EachAbsentStepEndsTheRequestQuietly) {
  const NSAutoreleasePool pool;
  // A delegate that is not the framework's.
  class PlainDelegate : public UIResponder, public UIApplicationDelegate {};

  // In turn: no delegate, a delegate outside the framework, and a framework delegate whose bridge
  // was never set.
  const std::function<RefPtr<NSObject>()> delegates[] = {
      [] { return RefPtr<NSObject>(); },
      [] { return RefPtr<NSObject>(adoptRef(new PlainDelegate())); },
      [] { return RefPtr<NSObject>(adoptRef(new CountingDelegate("/nonexistent"))); },
  };
  // Passing means the request finds nothing to reload and neither throws nor crashes.
  updates::UpdateClient::requestRestart();  // no application at all
  // done() holds at once, so the loop quits at its first check after one turn.
  EXPECT_TRUE(runMainLoopUntil([] { return true; }));
  for (const auto& makeDelegate : std::span(delegates)) {
    // Each delegate gets a new application, so no delegate from an earlier round is still set.
    const auto application = adoptRef(new UIApplication());
    const auto delegate = makeDelegate();
    application->setDelegate(delegate.get());
    updates::UpdateClient::requestRestart();
    EXPECT_TRUE(runMainLoopUntil([] { return true; }));
  }
}

}  // namespace
