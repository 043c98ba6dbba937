/*
 * Joins the four version parts as decimal text separated by dots.
 */
#include "toolkit/common/FileVersion.h"

namespace Corvex::Common {

QString FileVersion::ToString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(Major).arg(Minor).arg(Release).arg(Build);
}

} // namespace Corvex::Common
