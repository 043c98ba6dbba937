#pragma once

// A log sink for tests: every line the logger writes goes into a string stream the test reads.

#include "toolkit/logging/IAppender.h"

#include <ostream>
#include <sstream>

namespace Pellavo::Testing {

class CapturingAppender final : public Corvex::Common::Logging::IAppender
{
public:
    explicit CapturingAppender(std::ostringstream& sink) : mSink(sink) {}
    std::ostream& Stream() override { return mSink; }

private:
    std::ostringstream& mSink;
};

} // namespace Pellavo::Testing
