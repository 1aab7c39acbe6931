/*
 * Fills in the defaults first and then lets the arguments change them in order, so --data
 * overrides the environment variable and the last --data wins.
 */
#include "mail_bench_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace bench {

std::optional<MailBenchOptions> parseMailBenchOptions(int argc, char** argv,
                                                      std::vector<std::size_t> usualSizes,
                                                      std::size_t largeSize) {
    MailBenchOptions options;
    options.sizes = std::move(usualSizes);
    const char* data = std::getenv("TAVIMOR_BENCH_DATA");
    // A variable set to nothing counts as unset.
    options.data = data != nullptr && *data != '\0'
                       ? std::filesystem::path(data)
                       : std::filesystem::temp_directory_path() / "tavimor-bench-data";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            // Goes at the end because the search benchmark takes the last size as its largest.
            options.sizes.push_back(largeSize);
        } else if (argument == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else {
            // A --data with no value after it also ends here.
            std::fprintf(stderr, "usage: %s [--data DIR] [--large]\n", argv[0]);
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace bench
