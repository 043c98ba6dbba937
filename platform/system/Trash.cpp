// Moving a file or folder to the Trash, with removal for good as the last resort, and putting
// a trashed one back.

#include "platform/system/Trash.h"

#include "toolkit/common/RegularFile.h"
#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace Pellavo::Platform {

namespace Logging = Corvex::Common::Logging;
using Corvex::Common::RegularFile;
using Corvex::Common::WriteRoot;

namespace {

// A .trashinfo holds two short lines; anything larger is not one we wrote.
constexpr qint64 kMaxTrashInfo = 64 * 1024;

bool Lstat(const QString& path, struct stat& status)
{
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

/** The folder that a relative Path in a .trashinfo starts from: the top folder of a
    $topdir/.Trash/$uid or $topdir/.Trash-$uid Trash, the data folder of the home Trash. */
QString RelativeBase(const QString& trashFolder)
{
    const QFileInfo trash(trashFolder);
    const QString parent = trash.path();
    if (trash.fileName().startsWith(QLatin1String(".Trash-")))
        return parent;
    if (QFileInfo(parent).fileName() == QLatin1String(".Trash"))
        return QFileInfo(parent).path();
    return parent;
}

/** The original path a .trashinfo names, made absolute; empty when it names none. */
QString InfoPath(const QByteArray& info, const QString& trashFolder)
{
    bool inGroup = false;
    for (QByteArray line : info.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        if (!inGroup || !line.startsWith("Path="))
            continue;
        const QString path = QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
        if (path.isEmpty())
            return {};
        if (path.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(path);
        return QDir::cleanPath(RelativeBase(trashFolder) + QLatin1Char('/') + path);
    }
    return {};
}

/** rename(2) that fails when anything stands at to; EEXIST then. */
int RenameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: look first (rename would replace an empty folder).
    struct stat status
    {
    };
    if (Lstat(to, status))
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

/** The .trashinfo beside a Trash entry: files/NAME has info/NAME.trashinfo. */
QString InfoOf(const QString& entry)
{
    const QFileInfo file(entry);
    return QFileInfo(file.absolutePath()).absolutePath() + QStringLiteral("/info/") +
           file.fileName() + QStringLiteral(".trashinfo");
}

/** Whether a moved entry lies in a Trash: in an absolute files/ folder, its .trashinfo
    written beside it. */
bool IsInTrash(const QString& entry)
{
    return QFileInfo(entry).isAbsolute() &&
           QFileInfo(QFileInfo(entry).path()).fileName() == QLatin1String("files") &&
           QFileInfo(InfoOf(entry)).isFile();
}

/** Creates the user's data folder when missing, private as the base directory rules ask: the
    home Trash lives in it, and Qt makes the Trash but not the folder. */
void EnsureDataHome()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || QFileInfo::exists(dataHome) || QFileInfo(dataHome).isSymLink())
        return;
    if (!QDir().mkpath(dataHome)) {
        Logging::LogErr("Trash::EnsureDataHome", "could not create ", dataHome);
        return;
    }
    QFile::setPermissions(dataHome, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

DiscardResult MoveToTrashOrRemove(const QString& path, TrashedItem* trashed)
{
    if (path.isEmpty())
        return DiscardResult::Kept;
    // lstat: the entry itself, whatever a link in its place points at.
    struct stat status
    {
    };
    if (!Lstat(path, status))
        return DiscardResult::Kept;

    if (S_ISLNK(status.st_mode))
        return QFile::remove(path) ? DiscardResult::Removed : DiscardResult::Kept;

    EnsureDataHome();
    QString inTrash;
    if (QFile::moveToTrash(path, &inTrash)) {
        if (IsInTrash(inTrash)) {
            if (trashed != nullptr) {
                trashed->originalPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
                trashed->file = inTrash;
                trashed->info = InfoOf(inTrash);
                trashed->isFolder = S_ISDIR(status.st_mode);
            }
            return DiscardResult::Trashed;
        }
        // Qt 6.4 answers success where it found no Trash: the entry went to files/ below the
        // working folder. It goes back, and on to removal for good.
        Logging::LogErr("Trash::MoveToTrashOrRemove", "no Trash took ", path);
        if (const int error = RenameNoReplace(inTrash, path); error != 0) {
            Logging::LogErr("Trash::MoveToTrashOrRemove", "could not move ", inTrash,
                            " back: ", std::strerror(error));
            return DiscardResult::Kept;
        }
        const QString info = InfoOf(inTrash);
        QFile::remove(info);
        // The two folders it made there, when nothing else is in them.
        QDir().rmdir(QFileInfo(inTrash).absolutePath());
        QDir().rmdir(QFileInfo(info).absolutePath());
    }

    // No Trash on this file system (nor a home Trash it can be renamed into).
    const bool removed =
        S_ISDIR(status.st_mode) ? QDir(path).removeRecursively() : QFile::remove(path);
    return removed ? DiscardResult::Removed : DiscardResult::Kept;
}

RestoreResult RestoreFromTrash(const TrashedItem& trashed, const WriteRoot& root)
{
    const char* const function = "Trash::RestoreFromTrash";
    if (trashed.file.isEmpty() || trashed.originalPath.isEmpty())
        return RestoreResult::Gone;

    struct stat status
    {
    };
    if (!Lstat(trashed.file, status)) {
        Logging::LogInf(function, trashed.file, " is no longer in the Trash");
        return RestoreResult::Gone;
    }
    // Whatever the Trash holds under the name now must be what went there: a link would be
    // put into the data folder, and a file where a folder went is someone else's.
    if (S_ISLNK(status.st_mode) ||
        (trashed.isFolder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))) {
        Logging::LogErr(function, "refused ", trashed.file, ": not the kind of entry trashed");
        return RestoreResult::Refused;
    }
    // The Trash may have been emptied and the name reused for something else trashed.
    QByteArray info;
    const RegularFile::Status read = RegularFile::Read(trashed.info, kMaxTrashInfo + 1, info);
    const QString trashFolder = QFileInfo(QFileInfo(trashed.file).absolutePath()).path();
    if (read != RegularFile::Status::Opened || info.size() > kMaxTrashInfo ||
        InfoPath(info, trashFolder) != QDir::cleanPath(trashed.originalPath)) {
        Logging::LogInf(function, trashed.file, " no longer stands for ", trashed.originalPath);
        return RestoreResult::Gone;
    }

    const QString folder = QFileInfo(trashed.originalPath).absolutePath();
    if (const WriteRoot::Verdict verdict = root.CheckFolder(folder);
        verdict != WriteRoot::Verdict::Admitted) {
        Logging::LogErr(function, "refused ", trashed.originalPath, ": ",
                        WriteRoot::Describe(verdict));
        return RestoreResult::Refused;
    }
    if (Lstat(trashed.originalPath, status)) {
        Logging::LogInf(function, trashed.originalPath, " is taken");
        return RestoreResult::Taken;
    }
    if (const int error = RenameNoReplace(trashed.file, trashed.originalPath); error != 0) {
        Logging::LogErr(function, "could not move ", trashed.file, " to ", trashed.originalPath,
                        ": ", std::strerror(error));
        return error == EEXIST || error == ENOTEMPTY ? RestoreResult::Taken : RestoreResult::Failed;
    }
    if (!QFile::remove(trashed.info))
        Logging::LogErr(function, "could not remove ", trashed.info);
    return RestoreResult::Restored;
}

const char* DescribeRestore(RestoreResult result)
{
    switch (result) {
    case RestoreResult::Restored:
        return "restored";
    case RestoreResult::Gone:
        return "no longer in the Trash";
    case RestoreResult::Taken:
        return "its place is taken";
    case RestoreResult::Refused:
        return "refused";
    case RestoreResult::Failed:
        return "the move failed";
    }
    return "failed";
}

} // namespace Pellavo::Platform
