/*
 * Runs pffexport, readpst and pffinfo on a store file and turns what they print and export into
 * plain records. The two export functions quote the paths, run the tool, and on a failing status
 * return before reading any exported folder. Otherwise they walk the export recursively:
 * pffFolder() finds a directory for each item, readpstFolder() a numbered file that may hold
 * several. Both fill the same ReadFolder and ReadItem types, so the readers' results can be
 * compared with each other.
 */
#include "support/reader_output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace pst_writer_testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing summary leads to empty fields
// and not to an exception.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Inside single quotes the shell takes everything literally except the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char ch : text) {
        if (ch == '\'') {
            quoted += "'\\''";
        } else {
            quoted += ch;
        }
    }
    return quoted + "'";
}

// Error messages are joined to the normal output. The result is the wait status of pclose, not the
// bare exit code: on Linux a tool that exits with 1 gives 256. Callers should rely on zero meaning
// success.
int run(const std::string& command, std::string& output) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // The pipe is read to its end before pclose, or a tool with much to print would block on a
    // full pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    return ::pclose(pipe);
}

// "Key:<tabs>value" lines, as pffexport writes its item summaries.
std::string field(const std::string& text, const std::string& key) {
    // The colon belongs to the match, so "Subject" does not find a line that starts with "Subject
    // prefix:". The first matching line wins; a missing key and an empty value both give an empty
    // string.
    const std::string start = key + ":";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A line of tabs alone has no other character to find, and the erase then empties it.
        line.erase(0, line.find_first_not_of('\t'));
        if (line.rfind(start, 0) != 0) continue;
        std::size_t at = start.size();
        while (at < line.size() && (line[at] == '\t' || line[at] == ' ')) ++at;
        return line.substr(at);
    }
    return {};
}

std::vector<fs::path> sortedEntries(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path());
    // The directory iterator promises no order, so sorting makes the result the same on each run.
    std::sort(entries.begin(), entries.end());
    return entries;
}

ReadFolder pffFolder(const fs::path& dir) {
    // The first group is the item's kind, the second its number, always five digits.
    static const std::regex itemDir(
        "(Message|Meeting|Contact|DistributionList|Appointment)([0-9]{5})");
    ReadFolder folder;
    folder.name = dir.filename().string();
    // Items in the folder's order, which their number gives whatever their kind.
    std::vector<fs::path> entries = sortedEntries(dir);
    // Sorting by name would put Contact00002 before Message00001. Comparing the digits puts
    // Message00001 first, and as their width is fixed, comparing them as text gives the numeric
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        std::smatch ma;
        std::smatch mb;
        const std::string na = a.filename().string();
        const std::string nb = b.filename().string();
        const bool ia = std::regex_match(na, ma, itemDir);
        const bool ib = std::regex_match(nb, mb, itemDir);
        // Items come before everything else. Two entries that are not items count as equal, and
        // the stable sort leaves them in name order.
        if (ia != ib) return ia;
        return ia && ma[2].str() < mb[2].str();
    });
    for (const auto& entry : entries) {
        if (!fs::is_directory(entry)) continue;
        std::smatch match;
        const std::string name = entry.filename().string();
        if (!std::regex_match(name, match, itemDir)) {
            // A directory whose name is not an item's is taken for a subfolder. Item directories
            // are not descended into, so folders inside them never show up as subfolders.
            folder.subfolders.push_back(pffFolder(entry));
            continue;
        }
        ReadItem item;
        const std::string type = match[1];
        std::string summary;
        if (type == "Message" || type == "Meeting") {
            // Meeting requests and answers come out as mail with a summary of their own.
            item.kind = type == "Message" ? "mail" : "meeting";
            summary = readFile(entry / (type == "Message" ? "OutlookHeaders.txt" : "Meeting.txt"));
            // The last body present wins: RTF over HTML, HTML over plain text.
            for (const char* body : {"Message.txt", "Message.html", "Message.rtf"}) {
                if (fs::exists(entry / body)) item.body = readFile(entry / body);
            }
            // libpff counts the NUL that ends the decompressed RTF.
            while (!item.body.empty() && item.body.back() == '\0') item.body.pop_back();
        } else if (type == "Contact") {
            item.kind = "contact";
            summary = readFile(entry / "Contact.txt");
            item.fullName = field(summary, "Display name");
            item.email1 = field(summary, "Email address 1");
            item.mobile = field(summary, "Mobile phone number");
            item.business = field(summary, "Business phone number 1");
            item.home = field(summary, "Home phone number");
        } else if (type == "DistributionList") {
            item.kind = "list";
            summary = readFile(entry / "DistributionList.txt");
        } else {
            item.kind = "appointment";
            summary = readFile(entry / "Appointment.txt");
            item.location = field(summary, "Location");
        }
        // Read for every kind; a summary without these lines leaves the fields empty.
        item.subject = field(summary, "Subject");
        item.senderName = field(summary, "Sender name");
        item.senderAddress = field(summary, "Sender email address");
        folder.items.push_back(std::move(item));
    }
    return folder;
}

