#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "pst/format/block_crypt.h"
#include "pst/pst_store.h"
#include "pst_store/byte_fields.h"
#include "pst_store/sample_pst.h"
#include "pst_writer.h"
#include "support/temp_dir.h"

// The reader's own checks, each on a file the writer made with one structure damaged where the
// fault shows: the file, or only the item the structure belongs to, fails with the backend's
// error and the reader's reason; nothing crashes, loops or allocates beyond the file.
namespace {

using outlook::store::StoreError;
using pst_testing::get;
using pst_testing::put;

constexpr std::size_t kMails = 30;
constexpr std::size_t kLongMail = kMails;  // the last item, whose body takes a tree of blocks
constexpr std::size_t kLongBodyChars = 12000;
// Unicode header fields: format version, the node B-tree root's id and offset, the block
// B-tree root's offset, the encoding of data blocks.
constexpr std::size_t kVersionAt = 10;
constexpr std::size_t kNodeTreeAt = 216;
constexpr std::size_t kBlockTreeOffsetAt = 240;
constexpr std::size_t kCryptMethodAt = 513;
constexpr std::size_t kPageSize = 512;
constexpr std::size_t kTrailerSize = 16;

std::string utf16(std::string_view ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// A block's trailer, after its data rounded up with the trailer to 64 bytes.
std::size_t trailerOf(std::size_t block, std::size_t size) {
    return block + (size + kTrailerSize + 63) / 64 * 64 - kTrailerSize;
}

void resealBlock(std::string& bytes, std::size_t block, std::size_t size) {
    put(bytes, trailerOf(block, size) + 4,
        outlook::pst::formatChecksum(std::string_view(bytes).substr(block, size)), 4);
}

void resealPage(std::string& bytes, std::size_t page) {
    const std::size_t data = kPageSize - kTrailerSize;
    put(bytes, page + data + 4,
        outlook::pst::formatChecksum(std::string_view(bytes).substr(page, data)), 4);
}

// The heap block holding a text (a subject): the 64-byte boundary before it where a property
// context's heap header starts, and its size, which ends with the heap's allocation map.
std::pair<std::size_t, std::size_t> heapBlockHolding(const std::string& bytes,
                                                     std::string_view text) {
    const std::size_t at = bytes.find(utf16(text));
    std::size_t block = at / 64 * 64;
    while (!(bytes[block + 2] == '\xEC' && bytes[block + 3] == '\xBC')) block -= 64;
    const std::size_t map = get(bytes, block, 2);
    return {block, map + 4 + 2 * (get(bytes, block + map, 2) + 1)};
}

// The block listing the long body's data blocks: type 1, level 1, the body's size in bytes.
std::size_t dataTreeBlock(const std::string& bytes) {
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 64) {
        if (bytes[at] == 1 && bytes[at + 1] == 1 && get(bytes, at + 4, 4) >= 2 * kLongBodyChars &&
            get(bytes, at + 4, 4) <= 2 * kLongBodyChars + 2) {
            return at;
        }
    }
    ADD_FAILURE() << "no data tree in the file";
    return 0;
}

std::size_t dataTreeSize(const std::string& bytes, std::size_t block) {
    return 8 + 8 * get(bytes, block + 2, 2);
}

struct MalformedCase {
    const char* name;
    std::function<void(std::string&)> damage;
    // The item that fails alone; nothing: opening the file fails.
    std::optional<std::size_t> failingItem;
    const char* reason;
    friend void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }
};

