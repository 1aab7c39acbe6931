/*
 * Stores the body under the property its kind calls for and returns the extra bytes, which
 * messageSize adds to its estimate.
 */
#include "message_body.h"

#include "compressed_rtf.h"
#include "pst/format/property_tags.h"

namespace pst_writer {

namespace tags = outlook::pst::tags;

std::size_t setBody(PropertyContextWriter& pc, const Item& item) {
    switch (item.bodyKind) {
        case BodyKind::Plain:
            // An empty plain body leaves the property out; the other kinds set theirs even then.
            if (!item.body.empty()) pc.set(tags::kBody, unicodeValue(item.body));
            return 0;
        case BodyKind::Html:
            // HTML is kept as bytes in the code page that PR_INTERNET_CPID names.
            pc.set(tags::kBodyHtml, binaryValue(item.body));
            // 65001 is UTF-8; the body's bytes are stored unconverted.
            pc.set(tags::kInternetCodePage, int32Value(65001));
            return 0;
        case BodyKind::Rtf: {
            std::string compressed = compressRtf(item.body);
            // Read before the move, which may empty the string.
            const std::size_t size = compressed.size();
            pc.set(tags::kRtfCompressed, binaryValue(std::move(compressed)));
            pc.set(tags::kRtfInSync, booleanValue(true));
            return size;
        }
    }
    return 0;
}

}  // namespace pst_writer
