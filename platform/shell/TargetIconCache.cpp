#include "platform/shell/TargetIconCache.h"

#include "platform/shell/DesktopEntry.h"

#include <QFileInfo>
#include <QUrl>

namespace Pellavo::Shell {

namespace {

const QString kDesktopSuffix = QStringLiteral(".desktop");
const QString kGenericFile = QStringLiteral("text-x-generic");

QString IconNameForUri(const QString& uri)
{
    const QString scheme = QUrl(uri).scheme().toLower();
    if (scheme == QLatin1String("trash"))
        return QStringLiteral("user-trash");
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return QStringLiteral("text-html");
    if (scheme == QLatin1String("computer"))
        return QStringLiteral("computer");
    if (scheme == QLatin1String("mailto"))
        return QStringLiteral("mail-message-new");
    if (scheme == QLatin1String("smb") || scheme == QLatin1String("sftp") ||
        scheme == QLatin1String("ftp") || scheme == QLatin1String("dav") ||
        scheme == QLatin1String("network"))
        return QStringLiteral("folder-remote");
    return kGenericFile;
}

} // namespace

QString TargetIconCache::IconNameFor(const QString& target)
{
    if (!target.startsWith(QLatin1Char('/')))
        return IconNameForUri(target);
    const QFileInfo info(target);
    if (info.isDir())
        return QStringLiteral("folder");
    if (target.endsWith(kDesktopSuffix) && info.isFile()) {
        const auto entry = DesktopEntry::Read(target);
        if (entry && !entry->icon.isEmpty())
            return entry->icon;
    }
    const QMimeType type =
        info.exists() ? mMimeDatabase.mimeTypeForFile(info)
                      : mMimeDatabase.mimeTypeForFile(target, QMimeDatabase::MatchExtension);
    if (QIcon::hasThemeIcon(type.iconName()))
        return type.iconName();
    return type.genericIconName();
}

QIcon TargetIconCache::IconFor(const QString& target)
{
    const QString iconName = IconNameFor(target);
    const auto found = mIcons.constFind(iconName);
    if (found != mIcons.constEnd())
        return found.value();
    const QIcon icon = MakeIcon(iconName);
    mIcons.insert(iconName, icon);
    return icon;
}

QIcon TargetIconCache::MakeIcon(const QString& iconName) const
{
    if (iconName.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(iconName) ? QIcon(iconName) : QIcon::fromTheme(kGenericFile);
    return QIcon::fromTheme(iconName, QIcon::fromTheme(kGenericFile));
}

} // namespace Pellavo::Shell
