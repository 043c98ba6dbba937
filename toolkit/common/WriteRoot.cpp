/*
 * Check and CheckFolder refuse a wrong kind of object at the name and, when confined, a path whose
 * resolved folder lies outside the root. Resolve follows links in the existing part of a path
 * through realpath and appends the missing rest. Contains resolves the root again at every call.
 */
#include "toolkit/common/WriteRoot.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

namespace Corvex::Common {

namespace {

QString Join(const QString& folder, const QString& name)
{
    // The root "/" already ends in a slash, so "/" and "etc" give "/etc", not "//etc".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

/** realpath(3): the path with every link and "." or ".." resolved; empty when it fails. */
QString RealPath(const QString& path)
{
    char buffer[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), buffer) == nullptr)
        return {};
    return QFile::decodeName(buffer);
}

bool Lstat(const QString& path, struct stat& status)
{
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

} // namespace

WriteRoot::WriteRoot(const QString& folder)
    : mFolder(folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath())
{}

QString WriteRoot::Resolve(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString whole = RealPath(absolute);
    if (!whole.isEmpty())
        return whole;

    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved = QStringLiteral("/");
    qsizetype i = 0;
    for (; i < parts.size(); ++i) {
        const QString candidate = Join(resolved, parts[i]);
        struct stat status
        {
        };
        // The first missing component ends the existing part; i keeps its index for the second
        // loop.
        if (!Lstat(candidate, status))
            break;
        // It exists: a link in it that leads nowhere leaves the place of the rest unknown.
        resolved = RealPath(candidate);
        if (resolved.isEmpty())
            return {};
    }
    // The rest does not exist, so it holds no link.
    for (; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("."))
            continue;
        // Under a missing folder ".." cannot be resolved on disk, so the answer is empty rather
        // than a guess.
        if (parts[i] == QLatin1String(".."))
            return {};
        resolved = Join(resolved, parts[i]);
    }
    return resolved;
}

bool WriteRoot::Contains(const QString& resolved) const
{
    const QString root = Resolve(mFolder);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    // The prefix test below would look for "//", so every path is inside "/".
    if (root == QLatin1String("/"))
        return true;
    // The slash keeps siblings out: with root /data/app, /data/app2 fails while /data/app/x
    // passes.
    return resolved == root || resolved.startsWith(root + QLatin1Char('/'));
}

WriteRoot::Verdict WriteRoot::Check(const QString& path) const
{
    struct stat status
    {
    };
    // lstat does not follow links, so a link at the name is refused even when it leads to a
    // regular file; a missing file passes.
    if (Lstat(path, status) && !S_ISREG(status.st_mode))
        return Verdict::NotRegular;
    if (!IsConfined())
        return Verdict::Admitted;
    return Contains(Resolve(QFileInfo(path).absolutePath())) ? Verdict::Admitted : Verdict::Outside;
}

WriteRoot::Verdict WriteRoot::CheckFolder(const QString& path) const
{
    if (IsConfined() && !Contains(Resolve(path)))
        return Verdict::Outside;
    const QFileInfo info(path);
    // isSymLink also catches a dangling link, which exists() reports as missing.
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        return Verdict::NotRegular;
    return Verdict::Admitted;
}

const char* WriteRoot::Describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Admitted:
        return "admitted";
    case Verdict::NotRegular:
        return "not a regular file (a link, folder, pipe or device stands there)";
    case Verdict::Outside:
        return "outside the application folder once links are resolved";
    }
    return "refused";
}

} // namespace Corvex::Common
