#include "views/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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
    // The folder is listed once: a lookup per picture listed it again for each of the
    // pictures a start loads. The first name of a spelling wins, as in the sorted listing.
    static const QHash<QString, QString> paths = [] {
        const QDir folder(QStringLiteral(":/pictures"));
        QHash<QString, QString> found;
        for (const QString& entry : folder.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            const QString key = QFileInfo(entry).completeBaseName().toCaseFolded();
            if (!found.contains(key))
                found.insert(key, folder.filePath(entry));
        }
        return found;
    }();
    return paths.value(name.toCaseFolded());
}

QImage LoadPicture(const QString& name)
{
    const QString path = FindPicturePath(name);
    return path.isEmpty() ? QImage() : QImage(path);
}

} // namespace Pellavo::Views
