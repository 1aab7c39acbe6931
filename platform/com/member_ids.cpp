#include "com/member_ids.h"

#include <string>
#include <vector>

#include "com/com_ptr.h"
#include "text/code_page.h"

namespace com {

namespace {

struct KnownMember {
    std::string name;
    DISPID id;
    HRESULT result;
};

struct KnownType {
    ComPtr<ITypeInfo> type;
    std::vector<KnownMember> members;
};

// A program calls a dozen types of object by a handful of names each: a scan of a short list
// costs less than hashing the name.
thread_local std::vector<KnownType> t_types;

HRESULT lookUp(IDispatch& target, std::string_view member, DISPID* id) {
    return target.GetIDsOfNames(text::fromCodePage(member), LOCALE_USER_DEFAULT, id);
}

}  // namespace

HRESULT memberId(IDispatch& target, std::string_view member, DISPID* id) {
    ITypeInfo* raw = nullptr;
    if (FAILED(target.GetTypeInfo(0, LOCALE_USER_DEFAULT, &raw)) || !raw) {
        return lookUp(target, member, id);
    }
    ComPtr<ITypeInfo> type = ComPtr<ITypeInfo>::attach(raw);
    KnownType* known = nullptr;
    for (KnownType& candidate : t_types) {
        if (candidate.type == type) {
            known = &candidate;
            break;
        }
    }
    if (!known) known = &t_types.emplace_back(KnownType{std::move(type), {}});
    for (const KnownMember& candidate : known->members) {
        if (candidate.name == member) {
            *id = candidate.id;
            return candidate.result;
        }
    }
    const HRESULT hr = lookUp(target, member, id);
    if (SUCCEEDED(hr) || hr == DISP_E_UNKNOWNNAME) {
        known->members.push_back(KnownMember{std::string(member), *id, hr});
    }
    return hr;
}

}  // namespace com
