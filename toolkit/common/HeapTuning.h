#pragma once

// How the process's heap gives memory back to the system.

namespace Corvex::Common {

/** Keeps freed heap memory for the next allocations instead of handing it back to the system
    at once. By default the C library maps every block of 128 KB or more on its own and
    unmaps it when freed, and returns the top of the heap as soon as more than 128 KB of it
    are free; a repaint allocates and frees buffers of that size again and again, and every
    page given back costs a page fault when the next repaint touches it, most of all in a
    virtual machine. Blocks up to 4 MB come from the heap, and up to 8 MB of free heap is
    kept. Called once, early in main. */
void KeepFreedHeapForReuse() noexcept;

} // namespace Corvex::Common
