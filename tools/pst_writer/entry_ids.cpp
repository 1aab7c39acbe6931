/*
 * Builds the byte strings by which objects are named: four zero flag bytes, a 16-byte provider,
 * then either a node id or a recipient's texts.
 */
#include "entry_ids.h"

#include "little_endian.h"
#include "property_value.h"

namespace pst_writer {

namespace {

// The provider of one-off entry ids: {812B1FA4-BEA3-1019-9D6E-00DD010F5402}.
const std::string kOneOffProvider(
    "\x81\x2B\x1F\xA4\xBE\xA3\x10\x19\x9D\x6E\x00\xDD\x01\x0F\x54\x02", 16);

}  // namespace

std::string EntryIds::of(Nid nid) const {
    std::string id(4, '\0');
    id += m_uid;
    put32(id, nid);
    return id;
}

std::string EntryIds::searchKeyOf(Nid nid) const {
    // Skips the four flag bytes that of() puts first.
    return of(nid).substr(4);
}

std::string oneOffEntryId(const std::string& name, const std::string& address) {
    std::string id(4, '\0');
    id += kOneOffProvider;
    put16(id, 0);       // version
    put16(id, 0x9000);  // Unicode strings, no rich text
    // Each text ends in a two-byte zero, even an empty one.
    for (const std::string& text : {name, std::string("SMTP"), address}) {
        id += utf16Le(text);
        put16(id, 0);
    }
    return id;
}

}  // namespace pst_writer
