#pragma once

#include <atomic>
#include <functional>

#include "com/unknown.h"
#include "com/variant.h"

namespace com {

// A class factory whose objects come from a function, for servers that register a class: each
// CreateInstance makes one object and hands out the interface asked for. Aggregation is refused.
class ObjectFactory final : public IClassFactory {
public:
    explicit ObjectFactory(std::function<Variant()> make);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;

private:
    std::function<Variant()> m_make;
    std::atomic<ULONG> m_references{1};
};

// Registers a class whose objects the function makes.
void registerClass(const std::u16string& progId, const CLSID& clsid, std::function<Variant()> make);

}  // namespace com
