#pragma once

// The two ways the desktop shell reaches the outside: starting a program and opening a URL
// with its default handler. Tests put a recorder here so that nothing is ever started.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace Pellavo::Platform {

class IDesktopActions
{
public:
    virtual ~IDesktopActions() = default;

    /** Starts a program with an argument list (no shell) in a working folder (empty: the
        current one), detached; false when it could not be started. */
    virtual bool StartDetached(const QString& program, const QStringList& arguments,
                               const QString& workingDirectory) = 0;
    /** Opens a URL (a `file:` URL for a local file or folder) with its default handler. */
    virtual bool OpenUrl(const QUrl& url) = 0;
};

} // namespace Pellavo::Platform
