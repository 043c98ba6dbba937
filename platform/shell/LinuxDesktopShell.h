#pragma once

// The desktop of a freedesktop Linux session: icons from the icon theme, `.desktop` names,
// starting targets without a shell, and the file manager over D-Bus.

#include "platform/shell/FileManagerClient.h"
#include "platform/shell/IDesktopShell.h"
#include "platform/shell/IconDiskCache.h"
#include "platform/shell/TargetIconCache.h"

#include <QHash>
#include <QPixmap>

#include <memory>

namespace Pellavo::Platform {

class IDesktopActions;

class LinuxDesktopShell final : public Platform::IDesktopShell
{
public:
    /** Starts and opens through the real desktop. */
    LinuxDesktopShell();
    /** Starts and opens through the given actions (not owned; a recorder in tests). */
    explicit LinuxDesktopShell(IDesktopActions* actions);
    ~LinuxDesktopShell() override;

    LinuxDesktopShell(const LinuxDesktopShell&) = delete;
    LinuxDesktopShell& operator=(const LinuxDesktopShell&) = delete;

    QIcon TargetIcon(const QString& target, int size) override;
    QPixmap TargetPixmap(const QString& target, int size, qreal ratio) override;
    void StorePixmaps() override;
    QString TargetDisplayName(const QString& target) override;
    QStringList TargetSearchTerms(const QString& target) override;
    void Launch(const Platform::LaunchTarget& target) override;
    bool ShowProperties(const QString& path) override;
    void OpenFileLocation(const QString& path) override;

    /** Pixmaps are taken from (and stored in) this file from now on; without one every
        pixmap is drawn from the icon theme. */
    void SetPixmapStore(std::unique_ptr<IconDiskCache> store);
    /** What decides a target's pixmap: the target and its file's stamp, the icon themes,
        the size and the pixel ratio. */
    static IconKey PixmapKey(const QString& target, int size, qreal ratio);

    /** The icons made so far, shared per icon name. */
    const TargetIconCache& Icons() const { return mIcons; }

private:
    void LaunchDesktopFile(const QString& path, const QString& workingDirectory);

    std::unique_ptr<IDesktopActions> mOwnedActions;
    IDesktopActions* mActions;
    FileManagerClient mFileManager;
    TargetIconCache mIcons;
    std::unique_ptr<IconDiskCache> mPixmapStore;
    // The pixmaps of this run by key, so that every shortcut to a target shares one.
    QHash<QString, QPixmap> mPixmaps;
};

} // namespace Pellavo::Platform
