#include "platform/lnk/ShortcutFiles.h"

#include "platform/lnk/IdList.h"
#include "platform/lnk/ShellLink.h"

#include <QUrl>

namespace Pellavo::Platform {

std::optional<QByteArray> GetTargetIdList(const QString& shortcutPath)
{
    const std::optional<ShellLink> link = ReadShellLinkFile(shortcutPath);
    if (!link || !link->hasIdList || IdListSize(link->idList) <= 2)
        return std::nullopt;
    return link->idList;
}

bool CreateShortcutToPath(const QString& destination, const QString& target)
{
    ShellLink link;
    if (target.startsWith(u'/')) {
        link.localPath = target;
    } else {
        // A target with a scheme of two letters or more is a URI; "C:\x" is a Windows path.
        const QUrl url(target, QUrl::StrictMode);
        if (url.isValid() && url.scheme().size() >= 2)
            link.uri = target;
        else
            link.windowsPath = target;
    }
    return WriteShellLinkFile(destination, link);
}

bool CreateShortcutToIdList(const QString& destination, const QByteArray& idList)
{
    const IdListTarget target = ParseIdListTarget(idList);
    if (!target.isValid || IdListSize(idList) != idList.size() || idList.size() <= 2)
        return false;
    ShellLink link;
    link.idList = idList;
    link.windowsPath = target.windowsPath;
    link.localPath = WindowsPathToLocal(target.windowsPath);
    link.uri = target.uri;
    return WriteShellLinkFile(destination, link);
}

} // namespace Pellavo::Platform
