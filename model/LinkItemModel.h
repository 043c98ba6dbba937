#pragma once

// One shortcut file of a group: its path, the target's icons and display name (fetched from
// the desktop on first use), and starting, inspecting and locating the target.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace Pellavo::Platform {
class IDesktopShell;
struct LaunchTarget;
} // namespace Pellavo::Platform

namespace Pellavo::Model {

using Platform::IDesktopShell;
using Platform::LaunchTarget;

class LinkItemModel
{
public:
    /** Icon sizes of the two fetches, in pixels. */
    static constexpr int kLargeIconSize = 32;
    static constexpr int kSmallIconSize = 16;

    /** The shell may be null: then no icon is ever found and nothing is started. */
    explicit LinkItemModel(IDesktopShell* shell = nullptr);
    virtual ~LinkItemModel();

    LinkItemModel(const LinkItemModel&) = delete;
    LinkItemModel& operator=(const LinkItemModel&) = delete;

    /** Sets mPath; nothing is read. */
    void SetPath(const QString& path);

    /** The target's 32-pixel icon, fetched once (a null icon is fetched again next time). */
    QIcon GetLargeIcon();
    /** The target's 16-pixel icon, fetched once. */
    QIcon GetSmallIcon();
    /** The target's icon drawn at a size and device pixel ratio, as the desktop keeps it
        (possibly from an earlier run); read anew at every call, which sets the display
        name as the icon fetches do. */
    QPixmap GetIconPixmap(int size, qreal ratio);

    /** The local target path stored in the shortcut file; empty if it cannot be read or the
        target is no local file. Read from the file at every call. */
    QString GetTargetPath() const;
    /** The target as a local path, or else its URI; empty if the file cannot be read. */
    QString GetTarget() const;
    /** True if GetTargetPath() names an existing file or folder. */
    bool TargetExists() const;

    /** Starts the shortcut's target through the desktop. */
    void Launch();
    /** Asks the file manager for the shortcut file's properties; false when none answered. */
    bool ShowProperties();
    /** Shows the target's folder with the target selected. */
    void OpenFileLocation();

    /** The display name; before any icon fetch set it, asked of the desktop without an
        icon. */
    const QString& DisplayName();
    /** GetTarget, kept from the first read of the file (an icon fetch, the search text or
        this call) until the path changes. */
    const QString& Target();

    /** What type-to-find looks in, folded (LinkMatcher::Haystack): the display name, the
        target's file name and the desktop's search terms for it. The shortcut file is read at
        the first call; later calls rebuild only when the display name has changed. */
    const QString& SearchText();

    /** The desktop the shortcut asks from now on; not owned. */
    void SetShell(IDesktopShell* shell) { mShell = shell; }

    /** The display name rule: the last path component of a name with its last extension
        (everything from the last point on) removed. */
    static QString DisplayNameFromShellName(const QString& shellName);

    /** Full path of the shortcut file. */
    QString mPath;
    /** Display name of the target without its extension; set by the icon fetches. */
    QString mName;
    QIcon mLargeIcon;
    QIcon mSmallIcon;
    /** Whether the group view shows a tooltip for this shortcut; kept by the group. */
    bool mIsShowingToolTip = true;

private:
    QIcon FetchIcon(int size);
    /** Reads the shortcut file and keeps its target; empty without a shell or a target. */
    QString ReadTargetForIcon();
    /** Sets the display name from the target's when there is none yet. */
    void AskName(const QString& target);
    /** Keeps the target read from the file. */
    void KeepTarget(const QString& target);

    // The search text, the name it was built with, and its part from the target.
    QString mSearchText;
    QString mSearchName;
    QString mSearchTarget;
    bool mIsSearchTargetRead = false;

    QString mTarget;
    bool mIsTargetKept = false;

    IDesktopShell* mShell;
};

} // namespace Pellavo::Model
