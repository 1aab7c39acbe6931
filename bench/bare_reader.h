#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// The yardstick for the e-mail search: the same .eml files read with GMime alone, with no
// stand-in Outlook and no window, taking what the search takes of each e-mail: subject, sender,
// text body and size.
namespace bench {

struct BareReading {
    std::size_t emails = 0;
    // Bytes of subject, sender and body read, and of the files: summed so that no part of the
    // reading can be left out by the compiler, and shown so that a reader can see it all came.
    std::size_t textBytes = 0;
    double fileBytes = 0;
    // For the reading alone; listing the folders comes before the clock starts, as the search
    // finds the files listed when the store was opened.
    double processorSeconds = 0;
};

// The .eml files below the store directory, in the order of their paths; initialises GMime.
std::vector<std::filesystem::path> emlFiles(const std::filesystem::path& store);

// The bytes of a whole file, read as the yardstick reads them.
std::string fileBytes(const std::filesystem::path& file);

// Subject, sender and the text body of one message, the body converted to UTF-8 from its
// charset; returns the bytes read. GMime must have been initialised (emlFiles does it).
std::size_t readMessageWithGMime(const std::string& bytes);

// Reads every .eml file below the store directory, in the order of their paths.
BareReading readWithGMime(const std::filesystem::path& store);

// The quickest of two readings: the first may also pay for bringing the files into the page
// cache, which the search, run after it, does not.
BareReading bestBareReading(const std::filesystem::path& store);

}  // namespace bench
