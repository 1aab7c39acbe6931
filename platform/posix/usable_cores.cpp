/*
 * Counts the processors in the calling thread's affinity mask; if that fails, the hardware's count
 * stands, with an unknown 0 raised to 1.
 */
#include "posix/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace posix {

std::size_t usableCores() {
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (::sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0) {
        cores = static_cast<std::size_t>(CPU_COUNT(&usable));
    }
    return cores;
}

}  // namespace posix
