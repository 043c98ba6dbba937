#pragma once

// Watching a set of files and folders for changes through inotify (QFileSystemWatcher): no
// timer, so an idle program wakes for nothing. A folder reports names that come, go or are
// renamed in it; a file reports writes in place. A file or folder replaced by a rename stops
// being watched by inotify (it follows the one moved away); Watch tells by the inode and puts
// it back.

#include <QFileSystemWatcher>
#include <QHash>
#include <QStringList>

#include <utility>

#include <functional>

namespace Pellavo::Model {

class PathWatcher final
{
public:
    PathWatcher();

    PathWatcher(const PathWatcher&) = delete;
    PathWatcher& operator=(const PathWatcher&) = delete;

    /** Watches exactly those of the paths that exist now, each as the file or folder that
        stands there now; stops watching the others. Answers the paths watched before whose
        file or folder was replaced since: what changed in the new one told no one. */
    QStringList Watch(const QStringList& paths);
    /** The paths watched now. */
    QStringList Watched() const;

    /** A watched file or folder changed, or went. */
    std::function<void(const QString& path)> mOnChanged;

private:
    QFileSystemWatcher mWatcher;
    // The device and inode each watched path had when its watch was set.
    QHash<QString, std::pair<qint64, qint64>> mWatchedAs;
};

} // namespace Pellavo::Model
