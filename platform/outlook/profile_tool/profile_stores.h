#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "profile/profile_file.h"
#include "profile_tool/search_places.h"

// What the profile tool shows and changes: the stores of the profile in order, each with the
// name that folder discovery will list for it and whether it can be read. Every change is written
// to the profile at once, so that what the tool shows is what the profile holds.
namespace outlook::profile_tool {

enum class StoreState {
    Readable,    // opened: its name is known
    Protected,   // a data file whose password has not been given in this session
    Unreadable,  // missing, damaged, or not a store at all; detail says why
};

struct StoreEntry {
    std::filesystem::path path;
    std::string name;  // the store's name as discovery lists it, when known (UTF-8)
    StoreState state = StoreState::Unreadable;
    std::string detail;  // why it cannot be read, in Spanish (UTF-8)
    // Of a readable store: its items and its folders below the top, counted as discovery and
    // the search would see them, without reading any item.
    std::size_t itemCount = 0;
    std::size_t folderCount = 0;
};

class ProfileStores {
public:
    // Reads the profile at location (an absent one is empty) and looks at each store, asking for
    // no password. Throws std::runtime_error when the profile exists but cannot be read. The
    // search for the user's data files looks in the places given.
    explicit ProfileStores(std::filesystem::path location,
                           std::vector<SearchPlace> places = placesToSearch());

    const std::filesystem::path& location() const { return m_file.location(); }
    const std::vector<StoreEntry>& entries() const { return m_entries; }
    const std::vector<SearchPlace>& places() const { return m_places; }

    // Whether the profile lists that store already, by that path or another to the same file.
    bool holds(const std::filesystem::path& store) const;

    // Each writes the profile; when writing fails it throws std::runtime_error and the profile
    // and the list stay as they were.
    void add(const std::filesystem::path& store);
    // Adds the stores in that order, in one writing of the profile.
    void add(const std::vector<std::filesystem::path>& stores);
    void remove(std::size_t index);
    void moveUp(std::size_t index);
    void moveDown(std::size_t index);

    // Opens a protected store through the password prompt that is installed, to learn its name.
    // A wrong password is asked for again; a cancelled one leaves the store protected, to be
    // unlocked at the next call.
    void unlock(std::size_t index);

private:
    template <typename Change>
    void change(Change&& apply);

    profile::ProfileFile m_file;
    std::vector<StoreEntry> m_entries;
    std::vector<SearchPlace> m_places;
};

// Opens the store to name it. A protected file is opened only when allowed to ask for its
// password; else it is reported as protected.
StoreEntry inspectStore(const std::filesystem::path& path, bool mayAskPassword);

}  // namespace outlook::profile_tool
