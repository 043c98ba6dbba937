/*
 * Reads the file version of the running executable, found through /proc/self/exe, and formats it
 * as text; a failed read gives the default-constructed version.
 */
#include "forms/ProgramVersion.h"

#include "toolkit/common/WindowsFileVersionInfoReader.h"

#include <QFileInfo>

namespace Pellavo::Forms {

QString ProgramVersionText()
{
    Corvex::Common::WindowsFileVersionInfoReader reader;
    Corvex::Common::FileVersion version;
    if (!reader.ReadFileVersion(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(),
                                version))
        version = {};
    return version.ToString();
}

} // namespace Pellavo::Forms
