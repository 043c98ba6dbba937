#include "model/PathWatcher.h"

#include "platform/shell/FileStamp.h"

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

QStringList PathWatcher::Watch(const QStringList& paths)
{
    QStringList replaced;
    QHash<QString, std::pair<qint64, qint64>> wanted;
    for (const QString& path : paths) {
        const Platform::FileStamp stamp = Platform::FileStamp::Of(path);
        if (stamp.Exists())
            wanted.insert(path, {stamp.device, stamp.inode});
    }
    QStringList stale;
    for (const QString& path : Watched()) {
        const auto want = wanted.constFind(path);
        // Another file or folder under the same name (a folder replaced by a rename): the
        // watch follows the old one, so it is set anew.
        if (want != wanted.cend() && mWatchedAs.value(path) == *want) {
            wanted.remove(path);
            continue;
        }
        if (want != wanted.cend())
            replaced.append(path);
        stale.append(path);
        mWatchedAs.remove(path);
    }
    if (!stale.isEmpty())
        mWatcher.removePaths(stale);
    if (wanted.isEmpty())
        return replaced;
    const QStringList failed = mWatcher.addPaths(QStringList(wanted.keyBegin(), wanted.keyEnd()));
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!failed.contains(it.key()))
            mWatchedAs.insert(it.key(), it.value());
    }
    return replaced;
}

QStringList PathWatcher::Watched() const
{
    return mWatcher.files() + mWatcher.directories();
}

} // namespace Pellavo::Model
