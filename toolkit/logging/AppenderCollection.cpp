/*
 * Owns the appenders in registration order; Add drops a null pointer, so every entry is a real
 * sink.
 */
#include "toolkit/logging/AppenderCollection.h"

namespace Corvex::Common::Logging {

void AppenderCollection::Add(std::unique_ptr<IAppender> appender)
{
    if (appender)
        mAppenders.push_back(std::move(appender));
}

void AppenderCollection::Clear() noexcept
{
    for (auto& appender : mAppenders)
        appender.reset();
    mAppenders.clear();
}

} // namespace Corvex::Common::Logging
