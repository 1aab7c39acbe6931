#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

// The command line shared by the programs that read generated mail stores:
//   --data DIR   where the stores are kept between runs (else $TAVIMOR_BENCH_DATA, else a
//                folder in the temporary directory)
//   --large      adds the largest store (200,000 e-mails) to the usual sizes (2,000 and 20,000)
namespace bench {

inline constexpr std::size_t kMailFolders = 50;

struct MailBenchOptions {
    std::filesystem::path data;
    std::vector<std::size_t> sizes;
};

// None, after saying why on standard error, for a command line it does not know.
std::optional<MailBenchOptions> parseMailBenchOptions(int argc, char** argv,
                                                      std::vector<std::size_t> usualSizes = {2000,
                                                                                             20000},
                                                      std::size_t largeSize = 200000);

}  // namespace bench
