#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "com/automation.h"
#include "com/com_runtime.h"
#include "com/dispatch_object.h"
#include "inputs.h"
#include "server/profile.h"
#include "server/server_registration.h"

namespace fuzzing {

namespace {

namespace fs = std::filesystem;

// A folder of its own under the temporary folder for the files the inputs become, removed at
// exit. The stand-in reads its profile from there, which names one .pst file.
class Workspace {
public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "tavimor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        m_dir = pattern;
        fs::create_directories(m_dir / "config" / "quendral-tavimor");
        write(m_dir / "config" / "quendral-tavimor" / "profile", "buzon.pst\n");
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        outlook::server::registerServer();
        com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED);
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    const fs::path& dir() const { return m_dir; }
    fs::path pstFile() const { return m_dir / "config" / "quendral-tavimor" / "buzon.pst"; }

    static void write(const fs::path& file, std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }

    // The stand-in keeps a store open while its file's time and size stay the same; inputs of
    // one size follow each other faster than the clock of the file system moves, so each gets
    // a time of its own.
    void writePst(std::string_view bytes) {
        write(pstFile(), bytes);
        m_time += std::chrono::seconds(1);
        fs::last_write_time(pstFile(), m_time);
    }

private:
    fs::path m_dir;
    fs::file_time_type m_time = fs::file_time_type::clock::now();
};

Workspace& workspace() {
    static Workspace instance;
    return instance;
}

// A member read as the commands read it; a failing one is an answer, not a fault.
template <class Read>
void attempt(Read read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

void readItem(const com::Variant& item) {
    for (const char* member :
         {"Subject", "SenderName", "Body", "FullName", "Email1Address", "MobileTelephoneNumber",
          "BusinessTelephoneNumber", "HomeTelephoneNumber", "PersonalHomePage"}) {
        attempt([&] { item.get(member).toText(); });
    }
    attempt([&] { item.get("Size").toDouble(); });
}

void readFolder(const com::Variant& folder) {
    attempt([&] { folder.get("Name").toText(); });
    attempt([&] {
        const com::Variant items = folder.get("Items");
        const std::int32_t count = items.get("Count").toInt();
        for (std::int32_t k = 1; k <= count; ++k) {
            attempt([&] { readItem(folder.get("Items", {k})); });
        }
    });
    attempt([&] {
        const com::Variant folders = folder.get("Folders");
        const std::int32_t count = folders.get("Count").toInt();
        for (std::int32_t i = 1; i <= count; ++i) {
            attempt([&] { readFolder(folders.get("Item", {i})); });
        }
    });
}

}  // namespace

void readPstFile(std::string_view bytes) {
    workspace().writePst(bytes);
    attempt([] {
        const com::Variant mapi =
            com::createOleObject("Outlook.Application").call("GetNameSpace", {"MAPI"});
        const com::Variant stores = mapi.get("Folders");
        const std::int32_t count = stores.get("Count").toInt();
        for (std::int32_t i = 1; i <= count; ++i) {
            attempt([&] {
                // The contact export finds its folders by name, the search by position.
                const com::Variant store = stores.get("Item", {i});
                readFolder(mapi.call("Folders", {store.get("Name").toText()}));
            });
        }
        attempt([&] { readFolder(mapi.call("GetDefaultFolder", {10})); });
    });
}

void readProfileFile(std::string_view bytes) {
    const fs::path file = workspace().dir() / "profile";
    Workspace::write(file, bytes);
    try {
        outlook::server::readProfile(file);
    } catch (const com::DispatchError&) {
    }
}

}  // namespace fuzzing
