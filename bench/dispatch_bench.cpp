// The automation layer alone, with no files to read and no window: a store held in memory, one
// folder of 1,000 e-mails of about 2.3 KB, behind the stand-in's object model, read by member
// name as the window reads it. It prints the processor time of
//
// - `Items.Item(k).Subject` on a folders collection held by the caller, as
//   Folders.Item(1).Items.Item(k).Subject: the lookups and calls of one member read;
// - the window's whole round for one e-mail (Folders.Item(i).Items.count for the progress
//   label, Folders.Item(i).Items(k), its Subject, SenderName, Body as text and Size), per
//   e-mail;
// - what is left of a body's way across the fetching thread, each step alone: the record's copy,
//   Body read as text, its lines added to the result list.
//
// Each figure is the best of five runs of a few million calls; the store hands every fetch a
// copy of its record, as a store reading ahead does. Compare the figures with those of the build
// before, run on the same machine in turn.
//
// Usage: dispatch_bench [--calls N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "com/variant.h"
#include "figure_line.h"
#include "process_usage.h"
#include "server/object_model.h"
#include "store/store.h"
#include "text/text_list.h"

namespace {

namespace store = outlook::store;

constexpr std::size_t kItems = 1000;
constexpr int kRuns = 5;

class MemoryFolder final : public store::Folder {
public:
    MemoryFolder() {
        std::string body;
        while (body.size() < 2000) {
            body +=
                "Buenos d\xC3\xAD"
                "as, le env\xC3\xADo el presupuesto de la reforma de la cocina "
                "con las mediciones que tomamos el martes.\r\n";
        }
        for (std::size_t i = 0; i < kItems; ++i) {
            store::ItemRecord record;
            record.kind = store::ItemKind::Mail;
            record.subject = "Presupuesto reforma cocina " + std::to_string(i + 1);
            record.senderName =
                "Mar\xC3\xAD"
                "a Fern\xC3\xA1ndez";
            record.body = body;
            record.size = 2300;
            m_records.push_back(std::move(record));
        }
    }

    std::string name() const override { return "Bandeja de entrada"; }
    std::size_t folderCount() const override { return 0; }
    const Folder& folder(std::size_t) const override { std::abort(); }
    std::size_t itemCount() const override { return m_records.size(); }
    store::ItemRecord item(std::size_t index) const override { return m_records[index]; }

private:
    std::vector<store::ItemRecord> m_records;
};

class MemoryStore final : public store::Store {
public:
    const store::Folder& root() const override { return m_root; }
    const store::Folder& defaultContactsFolder() const override { return m_root; }
    bool changedOnDisk() const override { return false; }

private:
    MemoryFolder m_root;
};

// The best processor time of one round, over runs of `rounds` rounds each.
template <typename Round>
double bestSecondsPerRound(long rounds, Round round) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const double start = bench::processorSeconds();
        for (long k = 0; k < rounds; ++k) round(k);
        best = std::min(best, (bench::processorSeconds() - start) / static_cast<double>(rounds));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    long calls = 3'000'000;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--calls" && i + 1 < argc) {
            calls = std::max(1L, std::atol(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: dispatch_bench [--calls N]\n");
            return 2;
        }
    }
    const std::vector<outlook::server::StorePtr> stores{std::make_shared<MemoryStore>()};
    const com::Variant folders = outlook::server::makeStoreFolders(stores);

    std::size_t sink = 0;
    // Four calls: Item, Items, Item and Subject.
    constexpr long kCallsPerSubject = 4;
    const double subject = bestSecondsPerRound(calls / kCallsPerSubject, [&](long k) {
        const auto index = static_cast<std::int32_t>(k % kItems + 1);
        sink += folders.get("Item", {1})
                    .get("Items")
                    .get("Item", {index})
                    .get("Subject")
                    .toText()
                    .size();
    });
    // The window makes nine calls for one e-mail: three for the count it shows, two for the
    // item, four for its members.
    constexpr long kCallsPerEmail = 9;
    const double email = bestSecondsPerRound(calls / kCallsPerEmail, [&](long k) {
        const auto index = static_cast<std::int32_t>(k % kItems + 1);
        sink +=
            static_cast<std::size_t>(folders.get("Item", {1}).get("Items").get("count").toInt());
        const com::Variant item = folders.get("Item", {1}).get("Items", {index});
        sink += item.get("Subject").toText().size();
        sink += item.get("SenderName").toText().size();
        sink += item.get("Body").toText().size();
        sink += static_cast<std::size_t>(item.get("Size").toDouble());
    });

    // What is left of an e-mail's body crossing the fetching thread, each step alone: the copy of
    // the record that the store hands over (as the read-ahead does), its conversion to the code
    // page as the window reads it, and its lines going into the result list.
    const store::Folder& inbox = stores.front()->root();
    const long texts = calls / kCallsPerEmail;
    const double copy = bestSecondsPerRound(texts, [&](long k) {
        sink += inbox.item(static_cast<std::size_t>(k) % kItems).body.size();
    });
    const com::Variant held = folders.get("Item", {1}).get("Items", {1});
    const double convert =
        bestSecondsPerRound(texts, [&](long) { sink += held.get("Body").toText().size(); });
    const std::string body = held.get("Body").toText();
    text::TextList list;
    const double append = bestSecondsPerRound(texts, [&](long k) {
        // Cleared now and then, as a search's result of a few megabytes would be.
        if (k % 1000 == 0) list = text::TextList();
        text::appendLines(list, body);
        sink += list.count();
    });

    std::printf("dispatch over a store in memory, %zu e-mails, %ld calls, best of %d runs\n",
                kItems, calls, kRuns);
    std::printf("  Folders.Item(1).Items.Item(k).Subject: %.0f ns, %.0f ns a call\n", subject * 1e9,
                subject * 1e9 / kCallsPerSubject);
    std::printf("  the window's round of one e-mail:       %.2f us, %.0f ns a call\n", email * 1e6,
                email * 1e9 / kCallsPerEmail);
    std::printf(
        "  a body of %zu bytes: the record's copy %.0f ns, Body as text %.0f ns (one call "
        "and the conversion), into the list %.0f ns\n",
        body.size(), copy * 1e9, convert * 1e9, append * 1e9);
    bench::FigureLine("dispatch")
        .add("subject_ns", subject * 1e9, 1)
        .add("email_us", email * 1e6, 3)
        .add("copy_ns", copy * 1e9, 1)
        .add("body_ns", convert * 1e9, 1)
        .add("append_ns", append * 1e9, 1)
        .add("sink", static_cast<double>(sink % 10), 0)
        .print();
    return 0;
}
