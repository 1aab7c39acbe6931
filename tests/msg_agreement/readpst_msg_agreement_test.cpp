#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "com/automation.h"
#include "com/com_runtime.h"
#include "com/ole_error.h"
#include "com/variant.h"
#include "store/password_prompt.h"
#include "support/outlook_profile.h"
#include "support/sample_data_files.h"
#include "text/code_page.h"

// Every sample data file exported by readpst -m, its .eml files removed so that the .msg files
// it writes beside them are the e-mails, read through the stand-in as a store directory, against
// the file itself read through the stand-in: the same folders, e-mails and contact lines, but
// for the differences readpst's export causes, each named in the table below.
namespace {

namespace fs = std::filesystem;

constexpr int kMailItem = 43;
constexpr int kContactItem = 40;
constexpr int kMeetingItem = 53;
constexpr int kReportItem = 46;
constexpr int kPostItem = 45;

std::string utf8(const com::Variant& value) {
    return text::utf16ToUtf8(value.toWide());
}

std::string escaped(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else {
            out += ch;
        }
    }
    return out;
}

// What the comparison looks at: a folder's path from the store, and its e-mails (sender,
// subject, body) and contacts (the contact line's fields); other items only count.
struct Entry {
    std::string folder;
    int kind = 0;
    std::string subject;
    std::string sender;
    std::string body;
    std::string fullName;
    std::string contactFields;  // Email1Address and the three numbers
};

struct StoreReading {
    // Every folder with the number of items in it and below it, of any kind.
    std::map<std::string, int> folders;
    std::vector<Entry> entries;
};

bool isMail(int kind) {
    return kind == kMailItem || kind == kMeetingItem || kind == kReportItem || kind == kPostItem;
}

int read(const com::Variant& folder, const std::string& path, StoreReading& out) {
    const com::Variant items = folder.get("Items");
    const int count = items.get("Count").toInt();
    for (int i = 1; i <= count; ++i) {
        const com::Variant item = items.call("Item", {i});
        Entry e;
        e.folder = path;
        try {
            e.kind = item.get("Class").toInt();
            if (e.kind == kContactItem) {
                e.fullName = utf8(item.get("FullName"));
                for (const char* member : {"Email1Address", "MobileTelephoneNumber",
                                           "BusinessTelephoneNumber", "HomeTelephoneNumber"}) {
                    e.contactFields += " | " + utf8(item.get(member));
                }
            } else if (isMail(e.kind)) {
                e.subject = utf8(item.get("Subject"));
                if (e.kind != kReportItem) e.sender = utf8(item.get("SenderName"));
                e.body = utf8(item.get("Body"));
            } else {
                continue;
            }
        } catch (const com::OleError& error) {
            e.kind = -1;
            e.subject = error.what();
        }
        out.entries.push_back(e);
    }
    int total = count;
    const com::Variant folders = folder.get("Folders");
    for (int i = 1, n = folders.get("Count").toInt(); i <= n; ++i) {
        const com::Variant child = folders.call("Item", {i});
        total += read(child, path + "/" + utf8(child.get("Name")), out);
    }
    out.folders[path] = total;
    return total;
}

// Lines to compare, sorted: readpst numbers its files in an order of its own.
std::vector<std::string> lines(const std::vector<std::string>& folders,
                               const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& f : folders) out.push_back("folder " + f);
    for (const auto& e : entries) {
        std::string line = e.folder + ": class " + std::to_string(e.kind);
        if (e.kind == kContactItem) {
            line += " contact " + e.fullName + e.contactFields;
        } else {
            line += " subject [" + e.subject + "] sender [" + e.sender + "] body [" +
                    escaped(e.body) + "]";
        }
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> folderNames(const StoreReading& r) {
    std::vector<std::string> names;
    for (const auto& [path, total] : r.folders) names.push_back(path);
    return names;
}

// The lines only one side has, marked "+" for the export and "-" for the expectation.
std::string differences(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    std::vector<std::string> extra;
    std::vector<std::string> missing;
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                        std::back_inserter(extra));
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                        std::back_inserter(missing));
    std::string out;
    for (const auto& line : extra) out += "+ " + line + "\n";
    for (const auto& line : missing) out += "- " + line + "\n";
    return out;
}

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The differences readpst's export causes, beyond the rules of expectedExport: each where it
// shows among the sample files. An entry that no longer holds fails the comparison as a
// difference would.
struct FolderDifference {
    const char* file;
    const char* folder;
};
// readpst exports the folders that Outlook hides (PR_ATTR_HIDDEN, 0x10F4), which the data file's
// reading leaves out; a store directory has no such flag.
constexpr FolderDifference kHiddenFoldersExported[] = {{"backup.pst", "/Yammer Root"},
                                                       {"outlook-com.ost", "/Yammer Root"}};

