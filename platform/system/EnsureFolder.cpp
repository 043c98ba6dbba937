#include "platform/system/EnsureFolder.h"

#include "toolkit/logging/Log.h"

#include <QDir>
#include <QFileInfo>

namespace Pellavo::Platform {

using Corvex::Common::WriteRoot;

bool EnsureFolder(const QString& path, const WriteRoot& root)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return info.isDir();
    // The missing folders would be made wherever a link among the existing parents leads.
    const WriteRoot::Verdict verdict = root.CheckFolder(path);
    if (verdict != WriteRoot::Verdict::Admitted) {
        Corvex::Common::Logging::LogErr("EnsureFolder", "refused to create ", path, ": ",
                                        WriteRoot::Describe(verdict));
        return false;
    }
    return QDir().mkpath(path);
}

} // namespace Pellavo::Platform
