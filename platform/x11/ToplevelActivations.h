#pragma once

// Which window of a Wayland session has just become active, from the state reports a
// compositor sends its taskbars: each report of a toplevel ends with "done", and a toplevel is
// newly active when its report says so and the one before did not.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace Pellavo::Platform {

class ToplevelActivations final
{
public:
    /** A toplevel the compositor announced; one announced while the list is first read was
        active before anyone asked and is never reported. */
    void Announced(std::uint32_t toplevel, bool existedBefore);
    void AppId(std::uint32_t toplevel, const QString& appId);
    /** The toplevel's pending state: whether it is the active one. */
    void State(std::uint32_t toplevel, bool activated);
    /** The toplevel's report is complete; answers its application id when it has just become
        active. */
    std::optional<QString> Done(std::uint32_t toplevel);
    void Closed(std::uint32_t toplevel);

private:
    struct Toplevel
    {
        QString appId;
        bool pendingActivated = false;
        bool activated = false;
        bool reported = false; // a "done" was seen
        bool existedBefore = false;
    };
    QHash<std::uint32_t, Toplevel> mToplevels;
};

} // namespace Pellavo::Platform
