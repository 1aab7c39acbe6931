#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "libpff/libpff_nodes.h"
#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"
#include "support/sample_data_files.h"

// Our reader of the format against libpff, which reads the format variants ours does not: over
// every sample file both give the same folders and the same fields of every item.
namespace {

using outlook::pst::libpffNodes;
using outlook::pst::openPstStore;
using outlook::store::Folder;
using outlook::store::ItemRecord;
using outlook::store::StoreError;

void dump(const Folder& folder, int depth, std::ostringstream& out) {
    out << std::string(depth * 2, ' ') << "folder \"" << folder.name() << "\" "
        << folder.itemCount() << " items\n";
    for (std::size_t i = 0; i < folder.itemCount(); ++i) {
        try {
            const ItemRecord r = folder.item(i);
            out << "  kind " << static_cast<int>(r.kind) << " size " << r.size << " subject ["
                << r.subject << "] sender [" << r.senderName << "] body [" << r.body
                << "] contact [" << r.fullName << "|" << r.email1Address << "|"
                << r.mobileTelephoneNumber << "|" << r.businessTelephoneNumber << "|"
                << r.homeTelephoneNumber << "|" << r.personalHomePage << "]\n";
        } catch (const StoreError&) {
            // The readers word their reasons differently; that the item fails is what counts.
            out << "  unreadable\n";
        }
    }
    for (std::size_t i = 0; i < folder.folderCount(); ++i) dump(folder.folder(i), depth + 1, out);
}

std::string contentsOf(const outlook::store::Store& store) {
    std::ostringstream out;
    dump(store.root(), 0, out);
    try {
        out << "contacts \"" << store.defaultContactsFolder().name() << "\"\n";
    } catch (const StoreError&) {
        out << "no contacts folder\n";
    }
    return out.str();
}

using AgreementCase = testing_support::SampleDataFile;

class ReaderAgreementTest : public pst_testing::SamplePstTest,
                            public testing::WithParamInterface<AgreementCase> {};

TEST_P(ReaderAgreementTest, our_reader_and_libpff_give_the_same_store) {
    const AgreementCase& c = GetParam();
    // Opened first through the prompt, which then remembers the answer for the second opening.
    const auto ours = pst_testing::openSample(c.file, c.password);
    const auto theirs = openPstStore(pst_testing::samplePst(c.file), libpffNodes);
    EXPECT_EQ(contentsOf(*ours), contentsOf(*theirs));
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, ReaderAgreementTest,
                         testing::ValuesIn(testing_support::kSampleDataFiles),
                         [](const testing::TestParamInfo<AgreementCase>& param) {
                             return pst_testing::testName(param.param.file);
                         });

}  // namespace
