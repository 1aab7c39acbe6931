/*
 * Keeps a process-wide table of class factories by ProgID and a per-thread count of COM
 * initialisations. Servers register factories first; a client thread then initialises COM,
 * resolves a ProgID to its CLSID and creates an object from that. One mutex guards the table,
 * while the thread-local count needs no lock.
 */
#include "com/com_runtime.h"

#include <map>
#include <mutex>

#include "com/com_ptr.h"

namespace com {

namespace {

struct Apartment {
    int initCount = 0;
    std::uint32_t model = 0;
};
thread_local Apartment t_apartment;

struct Registration {
    CLSID clsid;
    ComPtr<IClassFactory> factory;
};

struct Registry {
    std::mutex mutex;
    std::map<std::u16string, Registration> byProgId;
};

// Built on first use, so a server that registers its class during static initialisation still
// finds a constructed table.
Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

HRESULT CoInitializeEx(void*, std::uint32_t coInit) {
    if (t_apartment.initCount > 0) {
        // A refused call leaves the count alone, so it must not be paired with CoUninitialize.
        if (t_apartment.model != coInit) return RPC_E_CHANGED_MODE;
        ++t_apartment.initCount;
        return S_FALSE;
    }
    t_apartment.model = coInit;
    t_apartment.initCount = 1;
    return S_OK;
}

void CoUninitialize() {
    // The model is left as it was: once the count is back at 0, the next CoInitializeEx overwrites
    // it and may choose another.
    if (t_apartment.initCount > 0) --t_apartment.initCount;
}

bool isInitializedOnThisThread() {
    return t_apartment.initCount > 0;
}

HRESULT CLSIDFromProgID(const std::u16string& progId, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto it = reg.byProgId.find(progId);
    if (it == reg.byProgId.end()) return CO_E_CLASSSTRING;
    *clsid = it->second.clsid;
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid,
                         void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!isInitializedOnThisThread()) return CO_E_NOTINITIALIZED;
    if ((context & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)) == 0) return E_INVALIDARG;
    // The copy holds its own reference, so the factory survives an unregisterClass on another
    // thread. It is called after the lock is dropped, because a factory that used the registry
    // itself would otherwise deadlock on the non-recursive mutex.
    ComPtr<IClassFactory> factory;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        for (const auto& [progId, registration] : reg.byProgId) {
            if (registration.clsid == clsid) {
                factory = registration.factory;
                break;
            }
        }
    }
    if (!factory) return REGDB_E_CLASSNOTREG;
    return factory->CreateInstance(outer, iid, object);
}

void registerClass(const std::u16string& progId, const CLSID& clsid, IClassFactory* factory) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.byProgId[progId] = Registration{clsid, ComPtr<IClassFactory>::share(factory)};
}

void unregisterClass(const std::u16string& progId) {
    // Declared before the lock so that it is destroyed after it: the factory's last Release may
    // run its destructor, which then happens with the mutex free.
    ComPtr<IClassFactory> released;
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    const auto it = reg.byProgId.find(progId);
    if (it == reg.byProgId.end()) return;
    released = std::move(it->second.factory);
    reg.byProgId.erase(it);
}

}  // namespace com