const MalformedCase kCases[] = {
    {"unknown_format_version", [](std::string& b) { put(b, kVersionAt, 99, 2); }, std::nullopt,
     "su versión del formato (99) no es ninguna de las que escribe Outlook"},
    {"unknown_encoding", [](std::string& b) { b[kCryptMethodAt] = 9; }, std::nullopt,
     "codificados de una forma desconocida"},
    {"node_tree_root_past_the_end",
     [](std::string& b) { put(b, kNodeTreeAt + 8, b.size() + kPageSize, 8); }, std::nullopt,
     "más allá del final del archivo"},
    {"block_tree_root_on_another_page", [](std::string& b) { put(b, kBlockTreeOffsetAt, 0, 8); },
     std::nullopt, "no está donde dice el archivo"},
    {"node_tree_page_naming_itself",
     [](std::string& b) {
         // The root's first entry leads back to the root: a page one level below itself.
         const std::size_t root = get(b, kNodeTreeAt + 8, 8);
         put(b, root + 8, get(b, kNodeTreeAt, 8), 8);
         put(b, root + 16, root, 8);
         resealPage(b, root);
     },
     std::nullopt, "no bajan de uno en uno"},
    {"block_checksum_wrong",
     [](std::string& b) {
         const std::size_t at = b.find(utf16("mail 7"));
         b[at] = 'M';
     },
     7, "no coincide con su suma de control"},
    {"block_size_wrong",
     [](std::string& b) {
         const auto [block, size] = heapBlockHolding(b, "mail 8");
         put(b, trailerOf(block, size), size - 1, 2);
     },
     8, "no es el que indica el archivo"},
    {"data_tree_deeper_than_allowed",
     [](std::string& b) {
         const std::size_t tree = dataTreeBlock(b);
         b[tree + 1] = 3;
         resealBlock(b, tree, dataTreeSize(b, tree));
     },
     kLongMail, "más profundo de lo que admite el formato"},
    {"data_tree_naming_itself",
     [](std::string& b) {
         const std::size_t tree = dataTreeBlock(b);
         const std::size_t size = dataTreeSize(b, tree);
         b[tree + 1] = 2;
         put(b, tree + 8, get(b, trailerOf(tree, size) + 8, 8), 8);
         resealBlock(b, tree, size);
     },
     kLongMail, "más profundo de lo que admite el formato"},
    {"data_tree_claiming_four_gigabytes",
     [](std::string& b) {
         const std::size_t tree = dataTreeBlock(b);
         put(b, tree + 4, 0xFFFFFFF0u, 4);
         resealBlock(b, tree, dataTreeSize(b, tree));
     },
     kLongMail, "contiene más de lo que dice"},
};

class MalformedStructuresTest : public testing::TestWithParam<MalformedCase> {
protected:
    static void SetUpTestSuite() {
        pst_writer::Store store;
        store.encryption = pst_writer::Encryption::None;  // so that texts can be found
        std::vector<pst_writer::Item> items;
        for (std::size_t i = 0; i <= kMails; ++i) {
            pst_writer::Item item;
            item.subject = "mail " + std::to_string(i);
            item.senderName = "Ana";
            item.body = i == kLongMail ? std::string(kLongBodyChars, 'x') : "text";
            items.push_back(std::move(item));
        }
        pst_writer::Folder inbox;
        inbox.name = "Inbox";
        inbox.items = pst_writer::itemsFrom(std::move(items));
        store.top.subfolders.push_back(std::move(inbox));
        s_dir = new testing_support::TempDir;
        const auto file = s_dir->path() / "intact.pst";
        pst_writer::writePst(file, store);
        s_intact = new std::string(pst_testing::readBytes(file));
    }
    static void TearDownTestSuite() {
        delete s_intact;
        delete s_dir;
    }

    static testing_support::TempDir* s_dir;
    static std::string* s_intact;
};

testing_support::TempDir* MalformedStructuresTest::s_dir = nullptr;
std::string* MalformedStructuresTest::s_intact = nullptr;

TEST_P(MalformedStructuresTest, fails_with_the_backends_error_and_the_reason) {
    const MalformedCase& c = GetParam();
    std::string bytes = *s_intact;
    c.damage(bytes);
    ASSERT_NE(bytes, *s_intact);
    const auto file = s_dir->write(std::string(c.name) + ".pst", bytes);
    if (!c.failingItem) {
        const std::string what = pst_testing::failureOf(file);
        EXPECT_NE(what.find(file.string() + "\" no se puede abrir"), std::string::npos) << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        return;
    }
    const auto store = outlook::pst::openPstStore(file);
    const auto& inbox = pst_testing::subfolderNamed(store->root(), "Inbox");
    ASSERT_EQ(inbox.itemCount(), kMails + 1);
    try {
        inbox.item(*c.failingItem);
        ADD_FAILURE() << "the damaged item was read";
    } catch (const StoreError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("el " + std::to_string(*c.failingItem + 1) + " de la carpeta"),
                  std::string::npos)
            << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    EXPECT_EQ(inbox.item(0).subject, "mail 0");
    EXPECT_EQ(inbox.item(kMails - 1).subject, "mail " + std::to_string(kMails - 1));
}

INSTANTIATE_TEST_SUITE_P(Damage, MalformedStructuresTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MalformedCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
