/*
 * Maps each recipient to tagged property values, which the table writer then places into the
 * columns that recipientColumns lists.
 */
#include "recipient_table.h"

#include "entry_ids.h"
#include "pst/format/property_tags.h"
#include "table_columns.h"
#include "table_context.h"

namespace pst_writer {

namespace {

namespace tags = outlook::pst::tags;

constexpr std::int32_t kRecipientTo = 1;
constexpr std::int32_t kObjectUser = 6;

// Changes only a to z; other bytes, such as those of UTF-8 letters, pass through untouched
// whatever the locale.
std::string upperAscii(std::string text) {
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

}  // namespace

TableRow recipientProperties(const Recipient& r) {
    return {
        {tagOf(tags::kRecipientType, tags::kTypeInt32), int32Value(kRecipientTo)},
        {tagOf(tags::kObjectType, tags::kTypeInt32), int32Value(kObjectUser)},
        {tagOf(tags::kEntryId, tags::kTypeBinary), binaryValue(oneOffEntryId(r.name, r.address))},
        {tagOf(tags::kDisplayName, tags::kTypeUnicode), unicodeValue(r.name)},
        {tagOf(tags::kAddressType, tags::kTypeUnicode), unicodeValue("SMTP")},
        {tagOf(tags::kEmailAddress, tags::kTypeUnicode), unicodeValue(r.address)},
        {tagOf(tags::kSearchKey, tags::kTypeBinary),
         binaryValue("SMTP:" + upperAscii(r.address) + '\0')},
        {tagOf(tags::kDisplayType, tags::kTypeInt32), int32Value(0)},
    };
}

NodeBlocks writeRecipientTable(NodeDatabase& file, const std::vector<Recipient>& recipients) {
    TableWriter table(file, recipientColumns());
    for (std::uint32_t i = 0; i < recipients.size(); ++i) {
        // The list position serves as row id, so ids rise from 0 as addRow needs.
        table.addRow(i, recipientProperties(recipients[i]));
    }
    return table.finish();
}

}  // namespace pst_writer
