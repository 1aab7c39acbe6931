/*
 * Reads, edits and saves the profile, a text file that names one store per line. The file is kept
 * as its lines, each marked as naming a store or not, so comments and blank lines survive editing
 * and saving. Callers number stores from zero, counting only the marked lines, and lineOfStore
 * turns that number into a line position. Edits change memory alone until write() replaces the
 * file through a temporary one and a rename.
 */
#include "profile/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "posix/file_descriptor.h"
#include "store/store_texts.h"

namespace outlook::profile {

namespace {

// An unset or empty HOME gives "/", so paths built on it do not become relative to the working
// directory.
std::filesystem::path home() {
    const char* value = std::getenv("HOME");
    return value && *value ? std::filesystem::path(value) : std::filesystem::path("/");
}

[[noreturn]] void failWriting(const std::filesystem::path& location, const std::string& step,
                              int error) {
    throw std::runtime_error("No se puede guardar el perfil \"" + location.string() +
                             "\": " + step + " (" + store::systemErrorText(error) + ")");
}

// Closes a descriptor and removes the temporary file unless told it was renamed.
class TemporaryFile {
public:
    // Takes over the descriptor and the duty to remove the file, which covers every throw in
    // write() after this object exists.
    TemporaryFile(std::string path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    ~TemporaryFile() {
        m_fd.close();
        if (!m_renamed) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd.get(); }
    const std::string& path() const { return m_path; }
    // Closing explicitly lets write() see an error that the destructor would drop.
    bool close() { return m_fd.close(); }
    void renamed() { m_renamed = true; }

private:
    std::string m_path;
    posix::FileDescriptor m_fd;
    bool m_renamed = false;
};

constexpr const char* kCannotWrite = "no se puede escribir";

}  // namespace

std::filesystem::path profileLocation() {
    // An empty variable counts as unset; otherwise the profile would land in a path relative to
    // the working directory.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path base =
        config && *config ? std::filesystem::path(config) : home() / ".config";
    return base / "quendral-tavimor" / "profile";
}

// Gives the store a line names, or nothing for a blank line or one whose first visible character
// is '#'. With the profile in /x/y, the line "../b.pst" gives /x/b.pst.
std::optional<std::filesystem::path> storeOfLine(std::string line,
                                                 const std::filesystem::path& profileFolder) {
    // Removing '\r' lets files with Windows line ends be read, since getline strips only the '\n'.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;
    line.erase(0, first);
    std::filesystem::path entry;
    if (line == "~" || line.starts_with("~/")) {
        // Skips "~/" whole, because a remainder starting with '/' would be absolute and replace
        // the home folder when joined. A lone "~" has just one character to skip. Names such as
        // "~ana" do not come here and are taken as relative paths.
        entry = home() / line.substr(line.size() > 1 ? 2 : 1);
    } else {
        entry = std::filesystem::path(line);
    }
    if (entry.is_relative()) entry = profileFolder / entry;
    // Normalising works on the text alone: it resolves no symbolic links and does not need the
    // store to exist.
    return entry.lexically_normal();
}

ProfileFile::ProfileFile(std::filesystem::path location) : m_location(std::move(location)) {}

ProfileFile ProfileFile::read(const std::filesystem::path& location) {
    ProfileFile profile(location);
    std::ifstream in(location, std::ios::binary);
    if (!in) {
        // Saved before the exists() call, which may overwrite errno.
        const int reason = errno;
        std::error_code ignored;
        // A missing file is no error: it gives a profile without lines whose m_exists has not been
        // set here.
        if (!std::filesystem::exists(location, ignored)) return profile;
        throw std::runtime_error("No se puede leer el perfil \"" + location.string() + "\" (" +
                                 store::systemErrorText(reason) + ")");
    }
    profile.m_exists = true;
    std::string line;
    while (std::getline(in, line)) {
        // Must be worked out before the line is moved away below.
        const bool namesStore = storeOfLine(line, location.parent_path()).has_value();
        profile.m_lines.push_back({std::move(line), namesStore});
    }
    return profile;
}

std::vector<std::filesystem::path> ProfileFile::stores() const {
    std::vector<std::filesystem::path> found;
    for (const Line& line : m_lines) {
        // Whether storeOfLine gives a value depends on the text and not on the folder, so a line
        // marked namesStore always has one to dereference.
        if (line.namesStore) found.push_back(*storeOfLine(line.text, m_location.parent_path()));
    }
    return found;
}

std::size_t ProfileFile::storeCount() const {
    std::size_t count = 0;
    for (const Line& line : m_lines) count += line.namesStore ? 1 : 0;
    return count;
}

// Throws std::out_of_range when there are not that many stores, which remove() passes on to its
// caller.
std::size_t ProfileFile::lineOfStore(std::size_t store) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].namesStore && store-- == 0) return i;
    }
    throw std::out_of_range("ProfileFile: no such store");
}

