/*
 * Looks for a message's text in one body format after another, and an empty value counts as
 * absent, so an empty plain body does not hide an HTML one. Once htmlBody returns markup the
 * search ends there: the RTF is not consulted even if that markup converts to no text.
 */
#include "mapi/message_body.h"

#include <optional>

#include "mapi/compressed_rtf.h"
#include "mapi/html_decoding.h"
#include "mapi/property_tags.h"
#include "mapi/rtf_text.h"
#include "text/html_to_text.h"

namespace outlook::mapi {

namespace {

std::optional<std::string> htmlBody(const ItemProperties& properties, std::uint32_t codePage) {
    const auto type = properties.valueType(tags::kBodyHtml);
    if (!type) return std::nullopt;
    // A Unicode value comes back from text() as a string, so it skips the charset decoding that
    // the raw bytes below need.
    if (*type == tags::kTypeUnicode) {
        auto html = properties.text(tags::kBodyHtml);
        if (!html || html->empty()) return std::nullopt;
        return html;
    }
    auto bytes = properties.bytes(tags::kBodyHtml);
    if (!bytes) return std::nullopt;
    while (!bytes->empty() && bytes->back() == '\0') bytes->pop_back();
    if (bytes->empty()) return std::nullopt;
    std::optional<std::uint32_t> internetCodePage;
    if (const auto cpid = properties.integer(tags::kInternetCodePage)) {
        internetCodePage = static_cast<std::uint32_t>(*cpid);
    }
    return decodeHtml(*bytes, internetCodePage, codePage);
}

}  // namespace

std::string messageBody(const ItemProperties& properties, std::uint32_t codePage) {
    if (auto plain = properties.text(tags::kBody); plain && !plain->empty()) return *plain;
    if (const auto html = htmlBody(properties, codePage)) return text::htmlToText(*html);
    const auto compressed = properties.bytes(tags::kRtfCompressed);
    // A zero-length stream is an empty value, not a cut-off one: some writers give an item
    // without a body an empty PR_RTF_COMPRESSED.
    if (!compressed || compressed->empty()) return {};
    std::string rtf = decompressRtf(*compressed);
    while (!rtf.empty() && rtf.back() == '\0') rtf.pop_back();
    if (rtf.empty()) return {};
    RtfText content = readRtf(rtf);
    // RTF that encapsulates HTML yields markup here, which needs the same conversion as an HTML
    // body; text of other origins is returned as it is.
    if (content.origin == RtfText::Origin::Html) return text::htmlToText(content.text);
    return std::move(content.text);
}

}  // namespace outlook::mapi
