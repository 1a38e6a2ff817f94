#pragma once
// Huge pages for the heap. A scene is a large heap of small objects (a soldier is 16 objects and
// some twenty components) that the frame visits all over; with 4 KiB pages a big squad spends
// much of its frame walking page tables (5,000 soldiers take about 80% longer a frame than with
// 2 MiB pages).
// glibc's allocator asks the kernel for transparent huge pages only when told so at start-up,
// through the GLIBC_TUNABLES environment variable, so the program restarts itself once with
// "glibc.malloc.hugetlb=1" added.
//
// Nothing happens when the setting is already there (the restarted run, or a user's own
// choice, 0 included), when the kernel grants huge pages to every heap anyway or to none, under
// AddressSanitizer (its own allocator), or off Linux. A restart that fails leaves the run going
// as it was.

namespace platform {

// Call first thing in main, with main's argv, before any other work: on success it does not
// return (the process image is replaced, with the same arguments).
void UseHugePagesForTheHeap(char** argv);

}  // namespace platform
