/*
 * Turns the text of one vCard into a contact or distribution list record. The version is settled
 * first because decoding any value depends on it. One pass then fills the address and telephone
 * fields and remembers which name, note and URL properties to use, and the choices that need the
 * whole card, such as N in place of FN, follow after it.
 */
#include "directory/vcard_contact.h"

#include <vector>

#include "directory/text_decoding.h"
#include "directory/vcard_properties.h"
#include "text/ascii_text.h"

namespace outlook::directory {

namespace {

std::string withoutScheme(const std::string& value, std::string_view scheme) {
    std::string_view text = text::trimmed(value);
    if (text::startsWithIgnoringCase(text, scheme)) text.remove_prefix(scheme.size());
    return std::string(text);
}

VCardVersion versionOf(const std::vector<VCardProperty>& properties) {
    for (const auto& property : properties) {
        if (property.name != "VERSION") continue;
        // Read raw, since propertyText needs the version being looked for here. The first VERSION
        // decides, and a value other than 2.1 or 4.0 counts as 3.0.
        const std::string_view value = text::trimmed(property.rawValue);
        if (value == "2.1") return VCardVersion::V21;
        if (value == "4.0") return VCardVersion::V40;
        return VCardVersion::V30;
    }
    return VCardVersion::V30;
}

bool isGroup(const std::vector<VCardProperty>& properties, VCardVersion version) {
    for (const auto& property : properties) {
        if (property.name != "KIND" && property.name != "X-ADDRESSBOOKSERVER-KIND") continue;
        // A kind other than group does not end the search: a later property of either name can
        // still make the card a group.
        if (text::equalsIgnoringCase(text::trimmed(propertyText(property, version)), "group"))
            return true;
    }
    return false;
}

// N as a reader would say it: prefix, given, middle, family, suffix.
std::string nameFromParts(const VCardProperty& n, VCardVersion version) {
    const std::vector<std::string> parts = propertyComponents(n, version);
    const auto part = [&](std::size_t i) {
        // A card may give fewer than five components; those missing count as empty.
        return i < parts.size() ? std::string(text::trimmed(parts[i])) : std::string();
    };
    std::string name;
    // N holds family, given, middle, prefix and suffix in that order, so "Doe;Jane;Q.;Dr.;" gives
    // "Dr. Jane Q. Doe". Empty pieces are skipped so that no double spaces arise.
    for (const std::size_t index : {3u, 1u, 2u, 0u, 4u}) {
        const std::string piece = part(index);
        if (piece.empty()) continue;
        if (!name.empty()) name.push_back(' ');
        name += piece;
    }
    return name;
}

// Keeps a number typed both WORK and FAX from becoming the business telephone.
bool isPlainTelephone(const VCardProperty& tel) {
    return !tel.hasType("FAX") && !tel.hasType("PAGER") && !tel.hasType("CELL");
}

// PREF marks a preference, not a place, so a URL with PREF alone still counts as untyped.
bool hasNoType(const VCardProperty& property) {
    for (const auto& type : property.types) {
        if (type != "PREF") return false;
    }
    return true;
}

// The flag, not an empty field, tells whether a value was set: a first EMAIL with an empty value
// still keeps a second one out.
void setOnce(std::string& field, bool& done, std::string value) {
    if (done) return;
    field = std::move(value);
    done = true;
}

}  // namespace

store::ItemRecord readCardRecord(std::string_view card) {
    const std::vector<VCardProperty> properties = readProperties(card);
    const VCardVersion version = versionOf(properties);

    store::ItemRecord record;
    record.size = static_cast<double>(card.size());
    // These point into `properties`, which must not change while they are in use.
    const VCardProperty* fn = nullptr;
    const VCardProperty* n = nullptr;
    const VCardProperty* note = nullptr;
    const VCardProperty* homeUrl = nullptr;
    const VCardProperty* untypedUrl = nullptr;
    bool email = false, mobile = false, business = false, home = false;
    for (const auto& property : properties) {
        const std::string& name = property.name;
        if (name == "FN" && fn == nullptr) {
            fn = &property;
        } else if (name == "N" && n == nullptr) {
            n = &property;
        } else if (name == "NOTE" && note == nullptr) {
            note = &property;
        } else if (name == "EMAIL") {
            setOnce(record.email1Address, email,
                    withoutScheme(propertyText(property, version), "mailto:"));
        } else if (name == "TEL") {
            const auto number = [&] {
                return withoutScheme(propertyText(property, version), "tel:");
            };
            // CELL is asked first, so a number typed CELL and WORK is the mobile one. A number
            // with none of CELL, WORK and HOME is left out.
            if (property.hasType("CELL")) {
                setOnce(record.mobileTelephoneNumber, mobile, number());
            } else if (property.hasType("WORK") && isPlainTelephone(property)) {
                setOnce(record.businessTelephoneNumber, business, number());
            } else if (property.hasType("HOME") && isPlainTelephone(property)) {
                setOnce(record.homeTelephoneNumber, home, number());
            }
        } else if (name == "URL") {
            // A URL with another type, such as WORK alone, is taken by neither test.
            if (property.hasType("HOME") && homeUrl == nullptr) homeUrl = &property;
            if (hasNoType(property) && untypedUrl == nullptr) untypedUrl = &property;
        }
    }

    std::string displayName =
        fn != nullptr ? std::string(text::trimmed(propertyText(*fn, version))) : "";
    // An FN of nothing but white space counts as missing, so N supplies the name then too.
    if (displayName.empty() && n != nullptr) displayName = nameFromParts(*n, version);
    std::string body = note != nullptr ? withCrLf(propertyText(*note, version)) : "";
    if (isGroup(properties, version)) {
        // A fresh record leaves behind the address and telephone numbers the pass may have
        // collected.
        store::ItemRecord list;
        list.kind = store::ItemKind::DistributionList;
        list.subject = std::move(displayName);
        list.body = std::move(body);
        list.size = record.size;
        return list;
    }
    record.kind = store::ItemKind::Contact;
    // Copied here because the next line moves the name away; the order of the two matters.
    record.subject = displayName;
    record.fullName = std::move(displayName);
    record.body = std::move(body);
    // The home URL wins even when an untyped one comes earlier in the card.
    if (const VCardProperty* url = homeUrl != nullptr ? homeUrl : untypedUrl) {
        record.personalHomePage = text::trimmed(propertyText(*url, version));
    }
    return record;
}

}  // namespace outlook::directory
