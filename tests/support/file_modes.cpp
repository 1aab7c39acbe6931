/*
 * Takes root's file-mode overrides from the calling thread on construction and gives them back on
 * destruction. Success is judged by trying to open a closed folder, and m_why stays empty when
 * that is refused.
 */
#include "support/file_modes.h"

#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace testing_support {

namespace {

// Version 3 splits the capabilities over several 32-bit words, the lowest numbers in data[0]; the
// 0 in the header means the calling thread.
struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};

    bool read() { return ::syscall(SYS_capget, &header, data) == 0; }
    bool write() { return ::syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

ObeyingFileModes::ObeyingFileModes() {
    Capabilities caps;
    if (caps.read() && (caps.data[0].effective & kOverrides) != 0) {
        // The permitted set is left alone, which is what lets the destructor raise the bits again.
        caps.data[0].effective &= ~kOverrides;
        m_dropped = caps.write();
    }
    // Whether it worked is seen on a folder of mode 000, whoever runs the tests.
    const TempDir probe;
    const auto closed = probe.makeDir("cerrada");
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    if (DIR* opened = ::opendir(closed.c_str())) {
        ::closedir(opened);
        m_why =
            "running as root, which reads a folder of mode 000, and the capabilities that "
            "let it do so cannot be put down here";
    }
    // The owner gets access back so that the folder can be opened again.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
}

ObeyingFileModes::~ObeyingFileModes() {
    if (!m_dropped) return;
    Capabilities caps;
    if (caps.read()) {
        // The kernel refuses an effective capability that is not permitted, so the mask is cut
        // down to the permitted ones.
        caps.data[0].effective |= kOverrides & caps.data[0].permitted;
        caps.write();
    }
}

}  // namespace testing_support
