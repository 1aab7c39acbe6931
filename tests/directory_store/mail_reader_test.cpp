#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "directory/directory_store.h"
#include "directory/mail_reader_process.h"
#include "directory/mail_reader_wire.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using outlook::directory::MailReaderForThisThread;
using outlook::directory::mailReaderProgram;
using outlook::store::ItemReading;
using outlook::store::ItemRecord;
namespace wire = outlook::directory::mail_reader;

// Everything a reading holds, as text, so that two readings compare byte for byte.
std::string describe(const ItemReading& reading) {
    // An error takes precedence over a record. The prefix keeps a StoreError apart from other
    // exceptions, so an error that lost its type on the way would not compare equal.
    if (reading.error) {
        try {
            std::rethrow_exception(reading.error);
        } catch (const outlook::store::StoreError& error) {
            return std::string("StoreError: ") + error.what();
        } catch (const std::exception& error) {
            return std::string("other: ") + error.what();
        }
    }
    if (!reading.record) return "nothing";
    const ItemRecord& r = *reading.record;
    return std::to_string(static_cast<int>(r.kind)) + "|" + r.subject + "|" + r.body + "|" +
           std::to_string(r.size) + "|" + r.senderName + "|" + r.fullName + "|" + r.email1Address +
           "|" + r.mobileTelephoneNumber + "|" + r.businessTelephoneNumber + "|" +
           r.homeTelephoneNumber + "|" + r.personalHomePage;
}

// Catches whatever the item throws and stores it, which gives a direct read the same shape as the
// readings readRun hands out.
ItemReading readingOf(const outlook::store::Folder& folder, std::size_t index) {
    ItemReading reading;
    try {
        reading.record = folder.item(index);
    } catch (...) {
        reading.error = std::current_exception();
    }
    return reading;
}

std::vector<int> runningChildren() {
    std::vector<int> children;
    // Linux lists children under the thread that started them, so every thread of the process has
    // to be looked at, not just the calling one.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream list(task.path() / "children");
        int child = 0;
        while (list >> child) children.push_back(child);
    }
    return children;
}

// A folder of mail as it comes: plain, 8-bit in a charset, encoded words, HTML only, a part in
// base64, junk, an empty file, and one removed after the store opened.
class MailReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path folder = fs::path("store") / "F";
        m_dir.write(
            folder / "01.eml",
            "From: Ana <ana@example.com>\r\nSubject: Hola\r\n\r\nPrimera linea\r\nSegunda\r\n");
        m_dir.write(
            folder / "02.eml",
            "From: =?ISO-8859-1?Q?Jos=E9?= <jose@example.com>\r\n"
            "Subject: =?UTF-8?B?w5FhbmR1?=\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\nA\xF1o y caf\xE9\r\n");
        m_dir.write(folder / "03.eml",
                    "Subject: Solo HTML\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                    "<html><body><p>Uno</p><p>Dos &amp; tres</p></body></html>\r\n");
        m_dir.write(folder / "04.eml",
                    "Subject: Base64\r\nContent-Type: text/plain; charset=utf-8\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\nQ3VlcnBvIGVuIGJhc2U2NA==\r\n");
        std::string junk;
        for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919 + 13) % 256));
        m_dir.write(folder / "05.eml", junk);
        m_dir.write(folder / "06.eml", "");
        m_gone = m_dir.write(folder / "07.eml", "Subject: Se va\r\n\r\nx\r\n");
        m_dir.write(folder / "08.eml", "Subject: Fin\r\n\r\n\xC3\xBAltimo\r\n");
        m_store = outlook::directory::openDirectoryStore(m_dir.path() / "store");
        // Deleted only after opening, so the store still lists it as item 6 and reading it fails.
        fs::remove(m_gone);
        // Names the cause at once when the reader program is not found, before a test fails over
        // it in a less obvious way.
        ASSERT_FALSE(mailReaderProgram().empty()) << "the mail reader is built beside the tests";
    }

    const outlook::store::Folder& folder() const { return m_store->root().folder(0); }

    // Reads in this process, as the test's own thread holds no MailReaderForThisThread. Failures
    // are kept as texts too, so the list has one entry per item.
    std::vector<std::string> expected() const {
        std::vector<std::string> readings;
        for (std::size_t i = 0; i < folder().itemCount(); ++i) {
            readings.push_back(describe(readingOf(folder(), i)));
        }
        return readings;
    }

    // Reads items begin.. on a thread with a reader of its own, `act` called at each item taken.
    std::vector<std::string> readOnReaderThread(
        std::size_t begin, std::size_t count,
        const std::function<bool(std::size_t)>& act = [](std::size_t) { return true; }) const {
        std::vector<std::string> readings;
        // Joining before the return is what lets the lambda capture locals by reference. It also
        // means the reader object has been destroyed by the time the caller gets the readings.
        std::thread([&] {
            const MailReaderForThisThread reader;
            folder().readRun(begin, count, [&](std::size_t index, ItemReading reading) {
                // The number of readings so far gives the next index, so this catches gaps,
                // repeats and wrong order: with begin 2 the first index must be 2, then 3.
                EXPECT_EQ(index, begin + readings.size());
                readings.push_back(describe(reading));
                return act(index);
            });
        }).join();
        return readings;
    }

    // Members are destroyed in reverse order, so the store goes before the directory it reads
    // from.
    testing_support::TempDir m_dir;
    fs::path m_gone;
    std::shared_ptr<const outlook::store::Store> m_store;
};

