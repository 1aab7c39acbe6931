#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A fresh directory under the system's temporary folder, removed with everything in it when the
// object goes. Fixtures are written here as real files.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // Writes bytes to a file below the directory, creating the folders on the way.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const;
    std::filesystem::path makeDir(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_path;
};

// A file's whole contents, as bytes; empty when it cannot be read.
std::string contentsOf(const std::filesystem::path& file);

}  // namespace testing_support
