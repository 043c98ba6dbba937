#pragma once

// Calendar time in whole seconds and its local-time text, e.g. the log file's name.

#include <QDate>
#include <QString>

#include <cstdint>

namespace Corvex::Common {

class IDateTime
{
public:
    virtual ~IDateTime() = default;

    /** The current calendar time in whole seconds since the epoch. */
    virtual std::int64_t Now() = 0;
    /** The local time of time formatted with a strftime pattern, at most 63 characters. */
    virtual QString Format(std::int64_t time, const QString& pattern) = 0;
};

class DateTime final : public IDateTime
{
public:
    std::int64_t Now() override;
    QString Format(std::int64_t time, const QString& pattern) override;

    /** A local date as whole days since 30 December 1899 (today when date is omitted). */
    static int DayNumber(const QDate& date = QDate::currentDate());
};

} // namespace Corvex::Common
