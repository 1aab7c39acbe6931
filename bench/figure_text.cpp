/*
 * Turns figures into report text; the load is the first word of /proc/loadavg, empty when that
 * cannot be read.
 */
#include "figure_text.h"

#include <fstream>

namespace bench {

std::string grouped(double value) {
    const std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // 1234567 gets commas at i = 1 and i = 4, with six and three digits left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

const char* verdict(bool met) {
    return met ? "meets" : "misses";
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string load;
    in >> load;
    return load;
}

}  // namespace bench
