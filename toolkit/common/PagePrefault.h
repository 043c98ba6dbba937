#pragma once

// Mapping in memory that is about to be written whole, before it is written.

#include <cstddef>

namespace Corvex::Common {

/** Maps in every page of [data, data + size) for writing, in one call, so that filling the
    range afterwards takes no page fault per page. A large bitmap written right after it is
    made (a window's backing store, an off-screen copy of it) would otherwise take one fault
    per 4 KB, and a fault costs many times more than mapping the same page in a batch, most
    of all in a virtual machine. The contents are left as they are. Where the system cannot
    do this (a kernel before 5.14) nothing happens and the pages come in as they are used. */
void PrefaultForWriting(const void* data, std::size_t size) noexcept;

} // namespace Corvex::Common
