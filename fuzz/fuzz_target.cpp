#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inputs.h"

// One libFuzzer target; the build names the reader it feeds (TAVIMOR_FUZZ_INPUT).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::TAVIMOR_FUZZ_INPUT(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
