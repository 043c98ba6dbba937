#include "platform/lnk/ShellLink.h"

#include <QDir>
#include <QFileInfo>

namespace Pellavo::Platform {

namespace {

// Wine keeps one entry per drive letter in the prefix's dosdevices folder ("c:" -> ../drive_c);
// Z: is the root of this machine in every prefix.
QString DriveRoot(QChar letter)
{
    if (letter == u'z')
        return QStringLiteral("/");
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QStringLiteral("/.wine");
    const QFileInfo device(prefix + QStringLiteral("/dosdevices/") + letter + u':');
    const QString root = device.canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return {};
    return root;
}

} // namespace

QString WindowsPathToLocal(const QString& windowsPath)
{
    QString path = windowsPath;
    if (path.contains(QChar(0)))
        return {};
    path.replace(u'/', u'\\');
    // The long-path prefix \\?\ is only an instruction to the file API.
    if (path.startsWith(QLatin1String("\\\\?\\")) || path.startsWith(QLatin1String("\\\\.\\")))
        path.remove(0, 4);
    // UNC paths (\\server\share) have no place on this machine, and neither do relative ones.
    if (path.size() < 2 || path.at(1) != u':' || !path.at(0).isLetter() ||
        path.at(0).unicode() > 0x7F)
        return {};
    if (path.size() > 2 && path.at(2) != u'\\')
        return {}; // drive-relative ("C:foo") depends on a current folder we do not have
    const QString root = DriveRoot(path.at(0).toLower());
    if (root.isEmpty())
        return {};
    QString rest = path.mid(2);
    rest.replace(u'\\', u'/');
    // Clean inside the drive so that ".." cannot climb above its root.
    rest = QDir::cleanPath(QStringLiteral("/") + rest);
    while (rest == QLatin1String("/..") || rest.startsWith(QLatin1String("/../")))
        rest = rest.size() == 3 ? QStringLiteral("/") : rest.mid(3);
    if (root == QLatin1String("/"))
        return rest;
    return rest == QLatin1String("/") ? root : root + rest;
}

QString LocalPathToWindows(const QString& localPath)
{
    if (!localPath.startsWith(u'/') || localPath.contains(QChar(0)))
        return {};
    QString path = QDir::cleanPath(localPath);
    path.replace(u'/', u'\\');
    return QStringLiteral("Z:") + path;
}

} // namespace Pellavo::Platform
