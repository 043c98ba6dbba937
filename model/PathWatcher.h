#pragma once

// Watching a set of files and folders for changes through inotify (QFileSystemWatcher): no
// timer, so an idle program wakes for nothing. A folder reports names that come, go or are
// renamed in it; a file reports writes in place. A file replaced by a rename stops being
// watched by inotify; Watch puts it back.

#include <QFileSystemWatcher>
#include <QStringList>

#include <functional>

namespace Pellavo::Model {

class PathWatcher final
{
public:
    PathWatcher();

    PathWatcher(const PathWatcher&) = delete;
    PathWatcher& operator=(const PathWatcher&) = delete;

    /** Watches exactly those of the paths that exist now; stops watching the others. */
    void Watch(const QStringList& paths);
    /** The paths watched now. */
    QStringList Watched() const;

    /** A watched file or folder changed, or went. */
    std::function<void(const QString& path)> mOnChanged;

private:
    QFileSystemWatcher mWatcher;
};

} // namespace Pellavo::Model
