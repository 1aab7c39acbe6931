#pragma once

#include <cstdint>
#include <string>

#include "com/guid.h"
#include "com/hresult.h"
#include "com/unknown.h"

// The part of COM's runtime the program uses, with Windows' names. The class registry stands
// in for the registry keys under HKEY_CLASSES_ROOT: servers add their classes at start-up.
namespace com {

inline constexpr std::uint32_t COINIT_APARTMENTTHREADED = 0x2;
inline constexpr std::uint32_t COINIT_MULTITHREADED = 0x0;
inline constexpr std::uint32_t CLSCTX_INPROC_SERVER = 0x1;
inline constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 0x4;

// Per thread, counted: S_OK the first time, S_FALSE again, RPC_E_CHANGED_MODE for another model.
HRESULT CoInitializeEx(void* reserved, std::uint32_t coInit);
void CoUninitialize();
bool isInitializedOnThisThread();

HRESULT CLSIDFromProgID(const std::u16string& progId, CLSID* clsid);
// Fails with CO_E_NOTINITIALIZED when the calling thread has not initialised COM.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context, const IID& iid,
                         void** object);

// Registers a class under a ProgID, replacing what the ProgID named before. The registry holds
// a reference to the factory until the class is unregistered.
void registerClass(const std::u16string& progId, const CLSID& clsid, IClassFactory* factory);
void unregisterClass(const std::u16string& progId);

}  // namespace com