void ProfileFile::add(const std::filesystem::path& store) {
    // A name with a line break would split into two lines, and one starting with '#' or a blank
    // would read back as something else: neither can be listed.
    const std::string text = std::filesystem::absolute(store).lexically_normal().string();
    if (text.find_first_of("\r\n") != std::string::npos || !storeOfLine(text, {})) {
        throw std::runtime_error("La ruta \"" + text + "\" no se puede guardar en el perfil");
    }
    // The text is absolute by now, so the entry does not depend on the profile's folder; it joins
    // at the end as the last store.
    m_lines.push_back({text, true});
}

void ProfileFile::remove(std::size_t store) {
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(lineOfStore(store)));
}

void ProfileFile::moveUp(std::size_t store) {
    if (store == 0) return;
    // Swaps only the two store lines, and whatever lies between stays put: "a", "# note", "b"
    // becomes "b", "# note", "a".
    std::swap(m_lines[lineOfStore(store - 1)], m_lines[lineOfStore(store)]);
}

void ProfileFile::moveDown(std::size_t store) {
    // Adding to store rather than subtracting from the count avoids wrapping when there are no
    // stores. The last store, or a number past it, is left alone.
    if (store + 1 >= storeCount()) return;
    std::swap(m_lines[lineOfStore(store)], m_lines[lineOfStore(store + 1)]);
}

// Ends each line with '\n', so a last line read without one gains it on saving.
std::string ProfileFile::text() const {
    std::string all;
    for (const Line& line : m_lines) {
        all += line.text;
        all += '\n';
    }
    return all;
}

// Readers see either the old profile or the complete new one, because the new text is finished
// under another name before it takes the place of the old.
void ProfileFile::write() {
    const std::filesystem::path folder = m_location.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) failWriting(m_location, "no se puede crear su carpeta", error.value());

    // The temporary file sits in the profile's own folder because rename cannot cross file
    // systems. mkstemp writes the name it chose into pattern, which is why the string is passed on
    // only afterwards.
    std::string pattern = (folder / (m_location.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) failWriting(m_location, "no se puede crear el archivo temporal", errno);
    TemporaryFile temporary(pattern, fd);
    // mkstemp makes the file private; a profile holds no secret and keeps the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(temporary.fd(), 0666 & ~mask);

    const std::string all = text();
    std::size_t written = 0;
    while (written < all.size()) {
        // write may take fewer bytes than offered, so each pass continues from what has been
        // written.
        const ssize_t n = ::write(temporary.fd(), all.data() + written, all.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // A result of zero sets no errno, so EIO stands in; without this exit the loop could spin
        // forever.
        if (n <= 0) failWriting(m_location, kCannotWrite, n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the profile's name on
    // an incomplete file.
    if (::fsync(temporary.fd()) != 0) failWriting(m_location, kCannotWrite, errno);
    if (!temporary.close()) failWriting(m_location, kCannotWrite, errno);
    if (::rename(temporary.path().c_str(), m_location.c_str()) != 0) {
        failWriting(m_location, "no se puede sustituir", errno);
    }
    // From here the destructor must not unlink, as the temporary name no longer belongs to this
    // object.
    temporary.renamed();
    // The rename itself lives in the folder; flushing it keeps it over a crash.
    if (const posix::FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
        dir.isOpen()) {
        ::fsync(dir.get());
    }
    m_exists = true;
}

}  // namespace outlook::profile
