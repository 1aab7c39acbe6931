#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "com/com_ptr.h"
#include "com/unknown.h"

namespace com {

// An automation value: empty, a 32-bit integer, a double, a boolean, an automation string
// (UTF-16) or a reference to an automation object. Texts of the system go in and come out in
// Windows-1252. Conversions and calls throw OleError with the message the user will read.
class Variant {
public:
    enum class Type { Empty, Integer, Double, Boolean, String, Object };

    Variant() = default;
    Variant(std::int32_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(bool value) : m_value(value) {}
    Variant(std::u16string value) : m_value(std::move(value)) {}
    // Windows-1252 text, carried as an automation string.
    Variant(const char* text);
    Variant(std::string_view text);
    Variant(const std::string& text) : Variant(std::string_view(text)) {}
    Variant(ComPtr<IDispatch> object) : m_value(std::move(object)) {}
    // An automation string whose characters stay in the UTF-8 that a server holds them in, shared
    // with it rather than copied: a body of kilobytes is then converted once, straight to the code
    // page, when the client reads it as text. It is a string like any other to every caller.
    static Variant fromUtf8(std::shared_ptr<const std::string> utf8);

    Type type() const;
    bool isEmpty() const { return type() == Type::Empty; }
    bool isObject() const { return type() == Type::Object; }
    IDispatch* object() const;

    // An object converts through its default member (a folder gives its name).
    std::string toText() const;
    std::u16string toWide() const;
    std::int32_t toInt() const;
    double toDouble() const;
    // Exact comparison of the Windows-1252 bytes of the value's text with the given text.
    bool equalsText(std::string_view text) const;

    // Empties the value; an object it held is released now.
    void clear();

    // Late binding: the member is looked up by name on the object at every call, then invoked.
    // call() invokes as a method or property read (what a late-bound call in code does); get()
    // reads a property, with arguments for an indexed one.
    Variant call(std::string_view member, std::initializer_list<Variant> args = {}) const;
    Variant get(std::string_view member, std::initializer_list<Variant> args = {}) const;

private:
    Variant invoke(std::string_view member, std::uint16_t flags,
                   std::initializer_list<Variant> args) const;
    Variant defaultValue() const;

    std::variant<std::monostate, std::int32_t, double, bool, std::u16string, ComPtr<IDispatch>,
                 std::shared_ptr<const std::string>>
        m_value;
};

}  // namespace com
