#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "com/guid.h"
#include "com/hresult.h"

// The COM interfaces this layer speaks, with Windows' names and shapes, so that a Windows build
// can put the real ones underneath without the callers noticing.
namespace com {

class Variant;

using DISPID = std::int32_t;
using LCID = std::uint32_t;
using ULONG = std::uint32_t;

inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

inline constexpr std::uint16_t DISPATCH_METHOD = 0x1;
inline constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;

extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;

class IUnknown {
public:
    virtual HRESULT QueryInterface(const IID& iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects go away through Release, never through delete on an interface pointer.
    virtual ~IUnknown() = default;
};

// Positional arguments in call order (Windows keeps them reversed in rgvarg; a Windows adapter
// reverses them).
struct DISPPARAMS {
    std::vector<Variant> args;
};

struct EXCEPINFO {
    std::u16string source;
    std::u16string description;
    HRESULT scode = S_OK;
};

class IDispatch : public IUnknown {
public:
    // Looks up one member name, without regard to case, for the given locale.
    virtual HRESULT GetIDsOfNames(const std::u16string& name, LCID locale, DISPID* id) = 0;
    // Calls a member as a method and/or reads it as a property (flags may hold both). On
    // DISP_E_EXCEPTION the server has filled *exception.
    virtual HRESULT Invoke(DISPID id, LCID locale, std::uint16_t flags, const DISPPARAMS& params,
                           Variant* result, EXCEPINFO* exception) = 0;
};

class IClassFactory : public IUnknown {
public:
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;
};

}  // namespace com
