/*
 * Zeroes the watched integer on destruction; a null pointer is skipped.
 */
#include "toolkit/lang/AutoReset.h"

namespace Corvex::Lang {

AutoReset::~AutoReset()
{
    if (mValue != nullptr)
        *mValue = 0;
}

} // namespace Corvex::Lang
