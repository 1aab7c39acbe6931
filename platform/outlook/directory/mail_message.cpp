#include "directory/mail_message.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "directory/file_bytes.h"
#include "directory/gmime_objects.h"
#include "directory/text_decoding.h"
#include "mapi/format_error.h"
#include "text/html_to_text.h"
#include "tnef/tnef_message.h"

namespace outlook::directory {

namespace {

// The first text/plain and the first text/html leaf, depth first. Attached messages are
// attachments, so the walk does not enter them.
struct TextParts {
    GMimePart* plain = nullptr;
    GMimePart* html = nullptr;
};

void findTextParts(GMimeObject* object, TextParts& found) {
    if (object == nullptr || found.plain != nullptr) return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count && found.plain == nullptr; ++i) {
            findTextParts(g_mime_multipart_get_part(multipart, i), found);
        }
        return;
    }
    if (!GMIME_IS_PART(object)) return;
    GMimePart* part = GMIME_PART(object);
    if (g_mime_part_is_attachment(part)) return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    if (g_mime_content_type_is_type(type, "text", "plain")) {
        found.plain = part;
    } else if (found.html == nullptr && g_mime_content_type_is_type(type, "text", "html")) {
        found.html = part;
    }
}

bool isWinmailDat(GMimePart* part) {
    GMimeContentType* type = g_mime_object_get_content_type(GMIME_OBJECT(part));
    if (g_mime_content_type_is_type(type, "application", "ms-tnef")) return true;
    const char* name = g_mime_part_get_filename(part);
    return name != nullptr && g_ascii_strcasecmp(name, "winmail.dat") == 0;
}

// The first winmail.dat part, depth first; one inside an attached message is that message's.
GMimePart* findWinmailDat(GMimeObject* object) {
    if (object == nullptr) return nullptr;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) {
            if (GMimePart* found = findWinmailDat(g_mime_multipart_get_part(multipart, i))) {
                return found;
            }
        }
        return nullptr;
    }
    if (!GMIME_IS_PART(object)) return nullptr;
    GMimePart* part = GMIME_PART(object);
    return isWinmailDat(part) ? part : nullptr;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Outlook's transport writes the Message-ID a stream was made for into its correlation key and
// into X-MS-TNEF-Correlator. A stream whose key names another message was forwarded by a mail
// program that knows no TNEF, and is only an attachment; one without a key is the message's.
bool belongsToMessage(const tnef::TnefMessage& stream, GMimeMessage* message) {
    const std::optional<std::string> key = stream.correlationKey();
    if (!key) return true;
    std::string_view keyText = *key;
    while (!keyText.empty() && keyText.back() == '\0') keyText.remove_suffix(1);
    const char* correlator =
        g_mime_object_get_header(GMIME_OBJECT(message), "X-MS-TNEF-Correlator");
    if (correlator == nullptr)
        correlator = g_mime_object_get_header(GMIME_OBJECT(message), "Message-ID");
    return correlator != nullptr && trimmed(correlator) == trimmed(keyText);
}

std::string damagedWinmailText(const std::filesystem::path& file, std::string_view reason) {
    return cannotReadItemError("el mensaje " + pathForDisplay(file),
                               "su winmail.dat está dañado (" + std::string(reason) + ")")
        .what();
}

// A winmail.dat that belongs to the message gives its body, and the subject and sender that
// the headers lack. A damaged one fails the item only when the mail has nothing else a user
// could find it by: Outlook lists a mail whose winmail.dat it cannot read from its headers and
// its MIME text, with the stream as a plain attachment (what Outlook showed for the real mail
// of that kind that the reader was compared against).
void takeWinmailDat(store::ItemRecord& record, GMimeMessage* message, GMimePart* part,
                    const std::filesystem::path& file) {
    try {
        const tnef::TnefMessage stream(gmime::decodedContent(part));
        if (!belongsToMessage(stream, message)) return;
        if (std::string body = stream.body(); !body.empty())
            record.body = withCrLf(std::move(body));
        if (record.subject.empty()) record.subject = stream.subject();
        if (record.senderName.empty()) record.senderName = stream.senderName();
    } catch (const mapi::FormatError& failure) {
        if (record.body.empty() && record.subject.empty() && record.senderName.empty()) {
            throw store::StoreError(damagedWinmailText(file, failure.what()));
        }
    }
}

std::string partText(GMimePart* part) {
    const char* charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    return decodeToUtf8(gmime::decodedContent(part), charset != nullptr ? charset : "");
}

std::string senderName(GMimeMessage* message) {
    InternetAddressList* from = g_mime_message_get_from(message);
    InternetAddress* address = from != nullptr && internet_address_list_length(from) > 0
                                   ? internet_address_list_get_address(from, 0)
                                   : nullptr;
    // "From: Team: a@x, b@y;" names a group; its first member is the sender.
    while (address != nullptr && INTERNET_ADDRESS_IS_GROUP(address)) {
        InternetAddressList* members =
            internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address));
        address = members != nullptr && internet_address_list_length(members) > 0
                      ? internet_address_list_get_address(members, 0)
                      : nullptr;
    }
    if (address == nullptr) return {};
    const char* name = internet_address_get_name(address);
    if (name != nullptr && *name != '\0') return decodeToUtf8(name);
    const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
    return addr != nullptr ? decodeToUtf8(addr) : std::string();
}

}  // namespace

store::ItemRecord readMailRecord(std::string_view bytes, const std::filesystem::path& file) {
    gmime::Owned<GMimeMessage> message = gmime::parseMessage(bytes);
    if (!message) {
        throw cannotReadItemError("el mensaje " + pathForDisplay(file),
                                  "no contiene ningún mensaje de correo que se pueda interpretar");
    }
    store::ItemRecord record;
    record.kind = store::ItemKind::Mail;
    record.size = static_cast<double>(bytes.size());
    if (const char* subject = g_mime_message_get_subject(message.get())) {
        record.subject = decodeToUtf8(subject);
    }
    record.senderName = senderName(message.get());

    TextParts parts;
    findTextParts(g_mime_message_get_mime_part(message.get()), parts);
    if (parts.plain != nullptr) {
        record.body = withCrLf(partText(parts.plain));
    } else if (parts.html != nullptr) {
        record.body = text::htmlToText(partText(parts.html));
    }
    if (GMimePart* winmail = findWinmailDat(g_mime_message_get_mime_part(message.get()))) {
        takeWinmailDat(record, message.get(), winmail, file);
    }
    return record;
}

store::ItemRecord readMailFile(const std::filesystem::path& file) {
    return readMailRecord(readFileBytes(file), file);
}

}  // namespace outlook::directory
