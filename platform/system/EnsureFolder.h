#pragma once

#include "toolkit/common/WriteRoot.h"

#include <QString>

namespace Pellavo::Platform {

/** Creates the folder with every missing parent when nothing (file or folder) exists at path;
    otherwise leaves things alone. Answers whether a folder exists there afterwards (an
    existing link to a folder counts: it may be read, while root decides every write into
    it). A folder the root does not admit (its place, links resolved, lies outside) is not
    created; that is logged at ERR. */
bool EnsureFolder(const QString& path,
                  const Corvex::Common::WriteRoot& root = Corvex::Common::WriteRoot());

} // namespace Pellavo::Platform
