#pragma once
// The UI framework's log on standard error. Its fatal level logs, then raises
// the error as an NSException, as the framework's fatal handler does.

#include <Foundation/PlatformLog.h>

#include <string_view>

namespace uiframework {

void log(LogLevel level, std::string_view message);
[[noreturn]] void fatal(std::string_view message);

inline constexpr std::string_view kFatalExceptionName = "uiframework.FatalError";

}  // namespace uiframework
