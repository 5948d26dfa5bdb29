#include "app/view/cold_pages.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

namespace strikeloom::app {

void give_back_file_pages() {
#ifdef MADV_PAGEOUT
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // "start-end perms offset dev inode path": a file, not writable.
        void* start = nullptr;
        void* end = nullptr;
        char perms[5] = {};
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), "%p-%p %4s %*s %*s %lu", &start, &end, perms, &inode) != 4) continue;
        if (inode == 0 || perms[1] == 'w' || line.find('/') == std::string::npos) continue;
        // A hint: whatever the kernel makes of it, the contents stay.
        madvise(start, static_cast<std::size_t>(static_cast<char*>(end) - static_cast<char*>(start)), MADV_PAGEOUT);
    }
#endif
}

}  // namespace strikeloom::app
