#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "directory/mail_message.h"
#include "msg/item_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// readpst -m writes an .msg beside each .eml it exports from a .pst: both are the same message,
// written by another program than Outlook, so each .msg must read, with the .eml's subject.
TEST(ReadpstExports, every_item_file_readpst_writes_reads_with_its_emls_subject) {
    const testing_support::TempDir dir;
    int compared = 0;
    for (const char* name : {"ansi-test", "outlook", "unicode-test", "four-nesting-levels"}) {
        const fs::path pst = fs::path(TAVIMOR_SAMPLE_PST_DIR) / (std::string(name) + ".pst");
        if (!fs::exists(pst)) continue;
        const fs::path out = dir.makeDir(name);
        const std::string command =
            "readpst -m -q -o '" + out.string() + "' '" + pst.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "readpst did not run";
        for (const auto& entry : fs::recursive_directory_iterator(out)) {
            if (entry.path().extension() != ".msg") continue;
            SCOPED_TRACE(entry.path().string());
            fs::path eml = entry.path();
            eml.replace_extension(".eml");
            const auto item = outlook::msg::readItemFile(testing_support::contentsOf(entry.path()));
            const auto mail =
                outlook::directory::readMailRecord(testing_support::contentsOf(eml), eml);
            EXPECT_EQ(item.subject, mail.subject);
            EXPECT_EQ(item.body.empty(), mail.body.empty());
            ++compared;
        }
    }
    if (compared == 0) GTEST_SKIP() << "no sample .pst files";
}

}  // namespace
