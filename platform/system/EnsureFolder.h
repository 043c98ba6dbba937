#pragma once

#include <QString>

namespace Pellavo::Platform {

/** Creates the folder with every missing parent when nothing (file or folder) exists at path;
    otherwise leaves things alone. Answers whether a folder exists there afterwards. */
bool EnsureFolder(const QString& path);

} // namespace Pellavo::Platform
