#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of one vCard, in versions 2.1 (as Outlook exports it), 3.0 and 4.0.
namespace outlook::directory {

enum class VCardVersion { V21, V30, V40 };

struct VCardProperty {
    std::string name;                // upper case, without its group ("item1.EMAIL" is EMAIL)
    std::vector<std::string> types;  // upper case: TYPE=a,b, repeated TYPE=, TYPE="a,b", and
                                     // the bare parameters of 2.1 (TEL;CELL;VOICE)
    std::string encoding;            // upper case: QUOTED-PRINTABLE, BASE64, B or empty
    std::string charset;             // as written, or empty
    std::string rawValue;            // after the colon, folded lines joined

    bool hasType(std::string_view type) const;
};

// The properties of one card's text in their order. Folded lines (a line starting with a space
// or a tab) and quoted-printable soft line breaks are joined first. Lines without a colon are
// skipped.
std::vector<VCardProperty> readProperties(std::string_view card);

// The value as UTF-8: quoted-printable or base64 undone, decoded from its CHARSET (else UTF-8
// when valid, else Windows-1252), and backslash escapes undone: in 3.0 and 4.0 "\n" is a line
// break and "\x" is x for any other x; in 2.1 only "\;" is an escape, since its values carry
// Windows paths with bare backslashes.
std::string propertyText(const VCardProperty& property, VCardVersion version);

// The components of a structured value (N: family;given;middle;prefix;suffix), split at the
// semicolons that are not escaped, each decoded as propertyText does.
std::vector<std::string> propertyComponents(const VCardProperty& property, VCardVersion version);

}  // namespace outlook::directory
