#include "platform/shell/TargetIconCache.h"

#include "platform/shell/DesktopEntry.h"
#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QUrl>

namespace Pellavo::Platform {

namespace {

const QString kDesktopSuffix = QStringLiteral(".desktop");
const QString kGenericFile = QStringLiteral("text-x-generic");
// As much of a file as the MIME magic rules look at.
constexpr qint64 kSniffBytes = 16 * 1024;
// Icon files are small; a larger one is not decoded.
constexpr qint64 kMaxIconFileSize = 8 * 1024 * 1024;
// A scalable icon is drawn at this size and scaled down by the icon.
constexpr int kScalableIconSize = 256;

using Corvex::Common::RegularFile;
namespace Logging = Corvex::Common::Logging;

/** An icon file's picture, read here: QIcon would open the file by its name while painting,
    with an open that waits forever on a pipe. Null when it is no regular file or no picture. */
QIcon LoadIconFile(const QString& path)
{
    QByteArray bytes;
    const RegularFile::Status status = RegularFile::Read(path, kMaxIconFileSize + 1, bytes);
    if (status != RegularFile::Status::Opened || bytes.size() > kMaxIconFileSize) {
        Logging::LogErr("TargetIconCache::MakeIcon", "skipped icon file ", path, ": ",
                        status == RegularFile::Status::Opened ? "too large"
                                                              : RegularFile::Describe(status));
        return {};
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "svg" || format == "svgz") {
        QSize size = reader.size();
        size.scale(kScalableIconSize, kScalableIconSize, Qt::KeepAspectRatio);
        if (!size.isEmpty())
            reader.setScaledSize(size);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image));
}

/** An Icon= value is a theme name or an absolute path; a relative path would make the theme
    lookup open a file anywhere. */
bool IsUsableIconName(const QString& name)
{
    return !name.isEmpty() &&
           (name.startsWith(QLatin1Char('/')) || !name.contains(QLatin1Char('/')));
}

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
    const FileStamp stamp = FileStamp::Of(target);
    const auto known = mFileNames.constFind(target);
    if (known != mFileNames.constEnd() && known->stamp == stamp)
        return known->iconName;
    QString iconName = IconNameForFile(target, stamp);
    mFileNames.insert(target, {stamp, iconName});
    return iconName;
}

QString TargetIconCache::IconNameForFile(const QString& target, const FileStamp& stamp)
{
    if (stamp.IsFolder())
        return QStringLiteral("folder");
    if (target.endsWith(kDesktopSuffix) && stamp.IsRegularFile()) {
        const auto& entry = mEntries.Find(target);
        if (entry && IsUsableIconName(entry->icon))
            return entry->icon;
    }
    // The content is sniffed from bytes read here: the database would open the file by its
    // name with an open that waits forever on a pipe. Anything but a regular file is known by
    // its name alone.
    QMimeType type;
    QByteArray head;
    const RegularFile::Status status = RegularFile::Read(target, kSniffBytes, head);
    if (status == RegularFile::Status::Opened) {
        type = mMimeDatabase.mimeTypeForFileNameAndData(target, head);
    } else {
        if (status != RegularFile::Status::Missing)
            Logging::LogErr("TargetIconCache::IconNameFor", "not sniffed ", target, ": ",
                            RegularFile::Describe(status));
        type = mMimeDatabase.mimeTypeForFile(target, QMimeDatabase::MatchExtension);
    }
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
    if (iconName.startsWith(QLatin1Char('/'))) {
        const QIcon icon = LoadIconFile(iconName);
        return icon.isNull() ? QIcon::fromTheme(kGenericFile) : icon;
    }
    return QIcon::fromTheme(iconName, QIcon::fromTheme(kGenericFile));
}

} // namespace Pellavo::Platform
