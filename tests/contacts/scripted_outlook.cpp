/*
 * Builds automation objects out of plain functions and lets a test put one in the place of the
 * Outlook.Application class. A member's position in the constructor's list fixes its id, and
 * invokeMember turns that id back into the function to call.
 */
#include "contacts/scripted_outlook.h"

#include "com/com_runtime.h"
#include "com/object_factory.h"
#include "server/server_registration.h"
#include "text/ascii_text.h"
#include "text/code_page.h"

namespace contacts_testing {

namespace {

// Not Outlook's class id, so that nothing mistakes the scripted class for the stand-in's.
constexpr com::CLSID kScriptedClsid = {
    0x7A3C0E11, 0x5C1D, 0x4B2A, {0x8E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x51}};

}  // namespace

ScriptedObject::ScriptedObject(std::vector<std::pair<std::u16string, Member>> members) {
    for (auto& [name, member] : members) {
        m_upperNames.push_back(text::asciiUpper(name));
        m_members.push_back(std::move(member));
    }
    // The names are in place now; the views below stay valid.
    for (std::size_t i = 0; i < m_upperNames.size(); ++i) {
        // Ids start at 1, so the member at index 0 gets id 1 and invokeMember subtracts the 1
        // again.
        m_names.push_back({m_upperNames[i], static_cast<com::DISPID>(i + 1)});
    }
}

// The flags go unused: a property read and a method call reach the same function.
com::Variant ScriptedObject::invokeMember(com::DISPID id, std::uint16_t,
                                          const std::vector<com::Variant>& args) {
    // Testing for ids below 1 first keeps zero and negative values away from the unsigned cast.
    if (id < 1 || static_cast<std::size_t>(id) > m_members.size()) {
        throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
    }
    return m_members[static_cast<std::size_t>(id - 1)](args);
}

com::Variant scripted(std::vector<std::pair<std::u16string, Member>> members) {
    return com::makeObject(new ScriptedObject(std::move(members)));
}

ScriptedOutlook::ScriptedOutlook(std::function<com::Variant()> makeApplication) {
    com::registerClass(u"Outlook.Application", kScriptedClsid, std::move(makeApplication));
}

ScriptedOutlook::~ScriptedOutlook() {
    outlook::server::registerServer();
}

}  // namespace contacts_testing
