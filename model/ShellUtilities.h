#pragma once

// Reading shortcut targets and writing new shortcut files, including the one a drop makes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

namespace Pellavo::Model {

/** The target's item identifier list stored in a shortcut file (items with the two-byte
    terminator); nothing when the file cannot be read or holds no list. */
std::optional<QByteArray> GetTargetIdList(const QString& shortcutPath);

/** Writes a shortcut to a local path at destination; false when it could not be written. */
bool CreateShortcutToPath(const QString& destination, const QString& targetPath);

/** Writes a shortcut to a URI that is no local file (`trash:///`, `https://...`). */
bool CreateShortcutToUri(const QString& destination, const QString& uri);

/** Size in bytes of an item identifier list including its two-byte terminator, walking the
    items' 16-bit sizes; 0 for an empty list. Never reads past the bytes given. */
int IdListSize(const QByteArray& idList);

/** The parent's items followed by the child's items, with one terminator. */
QByteArray CombineIdLists(const QByteArray& parent, const QByteArray& child);

/** Writes a shortcut at destination to the first item of a drop's uri list: a `file:` URI
    as a shortcut to that path, any other URI as a shortcut to the URI. Further items are
    ignored; a drop without a usable first item writes nothing. Answers whether it wrote. */
bool CreateShortcutFromDropData(const QList<QUrl>& urls, const QString& destination);
bool CreateShortcutFromDropData(const QMimeData* data, const QString& destination);

/** True while the left mouse button is held. */
bool IsLeftMouseButtonDown();

} // namespace Pellavo::Model