TEST_F(MailReaderTest, a_run_read_in_the_reader_gives_what_each_item_gives_here) {
    const std::vector<std::string> here = expected();
    ASSERT_EQ(here.size(), 8u);
    // Items count from 0: entry 4 is the junk in 05.eml and entry 6 the deleted 07.eml. Checking
    // them here shows that the comparison really includes failures.
    EXPECT_NE(here[4].find("StoreError: "), std::string::npos) << here[4];
    EXPECT_NE(here[6].find("no existe"), std::string::npos) << here[6];
    bool readerRan = false;
    const std::vector<std::string> inReader = readOnReaderThread(0, here.size(), [&](std::size_t) {
        // Has to look from inside the callback, while the reader is alive; after the join there is
        // no child left to see.
        readerRan = readerRan || !runningChildren().empty();
        return true;
    });
    // Equal readings alone would not show that a reader process took part, since files can also be
    // read here.
    EXPECT_TRUE(readerRan);
    EXPECT_EQ(inReader, here);
    EXPECT_TRUE(runningChildren().empty()) << "the reader goes with its thread";
}

TEST_F(MailReaderTest, a_run_stopped_early_hands_no_more_and_the_next_run_reads_on) {
    const std::vector<std::string> here = expected();
    std::vector<std::string> readings;
    std::thread([&] {
        const MailReaderForThisThread reader;
        const auto take = [&](std::size_t, ItemReading reading) {
            readings.push_back(describe(reading));
            // False only at the second item, which ends the first run after items 0 and 1. In the
            // second run the count goes on from 3, so nothing stops it.
            return readings.size() != 2;
        };
        folder().readRun(0, here.size(), take);
        EXPECT_EQ(readings.size(), 2u);
        // Uses the same reader object, so leftovers of the abandoned run would show up here as
        // wrong indexes or texts.
        folder().readRun(2, here.size() - 2, take);
    }).join();
    EXPECT_EQ(readings, here);
}

TEST_F(MailReaderTest, the_files_of_a_reader_that_dies_are_read_here) {
    const std::vector<std::string> here = expected();
    const std::vector<std::string> readings = readOnReaderThread(0, here.size(), [](std::size_t) {
        // Kills at every item, so a reader started again in the middle of the run would be killed
        // as well. SIGKILL cannot be caught, which leaves the reader no chance to finish its work.
        for (const int child : runningChildren()) ::kill(child, SIGKILL);
        return true;
    });
    EXPECT_EQ(readings, here);
}

// The variables of a process's environment, from /proc.
std::vector<std::string> environmentOf(int process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/environ");
    std::vector<std::string> variables;
    std::string variable;
    while (std::getline(file, variable, '\0')) variables.push_back(variable);
    return variables;
}

TEST_F(MailReaderTest, a_reader_starts_with_the_programs_environment_and_its_allocator_setting) {
    std::vector<std::string> environment;
    readOnReaderThread(0, 1, [&](std::size_t) {
        if (const std::vector<int> children = runningChildren(); !children.empty())
            environment = environmentOf(children.front());
        return true;
    });
    ASSERT_FALSE(environment.empty());
    const auto has = [&](const std::string& variable) {
        return std::find(environment.begin(), environment.end(), variable) != environment.end();
    };
    if (const char* path = std::getenv("PATH")) {
        EXPECT_TRUE(has(std::string("PATH=") + path));
    }
    const auto tunables =
        std::find_if(environment.begin(), environment.end(),
                     [](const std::string& v) { return v.starts_with("GLIBC_TUNABLES="); });
    ASSERT_NE(tunables, environment.end());
    EXPECT_TRUE(tunables->starts_with("GLIBC_TUNABLES=glibc.malloc.tcache_count=100")) << *tunables;
}

