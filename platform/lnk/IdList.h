#pragma once

// Item identifier lists (the LinkTargetIDList of a shortcut): a run of items, each led by its
// 16-bit little-endian size (which counts the size field itself), ended by a 16-bit zero.
// Lists are plain bytes here; every walk stops at the end of the bytes it was given.

#include <QByteArray>
#include <QString>

namespace Pellavo::Platform {

/** The size of a list in bytes including its two-byte terminator; 0 for no list (empty bytes).
    The walk stops at the first item that is empty or does not fit in the bytes. */
int IdListSize(const QByteArray& list);

/** A new list holding the parent's items followed by the child's items, ended by a terminator. */
QByteArray CombineIdLists(const QByteArray& parent, const QByteArray& child);

/** The list for a Windows path (`Z:\home\u\a.txt`, `C:\x`): the computer root, the drive, then
    one folder or file item per name, each with its long Unicode name in a 0xBEEF0004 extension.
    Where the path maps onto this machine, the files there give sizes, times and which names are
    folders (otherwise the last name is a file). Empty for a path that is no drive path (UNC,
    relative). */
QByteArray BuildPathIdList(const QString& windowsPath);

/** The list for a target that is no local file: a single URI item (class 0x61). */
QByteArray BuildUriIdList(const QString& uri);

/** What a list points at, read from its items. */
struct IdListTarget
{
    /** The file-system path the items spell (`Z:\home\u\a.txt`, `\\server\share\x`). */
    QString windowsPath;
    /** The URI of a URI item. */
    QString uri;
    /** False when some file item carried only its short (8-bit) name. */
    bool hasLongNames = true;
    /** False when the items run past the bytes or are not ended by a terminator. */
    bool isValid = true;
};

/** Reads the target of a list; what it cannot resolve (unknown roots, unknown items) stays empty.
 */
IdListTarget ParseIdListTarget(const QByteArray& list);

} // namespace Pellavo::Platform
