/*
 * Damages one structure at a time in a copy of an .ost and checks how the reader fails. loadSample
 * uses the reader's own node classes to find the first compressed message in the Inbox and the
 * B-tree entry of its block. Each row of kCases then edits a copy of the bytes, renewing the
 * checksums unless the damage lies in the page checksum or trailer itself, so that the reader gets
 * as far as the check under test. check() writes the copy to disk and expects either opening to
 * fail or just that one item.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "generated_store.h"
#include "pst/file_nodes.h"
#include "pst/format/block_crypt.h"
#include "pst/format/property_tags.h"
#include "pst/ndb/node_database.h"
#include "pst/pst_store.h"
#include "pst_store/byte_fields.h"
#include "pst_store/sample_pst.h"
#include "pst_writer.h"
#include "support/temp_dir.h"

// The reader's checks of what only 4 KiB-page files have (two-byte counts in B-tree pages, page
// trailers of their own, compressed blocks), each on a copy of an Outlook 2013+ .ost with one
// structure damaged: the file, or only the item the structure belongs to, fails with the
// reader's reason; nothing crashes or allocates beyond what the file declares. The copies are of
// an .ost from our writer and of the Outlook.com sample, where it is there.
namespace {

using outlook::pst::Bid;
using outlook::pst::Nid;
using outlook::pst::NodeDatabase;
using pst_testing::get;
using pst_testing::put;

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kPageData = 4072;  // what the page's checksum covers
// Where a B-tree page keeps its entry count, in two bytes; the entry size follows at +4 and the
// page's level at +5. The entries fill the page from its start up to here.
constexpr std::size_t kCountAt = 4056;
constexpr std::size_t kTrailerSize = 24;
constexpr std::size_t kBlockStep = 512;

// Must follow any edit to a page's first 4072 bytes, or the reader would stop at the checksum. The
// checksum lies in the trailer, outside the bytes it covers, so storing it does not invalidate it.
void resealPage(std::string& bytes, std::size_t page) {
    put(bytes, page + kPageData + 4,
        outlook::pst::formatChecksum(std::string_view(bytes).substr(page, kPageData)), 4);
}

// Where a block's entry sits in the block B-tree's leaves, and what it says.
struct BlockEntry {
    // Offset of the leaf page that holds the entry, kept so that the page can be resealed after
    // the entry is edited.
    std::size_t page = 0;
    std::size_t at = 0;  // the entry's offset in the file
    std::size_t offset = 0;
    std::size_t size = 0;
    // Equal to size when the block is stored uncompressed; loadSample tells the two apart by this.
    std::size_t inflated = 0;

    // The trailer occupies the last 24 bytes of the block's space, which is rounded up to a
    // multiple of 512. A size of 1000 needs 1024 bytes, so the trailer is at offset + 1000; a size
    // of 1001 needs 1025, rounded to 1536, and puts it at offset + 1512.
    std::size_t trailer() const {
        return offset + (size + kTrailerSize + kBlockStep - 1) / kBlockStep * kBlockStep -
               kTrailerSize;
    }
};

// Descends from the given page to the leaf that can hold bid. Gives nullopt when the leaf has no
// such entry or a page on the way is empty.
std::optional<BlockEntry> findBlockEntry(const std::string& bytes, std::size_t page, Bid bid) {
    const std::size_t count = get(bytes, page + kCountAt, 2);
    const std::size_t entrySize = get(bytes, page + kCountAt + 4, 1);
    const std::size_t level = get(bytes, page + kCountAt + 5, 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = page + i * entrySize;
        if (level > 0) {
            const bool last = i + 1 == count;
            // A child covers the ids from its own key up to the next entry's key, and the last
            // child has no upper limit. With keys 4, 100 and 200, bid 150 goes to the second
            // child, since 200 is the first following key above it.
            if (last || get(bytes, at + entrySize, 8) > bid) {
                return findBlockEntry(bytes, get(bytes, at + 16, 8), bid);
            }
        } else if ((get(bytes, at, 8) & ~Bid(1)) == (bid & ~Bid(1))) {
            // Bit 0 is masked out on both sides of the comparison, so ids 0x14 and 0x15 name the
            // same block.
            return BlockEntry{page, at, get(bytes, at + 8, 8), get(bytes, at + 16, 2),
                              get(bytes, at + 18, 2)};
        }
    }
    return std::nullopt;
}

// Changes a block's sizes as its entry and its trailer give them, both kept consistent: the
// trailer, copied to where the new size puts it, holds the checksum of the bytes before it.
void setBlockSizes(std::string& bytes, const BlockEntry& block, std::size_t size,
                   std::size_t inflated) {
    BlockEntry changed = block;
    changed.size = size;
    const std::size_t trailer = changed.trailer();
    // Copies the whole trailer first, so that the fields not rewritten below keep their values.
    // Its new place starts at or after the block's new end, so the bytes the checksum covers stay
    // as they were.
    bytes.replace(trailer, kTrailerSize, bytes, block.trailer(), kTrailerSize);
    put(bytes, block.at + 16, size, 2);
    put(bytes, block.at + 18, inflated, 2);
    put(bytes, trailer, size, 2);
    put(bytes, trailer + 18, inflated, 2);
    put(bytes, trailer + 4,
        outlook::pst::formatChecksum(std::string_view(bytes).substr(block.offset, size)), 4);
    // The entry lies in a checksummed leaf page; unsealed, that page would be rejected before the
    // block was ever read.
    resealPage(bytes, block.page);
}

struct Sample {
    std::string bytes;
    std::size_t item = 0;  // in the Inbox, the first whose properties are a compressed block
    BlockEntry block;
    std::size_t nodeRoot = 0;
};

std::optional<Nid> childNamed(const outlook::pst::FileNodes& nodes, Nid folder,
                              std::string_view name) {
    for (const Nid child : nodes.subfolders(folder)) {
        if (nodes.properties(child).text(outlook::pst::tags::kDisplayName) == name) return child;
    }
    return std::nullopt;
}

Sample loadSample(const std::filesystem::path& file) {
    Sample sample;
    sample.bytes = pst_testing::readBytes(file);
    const NodeDatabase database(file);
    const auto nodes = outlook::pst::ownReaderNodes(file);
    // Walks down from node 0x122 by name. A step that finds nothing leaves an empty optional,
    // which the following steps pass on without touching the nodes.
    const auto mailbox = childNamed(*nodes, 0x122, "Root - Mailbox");
    const auto subtree = mailbox ? childNamed(*nodes, *mailbox, "IPM_SUBTREE") : std::nullopt;
    const auto inbox = subtree ? childNamed(*nodes, *subtree, "Inbox") : std::nullopt;
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and the function goes on. block.size then stays 0, and check() stops on that.
    if (!inbox) ADD_FAILURE() << "no Inbox";
    const auto items = inbox ? nodes->items(*inbox) : std::vector<Nid>{};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item's properties start in the first block of its data tree, so damage to that block
        // makes the item unreadable.
        const Bid first = database.readDataTree(database.findNode(items[i])->data).blocks.at(0);
        const auto entry = findBlockEntry(sample.bytes, database.header().blockTree.offset, first);
        if (entry && entry->size != entry->inflated) {
            sample.item = i;
            sample.block = *entry;
            break;
        }
    }
    if (sample.block.size == 0) ADD_FAILURE() << "no compressed message in the Inbox";
    sample.nodeRoot = database.header().nodeTree.offset;
    return sample;
}

struct MalformedCase {
    const char* name;
    std::function<void(std::string&, const Sample&)> damage;
    bool failsTheItem;  // else opening the file fails
    // A part of the expected message, searched for and not compared whole.
    const char* reason;
    friend void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }
};

const MalformedCase kCases[] = {
    {"inflated_size_larger_than_the_stream_gives",
     [](std::string& b, const Sample& s) {
         setBlockSizes(b, s.block, s.block.size, s.block.inflated + 1);
     },
     true, "un bloque comprimido contiene menos de lo que dice"},
    {"stream_inflating_past_its_declared_size",
     [](std::string& b, const Sample& s) {
         setBlockSizes(b, s.block, s.block.size, s.block.inflated - 1);
     },
     true, "un bloque comprimido contiene más de lo que dice"},
    {"truncated_stream",
     [](std::string& b, const Sample& s) {
         // Half of the stream is cut off, and the checksum renewed over the half that is left, so
         // the reader meets the damage only when it inflates.
         setBlockSizes(b, s.block, s.block.size / 2, s.block.inflated);
     },
     true, "un bloque comprimido"},
    {"stream_not_deflate",
     [](std::string& b, const Sample& s) {
         b[s.block.offset] = 0x11;  // no zlib header
         // The sizes do not change; the call is there to renew the checksum over the altered byte.
         setBlockSizes(b, s.block, s.block.size, s.block.inflated);
     },
     true, "un bloque comprimido está dañado"},
    {"inflated_size_past_a_block",
     [](std::string& b, const Sample& s) { setBlockSizes(b, s.block, s.block.size, 65530); }, true,
     "más de lo que cabe en un bloque"},
    {"page_trailer_checksum_wrong",
     [](std::string& b, const Sample& s) { b[s.nodeRoot + kPageData - 1] ^= 0x40; }, false,
     "no coincide con su suma de control"},
    {"tree_page_count_past_its_entries",
     [](std::string& b, const Sample& s) {
         // Entries may reach up to offset 4056, which is exactly 169 of 24 bytes, so 170 is the
         // smallest count that is too large.
         put(b, s.nodeRoot + kCountAt, 170, 2);  // 170 entries of 24 bytes need 4080
         resealPage(b, s.nodeRoot);
     },
     false, "dice contener más de lo que cabe"},
    {"tree_page_with_a_short_trailer_type",
     [](std::string& b, const Sample& s) {
         // This byte is in the trailer, outside the checksummed part, so the page needs no
         // resealing.
         b[s.nodeRoot + kPageData + 1] = 0;  // the page type's copy
     },
     false, "no está donde dice el archivo"},
};

// An .ost of 30 messages in an Inbox, as make-pst writes one.
std::filesystem::path writtenOst(const testing_support::TempDir& dir) {
    pst_writer::GeneratedStoreOptions options;
    options.format = pst_writer::FileFormat::Ost;
    options.messages = 30;
    options.folders = 1;
    const auto file = dir.path() / "written.ost";
    pst_writer::writePst(file, pst_writer::generatedStore(options));
    return file;
}

class MalformedLargePagesTest : public testing::TestWithParam<MalformedCase> {
protected:
    void check(const Sample& sample);
};

TEST_P(MalformedLargePagesTest, written_file_fails_with_the_reason) {
    const testing_support::TempDir dir;
    check(loadSample(writtenOst(dir)));
}

TEST_P(MalformedLargePagesTest, outlook_file_fails_with_the_reason) {
    const auto file = pst_testing::samplePst("outlook-com.ost");
    if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
    // Static, so the sample is searched once and shared by the cases that run in this process;
    // check() changes only its own copy of the bytes.
    static const Sample sample = loadSample(file);
    check(sample);
}

void MalformedLargePagesTest::check(const Sample& sample) {
    const MalformedCase& c = GetParam();
    ASSERT_NE(sample.block.size, 0u);
    std::string bytes = sample.bytes;
    c.damage(bytes, sample);
    // Guards against a case whose edit happens to change nothing, which would leave an intact file
    // to be tested.
    ASSERT_NE(bytes, sample.bytes);
    const testing_support::TempDir dir;
    const auto file = dir.write(std::string(c.name) + ".ost", bytes);
    if (!c.failsTheItem) {
        const std::string what = pst_testing::failureOf(file);
        EXPECT_NE(what.find("no se puede abrir"), std::string::npos) << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        return;
    }
    const auto store = outlook::pst::openPstStore(file);
    const auto& inbox = pst_testing::subfolderNamed(store->root(), "Inbox");
    try {
        inbox.item(sample.item);
        ADD_FAILURE() << "the damaged item was read";
    } catch (const outlook::store::StoreError& error) {
        const std::string what = error.what();
        // The message counts items from 1, so the item at index 0 is "el 1 de la carpeta".
        EXPECT_NE(what.find("el " + std::to_string(sample.item + 1) + " de la carpeta"),
                  std::string::npos)
            << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    // The damage must stay confined to its item: the others in the folder still have to read, from
    // the same open store and after the failure.
    for (std::size_t i = 0; i < inbox.itemCount(); ++i) {
        if (i != sample.item) {
            EXPECT_NO_THROW(inbox.item(i)) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, MalformedLargePagesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MalformedCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
