/*
 * Turns raw call flags and variants into what the object model works with, and reports bad calls
 * by throwing DispatchError. Names are compared one UTF-16 unit at a time after folding case,
 * without using the locale.
 */
#include "server/arguments.h"

#include "text/code_page.h"

namespace outlook::server {

bool isPropertyGet(std::uint16_t flags) {
    // Tests a single bit, so a call flagged as both get and method satisfies this and
    // isMethodCall().
    return (flags & com::DISPATCH_PROPERTYGET) != 0;
}

bool isMethodCall(std::uint16_t flags) {
    return (flags & com::DISPATCH_METHOD) != 0;
}

void expectArguments(const std::vector<com::Variant>& args, std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most)
        throw com::DispatchError{com::DISP_E_BADPARAMCOUNT, {}};
}

void failWith(com::HRESULT code, const std::string& utf8Description) {
    throw com::DispatchError{code, text::utf8ToUtf16(utf8Description)};
}

Key readKey(const com::Variant& argument) {
    switch (argument.type()) {
        case com::Variant::Type::Integer:
        case com::Variant::Type::Double:
            // Position and name are exclusive: a number sets only the position, whose range the
            // caller must check.
            return Key{argument.toInt(), {}};
        case com::Variant::Type::String:
            return Key{std::nullopt, argument.toWide()};
        default:
            throw com::DispatchError{com::DISP_E_TYPEMISMATCH, {}};
    }
}

namespace {
// Folds ASCII and Latin-1 letters, which covers the folder names Outlook ships in Spanish.
char16_t fold(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    // Capitals lie 32 below their small letters here, so Ó (0xD3) becomes ó (0xF3); 0xD7 is the
    // multiplication sign and has no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}
}  // namespace

bool sameName(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so different lengths can't match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace outlook::server
