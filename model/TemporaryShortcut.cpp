/*
 * QTemporaryFile makes the unique name and the empty file; this object owns its removal.
 */
#include "model/TemporaryShortcut.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace Pellavo::Model {

TemporaryShortcut::TemporaryShortcut()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zzzXXXXXX.lnk"));
    // Else the file would be deleted when the constructor returns.
    file.setAutoRemove(false);
    if (file.open())
        mPath = file.fileName();
}

TemporaryShortcut::~TemporaryShortcut()
{
    if (!mPath.isEmpty())
        QFile::remove(mPath);
}

} // namespace Pellavo::Model
