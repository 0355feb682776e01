#include <Foundation/PlatformLog.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {
std::string_view name(LogLevel level) {
  switch (level) {
    case LogLevel::info:
      return "info";
    case LogLevel::warning:
      return "warning";
    case LogLevel::error:
      return "error";
    case LogLevel::fatal:
      return "fatal";
  }
  return "?";
}
}  // namespace

void PlatformLog(LogLevel level, std::string_view component, std::string_view message) {
  std::string line;
  line.append(component).append(" ").append(name(level)).append(": ").append(message).append("\n");
  static std::mutex lock;
  const std::lock_guard guard(lock);
  // A trace that cannot be written is dropped: there is nowhere left to report it.
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
  static_cast<void>(std::fflush(stderr));
}
