#pragma once

// The shell operations on shortcut files: reading a target's identifier list and creating a
// shortcut from a path or from an identifier list. Lists are the bytes described in IdList.h.

#include <QByteArray>
#include <QString>

#include <optional>

namespace Pellavo::Platform {

/** The target identifier list of a shortcut file; nothing when the file cannot be read, is no
    valid shortcut, or holds no list. */
std::optional<QByteArray> GetTargetIdList(const QString& shortcutPath);

/** Writes a shortcut at destination to the local path (or URI) target; false on failure. */
bool CreateShortcutToPath(const QString& destination, const QString& target);

/** Writes a shortcut at destination holding the list as its target; false when the list is
    empty or damaged or the file cannot be written. */
bool CreateShortcutToIdList(const QString& destination, const QByteArray& idList);

} // namespace Pellavo::Platform
