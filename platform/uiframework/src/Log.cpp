/*
 * Logs framework messages under the uiframework component; fatal logs the message first, then
 * throws it as the exception reason.
 */
#include <Foundation/NSException.h>
#include <uiframework/Log.h>

namespace uiframework {

void log(LogLevel level, std::string_view message) { PlatformLog(level, "uiframework", message); }

void fatal(std::string_view message) {
  log(LogLevel::fatal, message);
  throw NSException(kFatalExceptionName, message);
}

}  // namespace uiframework
