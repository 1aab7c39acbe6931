/*
 * Gives a message's body as plain text from the first form that has content: the plain body, then
 * HTML, then compressed RTF. The helpers for HTML and RTF return nullopt when their form is
 * missing or empty, which moves messageBody on or, after RTF, leaves an empty string. A PffFailure
 * is not caught here, so a form that fails to read is not replaced by the next.
 */
#include "pst/message_body.h"

#include <optional>

#include "pst/html_decoding.h"
#include "pst/property_tags.h"
#include "pst/rtf_text.h"
#include "store/html_to_text.h"

namespace outlook::pst {

namespace {

std::optional<std::string> htmlBody(const ItemProperties& properties, std::uint32_t codePage) {
    const auto type = properties.valueType(tags::kBodyHtml);
    if (!type) return std::nullopt;
    // HTML stored as a Unicode string needs no code page; any other type is taken as raw bytes for
    // decodeHtml.
    if (*type == tags::kTypeUnicode) {
        auto html = properties.text(tags::kBodyHtml);
        if (!html || html->empty()) return std::nullopt;
        return html;
    }
    auto bytes = properties.bytes(tags::kBodyHtml);
    if (!bytes) return std::nullopt;
    while (!bytes->empty() && bytes->back() == '\0') bytes->pop_back();
    if (bytes->empty()) return std::nullopt;
    // Stays empty when the message names none, so decodeHtml can tell that from the fallback
    // codePage.
    std::optional<std::uint32_t> internetCodePage;
    if (const auto cpid = properties.integer(tags::kInternetCodePage)) {
        internetCodePage = static_cast<std::uint32_t>(*cpid);
    }
    return decodeHtml(*bytes, internetCodePage, codePage);
}

std::optional<std::string> rtfBody(libpff_item_t* message, std::size_t compressedSize) {
    std::size_t size = 0;
    PffError error;
    // libpff inflates the compressed RTF (LZFu) itself; the size it gives counts a final NUL.
    const int found = libpff_message_get_rtf_body_size(message, &size, error.out());
    if (found == -1) throw PffFailure(error.text());
    // A size of 1 is the final NUL alone.
    if (found == 0 || size <= 1) return std::nullopt;
    // LZFu turns at most 17 bytes of input into 8 references of at most 17 bytes each; a larger
    // size comes from a damaged header.
    if (size > compressedSize * 8 + 4096) {
        // For 1,000 compressed bytes the limit is 12,096; a larger claim stops here, before the
        // buffer is allocated.
        throw PffFailure(
            "el cuerpo RTF dice ocupar más bytes de los que caben en su forma comprimida");
    }
    std::string rtf(size, '\0');
    if (libpff_message_get_rtf_body(message, reinterpret_cast<std::uint8_t*>(rtf.data()), size,
                                    error.out()) != 1) {
        throw PffFailure(error.text());
    }
    while (!rtf.empty() && rtf.back() == '\0') rtf.pop_back();
    return rtf;
}

}  // namespace

std::string messageBody(libpff_item_t* message, const ItemProperties& properties,
                        std::uint32_t codePage) {
    if (auto plain = properties.text(tags::kBody); plain && !plain->empty()) return *plain;
    if (const auto html = htmlBody(properties, codePage)) return store::htmlToText(*html);
    // Read for its length, which rtfBody needs as its bound.
    const auto compressed = properties.bytes(tags::kRtfCompressed);
    if (!compressed) return {};
    const auto rtf = rtfBody(message, compressed->size());
    if (!rtf) return {};
    RtfText content = readRtf(*rtf);
    // RTF made from HTML yields HTML again, which still has to be turned into text.
    if (content.origin == RtfText::Origin::Html) return store::htmlToText(content.text);
    return std::move(content.text);
}

}  // namespace outlook::pst
