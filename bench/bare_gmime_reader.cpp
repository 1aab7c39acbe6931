// The yardstick of the e-mail search on its own: the generated stores read with GMime alone,
// printing the processor time per e-mail. The search benchmark runs the same reader beside the
// window in its own run; this program is for looking at the reader alone, for example under a
// profiler. Usage: bare_gmime_reader [--data DIR] [--large]
#include <cstdio>
#include <cstdlib>

#include "bare_reader.h"
#include "mail_bench_options.h"
#include "store_generator.h"

int main(int argc, char** argv) {
    const auto options = bench::parseMailBenchOptions(argc, argv);
    if (!options) return EXIT_FAILURE;
    std::printf("GMime alone: subject, sender, text body and size of each .eml file, %zu folders\n",
                bench::kMailFolders);
    for (const std::size_t emails : options->sizes) {
        const auto store = bench::preparedMailStore(options->data, emails, bench::kMailFolders);
        const bench::BareReading reading = bench::bestBareReading(store);
        if (reading.emails != emails) {
            std::fprintf(stderr, "read %zu e-mails of %zu\n", reading.emails, emails);
            return EXIT_FAILURE;
        }
        std::printf("%7zu e-mails: %6.1f us/e-mail processor, %.1f MB of files, %.1f MB of text\n",
                    emails, reading.processorSeconds / static_cast<double>(emails) * 1e6,
                    reading.fileBytes / 1e6, static_cast<double>(reading.textBytes) / 1e6);
    }
    return EXIT_SUCCESS;
}
