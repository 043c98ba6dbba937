#include "toolkit/common/HeapTuning.h"

#include <malloc.h>

namespace Corvex::Common {

namespace {

constexpr int kLargestHeapBlock = 4 * 1024 * 1024;
constexpr int kFreeHeapKept = 8 * 1024 * 1024;

} // namespace

void KeepFreedHeapForReuse() noexcept
{
#ifdef M_MMAP_THRESHOLD
    // Setting either fixes both, where the library would otherwise move them after frees.
    (void)mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    (void)mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
#endif
}

} // namespace Corvex::Common
