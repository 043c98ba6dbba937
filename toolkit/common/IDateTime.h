#pragma once

// Calendar time in whole seconds and its local-time text.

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

} // namespace Corvex::Common
