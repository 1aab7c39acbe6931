/*
 * Checks what a Variant gives when read as text, wide text, integer or double, and how long it
 * keeps an object alive. Plain values are built directly, while objects come from the test server,
 * whose default member supplies the value to convert. Expected failures go through
 * conversionFailure, which turns the thrown error into its message so that one comparison covers
 * both the throw and its text. The object tests share a fixture that compares the live object
 * count before and after.
 */
#include "com/variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "com/ole_error.h"
#include "test_server.h"

namespace {

using com::OleError;
using com::Variant;

constexpr std::string_view kInvalidConversion = "Invalid variant type conversion";

// Runs a conversion that must fail and gives back the error it threw.
template <typename Conversion>
std::string conversionFailure(Conversion&& convert) {
    // Only OleError is caught; an exception of another type goes on to the test framework and
    // fails the test there.
    try {
        convert();
    } catch (const OleError& error) {
        return error.what();
    }
    // A conversion that does not throw yields this marker, which differs from the expected message
    // and so fails the comparison.
    return "<no error>";
}

TEST(Variant, scalar_values_convert_to_text_and_numbers) {
    struct Case {
        const char* name;
        Variant value;
        std::string text;
        std::int32_t integer;
        double real;
    };
    // True reads as -1, the value automation uses for it, and not as 1. The string "2.5" gives the
    // integer 2 because a tie goes to the even neighbour.
    const Case cases[] = {
        {"empty", Variant(), "", 0, 0.0},
        {"int", Variant(42), "42", 42, 42.0},
        {"negative int", Variant(-7), "-7", -7, -7.0},
        {"true", Variant(true), "True", -1, -1.0},
        {"false", Variant(false), "False", 0, 0.0},
        {"double", Variant(2.25), "2.25", 2, 2.25},
        {"numeric string", Variant("42"), "42", 42, 42.0},
        {"decimal string", Variant("2.5"), "2.5", 2, 2.5},
        {"negative string", Variant("-3"), "-3", -3, -3.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toText(), c.text) << c.name;
        EXPECT_EQ(c.value.toInt(), c.integer) << c.name;
        EXPECT_DOUBLE_EQ(c.value.toDouble(), c.real) << c.name;
    }
}

TEST(Variant, double_to_int_rounds_halves_to_even) {
    struct Case {
        double value;
        std::int32_t rounded;
    };
    // Ties tell the rule apart from others: 0.5 and 2.5 go down to 0 and 2, while 1.5 and 3.5 go
    // up to 2 and 4. The values 2.6 and -2.6 show that the fraction is not just cut off.
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2}, {3.5, 4}, {-0.5, 0},
        {-1.5, -2}, {-2.5, -2}, {2.4, 2}, {2.6, 3}, {-2.6, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Variant(c.value).toInt(), c.rounded) << c.value;
    }
}

TEST(Variant, text_goes_in_and_out_as_windows_1252) {
    EXPECT_EQ(Variant("Caf\xE9 \x80").toWide(), u"Café €");
    // The Chinese character does not exist in Windows-1252 and comes out as a question mark, so
    // this direction can lose text.
    EXPECT_EQ(Variant(std::u16string(u"Café € 中")).toText(), "Caf\xE9 \x80 ?");
}

TEST(Variant, a_string_held_in_utf8_is_a_string_like_any_other) {
    // The same text as in the test above, in UTF-8: C3 A9 is é, E2 82 AC is the euro sign and E4
    // B8 AD the Chinese character.
    const auto shared =
        std::make_shared<const std::string>("Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD");
    const Variant value = Variant::fromUtf8(shared);
    EXPECT_EQ(value.type(), Variant::Type::String);
    EXPECT_EQ(value.toText(), "Caf\xE9 \x80 ?");
    EXPECT_EQ(value.toWide(), u"Café € 中");
    // The comparison is made on the Windows-1252 form, so the question mark matches the character
    // that was lost.
    EXPECT_TRUE(value.equalsText("Caf\xE9 \x80 ?"));
    EXPECT_EQ(conversionFailure([&] { value.toInt(); }), kInvalidConversion);

    // The leading space does not stop the string from being read as a number.
    const Variant number = Variant::fromUtf8(std::make_shared<const std::string>(" 2.5"));
    EXPECT_EQ(number.toInt(), 2);
    EXPECT_EQ(number.toDouble(), 2.5);

    // A null pointer makes an empty string, still of type String, and not an empty Variant.
    const Variant none = Variant::fromUtf8(nullptr);
    EXPECT_EQ(none.type(), Variant::Type::String);
    EXPECT_EQ(none.toText(), "");
}

