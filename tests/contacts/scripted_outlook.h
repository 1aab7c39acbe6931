#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "com/dispatch_object.h"
#include "com/variant.h"

// Automation servers written in a few lines for the paths the stand-in cannot take: an
// application that is not Outlook, and a folder that fails half way through its items.
namespace contacts_testing {

using Member = std::function<com::Variant(const std::vector<com::Variant>& args)>;

// An object whose members are the functions given, by name (any letter case); a member fails
// the call by throwing com::DispatchError.
class ScriptedObject final : public com::DispatchObject {
public:
    explicit ScriptedObject(std::vector<std::pair<std::u16string, Member>> members);

protected:
    std::span<const com::MemberName> memberNames() const override { return m_names; }
    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) override;

private:
    std::vector<std::u16string> m_upperNames;
    std::vector<com::MemberName> m_names;
    std::vector<Member> m_members;
};

com::Variant scripted(std::vector<std::pair<std::u16string, Member>> members);

// Registers `makeApplication` as the class of "Outlook.Application" until the object goes,
// then puts the stand-in back.
class ScriptedOutlook {
public:
    explicit ScriptedOutlook(std::function<com::Variant()> makeApplication);
    ~ScriptedOutlook();
    ScriptedOutlook(const ScriptedOutlook&) = delete;
    ScriptedOutlook& operator=(const ScriptedOutlook&) = delete;
};

}  // namespace contacts_testing
