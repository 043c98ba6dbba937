#include "platform/shell/DesktopActions.h"

#include <QDesktopServices>
#include <QProcess>

namespace Pellavo::Platform {

bool DesktopActions::StartDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool DesktopActions::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace Pellavo::Platform
