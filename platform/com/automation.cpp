/*
 * Turns a ProgID into a live object in two steps, class lookup and then creation, and throws
 * OleError with the failing code if either step fails.
 */
#include "com/automation.h"

#include "com/com_runtime.h"
#include "com/ole_error.h"
#include "text/code_page.h"

namespace com {

Variant createOleObject(std::string_view progId) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(text::fromCodePage(progId), &clsid);
    if (FAILED(hr)) throw OleError::fromCode(hr);
    void* raw = nullptr;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                          &raw);
    if (FAILED(hr)) throw OleError::fromCode(hr);
    // CoCreateInstance has already counted this reference for us, so attach takes it over; share
    // would add a second that nobody releases.
    return Variant(ComPtr<IDispatch>::attach(static_cast<IDispatch*>(raw)));
}

}  // namespace com
