/*
 * Holds the column sets from which TableWriter lays out its rows. Each set is built on the first
 * call and shared afterwards, so the returned references stay valid. The writer puts the row id
 * and version in front itself and sorts the rest by width, so the order given here decides only
 * the place among columns of equal width.
 */
#include "table_columns.h"

#include "property_value.h"
#include "pst/format/property_tags.h"

namespace pst_writer {

namespace tags = outlook::pst::tags;

// With the row id and version these make 8 columns, which just fill a one-byte existence bitmap; a
// seventh entry here would lengthen every row by a further byte.
const std::vector<std::uint32_t>& hierarchyColumns() {
    static const std::vector<std::uint32_t> columns = {
        tagOf(tags::kDisplayName, tags::kTypeUnicode),
        tagOf(tags::kContentCount, tags::kTypeInt32),
        tagOf(tags::kContentUnreadCount, tags::kTypeInt32),
        tagOf(tags::kSubfolders, tags::kTypeBoolean),
        tagOf(tags::kContainerClass, tags::kTypeUnicode),
        tagOf(tags::kAttrHidden, tags::kTypeBoolean),
    };
    return columns;
}

// The 8-byte times end up ahead of the 4-byte cells in the row, wherever they stand in this list.
const std::vector<std::uint32_t>& contentsColumns() {
    static const std::vector<std::uint32_t> columns = {
        tagOf(tags::kImportance, tags::kTypeInt32),
        tagOf(tags::kMessageClass, tags::kTypeUnicode),
        tagOf(tags::kSensitivity, tags::kTypeInt32),
        tagOf(tags::kSubject, tags::kTypeUnicode),
        tagOf(tags::kClientSubmitTime, tags::kTypeTime),
        tagOf(tags::kSentRepresentingName, tags::kTypeUnicode),
        tagOf(tags::kConversationTopic, tags::kTypeUnicode),
        tagOf(tags::kDisplayTo, tags::kTypeUnicode),
        tagOf(tags::kMessageDeliveryTime, tags::kTypeTime),
        tagOf(tags::kMessageFlags, tags::kTypeInt32),
        tagOf(tags::kMessageSize, tags::kTypeInt32),
        tagOf(tags::kMessageStatus, tags::kTypeInt32),
        tagOf(tags::kLastModificationTime, tags::kTypeTime),
    };
    return columns;
}

// The same eight tags that recipientProperties fills; change both together.
const std::vector<std::uint32_t>& recipientColumns() {
    static const std::vector<std::uint32_t> columns = {
        tagOf(tags::kRecipientType, tags::kTypeInt32),
        tagOf(tags::kObjectType, tags::kTypeInt32),
        tagOf(tags::kEntryId, tags::kTypeBinary),
        tagOf(tags::kDisplayName, tags::kTypeUnicode),
        tagOf(tags::kAddressType, tags::kTypeUnicode),
        tagOf(tags::kEmailAddress, tags::kTypeUnicode),
        tagOf(tags::kSearchKey, tags::kTypeBinary),
        tagOf(tags::kDisplayType, tags::kTypeInt32),
    };
    return columns;
}

}  // namespace pst_writer
