#pragma once
// The platform's trace on standard error: one line per event, with its level
// and the component that wrote it.

#include <string_view>

enum class LogLevel { info, warning, error, fatal };

void PlatformLog(LogLevel level, std::string_view component, std::string_view message);
