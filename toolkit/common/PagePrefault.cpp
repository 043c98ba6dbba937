#include "toolkit/common/PagePrefault.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace Corvex::Common {

void PrefaultForWriting(const void* data, std::size_t size) noexcept
{
#ifdef MADV_POPULATE_WRITE
    if (data == nullptr || size == 0)
        return;
    static const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // madvise takes whole pages; the page the range starts in belongs to the same mapping,
    // and populating a page that is already there changes nothing.
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
    // Failing (an older kernel, memory that cannot be written) only leaves the faults to come.
    (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace Corvex::Common