// RFC 2047 words as readpst writes them: =?utf-8?B?…?=.
std::string decodeBase64(std::string_view text) {
    // Each character adds six bits, and a byte is taken out as soon as eight are there: "TWFu"
    // gives "Man".
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char ch : text) {
        int value = -1;
        if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
        if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
        if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
        if (ch == '+') value = 62;
        if (ch == '/') value = 63;
        // Skips line breaks and the '=' padding alike. "TWE=" yields 18 bits, so two bytes come
        // out and the two bits left over are dropped.
        if (value < 0) continue;
        // Old bits fall off the top of the unsigned value, which does no harm: fewer than eight of
        // them are still waiting.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

std::string decodeWords(const std::string& header) {
    // Just the UTF-8 words in base64 are decoded; a word in another charset or encoding stays as
    // written.
    static const std::regex word("=\\?utf-8\\?B\\?([^?]*)\\?=", std::regex::icase);
    std::string out;
    auto begin = std::sregex_iterator(header.begin(), header.end(), word);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        std::string between = header.substr(last, static_cast<std::size_t>(it->position()) - last);
        // Whitespace between two encoded words is not text.
        if (it != begin && between.find_first_not_of(" \t") == std::string::npos) between.clear();
        out += between + decodeBase64((*it)[1].str());
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    // The text after the last word, or the whole header when it has no encoded word.
    return out + header.substr(last);
}

struct Part {
    std::string headers;
    std::string content;
};

// The headers must be unfolded already, since field() reads a single line. The name is matched
// with its case.
std::string header(const std::string& headers, const std::string& name) {
    return decodeWords(field(headers, name));
}

// A mail of readpst's mbox: its headers, and its parts when it is multipart.
ReadItem mboxMail(const std::string& text) {
    ReadItem item;
    item.kind = "mail";
    // The first empty line ends the headers. Without one, the whole text counts as headers and no
    // part is found.
    const std::size_t end = text.find("\n\n");
    std::string headers = text.substr(0, end);
    // Joins folded lines, so that a long subject or a boundary on a continuation line is seen
    // whole.
    headers = std::regex_replace(headers, std::regex("\n[ \t]+"), " ");
    item.subject = header(headers, "Subject");
    const std::string from = header(headers, "From");
    const std::size_t open = from.rfind('<');
    if (open != std::string::npos) {
        item.senderName = from.substr(0, open);
        while (!item.senderName.empty() && item.senderName.back() == ' ')
            item.senderName.pop_back();
        if (item.senderName.size() >= 2 && item.senderName.front() == '"') {
            item.senderName = item.senderName.substr(1, item.senderName.size() - 2);
        }
        item.senderAddress = from.substr(open + 1, from.find('>', open) - open - 1);
    }
    std::smatch boundary;
    // A mail without a quoted boundary returns here with its header fields and an empty body.
    if (!std::regex_search(headers, boundary, std::regex("boundary=\"([^\"]+)\""))) return item;
    // The newline ties the marker to the start of a line. The search starts at the first newline
    // of the empty line, so a boundary directly after the headers is found too.
    const std::string marker = "\n--" + boundary[1].str();
    std::size_t at = text.find(marker, end);
    while (at != std::string::npos) {
        const std::size_t start = at + marker.size();
        // Two dashes after the boundary mark the end of the last part.
        if (text.compare(start, 2, "--") == 0) break;
        const std::size_t next = text.find(marker, start);
        // Skips the newline after the marker. When no further marker follows, the length is larger
        // than what is left and the part runs to the end of the text.
        const std::string part = text.substr(start + 1, next - start - 1);
        const std::size_t split = part.find("\n\n");
        const std::string partHeaders = part.substr(0, split);
        std::string content = split == std::string::npos ? "" : part.substr(split + 2);
        if (partHeaders.find("base64") != std::string::npos) {
            content = decodeBase64(content);
        } else if (!content.empty() && content.back() == '\n') {
            content.pop_back();  // the line end before the boundary
        }
        // Each matching part replaces the body, so the last one in the mail wins. The RTF body is
        // known by its file name.
        if (partHeaders.find("text/plain") != std::string::npos ||
            partHeaders.find("text/html") != std::string::npos ||
            partHeaders.find("rtf-body.rtf") != std::string::npos) {
            item.body = content;
        }
        at = next;
    }
    return item;
}

// Expects lines that end in a bare newline: with a '\r' left at the end, neither BEGIN nor END
// would match and no item would come out.
std::vector<ReadItem> vcardItems(const std::string& cards) {
    std::vector<ReadItem> items;
    std::istringstream lines(cards);
    ReadItem item;
    for (std::string line; std::getline(lines, line);) {
        auto value = [&line](const std::string& prefix) { return line.substr(prefix.size()); };
        // Starts from an empty record, so that a card without a phone number does not keep the
        // previous card's.
        if (line == "BEGIN:VCARD")
            item = ReadItem{"contact", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        if (line.rfind("FN:", 0) == 0) item.fullName = value("FN:");
        if (line.rfind("EMAIL:", 0) == 0) item.email1 = value("EMAIL:");
        if (line.rfind("TEL;TYPE=cell,voice:", 0) == 0) item.mobile = value("TEL;TYPE=cell,voice:");
        if (line.rfind("TEL;TYPE=work,voice:", 0) == 0)
            item.business = value("TEL;TYPE=work,voice:");
        if (line.rfind("TEL;TYPE=home,voice:", 0) == 0) item.home = value("TEL;TYPE=home,voice:");
        if (line == "END:VCARD") {
            // The card's name serves as the subject, so contacts can be looked up like other
            // items.
            item.subject = item.fullName;
            items.push_back(item);
        }
    }
    return items;
}

std::vector<ReadItem> calendarItems(const std::string& calendar) {
    std::vector<ReadItem> items;
    std::istringstream lines(calendar);
    ReadItem item;
    for (std::string line; std::getline(lines, line);) {
        if (line == "BEGIN:VEVENT")
            item = ReadItem{"appointment", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        // The numbers are the lengths of the prefixes, 8 for "SUMMARY:" and 9 for "LOCATION:".
        if (line.rfind("SUMMARY:", 0) == 0) item.subject = line.substr(8);
        if (line.rfind("LOCATION:", 0) == 0) item.location = line.substr(9);
        // One file may hold several events; each END adds one item.
        if (line == "END:VEVENT") items.push_back(item);
    }
    return items;
}

// readpst's separate mode: one file per item, named by its number, with an RTF body beside it.
ReadFolder readpstFolder(const fs::path& dir) {
    ReadFolder folder;
    folder.name = dir.filename().string();
    // Kept with their numbers because the names sort as text, where "10" comes before "9".
    std::vector<std::pair<int, fs::path>> files;
    for (const auto& entry : sortedEntries(dir)) {
        const std::string name = entry.filename().string();
        if (fs::is_directory(entry)) {
            folder.subfolders.push_back(readpstFolder(entry));
        } else if (std::regex_match(name, std::regex("[0-9]+"))) {
            // The whole name must be digits, so "12-rtf-body.rtf" is not taken for an item; it is
            // picked up below with the mail of that number.
            files.emplace_back(std::stoi(name), entry);
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& [number, file] : files) {
        const std::string text = readFile(file);
        std::vector<ReadItem> items;
        if (text.rfind("BEGIN:VCARD", 0) == 0) {
            items = vcardItems(text);
        } else if (text.rfind("BEGIN:VCALENDAR", 0) == 0) {
            items = calendarItems(text);
        } else {
            items.push_back(mboxMail(text));
            const fs::path rtf = dir / (std::to_string(number) + "-rtf-body.rtf");
            // The separate RTF file takes precedence over a body found in the mail's parts.
            if (fs::exists(rtf)) items.back().body = readFile(rtf);
        }
        for (auto& item : items) folder.items.push_back(std::move(item));
    }
    return folder;
}

}  // namespace

ReaderRun readWithPffexport(const fs::path& pst, const fs::path& work) {
    ReaderRun result;
    // The tool is given "pff" and the export is looked for in "pff.export", so the two names must
    // change together.
    const fs::path target = work / "pff";
    result.status = run(
        "pffexport -q -f all -t " + shellQuoted(target.string()) + " " + shellQuoted(pst.string()),
        result.output);
    const fs::path exported = work / "pff.export";
    if (result.status != 0 || !fs::is_directory(exported)) return result;
    const auto folderNames = [](const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& entry : sortedEntries(dir)) {
            if (fs::is_directory(entry)) names.push_back(entry.filename().string());
        }
        return names;
    };
    result.rootFolders = folderNames(exported);
    // An .ost keeps the IPM subtree under "Root - Mailbox"; a .pst beside its search root.
    const fs::path mailbox = exported / "Root - Mailbox";
    if (fs::is_directory(mailbox / "IPM_SUBTREE")) {
        result.mailboxFolders = folderNames(mailbox);
        result.top = pffFolder(mailbox / "IPM_SUBTREE");
        return result;
    }
    // With several folders beside "Search Root", the last in name order becomes the top.
    for (const auto& name : result.rootFolders) {
        if (name != "Search Root") result.top = pffFolder(exported / name);
    }
    return result;
}

// In one process (-j 0): readpst's parallel jobs skip a few items of a large file when the
// machine is busy.
ReaderRun readWithReadpst(const fs::path& pst, const fs::path& work) {
    ReaderRun result;
    const fs::path target = work / "readpst";
    // The output directory is made before readpst is told to write there.
    fs::create_directories(target);
    result.status = run("readpst -j 0 -D -S -8 -cv -w -o " + shellQuoted(target.string()) + " " +
                            shellQuoted(pst.string()),
                        result.output);
    // The folders visited and the items skipped come from the printed output, before the status is
    // checked, so a failed run reports them too.
    static const std::regex visited("Processing Folder \"([^\"]*)\"");
    static const std::regex skipped("([0-9]+) items skipped");
    // The matches point into result.output, which must not change during the loop.
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), visited);
         it != std::sregex_iterator(); ++it) {
        result.foldersVisited.push_back((*it)[1]);
    }
    for (auto it = std::sregex_iterator(result.output.begin(), result.output.end(), skipped);
         it != std::sregex_iterator(); ++it) {
        // Sums the counts of all such lines: "2 items skipped" and "3 items skipped" give 5.
        result.skipped += std::stoul((*it)[1]);
    }
    if (result.status != 0) return result;
    for (const auto& entry : sortedEntries(target)) {
        // Each directory found replaces the one before, so the last in name order becomes the top.
        if (fs::is_directory(entry)) result.top = readpstFolder(entry);
    }
    return result;
}

std::string pffinfoPasswordChecksum(const fs::path& pst) {
    std::string output;
    // The status is not looked at; a failed run is noticed by the empty result, when its output
    // has no checksum line.
    run("pffinfo " + shellQuoted(pst.string()), output);
    // Searches from the first "Password" on. When the word is missing, find() gives npos, which
    // substr() would answer with an exception; the minimum turns it into the output's size, and
    // the result is empty.
    return field(output.substr(std::min(output.size(), output.find("Password"))),
                 "Password checksum");
}

}  // namespace pst_writer_testing
