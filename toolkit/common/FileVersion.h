#pragma once

// The four parts of an executable's version, as the version resource of the platform holds them.

#include <QString>

#include <cstdint>

namespace Corvex::Common {

struct FileVersion
{
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Release = 0;
    std::uint32_t Build = 0;

    /** The parts in decimal joined by ".", e.g. "1.0.0.1". */
    QString ToString() const;

    bool operator==(const FileVersion&) const = default;
};

} // namespace Corvex::Common
