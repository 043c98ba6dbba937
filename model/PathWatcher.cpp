#include "model/PathWatcher.h"

#include <QFileInfo>
#include <QSet>

namespace Pellavo::Model {

PathWatcher::PathWatcher()
{
    const auto report = [this](const QString& path) {
        if (mOnChanged)
            mOnChanged(path);
    };
    QObject::connect(&mWatcher, &QFileSystemWatcher::fileChanged, &mWatcher, report);
    QObject::connect(&mWatcher, &QFileSystemWatcher::directoryChanged, &mWatcher, report);
}

void PathWatcher::Watch(const QStringList& paths)
{
    QSet<QString> wanted;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            wanted.insert(path);
    }
    QStringList stale;
    for (const QString& path : Watched()) {
        if (!wanted.remove(path))
            stale.append(path);
    }
    if (!stale.isEmpty())
        mWatcher.removePaths(stale);
    if (!wanted.isEmpty())
        mWatcher.addPaths(QStringList(wanted.begin(), wanted.end()));
}

QStringList PathWatcher::Watched() const
{
    return mWatcher.files() + mWatcher.directories();
}

} // namespace Pellavo::Model
