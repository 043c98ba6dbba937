/*
 * Reads the clock through the C library. Now gives whole seconds from time, and Format turns them
 * into local time and expands a strftime pattern, cut to 63 characters. DayNumber counts days
 * since 30 December 1899.
 */
#include "toolkit/common/DateTime.h"

#include <ctime>

namespace Corvex::Common {

namespace {

constexpr int kMaxFormattedLength = 63;

} // namespace

std::int64_t DateTime::Now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

QString DateTime::Format(std::int64_t time, const QString& pattern)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // A time the C library cannot convert gives an empty text.
    if (localtime_r(&t, &local) == nullptr)
        return {};
    const QByteArray format = pattern.toUtf8();
    // Room for a full pattern's expansion; the result is cut to the limit afterwards.
    char buffer[1024];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.constData(), &local);
    QString text = QString::fromUtf8(buffer, static_cast<qsizetype>(length));
    if (text.size() > kMaxFormattedLength)
        text.truncate(kMaxFormattedLength);
    return text;
}

int DateTime::DayNumber(const QDate& date)
{
    // 31 December 1899 is day 1, so 1 January 1900 is day 2.
    static const QDate kEpoch(1899, 12, 30);
    return static_cast<int>(kEpoch.daysTo(date));
}

} // namespace Corvex::Common
