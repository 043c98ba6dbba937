#include "platform/shell/FileStamp.h"

#include <QFile>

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
    return {static_cast<qint64>(status.st_dev),          static_cast<qint64>(status.st_ino),
            static_cast<qint64>(status.st_mode),         static_cast<qint64>(status.st_size),
            static_cast<qint64>(status.st_mtim.tv_sec), static_cast<qint64>(status.st_mtim.tv_nsec)};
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
