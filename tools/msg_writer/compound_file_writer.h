#pragma once

#include <filesystem>
#include <string>
#include <string_view>

typedef struct _GsfOutfile GsfOutfile;
typedef struct _GsfOutput GsfOutput;

// A compound file written through libgsf: storages holding streams and storages. A storage is
// written out when it is closed, and every child must be closed before its parent; errors throw
// std::runtime_error.
namespace msg_writer {

class Storage {
public:
    explicit Storage(GsfOutfile* storage) : m_storage(storage) {}
    Storage(Storage&& other) noexcept;
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;
    Storage& operator=(Storage&&) = delete;
    ~Storage();

    void stream(const std::string& name, std::string_view bytes);
    Storage storage(const std::string& name);
    void close();

private:
    GsfOutfile* m_storage = nullptr;
};

// The file and its root storage, with the class id Outlook gives an item file.
class CompoundFile {
public:
    explicit CompoundFile(const std::filesystem::path& path);
    // One written into memory, whose bytes close() gives.
    CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;
    ~CompoundFile();

    Storage& root() { return m_root; }
    // Writes the file; it is not complete before this. Gives the bytes of one in memory, and
    // nothing for one on disk.
    std::string close();

private:
    GsfOutput* m_sink = nullptr;
    Storage m_root;
    std::filesystem::path m_path;
};

}  // namespace msg_writer
