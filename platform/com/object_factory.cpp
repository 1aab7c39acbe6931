/*
 * Adapts a plain function to IClassFactory, so that a server can register a class without writing
 * a factory of its own.
 */
#include "com/object_factory.h"

#include "com/com_runtime.h"

namespace com {

ObjectFactory::ObjectFactory(std::function<Variant()> make) : m_make(std::move(make)) {}

HRESULT ObjectFactory::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ObjectFactory::AddRef() {
    return ++m_references;
}

ULONG ObjectFactory::Release() {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

HRESULT ObjectFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // This value holds its reference until the return, while QueryInterface adds one for the
    // caller. If the interface is refused, the new object is released here.
    const Variant made = m_make();
    if (!made.object()) return E_UNEXPECTED;
    return made.object()->QueryInterface(iid, object);
}

void registerClass(const std::u16string& progId, const CLSID& clsid,
                   std::function<Variant()> make) {
    auto* factory = new ObjectFactory(std::move(make));
    registerClass(progId, clsid, factory);
    // The factory starts with one reference and the registry adds its own, making two; dropping
    // ours leaves the registry as the owner, so unregistering can free the factory.
    factory->Release();
}

}  // namespace com
