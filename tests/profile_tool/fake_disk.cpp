#include "fake_disk.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace profile_tool_test {

namespace {

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

std::string dataFileHeader(std::string_view contentType, std::uint16_t version) {
    std::string header(512, '\0');
    header.replace(0, 4, "!BDN");
    header.replace(8, 2, contentType);
    header[10] = static_cast<char>(version & 0xFF);
    header[11] = static_cast<char>(version >> 8);
    return header;
}

WindowsDisk::WindowsDisk(const testing_support::TempDir& dir, const std::filesystem::path& disk)
    : root(dir.makeDir(disk)) {
    const std::filesystem::path ana = disk / "Users" / "ana";
    const std::filesystem::path anaFolder = dir.path() / ana;
    ost = dir.write(ana / "AppData/Local/Microsoft/Outlook/ana@example.com.ost",
                    dataFileHeader("SO", 36));
    pst = dir.write(ana / "Documents/Outlook Files/Personal.pst", dataFileHeader("SM", 23));
    dir.write(ana / "Documents/receta.pst", "<!DOCTYPE html><p>no es de Outlook</p>");
    unreadable = dir.write(disk / "Privado/secreto.pst", dataFileHeader("SM", 23)).parent_path();
    std::filesystem::permissions(unreadable, std::filesystem::perms::none);
    std::filesystem::create_directory_symlink(root, anaFolder / "bucle");
    const auto outside = dir.write("fuera/ajeno.pst", dataFileHeader("SM", 23));
    std::filesystem::create_symlink(outside, anaFolder / "Documents/ajeno.pst");
    std::filesystem::create_directory_symlink(outside.parent_path(), anaFolder / "fuera");
}

WindowsDisk::~WindowsDisk() {
    std::error_code ignored;
    std::filesystem::permissions(unreadable, std::filesystem::perms::owner_all, ignored);
}

ObeyingFileModes::ObeyingFileModes() {
    Capabilities caps;
    if (caps.read() && (caps.data[0].effective & kOverrides) != 0) {
        caps.data[0].effective &= ~kOverrides;
        m_dropped = caps.write();
    }
    // Whether it worked is seen on a folder of mode 000, whoever runs the tests.
    const testing_support::TempDir probe;
    const auto closed = probe.makeDir("cerrada");
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    if (DIR* opened = ::opendir(closed.c_str())) {
        ::closedir(opened);
        m_why =
            "running as root, which reads a folder of mode 000, and the capabilities that "
            "let it do so cannot be put down here";
    }
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

ObeyingFileModes::~ObeyingFileModes() {
    if (!m_dropped) return;
    Capabilities caps;
    if (caps.read()) {
        caps.data[0].effective |= kOverrides & caps.data[0].permitted;
        caps.write();
    }
}

}  // namespace profile_tool_test
