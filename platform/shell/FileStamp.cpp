#include "platform/shell/FileStamp.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace Pellavo::Platform {

FileStamp FileStamp::Of(const QString& path)
{
    // The raw status, without QFileInfo's further calls and its conversion of the time of
    // change to local time (which looks at the time zone file every time): a stamp is taken
    // for every shortcut's icon and name.
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return FromStatus(status);
}

FileStamp FileStamp::FromStatus(const struct stat& status)
{
    return {
        static_cast<qint64>(status.st_dev),         static_cast<qint64>(status.st_ino),
        static_cast<qint64>(status.st_mode),        static_cast<qint64>(status.st_size),
        static_cast<qint64>(status.st_mtim.tv_sec), static_cast<qint64>(status.st_mtim.tv_nsec)};
}

qint64 FileStamp::CreatedMilliseconds(const QString& path)
{
    struct statx status
    {
    };
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME | STATX_MTIME,
                &status) != 0)
        return 0;
    const statx_timestamp& when =
        (status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime : status.stx_mtime;
    return static_cast<qint64>(when.tv_sec) * 1000 + when.tv_nsec / 1000000;
}

bool FileStamp::IsFolder() const
{
    return Exists() && S_ISDIR(static_cast<mode_t>(mode));
}

bool FileStamp::IsRegularFile() const
{
    return Exists() && S_ISREG(static_cast<mode_t>(mode));
}

} // namespace Pellavo::Platform