// readpst makes a directory for these folders and writes no file into it, where the data file's
// reading lists nothing in them or below them.
constexpr FolderDifference kEmptyFoldersExported[] = {
    {"backup.pst", "/Contacts"},        {"backup.pst", "/Conversation History"},
    {"backup.pst", "/Sync Issues"},     {"four-nesting-levels.pst", "/Sent Items"},
    {"password.pst", "/Calendar"},      {"password.pst", "/Contacts"},
    {"password.pst", "/Deleted Items"}, {"password.pst", "/Inbox"},
    {"outlook-com.ost", "/Contacts"},   {"outlook-com.ost", "/Conversation History"}};

// readpst's .msg writer keeps a plain body (PR_BODY) as an 8-bit string (001E) in the item's code
// page without naming it (no PR_MESSAGE_CODEPAGE, 0x3FFD), so that it is read as Windows-1252:
// what that code page lacks it writes as ASCII, and a C1 control from a Unicode body becomes the
// Windows-1252 character of its byte. The files whose mail has such bodies:
constexpr const char* kEightBitBodyFiles[] = {"outlook.pst"};
constexpr std::pair<std::string_view, std::string_view> kEightBitBodyCharacters[] = {
    {"\u2019", "'"}, {"\u2014", "--"}, {"\u0099", "\u2122"}};

std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct BodyDifference {
    const char* file;
    const char* folder;
    const char* subject;
};
// readpst's .msg writer leaves out PR_RTF_COMPRESSED (0x1009): it puts the RTF in an attachment
// "rtf-body.rtf", so that a mail whose only body is RTF has none.
constexpr BodyDifference kRtfBodiesLeftOut[] = {
    {"outlook-com.ost", "/Sync Issues", "Synchronization Log: "}};

struct ContactDifference {
    const char* file;
    const char* fullName;   // PR_DISPLAY_NAME, as the data file gives it
    const char* vcardName;  // what readpst writes as the vCard's FN
};
// readpst writes contacts as vCards, not .msg files, and their FN is not PR_DISPLAY_NAME
// (0x3001), which the data file's reading gives: "Last, First" where the contact has that, else
// "(null)".
constexpr ContactDifference kContactNames[] = {
    {"sample-contacts.pst", "Bertha A. Buell", "Buell, Bertha A."},
    {"sample-contacts.pst", "Christoffer van de Meeberg", "(null)"},
    {"sample-contacts.pst", "Margaret J. Tolle", "Tolle, Margaret J."},
    {"sample-contacts.pst", "Matthew R. Wilcox", "Wilcox, Matthew R."},
    {"sample-contacts.pst", "Sebastian Wright", "(null)"},
    {"sample-contacts.pst", "Wichert Kroos", "(null)"},
    {"dist-list.pst", "contact name 1", "1, contact name"},
};

// What the export of a data file should read as, from the data file's own reading.
std::pair<std::vector<std::string>, std::vector<Entry>> expectedExport(const StoreReading& pst,
                                                                       std::string_view file) {
    std::vector<std::string> folders;
    for (const auto& [path, total] : pst.folders) {
        // readpst makes no directory for a folder with nothing in it or below it.
        if (total > 0 || path.empty()) folders.push_back(path);
    }
    for (const std::span<const FolderDifference> table :
         {std::span<const FolderDifference>(kHiddenFoldersExported),
          std::span<const FolderDifference>(kEmptyFoldersExported)}) {
        for (const auto& d : table) {
            if (d.file == file) folders.push_back(d.folder);
        }
    }
    std::vector<Entry> entries;
    for (Entry e : pst.entries) {
        // readpst writes no file for a post (IPM.Post).
        if (e.kind == kPostItem) continue;
        if (std::find(std::begin(kEightBitBodyFiles), std::end(kEightBitBodyFiles), file) !=
            std::end(kEightBitBodyFiles)) {
            for (const auto& [from, to] : kEightBitBodyCharacters) {
                e.body = replacedAll(e.body, from, to);
            }
        }
        for (const auto& d : kRtfBodiesLeftOut) {
            if (d.file == file && d.folder == e.folder && d.subject == e.subject) e.body.clear();
        }
        for (const auto& d : kContactNames) {
            if (d.file == file && e.kind == kContactItem && d.fullName == e.fullName) {
                e.fullName = d.vcardName;
            }
        }
        entries.push_back(std::move(e));
    }
    return {folders, entries};
}

