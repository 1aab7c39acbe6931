#pragma once

#include <cstddef>

namespace posix {

// The processors this process may run on: fewer than the machine has when it was started
// under taskset or in a container limited to some; at least one.
std::size_t usableCores();

}  // namespace posix
