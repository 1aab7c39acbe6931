/*
 * Converts a variant between its held types and makes late-bound calls on the object it may hold.
 * An object is converted by reading its default member once and converting that result. Strings
 * are held either as UTF-16 or as shared UTF-8, and text leaves in UTF-16 through toWide or in the
 * code page through toText. Failed conversions and failed calls both surface as OleError.
 */
#include "com/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "com/error_texts.h"
#include "com/ole_error.h"
#include "text/code_page.h"

namespace com {

namespace {

[[noreturn]] void throwInvalidConversion() {
    throw OleError(std::string(messages::kInvalidConversion), DISP_E_TYPEMISMATCH);
}

// Whole numbers below 1e15 print without exponent or decimals, so 3.0 gives "3". The rest get up
// to 15 significant digits: 0.1 gives "0.1" and 1e15 gives "1E+15".
std::string formatDouble(double value) {
    char buffer[64];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
    }
    return buffer;
}

// Accepts what strtod reads, with blanks allowed on both sides: " 12 " gives 12, while "" and
// "12abc" throw. The decimal separator is the one of the current C locale.
double parseNumber(const std::u16string& wide) {
    std::string ascii;
    for (char16_t c : wide) {
        // Refused before the narrowing cast, which would otherwise cut a wide character down to
        // some unrelated byte.
        if (c > 0x7F) throwInvalidConversion();
        ascii.push_back(static_cast<char>(c));
    }
    const char* begin = ascii.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) throwInvalidConversion();
    while (*end == ' ' || *end == '\t') ++end;
    // Text left after the number is an error, and so are "inf", "nan" and values too large for a
    // double.
    if (*end != '\0' || !std::isfinite(value)) throwInvalidConversion();
    return value;
}

