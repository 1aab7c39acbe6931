/*
 * Keeps two lists in step: the paths in the profile and, at the same index, what was found on
 * opening each store. The constructor reads the profile and inspects its paths with the password
 * prompt taken away; unlock inspects with the prompt left in place. Adding, removing and moving go
 * through change, which edits copies, writes the profile and then replaces the members. The prompt
 * is shared state outside these classes, so it is put back after each quiet inspection.
 */
#include "profile_tool/profile_stores.h"

#include <stdexcept>
#include <utility>

#include "profile/store_opening.h"
#include "store/password_prompt.h"
#include "store/store.h"

namespace outlook::profile_tool {

namespace {

// Takes the installed prompt away for the life of the object, so that looking at a protected
// store does not ask for its password.
class WithoutPrompt {
public:
    WithoutPrompt() : m_prompt(store::passwordPrompt()) { store::setPasswordPrompt(nullptr); }
    // Runs also when opening the store throws, so the prompt comes back on every way out. A copy
    // would put it back twice, hence the deleted copying.
    ~WithoutPrompt() { store::setPasswordPrompt(std::move(m_prompt)); }
    WithoutPrompt(const WithoutPrompt&) = delete;
    WithoutPrompt& operator=(const WithoutPrompt&) = delete;

private:
    std::shared_ptr<store::PasswordPrompt> m_prompt;
};

// The folder passed in adds its items but not itself: a root with 1 item and two subfolders
// holding 2 and 3 gives itemCount 6 and folderCount 2.
void count(const store::Folder& folder, StoreEntry& entry) {
    entry.itemCount += folder.itemCount();
    for (std::size_t i = 0; i < folder.folderCount(); ++i) {
        ++entry.folderCount;
        count(folder.folder(i), entry);
    }
}

StoreEntry open(const std::filesystem::path& path) {
    StoreEntry entry;
    entry.path = path;
    try {
        const auto opened = profile::openStoreAt(path);
        entry.name = opened->root().name();
        entry.state = StoreState::Readable;
        // Inside the try because walking the folders may fail too; a StoreError here turns the
        // entry from Readable to Unreadable.
        count(opened->root(), entry);
    } catch (const store::PasswordRequired& e) {
        entry.state = StoreState::Protected;
        entry.detail = e.what();
    } catch (const store::StoreError& e) {
        entry.state = StoreState::Unreadable;
        entry.detail = e.what();
    }
    return entry;
}

}  // namespace

StoreEntry inspectStore(const std::filesystem::path& path, bool mayAskPassword) {
    if (mayAskPassword) return open(path);
    WithoutPrompt quiet;
    return open(path);
}

ProfileStores::ProfileStores(std::filesystem::path location, std::vector<SearchPlace> places)
    : m_file(profile::ProfileFile::read(location)), m_places(std::move(places)) {
    for (const auto& path : m_file.stores()) m_entries.push_back(inspectStore(path, false));
}

template <typename Change>
void ProfileStores::change(Change&& apply) {
    profile::ProfileFile changed = m_file;
    std::vector<StoreEntry> entries = m_entries;
    apply(changed, entries);
    // Must come before the two moves: a throw here or in apply leaves both members untouched.
    changed.write();
    m_file = std::move(changed);
    m_entries = std::move(entries);
}

bool ProfileStores::holds(const std::filesystem::path& store) const {
    const std::filesystem::path wanted = std::filesystem::absolute(store).lexically_normal();
    for (const StoreEntry& entry : m_entries) {
        std::error_code error;
        // The error_code form returns false instead of throwing when a file is missing, so an
        // absent store is matched by its path alone.
        if (entry.path == wanted || std::filesystem::equivalent(entry.path, wanted, error)) {
            return true;
        }
    }
    return false;
}

void ProfileStores::add(const std::filesystem::path& store) {
    add(std::vector<std::filesystem::path>{store});
}

void ProfileStores::add(const std::vector<std::filesystem::path>& stores) {
    change([&](profile::ProfileFile& file, std::vector<StoreEntry>& entries) {
        for (const auto& store : stores) {
            file.add(store);
            entries.push_back(inspectStore(file.stores().back(), false));
        }
    });
}

void ProfileStores::remove(std::size_t index) {
    change([&](profile::ProfileFile& file, std::vector<StoreEntry>& entries) {
        file.remove(index);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    });
}

void ProfileStores::moveUp(std::size_t index) {
    if (index == 0 || index >= m_entries.size()) return;
    change([&](profile::ProfileFile& file, std::vector<StoreEntry>& entries) {
        file.moveUp(index);
        std::swap(entries[index - 1], entries[index]);
    });
}

void ProfileStores::moveDown(std::size_t index) {
    if (index + 1 >= m_entries.size()) return;
    change([&](profile::ProfileFile& file, std::vector<StoreEntry>& entries) {
        file.moveDown(index);
        std::swap(entries[index], entries[index + 1]);
    });
}

void ProfileStores::unlock(std::size_t index) {
    StoreEntry& entry = m_entries.at(index);
    // The profile is not written here, since only the entry changes, not the list of paths.
    if (entry.state != StoreState::Protected) return;
    entry = inspectStore(entry.path, true);
}

}  // namespace outlook::profile_tool
