/*
 * Builds a TNEF stream as a string of little-endian bytes. write() puts down the signature and
 * key, then the message's attributes, then those of the attachment; attribute() frames each one,
 * and propertyList() encodes the properties for both levels. The property helpers prepare tags and
 * values beforehand, and winmailMail() wraps finished stream bytes in a MIME message.
 */
#include "support/tnef_writer.h"

#include <glib.h>

#include "compressed_rtf.h"
#include "mapi/property_types.h"

namespace tnef_writer {

namespace {

namespace tags = outlook::mapi::tags;

// Writes the low byte first and drops the upper half: 0x12345 gives 45 23.
void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Counts from the start of the string, so the list must begin at offset 0; propertyList() uses a
// string of its own for that. Five bytes grow to eight, and eight stay eight.
void pad(std::string& out) {
    while (out.size() % 4 != 0) out.push_back('\0');
}

std::string propertyList(const std::vector<Property>& properties,
                         std::optional<std::uint32_t> count = std::nullopt) {
    std::string out;
    // A given count is written as it is, even when it disagrees with the properties that follow.
    put32(out, count.value_or(static_cast<std::uint32_t>(properties.size())));
    for (const Property& property : properties) {
        put32(out, property.tag);
        const std::uint32_t type = property.tag & 0xFFFF;
        // Variable-length values carry a value count of 1 and their length without padding: "ab"
        // with its NUL announces 3 bytes and takes 4.
        if (tags::hasVariableLength(type)) {
            put32(out, 1);
            put32(out, static_cast<std::uint32_t>(property.bytes.size()));
        }
        out += property.bytes;
        pad(out);
    }
    return out;
}

void attribute(std::string& out, std::uint8_t level, std::uint32_t id, std::string_view data) {
    out.push_back(static_cast<char>(level));
    put32(out, id);
    put32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    std::uint32_t sum = 0;
    // The checksum is the sum of the data bytes modulo 65536. Without the cast, bytes above 0x7F
    // would be subtracted where char is signed.
    for (const char byte : data) sum += static_cast<unsigned char>(byte);
    put16(out, sum & 0xFFFF);
}

std::string fromTriple(std::string_view name) {
    const std::string address = "SMTP:remitente@example.com";
    std::string out;
    put16(out, 4);
    // The lengths include each NUL, and the total also the 8 closing zeros: for "Ana" they are 4
    // and 27, with a total of 39.
    put16(out, static_cast<std::uint32_t>(name.size() + 1 + address.size() + 1 + 8));
    put16(out, static_cast<std::uint32_t>(name.size() + 1));
    put16(out, static_cast<std::uint32_t>(address.size() + 1));
    out += name;
    out.push_back('\0');
    out += address;
    out.push_back('\0');
    out.append(8, '\0');
    return out;
}

void writeMessageAttributes(std::string& out, const Stream& stream) {
    std::string version;
    put32(version, 0x00010000);
    attribute(out, 1, 0x00089006, version);
    if (stream.oemCodePage) {
        std::string codePages;
        put32(codePages, *stream.oemCodePage);
        put32(codePages, 0);
        attribute(out, 1, 0x00069007, codePages);
    }
    // The explicit length 24 takes in the NUL; built from the literal alone, the view would stop
    // before it.
    attribute(out, 1, 0x00078008, std::string_view("IPM.Microsoft Mail.Note\0", 24));
    if (!stream.senderName.empty()) attribute(out, 1, 0x00008000, fromTriple(stream.senderName));
    if (!stream.subject.empty()) attribute(out, 1, 0x00018004, stream.subject + '\0');
    if (!stream.body.empty()) attribute(out, 1, 0x0002800C, stream.body);
    // Written even when there are no properties.
    attribute(out, 1, 0x00069003, propertyList(stream.properties, stream.propertyCount));
}

}  // namespace

// The id goes into the upper half of the tag, so it must fit in 16 bits; the other helpers build
// theirs alike.
Property int32(std::uint32_t id, std::uint32_t value) {
    std::string bytes;
    put32(bytes, value);
    return {id << 16 | tags::kTypeInt32, bytes};
}

Property binary(std::uint32_t id, std::string bytes) {
    return {id << 16 | tags::kTypeBinary, std::move(bytes)};
}

Property string8(std::uint32_t id, std::string bytes) {
    bytes.push_back('\0');
    return {id << 16 | tags::kTypeString8, std::move(bytes)};
}

// Widens each byte without decoding, which is why the text must be ASCII: "A" becomes 41 00 00 00.
Property unicode(std::uint32_t id, std::string_view ascii) {
    std::string bytes;
    for (const char c : ascii) put16(bytes, static_cast<unsigned char>(c));
    put16(bytes, 0);
    return {id << 16 | tags::kTypeUnicode, bytes};
}

Property compressedRtf(std::string_view rtf) {
    return binary(0x1009, pst_writer::compressRtf(rtf));
}

std::string write(const Stream& stream) {
    std::string out;
    put32(out, 0x223E9F78);
    put16(out, 0x0001);
    if (!stream.withoutMessageAttributes) writeMessageAttributes(out, stream);
    if (stream.withAttachment) {
        std::string rendering;
        put16(rendering, 1);
        put32(rendering, 0xFFFFFFFF);
        rendering.append(8, '\0');
        // The rendering data opens an attachment, so it goes ahead of the other level 2
        // attributes.
        attribute(out, 2, 0x00069002, rendering);
        attribute(out, 2, 0x00018010, std::string_view("ADJUNTO.TXT\0", 12));
        attribute(out, 2, 0x0006800F, "texto del adjunto");
        attribute(out, 2, 0x00069005,
                  propertyList({string8(0x1000, "cuerpo del adjunto"),
                                string8(0x0037, "asunto del adjunto")}));
    }
    // Appended raw, with no level, length or checksum.
    out += stream.trailing;
    return out;
}

// The headers must not end in a blank line, as the MIME fields are added to the same header block.
std::string winmailMail(std::string_view headers, std::optional<std::string_view> ownText,
                        std::string_view stream) {
    std::string mail(headers);
    mail += "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"frontera\"\r\n\r\n";
    if (ownText) {
        mail += "--frontera\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n\r\n";
        mail += *ownText;
        mail += "\r\n";
    }
    mail +=
        "--frontera\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"winmail.dat\"\r\n\r\n";
    // GLib allocates the result, so it is copied and then released with g_free.
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(stream.data()), stream.size());
    const std::string base64(encoded);
    g_free(encoded);
    // Base64 lines hold at most 76 characters: 100 are split into 76 and 24.
    for (std::size_t i = 0; i < base64.size(); i += 76) mail += base64.substr(i, 76) + "\r\n";
    mail += "--frontera--\r\n";
    return mail;
}

}  // namespace tnef_writer
