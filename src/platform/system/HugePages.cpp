#include "platform/system/HugePages.h"

#include <cstdlib>  // first: it tells whether the C library is glibc

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define SQUADRUSH_HEAP_HUGE_PAGES 1
#include <sys/auxv.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#endif

namespace platform {

#ifdef SQUADRUSH_HEAP_HUGE_PAGES
namespace {

constexpr const char* kTunable = "glibc.malloc.hugetlb";

// True when the kernel gives transparent huge pages to the memory that asks for them and only
// to it ("[madvise]"); with "[always]" the heap has them already, with "[never]" not at all.
bool HugePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[madvise]") != std::string::npos;
}

}  // namespace

void UseHugePagesForTheHeap(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, kTunable) != nullptr) {
        return;
    }
    if (!HugePagesOnRequest()) {
        return;
    }
    // The path this program was started by (relative ones still hold: nothing has changed
    // the working directory yet).
    const auto* self = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (self == nullptr || argv == nullptr || argv[0] == nullptr) {
        return;
    }
    std::string value = std::string(kTunable) + "=1";
    if (tunables != nullptr && *tunables != '\0') {
        value = std::string(tunables) + ":" + value;
    }
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) {
        return;
    }
    execv(self, argv);
    // Still here: the restart failed. Run on with 4 KiB pages.
}
#else
void UseHugePagesForTheHeap(char** /*argv*/) {}
#endif

}  // namespace platform
