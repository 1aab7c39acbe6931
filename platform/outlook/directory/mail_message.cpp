#include "directory/mail_message.h"

#include "directory/gmime_objects.h"
#include "directory/text_decoding.h"
#include "store/html_to_text.h"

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
        throw store::StoreError("No se puede leer el mensaje " + pathForDisplay(file) +
                                ": no contiene ningún mensaje de correo que se pueda interpretar");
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
        record.body = store::htmlToText(partText(parts.html));
    }
    return record;
}

}  // namespace outlook::directory
