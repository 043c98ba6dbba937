#pragma once

// Names that file-sync engines (Syncthing, Nextcloud and its relatives, Dropbox) give their own
// files in a shared folder: a conflict copy of one of ours, a download in progress, the engine's
// marker and settings. None of them is a shortcut or a group, and none is ours to delete.

#include <QString>

namespace Pellavo::Model {

struct SyncEngineFile
{
    enum class Kind
    {
        None,         // an ordinary name
        ConflictCopy, // the losing side of a conflict, next to the file it was
        Temporary,    // a download the engine is still writing
        EngineOwn,    // the engine's folder marker, old versions, ignore list
    };
    Kind kind = Kind::None;
    /** For a conflict copy, the name of the file it is a copy of. */
    QString original;

    /** What the file name (no path) is. */
    static SyncEngineFile Of(const QString& name);
    /** Whether the name is any of the engine's files. */
    static bool IsEngineFile(const QString& name) { return Of(name).kind != Kind::None; }
};

} // namespace Pellavo::Model
