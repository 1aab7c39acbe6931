/*
 * Defines the interface identifiers that QueryInterface compares against, and prints a GUID in
 * registry form.
 */
#include "com/guid.h"

#include <cstdio>

#include "com/unknown.h"

namespace com {

// Windows' own identifiers for the three interfaces.
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

std::string toString(const GUID& g) {
    // The text takes 38 characters (32 digits, 4 hyphens, 2 braces) plus the NUL. IID_IDispatch
    // gives {00020400-0000-0000-C000-000000000046}.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  g.data1, g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                  g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buffer;
}

}  // namespace com
