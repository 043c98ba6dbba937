#include "views/Pictures.h"

#include <QDir>
#include <QFileInfo>

// Outside every namespace: the resource initialiser is declared where it is named.
static void EnsurePictureResources()
{
    // The pictures live in this static library; naming their initialiser keeps the linker
    // from dropping them from programs that link it.
    static const bool registered = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)registered;
}

namespace Pellavo::Views {

QString FindPicturePath(const QString& name)
{
    EnsurePictureResources();
    const QDir folder(QStringLiteral(":/pictures"));
    const QStringList entries = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString& entry : entries) {
        if (QFileInfo(entry).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return {};
}

QImage LoadPicture(const QString& name)
{
    const QString path = FindPicturePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace Pellavo::Views
