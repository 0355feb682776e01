#pragma once
// How the update client chooses the script bundle. The public client only
// wires the main bundle and the environment's data folder to this.
//
// Layout, below <data home>/<bundle identifier>/:
//   updates/state.json            {"current": id, "pending": id, "failed": [id, ...]}
//   updates/<id>/record.json      {"shippedBundleModifiedMs": int, "appVersion": string}
//   updates/<id>/main.jsbundle
//   updates.discarded/            what an interrupted discard left behind

#include <Foundation/NSBundle.h>
#include <Foundation/NSURL.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace updates::detail {

inline constexpr std::string_view kMissingShippedBundleMessage =
    "Something went wrong. Please verify if generated JS bundle is correct. ";

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share when
// $HOME is; nullopt when neither is (the state then counts as unreadable).
[[nodiscard]] std::optional<std::filesystem::path> dataHome(const char* xdgDataHome, const char* home);

// The update that the state marks as current when it matches the shipped
// application, else the shipped bundle, after discarding every update when
// the current one was made for another shipped application. Never nil;
// autoreleased. A package without a shipped bundle is the framework's fatal
// error, raised before any state is looked at.
[[nodiscard]] NSURL* currentBundleURL(const NSBundle& package, const std::optional<std::filesystem::path>& dataHome);

}  // namespace updates::detail
