/*
 * Makes a store description out of a seed. generatedStore lays out the folders at once, but gives
 * the mail and contact folders functions that make an item when called, so the items need not all
 * be in memory. Each generated mail or contact starts from a state hashed from the seed and its
 * index, so items can be made in any order, or twice, with the same result. Within a generator the
 * order of draws matters, since each draw starts from the state the last one left.
 */
#include "generated_store.h"

#include <array>
#include <string_view>

namespace pst_writer {

namespace {

// Words from several scripts, so that names and subjects leave Windows-1252.
constexpr std::array<std::string_view, 16> kWords = {
    "quarterly", "report",  "meeting", "Überprüfung", "budget", "Привет", "日本語", "review",
    "Ελληνικά",  "invoice", "café",    "plan",        "naïve",  "ברכה",   "draft",  "résumé"};
constexpr std::array<std::string_view, 8> kFirstNames = {"Ana",  "Björn", "Chloé",  "Dmitri",
                                                         "Eiko", "Farah", "Gökhan", "Hélène"};
constexpr std::array<std::string_view, 8> kLastNames = {"Ortiz", "Sørensen", "Dubois", "Иванов",
                                                        "山田",  "Haddad",   "Yılmaz", "Łukasz"};

// SplitMix64: the same item for the same seed and index, without state between items.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Moves the caller's state on by one step per word, so changing count also changes whatever the
// caller draws afterwards.
std::string words(std::uint64_t& state, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        state = mix(state);
        if (!out.empty()) out += ' ';
        out += kWords[state % kWords.size()];
    }
    return out;
}

std::string asciiName(std::string_view first, std::string_view last, std::size_t index) {
    // Addresses stay ASCII; the names do not.
    std::string local = "user" + std::to_string(index);
    (void)first;
    (void)last;
    return local + "@example.com";
}

}  // namespace

Item generatedMail(std::uint64_t seed, std::size_t index, BodyMix bodies) {
    // Neighbouring seeds start 1000003 apart: seed 1 reaches the input of seed 2's first mail only
    // at index 1000003.
    std::uint64_t state = mix(seed * 1000003 + index);
    Item item;
    item.kind = ItemKind::Mail;
    item.subject = "Message " + std::to_string(index + 1) + ": " + words(state, 4);
    state = mix(state);
    const auto first = kFirstNames[state % kFirstNames.size()];
    // Uses other bits than the first name; both tables have eight entries, so without the shift
    // the two names would move in step.
    const auto last = kLastNames[(state >> 8) % kLastNames.size()];
    item.senderName = std::string(first) + " " + std::string(last);
    // The number is below 1000 and the last name is not part of it, so senders with different last
    // names can share an address.
    item.senderAddress = asciiName(first, last, state % 1000);
    item.to.push_back({"Recipient " + std::to_string(index % 7),
                       "to" + std::to_string(index % 7) + "@example.org"});
    const std::string text = "Hello,\n\n" + words(state, 40) + "\n\nRegards,\n" + item.senderName;
    BodyMix kind = bodies;
    // Relies on Plain, Html and Rtf being the first three values of BodyMix, in that order: index
    // 4 gives 4 % 3 = 1, Html.
    if (kind == BodyMix::Mixed) kind = static_cast<BodyMix>(index % 3);
    switch (kind) {
        case BodyMix::Html:
            item.bodyKind = BodyKind::Html;
            // The text goes in without escaping, which works because neither the words nor the
            // names contain markup characters.
            item.body = "<html><body><p>" + text + "</p></body></html>";
            break;
        case BodyMix::Rtf:
            item.bodyKind = BodyKind::Rtf;
            // Holds the message number but not the drawn text, so the RTF stays ASCII and needs no
            // Unicode escapes.
            item.body = "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\\f0\\fs20 Message " +
                        std::to_string(index + 1) + "\\par }";
            break;
        default:
            item.bodyKind = BodyKind::Plain;
            item.body = text;
            break;
    }
    return item;
}

Item generatedMeeting(std::uint64_t seed, std::size_t index, BodyMix bodies) {
    struct Kind {
        std::string_view messageClass;
        std::string_view subjectPrefix;
    };
    constexpr Kind kKinds[] = {
        {"IPM.Schedule.Meeting.Request", "Invitation"},
        {"IPM.Schedule.Meeting.Resp.Pos", "Accepted"},
        {"IPM.Schedule.Meeting.Resp.Neg", "Declined"},
        {"IPM.Schedule.Meeting.Resp.Tent", "Tentative"},
        {"IPM.Schedule.Meeting.Canceled", "Canceled"},
    };
    // The body and sender of a mail of its own index stream, far from the mails'.
    Item item = generatedMail(seed ^ 0x4D45455449, index, bodies);
    // The five kinds take turns: index 6 gives 6 % 5 = 1, an acceptance. Sender, recipient and
    // body stay as generatedMail made them.
    const Kind& kind = kKinds[index % std::size(kKinds)];
    item.kind = ItemKind::Meeting;
    item.messageClass = std::string(kind.messageClass);
    item.subject = std::string(kind.subjectPrefix) + ": Besprechung " + std::to_string(index + 1) +
                   " – réunion";
    item.location = "Sala " + std::to_string(index % 9 + 1);
    // One meeting a day, each an hour long: index 2 starts 172800 seconds after index 0.
    item.startTime = 1705395600 + 86400 * static_cast<std::int64_t>(index);
    item.endTime = item.startTime + 3600;
    return item;
}

