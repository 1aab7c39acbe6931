#include "com/dispatch_object.h"

#include <new>

#include "com/ole_error.h"
#include "text/code_page.h"

namespace com {

namespace {
std::atomic<std::size_t> g_liveObjects{0};
}

DispatchObject::DispatchObject() {
    ++g_liveObjects;
}

DispatchObject::~DispatchObject() {
    --g_liveObjects;
}

std::size_t DispatchObject::liveObjects() {
    return g_liveObjects.load();
}

HRESULT DispatchObject::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        AddRef();
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() {
    return ++m_references;
}

ULONG DispatchObject::Release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

namespace {

// Member names are ASCII, so folding ASCII letters is all that ignoring case needs; `upper` is
// already upper case. Compared in place: every call of a client looks its member up.
bool sameMemberName(std::u16string_view upper, std::u16string_view name) {
    if (upper.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const char16_t folded = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
        if (folded != upper[i]) return false;
    }
    return true;
}

}  // namespace

HRESULT DispatchObject::GetIDsOfNames(const std::u16string& name, LCID, DISPID* id) {
    if (!id) return E_POINTER;
    for (const MemberName& member : memberNames()) {
        if (sameMemberName(member.name, name)) {
            *id = member.id;
            return S_OK;
        }
    }
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID id, LCID, std::uint16_t flags, const DISPPARAMS& params,
                               Variant* result, EXCEPINFO* exception) {
    // The object must outlive the call even if the member drops the caller's last reference.
    AddRef();
    HRESULT hr = S_OK;
    try {
        Variant value = invokeMember(id, flags, params.args);
        if (result) *result = std::move(value);
    } catch (const DispatchError& error) {
        hr = error.code;
        if (!error.description.empty() && exception) {
            exception->source = u"Outlook";
            exception->description = error.description;
            exception->scode = error.code;
            hr = DISP_E_EXCEPTION;
        }
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (const OleError& error) {
        // An automation call the member made itself failed: pass its message, which is
        // Windows-1252 rather than UTF-8, and its code on unchanged.
        hr = DISP_E_EXCEPTION;
        if (exception) {
            exception->source = u"Outlook";
            exception->description = text::fromCodePage(error.what());
            exception->scode = error.code();
        }
    } catch (const std::exception& error) {
        // A server fault reaches the caller as a failed call, never as an exception crossing
        // the interface. Servers word their failures in UTF-8.
        hr = DISP_E_EXCEPTION;
        if (exception) {
            exception->source = u"Outlook";
            exception->description = text::utf8ToUtf16(error.what());
            exception->scode = E_FAIL;
        }
    }
    Release();
    return hr;
}

Variant makeObject(DispatchObject* object) {
    return Variant(ComPtr<IDispatch>::attach(object));
}

}  // namespace com
