#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "com/unknown.h"
#include "com/variant.h"

// What an automation server written against this layer builds its objects from: reference
// counting, name lookup through a member table, and failures turned into EXCEPINFO.
namespace com {

// Thrown by a member to fail the call. With a description it reaches the client as
// DISP_E_EXCEPTION carrying that text; without one, as the bare code.
struct DispatchError {
    HRESULT code = E_FAIL;
    std::u16string description;
};

struct MemberName {
    std::u16string_view name;  // upper case ASCII: lookup ignores case
    DISPID id;
};

class DispatchObject : public IDispatch {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(const std::u16string& name, LCID locale, DISPID* id) override;
    HRESULT Invoke(DISPID id, LCID locale, std::uint16_t flags, const DISPPARAMS& params,
                   Variant* result, EXCEPINFO* exception) override;

    // Objects of this kind alive in the process, so tests can see that nothing leaks.
    static std::size_t liveObjects();

protected:
    DispatchObject();
    ~DispatchObject() override;

    virtual std::span<const MemberName> memberNames() const = 0;
    // Called with an id from memberNames() (or DISPID_VALUE); throws DispatchError to fail.
    virtual Variant invokeMember(DISPID id, std::uint16_t flags,
                                 const std::vector<Variant>& args) = 0;

private:
    std::atomic<ULONG> m_references{1};
};

// Wraps a new server object, whose one reference the result takes over.
Variant makeObject(DispatchObject* object);

}  // namespace com
