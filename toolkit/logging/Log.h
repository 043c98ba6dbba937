#pragma once

// The program's diagnostic log: level flags, the registered appenders, and the message
// pieces that every line is built from.

#include "toolkit/logging/IAppender.h"
#include "toolkit/logging/LogMessage.h"

#include <QString>

#include <atomic>
#include <memory>

namespace Corvex::Common::Logging {

/** Level indexes; names in the line are "DBG", "INF" and "ERR". */
enum Level : int
{
    kLevelDebug = 1,
    kLevelInfo = 2,
    kLevelError = 4,
};

/** Clears all five flags, then sets flags level..4. Level 2 is the state at load. */
void SetLogLevel(int level) noexcept;

namespace Detail {
/** The five level flags; the logger's process-wide state. */
extern std::atomic<bool> gLevelFlags[5];
} // namespace Detail

/** Whether lines of this level are written; one flag test. */
inline bool IsLevelOn(int level) noexcept
{
    return level >= 0 && level < 5 && Detail::gLevelFlags[level].load(std::memory_order_relaxed);
}

/** Writes one finished line to every appender, if the level is on. Never throws. */
void WriteLogText(int level, const char* function, const QString& message) noexcept;

/** Writes a line built from pieces (narrow or wide text, numbers) if the level is on. */
template <typename... Pieces>
void WriteLogLine(int level, const char* function, const Pieces&... pieces) noexcept
{
    if (!IsLevelOn(level))
        return;
    try {
        LogMessage message;
        (message << ... << pieces);
        WriteLogText(level, function, message.Text());
    } catch (...) {
        // Logging never throws into the caller.
    }
}

template <typename... Pieces> void LogDbg(const char* function, const Pieces&... pieces) noexcept
{
    WriteLogLine(kLevelDebug, function, pieces...);
}

template <typename... Pieces> void LogInf(const char* function, const Pieces&... pieces) noexcept
{
    WriteLogLine(kLevelInfo, function, pieces...);
}

template <typename... Pieces> void LogErr(const char* function, const Pieces&... pieces) noexcept
{
    WriteLogLine(kLevelError, function, pieces...);
}

/** The user-action marker, written right after a handler's "EnterFunc" line. */
inline constexpr const char* kUserMarker = "================== User ===============> ";
/** The marker of the slide animation timer. */
inline constexpr const char* kTimerMarker = "------------------ Timer ---------------> ";

/** Appends the appender to the registered collection, which owns it from then on. */
void RegisterAppender(std::unique_ptr<IAppender> appender);

/** Writes the "Close Loggers" banner, then destroys every appender; later lines go nowhere. */
void CloseLoggers(const char* function) noexcept;

} // namespace Corvex::Common::Logging
