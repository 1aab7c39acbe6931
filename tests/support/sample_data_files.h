#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace testing_support {

// A real Outlook data file of the shared samples, with the password it is protected by.
struct SampleDataFile {
    const char* file;
    std::optional<std::string> password;
    friend void PrintTo(const SampleDataFile& c, std::ostream* out) { *out << c.file; }
};

// Every sample file that the agreement tests read whole, beside another reader of it.
inline const SampleDataFile kSampleDataFiles[] = {
    {"outlook.pst", {}},
    {"sample-contacts.pst", {}},
    {"dist-list.pst", {}},
    {"backup.pst", {}},
    {"four-nesting-levels.pst", {}},
    {"unicode-test.pst", "test"},
    {"ansi-test.pst", "test"},
    {"edrm-sample.pst", {}},
    {"outlook98.pst", {}},
    {"high-encryption.pst", "quickquick"},
    {"password.pst", "password"},
    {"outlook-com.ost", {}},
};

}  // namespace testing_support
