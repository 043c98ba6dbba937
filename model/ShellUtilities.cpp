#include "model/ShellUtilities.h"

#include "platform/lnk/IdList.h"
#include "platform/lnk/ShortcutFiles.h"

#include <QGuiApplication>
#include <QMimeData>

namespace Pellavo::Model {

// The shortcut format lives in platform/lnk; these keep the shell utilities in one place for
// the model's callers.

std::optional<QByteArray> GetTargetIdList(const QString& shortcutPath)
{
    return Platform::GetTargetIdList(shortcutPath);
}

bool CreateShortcutToPath(const QString& destination, const QString& targetPath)
{
    return !targetPath.isEmpty() && Platform::CreateShortcutToPath(destination, targetPath);
}

bool CreateShortcutToUri(const QString& destination, const QString& uri)
{
    return !uri.isEmpty() && Platform::CreateShortcutToPath(destination, uri);
}

int IdListSize(const QByteArray& idList)
{
    return Platform::IdListSize(idList);
}

QByteArray CombineIdLists(const QByteArray& parent, const QByteArray& child)
{
    return Platform::CombineIdLists(parent, child);
}

bool CreateShortcutFromDropData(const QList<QUrl>& urls, const QString& destination)
{
    if (urls.isEmpty() || destination.isEmpty())
        return false;
    const QUrl& first = urls.first();
    if (!first.isValid() || first.isEmpty())
        return false;
    if (first.isLocalFile()) {
        const QString path = first.toLocalFile();
        return !path.isEmpty() && CreateShortcutToPath(destination, path);
    }
    return CreateShortcutToUri(destination, first.toString(QUrl::FullyEncoded));
}

bool CreateShortcutFromDropData(const QMimeData* data, const QString& destination)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    return CreateShortcutFromDropData(data->urls(), destination);
}

bool IsLeftMouseButtonDown()
{
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

} // namespace Pellavo::Model