TEST(MailReaderEnvironment, the_programs_own_tunables_come_after_the_readers_and_all_else_stays) {
    using outlook::directory::readerEnvironment;
    const auto of = [](std::vector<std::string> variables) {
        std::vector<char*> pointers;
        for (std::string& v : variables) pointers.push_back(v.data());
        pointers.push_back(nullptr);
        return readerEnvironment(pointers.data());
    };
    const std::string ours = "GLIBC_TUNABLES=glibc.malloc.tcache_count=100";
    EXPECT_EQ(of({"HOME=/h", "LANG=es_ES.UTF-8"}),
              (std::vector<std::string>{"HOME=/h", "LANG=es_ES.UTF-8", ours}));
    EXPECT_EQ(of({"GLIBC_TUNABLES=glibc.malloc.tcache_count=7", "HOME=/h"}),
              (std::vector<std::string>{"HOME=/h", ours + ":glibc.malloc.tcache_count=7"}));
    EXPECT_EQ(of({"GLIBC_TUNABLES="}), (std::vector<std::string>{ours}));
}

TEST(MailReaderWire, answers_and_requests_travel_whole) {
    // The fields get different values, one of them empty, so that two fields swapped or dropped in
    // transit would show in the comparison.
    ItemRecord record;
    record.kind = outlook::store::ItemKind::Contact;
    // The length is given because the text has a zero byte inside: 3 + 1 + 4 = 8. Without it the
    // string would end after "con".
    record.subject = std::string("con\0nulo", 8);
    record.body = "cuerpo\r\n";
    record.size = 12345;
    record.senderName = "";
    record.fullName = "Nombre";
    record.email1Address = "a@b.c";
    record.mobileTelephoneNumber = "1";
    record.businessTelephoneNumber = "2";
    record.homeTelephoneNumber = "3";
    record.personalHomePage = "http://x";
    // Drops the four bytes in front of the payload, as readAnswer and readRequest are given the
    // payload alone.
    const auto payloadOf = [](const std::string& frame) { return frame.substr(4); };

    const auto record2 = wire::readAnswer(payloadOf(wire::answerFrame(record)));
    ASSERT_TRUE(record2 && std::holds_alternative<ItemRecord>(*record2));
    ItemReading a;
    a.record = record;
    ItemReading b;
    b.record = std::get<ItemRecord>(*record2);
    EXPECT_EQ(describe(b), describe(a));

    const auto error = wire::readAnswer(
        payloadOf(wire::answerFrame(outlook::store::StoreError("No se puede leer x: no existe"))));
    ASSERT_TRUE(error && std::holds_alternative<outlook::store::StoreError>(*error));
    EXPECT_STREQ(std::get<outlook::store::StoreError>(*error).what(),
                 "No se puede leer x: no existe");

    const auto here = wire::readAnswer(payloadOf(wire::answerFrame(wire::ReadHere{})));
    ASSERT_TRUE(here && std::holds_alternative<wire::ReadHere>(*here));

    const std::string whole = payloadOf(wire::answerFrame(record));
    // Tries an empty payload, a single byte and everything but the last byte. Each must give no
    // answer at all, never a record with some fields missing.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, whole.size() - 1}) {
        EXPECT_FALSE(wire::readAnswer(whole.substr(0, cut))) << "cut at " << cut;
    }
    EXPECT_FALSE(wire::readAnswer("?"));

    const std::vector<std::string_view> names = {"/a/b.eml", "", "/c d/\xC3\xB1.eml"};
    // The names come back as string views, so the payload is kept in a variable that outlives the
    // comparison.
    const std::string requestPayload = payloadOf(wire::requestFrame(names));
    const auto request = wire::readRequest(requestPayload);
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, names);
    // The explicit length 6 keeps the zero bytes in the string, which would otherwise end after
    // its first byte.
    EXPECT_FALSE(wire::readRequest(std::string("\x05\0\0\0ab", 6)));
}

}  // namespace
