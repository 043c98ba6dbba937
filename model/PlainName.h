#pragma once

// The one test for a name read from a list file or a folder listing before it is joined to a
// folder's path: it must stand for one entry directly inside that folder.

#include <QString>

namespace Pellavo::Model {

/** True for a name that stands for one entry directly inside a folder: not empty, not "." or
    "..", and holding no "/" (nor NUL). On this system only "/" separates path components; a
    backslash is an ordinary character. */
inline bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace Pellavo::Model
