#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The default Outlook profile of the stand-in: a per-user text file listing the stores, one per
// line, the first being the default store. It lives where the XDG base-directory convention puts
// configuration: $XDG_CONFIG_HOME/quendral-tavimor/profile, or ~/.config/quendral-tavimor/profile
// when XDG_CONFIG_HOME is unset or empty. Blank lines and lines starting with '#' are kept but
// name nothing; a relative path is relative to the profile's folder, and "~/" stands for the
// home folder. A path names a .pst/.ost file or a store directory. No password is ever kept here.
namespace outlook::profile {

std::filesystem::path profileLocation();

// The store a profile line names, or nothing for a blank or comment line.
std::optional<std::filesystem::path> storeOfLine(std::string line,
                                                 const std::filesystem::path& profileFolder);

// A profile as its lines, so that rewriting it keeps the user's comments where they stand.
class ProfileFile {
public:
    // An empty profile that will be written at location.
    explicit ProfileFile(std::filesystem::path location);

    // Reads the profile at location; a profile that does not exist reads as empty (exists() is
    // false). Throws std::runtime_error, in Spanish, when it exists but cannot be read.
    static ProfileFile read(const std::filesystem::path& location);

    const std::filesystem::path& location() const { return m_location; }
    bool exists() const { return m_exists; }

    // The stores in order, the default first.
    std::vector<std::filesystem::path> stores() const;
    std::size_t storeCount() const;

    // Adds a store after the last; its line is the absolute path.
    void add(const std::filesystem::path& store);
    // By store index. Comment and blank lines stay where they are; moving swaps the store's line
    // with the line of the store before or after it.
    void remove(std::size_t store);
    void moveUp(std::size_t store);
    void moveDown(std::size_t store);

    // The profile's text as it will be written.
    std::string text() const;
    // Writes the profile atomically: the text goes to a new file beside it, is flushed to the
    // disk and then takes the profile's name, so that a reader sees the old profile or the new
    // one, never a part. Creates the profile's folder when missing. Throws std::runtime_error, in
    // Spanish, naming what failed; the profile is then left as it was.
    void write();

private:
    struct Line {
        std::string text;
        bool namesStore = false;
    };
    std::size_t lineOfStore(std::size_t store) const;

    std::filesystem::path m_location;
    bool m_exists = false;
    std::vector<Line> m_lines;
};

}  // namespace outlook::profile
