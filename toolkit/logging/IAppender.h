#pragma once

// A sink of log lines. Lines reach the stream as UTF-8 bytes, each ended by a line feed and
// followed by a flush.

#include <ostream>

namespace Corvex::Common::Logging {

class IAppender
{
public:
    virtual ~IAppender() = default;

    /** The sink's text output stream; a stream in its failed state drops what it is given. */
    virtual std::ostream& Stream() = 0;
};

} // namespace Corvex::Common::Logging
