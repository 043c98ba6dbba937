#pragma once

// IDateTime over the C library's clock and local time; names the log file. Also the day
// numbers that the settings and the update reminder count in.

#include "toolkit/common/IDateTime.h"

#include <QDate>

namespace Corvex::Common {

class DateTime final : public IDateTime
{
public:
    std::int64_t Now() override;
    QString Format(std::int64_t time, const QString& pattern) override;

    /** A local date as whole days since 30 December 1899 (today when date is omitted). */
    static int DayNumber(const QDate& date = QDate::currentDate());
};

} // namespace Corvex::Common