class AnsweringPrompt : public outlook::store::PasswordPrompt {
public:
    explicit AnsweringPrompt(std::string password) : m_password(std::move(password)) {}
    std::optional<std::string> askPassword(const fs::path&, outlook::store::PasswordAsk) override {
        return m_password;
    }

private:
    std::string m_password;
};

int run(const std::string& command, std::string& output) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), n);
    }
    return ::pclose(pipe);
}

// readpst's export as a store directory of .msg files: the .eml files it writes beside them
// removed. It names the top folder after the store. In one process (-j 0): its parallel jobs
// write some files of a large folder wrongly.
fs::path exportWithReadpst(const fs::path& file, const fs::path& work) {
    const fs::path out = work / "readpst";
    fs::create_directories(out);
    std::string output;
    const int status =
        run("readpst -j 0 -m -D -q -o '" + out.string() + "' '" + file.string() + "' </dev/null",
            output);
    EXPECT_EQ(status, 0) << output;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (entry.is_regular_file() && entry.path().extension() == ".eml") fs::remove(entry);
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        if (entry.is_directory()) return entry.path();
    }
    ADD_FAILURE() << "readpst wrote no folder for " << file;
    return out;
}

using AgreementCase = testing_support::SampleDataFile;

std::string testName(std::string_view file) {
    std::string name;
    bool upper = true;
    for (const char ch : file) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
}

class ReadpstMsgAgreementTest : public testing::TestWithParam<AgreementCase> {
protected:
    void SetUp() override {
        if (!fs::exists(TAVIMOR_SAMPLE_PST_DIR)) GTEST_SKIP() << "no sample files";
        ASSERT_TRUE(com::SUCCEEDED(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override { com::CoUninitialize(); }

    testing_support::OutlookProfile m_profile;
};

TEST_P(ReadpstMsgAgreementTest, msg_export_reads_as_the_data_file_does) {
    const AgreementCase& c = GetParam();
    if (c.password) {
        outlook::store::setPasswordPrompt(std::make_shared<AnsweringPrompt>(*c.password));
    }
    const fs::path file = fs::path(TAVIMOR_SAMPLE_PST_DIR) / c.file;
    const fs::path exported = exportWithReadpst(file, m_profile.dir().path());
    m_profile.useStores({file, exported});
    const com::Variant stores =
        com::createOleObject("Outlook.Application").call("GetNameSpace", {"MAPI"}).get("Folders");
    StoreReading fromFile;
    StoreReading fromMsg;
    read(stores.call("Item", {1}), "", fromFile);
    read(stores.call("Item", {2}), "", fromMsg);
    outlook::store::setPasswordPrompt(nullptr);
    auto [folders, entries] = expectedExport(fromFile, c.file);
    // readpst's .msg writer keeps PR_BODY (0x1000) with bare line feeds, leaving out the carriage
    // return of every line end, and an HTML body as it is: line ends count as equal.
    for (auto* side : {&fromMsg.entries, &entries}) {
        for (Entry& e : *side) e.body = withoutCarriageReturns(e.body);
    }
    const std::string unexpected =
        differences(lines(folderNames(fromMsg), fromMsg.entries), lines(folders, entries));
    EXPECT_TRUE(unexpected.empty()) << unexpected;
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, ReadpstMsgAgreementTest,
                         testing::ValuesIn(testing_support::kSampleDataFiles),
                         [](const testing::TestParamInfo<AgreementCase>& param) {
                             return testName(param.param.file);
                         });

}  // namespace
