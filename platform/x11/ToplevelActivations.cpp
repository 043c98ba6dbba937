// The activation state of a Wayland session's toplevels, as their reports complete.

#include "platform/x11/ToplevelActivations.h"

namespace Pellavo::Platform {

void ToplevelActivations::Announced(std::uint32_t toplevel, bool existedBefore)
{
    Toplevel entry;
    entry.existedBefore = existedBefore;
    mToplevels.insert(toplevel, entry);
}

void ToplevelActivations::AppId(std::uint32_t toplevel, const QString& appId)
{
    if (const auto it = mToplevels.find(toplevel); it != mToplevels.end())
        it->appId = appId;
}

void ToplevelActivations::State(std::uint32_t toplevel, bool activated)
{
    if (const auto it = mToplevels.find(toplevel); it != mToplevels.end())
        it->pendingActivated = activated;
}

std::optional<QString> ToplevelActivations::Done(std::uint32_t toplevel)
{
    const auto it = mToplevels.find(toplevel);
    if (it == mToplevels.end())
        return std::nullopt;
    const bool wasActivated = it->activated;
    const bool firstReport = !it->reported;
    it->activated = it->pendingActivated;
    it->reported = true;
    if (!it->activated || wasActivated || (firstReport && it->existedBefore))
        return std::nullopt;
    return it->appId;
}

void ToplevelActivations::Closed(std::uint32_t toplevel)
{
    mToplevels.remove(toplevel);
}

} // namespace Pellavo::Platform
