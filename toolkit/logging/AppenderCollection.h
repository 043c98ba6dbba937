#pragma once

// The registered sinks, in registration order; the collection owns them.

#include "toolkit/logging/IAppender.h"

#include <memory>
#include <vector>

namespace Corvex::Common::Logging {

class AppenderCollection final
{
public:
    void Add(std::unique_ptr<IAppender> appender);
    /** Destroys every appender, first registered first, and leaves the collection empty. */
    void Clear() noexcept;

    auto begin() const { return mAppenders.begin(); }
    auto end() const { return mAppenders.end(); }

private:
    std::vector<std::unique_ptr<IAppender>> mAppenders;
};

} // namespace Corvex::Common::Logging
