/*
 * Drives a test automation server through com::Variant and checks what calls by name give back:
 * values, child objects, and the message and code of failures. Each server test makes its own
 * folder object, and failing calls whose text matters go through failureOf, which turns the
 * OleError into plain data. For a member that was found but failed, the text is the server's
 * description, else the system's text for the code, else "OLE error" with the code in hex. Some
 * tests also compare the count of live objects with the fixture's m_baseline, so that a lost
 * reference shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/error_texts.h"
#include "com/ole_error.h"
#include "com/variant.h"
#include "test_server.h"

namespace {

using com::HRESULT;
using com::OleError;
using com::Variant;

struct Failure {
    std::string message;
    HRESULT code = com::S_OK;
};

// Runs the call and returns what its OleError carried. A call that does not throw gives "<no
// error>" with S_OK, which no expected message equals, so a missing error fails the comparison.
// Any other exception type passes through and fails the test.
template <typename Call>
Failure failureOf(Call&& call) {
    try {
        call();
    } catch (const OleError& error) {
        return {error.what(), error.code()};
    }
    return {"<no error>", com::S_OK};
}

class Dispatch : public comtest::ServerTest {};

TEST_F(Dispatch, call_and_get_read_members_by_name_in_any_case) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    EXPECT_EQ(folder.call("Name").toText(), "Inbox");
    EXPECT_EQ(folder.get("name").toText(), "Inbox");
    EXPECT_EQ(folder.call("COUNT").toInt(), 3);
}

TEST_F(Dispatch, call_invokes_as_method_or_property_and_get_as_property) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    // The server answers with the flags it was invoked with. call() sends both, 1 | 2 = 3, since
    // it cannot know whether the name is a method or a property; get() sends only the property
    // flag, 2.
    EXPECT_EQ(folder.call("Flags").toInt(), com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET);
    EXPECT_EQ(folder.get("Flags").toInt(), com::DISPATCH_PROPERTYGET);
}

TEST_F(Dispatch, arguments_reach_the_server_in_call_order) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    // Automation passes arguments last first, so the order has to be turned back somewhere; left
    // reversed, this would read ",True,3.5,two,1". The empty Variant joins as empty text, hence
    // the comma at the end.
    EXPECT_EQ(folder.call("Join", {1, "two", 3.5, true, Variant()}).toText(), "1,two,3.5,True,");
    EXPECT_EQ(folder.get("Join", {"b", "a"}).toText(), "b,a");
    EXPECT_EQ(folder.call("Join").toText(), "");
}

TEST_F(Dispatch, indexed_get_returns_a_child_object) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    const Variant child = folder.get("Item", {2});
    ASSERT_TRUE(child.isObject());
    EXPECT_EQ(child.toText(), "Inbox/2");
    // A returned child is itself callable: each Item adds its index to the name, so item 1 of
    // "Inbox/2" is "Inbox/2/1".
    EXPECT_EQ(child.call("Item", {1}).call("Name").toText(), "Inbox/2/1");
}

TEST_F(Dispatch, member_id_is_looked_up_again_at_every_call) {
    comtest::Folder* raw = nullptr;
    const Variant folder = comtest::makeFolder(u"Inbox", &raw);
    // The server gives "Answer" a new id at each lookup; a kept id would repeat "first".
    EXPECT_EQ(folder.call("Answer").toText(), "first");
    EXPECT_EQ(folder.call("Answer").toText(), "second");
    EXPECT_EQ(folder.get("Answer").toText(), "first");
    // The folder variant keeps the object alive, so raw may be read for as long as folder is in
    // scope.
    EXPECT_EQ(raw->lookups(), 3);

    folder.call("Name");
    folder.call("Name");
    // Three lookups for "Answer" and one for each of these two calls make 5: even the same name
    // twice running is looked up twice.
    EXPECT_EQ(raw->lookups(), 5);
}

TEST_F(Dispatch, call_on_a_value_that_is_not_an_object_throws_not_an_object) {
    // The last case is a value that the server itself returned; it must be refused just like the
    // empty, text, number and Boolean ones.
    const Variant cases[] = {Variant(), Variant("Inbox"), Variant(7), Variant(true),
                             comtest::makeFolder(u"Inbox").call("Nothing")};
    for (const Variant& value : cases) {
        EXPECT_EQ(failureOf([&] { value.call("Name"); }).message,
                  "Variant does not reference an automation object");
        EXPECT_EQ(failureOf([&] { value.get("Item", {1}); }).message,
                  "Variant does not reference an automation object");
    }
}

TEST_F(Dispatch, unknown_member_throws_method_not_supported_as_spelt) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    const Failure call = failureOf([&] { folder.call("GetFirsT"); });
    EXPECT_EQ(call.message, "Method 'GetFirsT' not supported by automation object");
    EXPECT_EQ(call.code, com::DISP_E_UNKNOWNNAME);
    // The name is quoted byte for byte in the message: 0xF1 is "ñ" in Windows-1252 and must
    // survive the trip through the lookup.
    EXPECT_EQ(failureOf([&] { folder.get("Carpeta\xF1"); }).message,
              "Method 'Carpeta\xF1' not supported by automation object");
}

TEST_F(Dispatch, failed_lookup_throws_the_system_text_of_its_code) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    // This lookup fails with E_ACCESSDENIED instead of DISP_E_UNKNOWNNAME, so the message is the
    // text of that code and not "Method ... not supported".
    const Failure failure = failureOf([&] { folder.call("Locked"); });
    EXPECT_EQ(failure.message, "Access is denied");
    EXPECT_EQ(failure.code, com::E_ACCESSDENIED);
}

TEST_F(Dispatch, server_exception_throws_its_trimmed_description) {
    struct Case {
        std::u16string description;
        HRESULT scode;
        std::string message;
    };
    // Blanks, tabs, line breaks and full stops go from the end, however many and however mixed:
    // "a..." becomes "a", while the stop after "Mid" stays. The wide text also becomes
    // Windows-1252, so "á" arrives as 0xE1 and "€" as 0x80.
    const Case cases[] = {
        {u"Folder not found. ", com::E_FAIL, "Folder not found"},
        {u"a...", com::E_FAIL, "a"},
        {u"Trailing blanks \t\r\n", com::E_FAIL, "Trailing blanks"},
        {u"Mid. sentence stays. Only the end goes.", com::E_FAIL,
         "Mid. sentence stays. Only the end goes"},
        {u"Carpeta no válida €.", com::hresult(0x80041234), "Carpeta no v\xE1lida \x80"},
        // A description that trims to nothing falls back to the code's text.
        {u" . ", com::DISP_E_BADINDEX, "Invalid index"},
    };
    const Variant folder = comtest::makeFolder(u"Inbox");
    for (const Case& c : cases) {
        const Failure failure = failureOf([&] { folder.call("Raise", {c.description, c.scode}); });
        EXPECT_EQ(failure.message, c.message) << c.message;
        // The code stays the server's own even when the message comes from its description.
        EXPECT_EQ(failure.code, c.scode) << c.message;
    }
}

TEST_F(Dispatch, server_exception_without_description_throws_the_text_of_its_scode) {
    struct Case {
        HRESULT scode;
        std::string message;
    };
    // A code with no system text is spelt as "OLE error " and eight upper-case hex digits, as in
    // 8004010F.
    const Case cases[] = {
        {com::E_FAIL, "Unspecified error"},
        {com::DISP_E_BADINDEX, "Invalid index"},
        {com::hresult(0x80041234), "OLE error 80041234"},
        {com::hresult(0x8004010F), "OLE error 8004010F"},
    };
    const Variant folder = comtest::makeFolder(u"Inbox");
    for (const Case& c : cases) {
        const Failure failure = failureOf([&] { folder.call("RaiseBlank", {c.scode}); });
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(failure.code, c.scode) << c.message;
    }
}

TEST_F(Dispatch, failed_call_throws_the_system_text_of_its_code) {
    struct Case {
        HRESULT code;
        std::string message;
    };
    const Case cases[] = {
        {com::E_FAIL, "Unspecified error"},
        {com::DISP_E_BADINDEX, "Invalid index"},
        {com::CO_E_CLASSSTRING, "Invalid class string"},
        {com::DISP_E_MEMBERNOTFOUND, "Member not found"},
        {com::E_OUTOFMEMORY,
         "Not enough memory resources are available to complete this operation"},
        {com::hresult(0x80041234), "OLE error 80041234"},
        {com::hresult(0x800A01A8), "OLE error 800A01A8"},
    };
    const Variant folder = comtest::makeFolder(u"Inbox");
    for (const Case& c : cases) {
        // An empty description makes the server fail with the bare code.
        const Failure failure = failureOf([&] {
            // Unlike RaiseBlank, which raises an exception that lacks a description, this makes
            // the call itself return the code. Both routes must end in the same texts, so "Invalid
            // index" is expected here too.
            folder.call("Raise", {std::u16string(), c.code});
        });
        EXPECT_EQ(failure.message, c.message);
        EXPECT_EQ(failure.code, c.code) << c.message;
    }
}

TEST_F(Dispatch, results_and_failures_leave_no_object_alive) {
    {
        const Variant folder = comtest::makeFolder(u"Inbox");
        for (int i = 1; i <= 3; ++i) {
            // Every object in the chain but folder is a temporary, released at the end of the
            // statement.
            EXPECT_EQ(
                folder.get("Item", {i}).call("Item", {1}).call("Plain").call("Member").toInt(), -1);
        }
        // From here each statement fails at a different point: a raised exception, an unknown
        // name, a bad index, and a conversion to text of an object already returned. The
        // temporaries made before the throw must be released as the stack unwinds.
        EXPECT_THROW(folder.get("Item", {1}).call("Raise", {"Folder not found.", com::E_FAIL}),
                     OleError);
        EXPECT_THROW(folder.get("Item", {2}).call("Nope"), OleError);
        EXPECT_THROW(folder.get("Item", {9}), OleError);
        EXPECT_THROW(folder.call("Plain").toText(), OleError);
        // Only folder is left, hence the baseline plus one; once the block ends, it is gone as
        // well.
        EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);
    }
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline);
}

TEST_F(Dispatch, exception_inside_a_server_member_fails_the_call_and_leaks_nothing) {
    {
        const Variant folder = comtest::makeFolder(u"Inbox");
        // Item converts its index itself; a text index makes that conversion throw in the server.
        const Failure failure = failureOf([&] { folder.get("Item", {"first"}); });
        EXPECT_EQ(failure.message, "Invalid variant type conversion");
        EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);
    }
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline);
}

TEST_F(Dispatch, automation_error_inside_a_server_member_reaches_the_client_unchanged) {
    const Variant folder = comtest::makeFolder(u"Inbox");
    // Here the server member meets an automation error of its own. The client must see the inner
    // code and description, less the final full stop that any description loses, and not a general
    // failure.
    const Failure failure = failureOf([&] {
        folder.call("Relay", {std::u16string(u"Carpeta no válida."), com::DISP_E_BADINDEX});
    });
    EXPECT_EQ(failure.message, "Carpeta no v\xE1lida");
    EXPECT_EQ(failure.code, com::DISP_E_BADINDEX);
}

TEST(SystemMessage, gives_the_system_text_with_its_full_stop) {
    struct Case {
        HRESULT code;
        std::string_view text;
    };
    // The full stops are part of the system's texts and E_FAIL's has none. OleError shows the same
    // texts trimmed: "Invalid index." here is "Invalid index" in the tests above.
    const Case cases[] = {
        {com::E_FAIL, "Unspecified error"},
        {com::DISP_E_BADINDEX, "Invalid index."},
        {com::CO_E_CLASSSTRING, "Invalid class string"},
        {com::DISP_E_MEMBERNOTFOUND, "Member not found."},
        {com::CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(com::systemMessage(c.code), c.text) << c.text;
    }
    // An unknown code gives no text at all, which leaves the "OLE error" wording to the caller.
    EXPECT_EQ(com::systemMessage(com::hresult(0x80041234)), std::nullopt);
}

}  // namespace
