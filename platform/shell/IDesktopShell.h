#pragma once

// The desktop as the model sees it: icons and names of shortcut targets, starting them, and
// the file manager. The model never talks to the desktop any other way, so it can be tested
// on real files with a shell that only records what it was asked to do.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace Pellavo::Platform {

/** What a shortcut asks the desktop to start: a local path or a URI, with its extras. */
struct LaunchTarget
{
    /** A local absolute path; empty when the target is a URI. */
    QString localPath;
    /** A target that is no local file (`trash:///`, `https://...`); used when localPath is empty.
     */
    QString uri;
    /** Arguments stored in the shortcut, already split (passed to executables only). */
    QStringList arguments;
    /** Working folder stored in the shortcut; empty for the target's own folder. */
    QString workingDirectory;
};

class IDesktopShell
{
public:
    virtual ~IDesktopShell() = default;

    /** The icon of a target (local path or URI) at a size in pixels; a null icon when the
        desktop has none. Targets that show the same icon name get the same shared icon. */
    virtual QIcon TargetIcon(const QString& target, int size) = 0;

    /** The target's icon drawn at a size in logical pixels for a device pixel ratio; null
        when the desktop has none. Targets that look the same share one pixmap. */
    virtual QPixmap TargetPixmap(const QString& target, int size, qreal ratio)
    {
        const QIcon icon = TargetIcon(target, size);
        return icon.isNull() ? QPixmap() : icon.pixmap(QSize(size, size), ratio);
    }

    /** Keeps the pixmaps drawn so far for the next start, where the desktop keeps any. */
    virtual void StorePixmaps() {}

    /** The name the desktop shows for a target: a `.desktop` file's localised Name, a file
        or folder's name, a URI's last part. Empty when there is none. */
    virtual QString TargetDisplayName(const QString& target) = 0;

    /** Words besides its name that find a target: for a `.desktop` file its GenericName and
        Keywords (localised) and its Name, GenericName and Keywords as written untranslated;
        nothing for other targets. Asked only once someone searches. */
    virtual QStringList TargetSearchTerms(const QString& target)
    {
        Q_UNUSED(target);
        return {};
    }

    /** Starts the target: a `.desktop` application as an application, an executable file
        as a program, anything else with its default handler. Never through a shell string. */
    virtual void Launch(const LaunchTarget& target) = 0;

    /** Asks the file manager for the properties of a file; false when none answered
        (the caller may then show its own properties). */
    virtual bool ShowProperties(const QString& path) = 0;

    /** Shows the file manager on the folder of a file with the file selected; falls back to
        opening the folder. An empty path (a target that could not be read) opens the file
        manager on the home folder. */
    virtual void OpenFileLocation(const QString& path) = 0;
};

} // namespace Pellavo::Platform