Item generatedContact(std::uint64_t seed, std::size_t index) {
    // Another multiplier and an offset keep a contact from repeating the draws of the mail with
    // its index: for seed 1 and index 0 the inputs are 28399 and 1000003.
    std::uint64_t state = mix(seed * 7919 + index + 0x5000);
    Item item;
    item.kind = ItemKind::Contact;
    const auto first = kFirstNames[state % kFirstNames.size()];
    const auto last = kLastNames[(state >> 8) % kLastNames.size()];
    // The tables give only 64 pairs of names, so the number is what keeps full names distinct.
    item.fullName = std::string(first) + " " + std::string(last) + " " + std::to_string(index + 1);
    item.email1Address = "contact" + std::to_string(index + 1) + "@example.net";
    item.mobileTelephoneNumber = "+34 600 " + std::to_string(100000 + index);
    // Odd indexes get a business number and multiples of three a home number, so index 3 has both
    // and index 2 neither.
    item.businessTelephoneNumber = index % 2 ? "+49 30 " + std::to_string(200000 + index) : "";
    item.homeTelephoneNumber = index % 3 ? "" : "+33 1 " + std::to_string(300000 + index);
    item.personalHomePage = "https://example.net/~c" + std::to_string(index + 1);
    return item;
}

Store generatedStore(const GeneratedStoreOptions& options) {
    const bool ost = options.format == FileFormat::Ost;
    Store store;
    store.format = options.format;
    store.displayName = ost ? "" : "Generated Personal Folders";
    store.encryption = options.encryption;
    store.password = options.password;
    store.namesIpmSubtree = options.namesIpmSubtree;
    store.top.name = ost ? "IPM_SUBTREE" : "Top of Personal Folders";

    // Zero folders count as one, which keeps the divisions below valid and gives the store an
    // Inbox in every case.
    const std::size_t folders = options.folders == 0 ? 1 : options.folders;
    std::size_t first = 0;
    for (std::size_t f = 0; f < folders; ++f) {
        // The remainder goes to the first folders, one message each: 10 messages in 3 folders make
        // 4, 3 and 3, with first at 0, 4 and 7.
        const std::size_t count = options.messages / folders + (f < options.messages % folders);
        Folder folder;
        folder.name = f == 0 ? "Inbox" : "Folder " + std::to_string(f + 1) + " – Ωμέγα";
        folder.containerClass = "IPF.Note";
        folder.inbox = f == 0;
        // Copied into locals for the lambda to capture by value, since it can be called after
        // options is gone.
        const std::uint64_t seed = options.seed;
        const BodyMix bodies = options.bodies;
        const std::size_t meetings = f == 0 ? options.meetings : 0;
        // Mail is numbered across folders, so a message's content does not depend on how the
        // messages are spread. Meetings come after the mail and count from 0: with count 4, i = 5
        // is meeting 1.
        folder.items = {count + meetings, [seed, bodies, first, count](std::size_t i) {
                            return i < count ? generatedMail(seed, first + i, bodies)
                                             : generatedMeeting(seed, i - count, bodies);
                        }};
        first += count;
        store.top.subfolders.push_back(std::move(folder));
    }

    Folder contacts;
    contacts.name = "Contacts";
    contacts.containerClass = "IPF.Contact";
    contacts.defaultContacts = true;
    const std::size_t contactCount = options.contacts;
    const std::uint64_t seed = options.seed;
    // The extra item is the distribution list, left out when there are no contacts to put in it.
    contacts.items = {contactCount + (contactCount > 0 ? 1 : 0),
                      [seed, contactCount](std::size_t i) {
                          if (i < contactCount) return generatedContact(seed, i);
                          Item list;
                          list.kind = ItemKind::DistributionList;
                          list.subject = "Team – Équipe";
                          // Makes up to three contacts again instead of keeping them; the same
                          // seed and index give the names and addresses of the contact items.
                          for (std::size_t m = 0; m < contactCount && m < 3; ++m) {
                              const Item c = generatedContact(seed, m);
                              list.members.push_back({c.fullName, c.email1Address});
                          }
                          return list;
                      }};
    store.top.subfolders.push_back(std::move(contacts));

    Folder calendar;
    calendar.name = "Calendar";
    calendar.containerClass = "IPF.Appointment";
    Item meeting;
    meeting.kind = ItemKind::Appointment;
    meeting.subject = "Planning – Besprechung";
    meeting.body = "Agenda: budget";
    meeting.location = "Sala 3";
    meeting.startTime = 1705395600;
    meeting.endTime = 1705399200;
    calendar.items = itemsFrom({meeting});
    store.top.subfolders.push_back(std::move(calendar));

    if (ost) {
        for (const char* name : {"Conversation Action Settings", "Quick Step Settings"}) {
            Folder hidden;
            hidden.name = name;
            hidden.containerClass = "IPF.Configuration";
            hidden.hidden = true;
            store.top.subfolders.push_back(std::move(hidden));
        }
    }
    return store;
}

}  // namespace pst_writer
