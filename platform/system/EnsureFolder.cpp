#include "platform/system/EnsureFolder.h"

#include <QDir>
#include <QFileInfo>

namespace Pellavo::Platform {

bool EnsureFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return info.isDir();
    return QDir().mkpath(path);
}

} // namespace Pellavo::Platform
