#pragma once

// The desktop of a freedesktop Linux session: icons from the icon theme, `.desktop` names,
// starting targets without a shell, and the file manager over D-Bus.

#include "platform/shell/FileManagerClient.h"
#include "platform/shell/IDesktopShell.h"
#include "platform/shell/TargetIconCache.h"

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
    QString TargetDisplayName(const QString& target) override;
    QStringList TargetSearchTerms(const QString& target) override;
    void Launch(const Platform::LaunchTarget& target) override;
    bool ShowProperties(const QString& path) override;
    void OpenFileLocation(const QString& path) override;

    /** The icons made so far, shared per icon name. */
    const TargetIconCache& Icons() const { return mIcons; }

private:
    void LaunchDesktopFile(const QString& path, const QString& workingDirectory);

    std::unique_ptr<IDesktopActions> mOwnedActions;
    IDesktopActions* mActions;
    FileManagerClient mFileManager;
    TargetIconCache mIcons;
};

} // namespace Pellavo::Platform
