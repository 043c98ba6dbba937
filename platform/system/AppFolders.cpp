#include "platform/system/AppFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace Pellavo::Platform {

QString DocumentsFolder()
{
    // Reads HOME and user-dirs.dirs on each call, so a test's temporary home is honoured.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString ApplicationFolder()
{
    return DocumentsFolder() + QStringLiteral("/Pellavo");
}

} // namespace Pellavo::Platform
