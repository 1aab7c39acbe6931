#include "server/server_registration.h"

#include <atomic>

#include "com/com_runtime.h"
#include "com/dispatch_object.h"
#include "server/object_model.h"

namespace outlook::server {

namespace {

// Outlook.Application's own class id.
constexpr com::CLSID kOutlookApplication = {
    0x0006F03A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class ApplicationFactory final : public com::IClassFactory {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** object) override {
        if (!object) return com::E_POINTER;
        if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
            AddRef();
            *object = static_cast<com::IClassFactory*>(this);
            return com::S_OK;
        }
        *object = nullptr;
        return com::E_NOINTERFACE;
    }
    com::ULONG AddRef() override { return ++m_references; }
    com::ULONG Release() override {
        const com::ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override {
        if (!object) return com::E_POINTER;
        *object = nullptr;
        if (outer) return com::CLASS_E_NOAGGREGATION;
        const com::Variant application = makeApplication();
        return application.object()->QueryInterface(iid, object);
    }

private:
    std::atomic<com::ULONG> m_references{1};
};

const bool g_registeredAtStartUp = (registerServer(), true);

}  // namespace

void registerServer() {
    auto* factory = new ApplicationFactory;
    com::registerClass(u"Outlook.Application", kOutlookApplication, factory);
    factory->Release();
}

void unregisterServer() {
    com::unregisterClass(u"Outlook.Application");
}

}  // namespace outlook::server
