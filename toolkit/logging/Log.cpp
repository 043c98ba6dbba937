#include "toolkit/logging/Log.h"

#include "toolkit/logging/AppenderCollection.h"
#include "toolkit/logging/IAppender.h"

#include <QDateTime>

#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

namespace Corvex::Common::Logging {

namespace Detail {
// Level 2 at program load: INF and ERR on, DBG off.
std::atomic<bool> gLevelFlags[5] = {false, false, true, true, true};
} // namespace Detail

namespace {

// The logger's process-wide state. The lock only keeps lines whole should a helper thread
// ever log; the flag test above it takes none.
struct LoggerState
{
    std::mutex mutex;
    AppenderCollection appenders;
};

LoggerState& State()
{
    static LoggerState state;
    return state;
}

const char* LevelName(int level)
{
    switch (level) {
    case kLevelDebug:
        return "DBG";
    case kLevelInfo:
        return "INF";
    case kLevelError:
        return "ERR";
    default:
        return "---";
    }
}

QString TimeStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // Fixed separators and ASCII digits whatever the user's locale says.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(),
                             date.day(), time.hour(), time.minute(), time.second(), time.msec());
}

// A line break inside a message would split the log line; show it as an escape instead.
void AppendEscaped(QString& line, const QString& message)
{
    line.reserve(line.size() + message.size());
    for (const QChar c : message) {
        if (c == u'\n')
            line += QLatin1String("\\n");
        else if (c == u'\r')
            line += QLatin1String("\\r");
        else if (c == u'\0')
            line += QLatin1String("\\0");
        else
            line += c;
    }
}

QByteArray FormatLine(int level, const char* function, const QString& message)
{
    QString line;
    line += QLatin1Char('T');
    line += QString::number(static_cast<long>(::syscall(SYS_gettid)));
    line += QLatin1String(", ");
    line += TimeStamp();
    line += QLatin1String(", ");
    line += QLatin1String(LevelName(level));
    line += QLatin1String(", ");
    AppendEscaped(line, QString::fromUtf8(function != nullptr ? function : ""));
    line += QLatin1String("() # ");
    AppendEscaped(line, message);
    line += QLatin1Char('\n');
    return line.toUtf8();
}

} // namespace

void SetLogLevel(int level) noexcept
{
    for (int i = 0; i < 5; ++i)
        Detail::gLevelFlags[i].store(i >= level, std::memory_order_relaxed);
}

void WriteLogText(int level, const char* function, const QString& message) noexcept
{
    if (!IsLevelOn(level))
        return;
    try {
        LoggerState& state = State();
        std::lock_guard lock(state.mutex);
        for (const auto& appender : state.appenders) {
            // Each appender gets its own time stamp, taken when its line is written.
            const QByteArray line = FormatLine(level, function, message);
            std::ostream& stream = appender->Stream();
            stream.write(line.constData(), static_cast<std::streamsize>(line.size()));
            stream.flush();
        }
    } catch (...) {
        // Logging never throws into the caller; a line that cannot be written is dropped.
    }
}

void RegisterAppender(std::unique_ptr<IAppender> appender)
{
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.appenders.Add(std::move(appender));
}

void CloseLoggers(const char* function) noexcept
{
    LogInf(function, "============================== Close Loggers "
                     "==============================");
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    state.appenders.Clear();
}

} // namespace Corvex::Common::Logging
