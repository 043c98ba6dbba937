#pragma once

// The temporary shortcut file a drop is written to before a group copies it: a unique name in
// the temp folder with the prefix "zzz" and the suffix ".lnk", removed when this goes away.
//
//     TemporaryShortcut temp;
//     if (temp.IsValid() && CreateShortcutFromDropData(mimeData, temp.Path()))
//         group->AddLinkFile(temp.Path(), position);
//     // the temp file is gone here; the group holds its copy

#include <QString>

namespace Pellavo::Model {

class TemporaryShortcut final
{
public:
    /** Reserves a unique name (the empty file is created, so no one else takes it). */
    TemporaryShortcut();
    /** Removes the file, if it still exists. */
    ~TemporaryShortcut();

    TemporaryShortcut(const TemporaryShortcut&) = delete;
    TemporaryShortcut& operator=(const TemporaryShortcut&) = delete;

    /** False when no unique name could be had. */
    bool IsValid() const { return !mPath.isEmpty(); }
    /** Full path of the file; empty when not valid. */
    const QString& Path() const { return mPath; }

private:
    QString mPath;
};

} // namespace Pellavo::Model