TEST(Variant, equals_text_compares_bytes_exactly) {
    const Variant value("Bandeja de entrada");
    EXPECT_TRUE(value.equalsText("Bandeja de entrada"));
    EXPECT_FALSE(value.equalsText("bandeja de entrada"));
    EXPECT_FALSE(value.equalsText("Bandeja de entrada "));
    EXPECT_FALSE(value.equalsText("Bandeja"));
    EXPECT_TRUE(Variant().equalsText(""));
    // The wide value is compared in its Windows-1252 form, where ñ is the single byte F1.
    EXPECT_TRUE(Variant(std::u16string(u"Año")).equalsText("A\xF1o"));
}

TEST(Variant, non_numeric_string_to_number_throws_invalid_conversion) {
    // The empty string fails here, although an empty Variant converts to 0. "12abc" shows that a
    // valid start is not enough.
    const char* const cases[] = {"abc", "", "12abc", "1,5,3", "ñ"};
    for (const char* text : cases) {
        const Variant value(text);
        EXPECT_EQ(conversionFailure([&] { value.toInt(); }), kInvalidConversion) << text;
        EXPECT_EQ(conversionFailure([&] { value.toDouble(); }), kInvalidConversion) << text;
    }
}

// Built on ServerTest rather than ApartmentTest: makeFolder creates its objects directly, without
// CoCreateInstance.
class VariantObject : public comtest::ServerTest {};

TEST_F(VariantObject, object_converts_through_its_default_member) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    EXPECT_EQ(folder.toText(), "Inbox");
    EXPECT_TRUE(folder.equalsText("Inbox"));
    EXPECT_FALSE(folder.equalsText("inbox"));

    // Two steps are needed here: the object gives its name, "42", and that string is then
    // converted to a number.
    const Variant numbered = comtest::makeFolder(u"42");
    EXPECT_EQ(numbered.toInt(), 42);
    EXPECT_DOUBLE_EQ(numbered.toDouble(), 42.0);
}

TEST_F(VariantObject, object_without_default_member_throws_invalid_conversion) {
    // The folder is a temporary that goes at the end of this statement; the Plain object must live
    // on through the returned value alone.
    const Variant plain = comtest::makeFolder(u"Inbox").call("Plain");
    ASSERT_TRUE(plain.isObject());
    EXPECT_EQ(conversionFailure([&] { plain.toText(); }), kInvalidConversion);
    EXPECT_EQ(conversionFailure([&] { plain.toInt(); }), kInvalidConversion);
    EXPECT_EQ(conversionFailure([&] { plain.toDouble(); }), kInvalidConversion);
    // Even a comparison with the empty string throws, rather than answering false.
    EXPECT_EQ(conversionFailure([&] { plain.equalsText(""); }), kInvalidConversion);
}

TEST_F(VariantObject, null_object_reference_throws_invalid_conversion) {
    const Variant nothing = comtest::makeFolder(u"Inbox").call("Nothing");
    EXPECT_EQ(conversionFailure([&] { nothing.toText(); }), kInvalidConversion);
    EXPECT_EQ(conversionFailure([&] { nothing.toInt(); }), kInvalidConversion);
}

TEST_F(VariantObject, clear_releases_the_object_at_once) {
    Variant folder = comtest::makeFolder(u"Inbox");
    // The baseline was taken when the fixture was built, so the one folder shows as baseline + 1.
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);
    folder.clear();
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline);
    EXPECT_TRUE(folder.isEmpty());
}

TEST_F(VariantObject, copies_share_the_object_until_the_last_goes) {
    Variant original = comtest::makeFolder(u"Inbox");
    Variant copy = original;
    Variant assigned;
    assigned = copy;
    // Three values hold one object. Had copying made new folders, the count below would be
    // baseline + 3.
    EXPECT_EQ(copy.object(), original.object());
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);

    original.clear();
    copy.clear();
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);
    EXPECT_EQ(assigned.toText(), "Inbox");

    // Assigning a number over the last holder must release the folder, just as clear does.
    assigned = Variant(1);
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline);
}

}  // namespace