std::int32_t roundToInt(double value) {
    // Automation rounds halves to even when a double becomes an integer.
    const double rounded = std::nearbyint(value);
    // Checked before the cast, since converting an out-of-range double to an integer is undefined.
    // The test is negated so that NaN, which fails both comparisons, is rejected too. 2.5 gives 2
    // and 3.5 gives 4, while 2147483647.5 rounds up past the limit and throws.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max())) {
        throwInvalidConversion();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

Variant::Variant(const char* text) : m_value(text::fromCodePage(text)) {}

Variant::Variant(std::string_view text) : m_value(text::fromCodePage(text)) {}

// Shares the caller's text without copying it. A null pointer becomes an empty string, so the type
// is still String and the conversions can dereference the held pointer unchecked.
Variant Variant::fromUtf8(std::shared_ptr<const std::string> utf8) {
    Variant value;
    if (utf8) {
        value.m_value = std::move(utf8);
    } else {
        value.m_value = std::u16string();
    }
    return value;
}

Variant::Type Variant::type() const {
    // The alternatives follow Type's order, with the string kept in UTF-8 last.
    const std::size_t index = m_value.index();
    // Type has no value for the UTF-8 alternative, so an index past Object is reported as String.
    // A change in the order of either list breaks this cast.
    return index <= static_cast<std::size_t>(Type::Object) ? static_cast<Type>(index)
                                                           : Type::String;
}

// The pointer is borrowed: no reference is added, and it may dangle once this value is cleared or
// reassigned. Null means either another type or an object reference that is itself null.
IDispatch* Variant::object() const {
    const auto* held = std::get_if<ComPtr<IDispatch>>(&m_value);
    return held ? held->get() : nullptr;
}

std::u16string Variant::toWide() const {
    switch (type()) {
        case Type::Empty:
            return {};
        case Type::Integer:
            return text::fromCodePage(std::to_string(std::get<std::int32_t>(m_value)));
        case Type::Double:
            return text::fromCodePage(formatDouble(std::get<double>(m_value)));
        case Type::Boolean:
            return std::get<bool>(m_value) ? u"True" : u"False";
        case Type::String:
            if (const auto* utf8 = std::get_if<std::shared_ptr<const std::string>>(&m_value))
                return text::utf8ToUtf16(**utf8);
            return std::get<std::u16string>(m_value);
        case Type::Object:
            return defaultValue().toWide();
    }
    throwInvalidConversion();
}

std::string Variant::toText() const {
    // A body is kilobytes of text: convert it where it lies rather than from a copy.
    if (const auto* held = std::get_if<std::u16string>(&m_value)) return text::toCodePage(*held);
    if (const auto* utf8 = std::get_if<std::shared_ptr<const std::string>>(&m_value))
        return text::utf8ToCodePage(**utf8);
    // Numbers, booleans, objects and the empty value take the longer way through toWide; the empty
    // value gives "".
    return text::toCodePage(toWide());
}

std::int32_t Variant::toInt() const {
    switch (type()) {
        case Type::Empty:
            return 0;
        case Type::Integer:
            return std::get<std::int32_t>(m_value);
        case Type::Double:
            return roundToInt(std::get<double>(m_value));
        case Type::Boolean:
            // Automation's True is -1, all bits set, not 1.
            return std::get<bool>(m_value) ? -1 : 0;
        case Type::String:
            return roundToInt(parseNumber(toWide()));
        case Type::Object:
            return defaultValue().toInt();
    }
    throwInvalidConversion();
}

double Variant::toDouble() const {
    switch (type()) {
        case Type::Empty:
            return 0;
        case Type::Integer:
            return std::get<std::int32_t>(m_value);
        case Type::Double:
            return std::get<double>(m_value);
        case Type::Boolean:
            return std::get<bool>(m_value) ? -1 : 0;
        case Type::String:
            return parseNumber(toWide());
        case Type::Object:
            return defaultValue().toDouble();
    }
    throwInvalidConversion();
}

// Compares code page bytes, case included, so the text must be in that encoding too. The type does
// not matter: the integer 5 equals "5", and an empty value equals "".
bool Variant::equalsText(std::string_view text) const {
    return toText() == text;
}

void Variant::clear() {
    m_value = std::monostate{};
}

Variant Variant::call(std::string_view member, std::initializer_list<Variant> args) const {
    // Both flags are passed because the syntax of a late-bound call does not tell a method from a
    // property; the server takes whichever the member is.
    return invoke(member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
}

Variant Variant::get(std::string_view member, std::initializer_list<Variant> args) const {
    return invoke(member, DISPATCH_PROPERTYGET, args);
}

// Resolves the name, calls the member by its id and turns a failure at either stage into OleError.
// An unknown name gets a message that quotes the member.
Variant Variant::invoke(std::string_view member, std::uint16_t flags,
                        std::initializer_list<Variant> args) const {
    IDispatch* target = object();
    if (!target) throw OleError(std::string(messages::kNotAnObject), DISP_E_TYPEMISMATCH);
    // The id is looked up at every call and never kept: the object may answer differently.
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = target->GetIDsOfNames(text::fromCodePage(member), LOCALE_USER_DEFAULT, &id);
    if (hr == DISP_E_UNKNOWNNAME) {
        const std::string_view format = messages::kMethodNotSupported;
        const std::size_t at = format.find("%s");
        std::string message(format.substr(0, at));
        // Skips the two characters of "%s" and appends the rest of the format, so a name of any
        // length fits.
        message.append(member).append(format.substr(at + 2));
        throw OleError(message, hr);
    }
    if (FAILED(hr)) throw OleError::fromCode(hr);
    // Holding our own reference keeps the object alive even if the call clears this value.
    const auto keepAlive = ComPtr<IDispatch>::share(target);
    DISPPARAMS params{std::vector<Variant>(args)};
    Variant result;
    EXCEPINFO exception;
    hr = target->Invoke(id, LOCALE_USER_DEFAULT, flags, params, &result, &exception);
    // For this code the useful details are in the exception record; the HRESULT itself would only
    // say "Exception occurred".
    if (hr == DISP_E_EXCEPTION)
        throw OleError::fromException(exception.description, exception.scode);
    if (FAILED(hr)) throw OleError::fromCode(hr);
    return result;
}

// Reads the member with id DISPID_VALUE, which needs no name lookup, for the conversions of an
// object.
Variant Variant::defaultValue() const {
    IDispatch* target = object();
    // A null reference (Nothing) has no default member to read.
    if (!target) throwInvalidConversion();
    Variant result;
    EXCEPINFO exception;
    const HRESULT hr = target->Invoke(DISPID_VALUE, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                      DISPPARAMS{}, &result, &exception);
    // An object without a default member simply cannot be converted, so this is reported as a
    // conversion error and not as a missing member.
    if (hr == DISP_E_MEMBERNOTFOUND) throwInvalidConversion();
    if (hr == DISP_E_EXCEPTION)
        throw OleError::fromException(exception.description, exception.scode);
    if (FAILED(hr)) throw OleError::fromCode(hr);
    // Refusing an object here keeps the conversions, which call themselves on this result, to one
    // level; two objects that return each other would otherwise recurse without end.
    if (result.isObject()) throwInvalidConversion();
    return result;
}

}  // namespace com
