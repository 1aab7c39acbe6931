#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "com/com_runtime.h"
#include "com/dispatch_object.h"
#include "com/variant.h"

// A tiny automation server for the tests of the automation layer, and the fixtures that set up
// an apartment and the server's registration around each test.
namespace comtest {

inline const std::u16string kProgId = u"Tavimor.TestFolder";
inline constexpr char kProgIdText[] = "Tavimor.TestFolder";
extern const com::CLSID kClsid;

// A folder-like object whose default member is its name. Members:
//   Name            its name (also the default member)
//   Count           how many children Item can give
//   Item(i)         a new child folder "<name>/<i>", 1-based; DISP_E_BADINDEX out of range
//   Join(...)       the text of its arguments in the order received, joined by ","
//   Flags           the dispatch flags it was invoked with
//   Raise(d, c)     fails with description d and code c (a bare code when d is empty)
//   RaiseBlank(c)   answers DISP_E_EXCEPTION with an empty description and scode c
//   Plain           a new object without a default member
//   Nothing         a null object reference
//   Relay(d, c)     calls Raise(d, c) on a child through a Variant, failing with what it throws
//   Answer          looked up under a different id at every lookup: "first", "second", ...
//   Locked          its lookup fails with E_ACCESSDENIED
class Folder final : public com::DispatchObject {
public:
    explicit Folder(std::u16string name, int children = 3)
        : m_name(std::move(name)), m_children(children) {}

    int lookups() const { return m_lookups; }

    com::HRESULT GetIDsOfNames(const std::u16string& name, com::LCID locale,
                               com::DISPID* id) override;
    com::HRESULT Invoke(com::DISPID id, com::LCID locale, std::uint16_t flags,
                        const com::DISPPARAMS& params, com::Variant* result,
                        com::EXCEPINFO* exception) override;

protected:
    std::span<const com::MemberName> memberNames() const override;
    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) override;

private:
    std::u16string m_name;
    int m_children;
    int m_lookups = 0;
};

// An object with one member and no default member.
class Plain final : public com::DispatchObject {
protected:
    std::span<const com::MemberName> memberNames() const override;
    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) override;
};

// Makes Folder objects named "Inbox" for CoCreateInstance.
class Factory final : public com::IClassFactory {
public:
    com::HRESULT QueryInterface(const com::IID& iid, void** object) override;
    com::ULONG AddRef() override { return ++m_references; }
    com::ULONG Release() override;
    com::HRESULT CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) override;

    com::ULONG references() const { return m_references; }

private:
    ~Factory() override = default;
    std::atomic<com::ULONG> m_references{1};
};

// Wraps a new Folder and hands back a raw pointer that stays valid while the value lives.
com::Variant makeFolder(std::u16string name, Folder** raw = nullptr);

// Initialises COM on the constructing thread for the object's lifetime.
class Apartment {
public:
    Apartment() : m_result(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED)) {}
    ~Apartment() {
        if (com::SUCCEEDED(m_result)) com::CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

    com::HRESULT result() const { return m_result; }

private:
    com::HRESULT m_result;
};

// Registers the test class under kProgId for the object's lifetime.
class Registration {
public:
    Registration();
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    Factory* factory() const { return m_factory; }

private:
    Factory* m_factory;
};

// Registers the server and, when asked, initialises COM; afterwards checks that every server
// object the test made is gone.
class ServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline) << "server objects leaked";
    }

    Registration m_registration;
    std::size_t m_baseline = com::DispatchObject::liveObjects();
};

class ApartmentTest : public ServerTest {
protected:
    Apartment m_apartment;
};

}  // namespace comtest
