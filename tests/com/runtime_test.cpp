/*
 * Checks the COM runtime beneath the variants: initialisation counted for each thread, the table
 * from ProgID to class and factory, and the creation of objects by CLSID or by name. The order
 * matters throughout: a class must be registered and the calling thread initialised before an
 * object can be made. Tests that need a thread with no COM state run their work through
 * onFreshThread and mostly check its results after the join.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "com/automation.h"
#include "com/com_runtime.h"
#include "com/ole_error.h"
#include "test_server.h"

namespace {

using com::HRESULT;

// Runs work on a thread of its own, which starts with COM not initialised.
template <typename Work>
void onFreshThread(Work&& work) {
    // Joining before the return lets the work write to the caller's locals by reference. An
    // exception that escapes the work would end the whole program.
    std::thread thread(std::forward<Work>(work));
    thread.join();
}

// Asks for the IDispatch interface from a server of either kind. On success the caller owns a
// reference and must release it.
HRESULT createInstance(const com::CLSID& clsid, void** object) {
    return com::CoCreateInstance(clsid, nullptr,
                                 com::CLSCTX_INPROC_SERVER | com::CLSCTX_LOCAL_SERVER,
                                 com::IID_IDispatch, object);
}

TEST(Runtime, co_initialize_ex_counts_per_thread_and_keeps_its_model) {
    std::vector<HRESULT> results;
    bool initialisedBefore = true;
    bool initialisedAfter = true;
    onFreshThread([&] {
        initialisedBefore = com::isInitializedOnThisThread();
        results.push_back(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED));
        results.push_back(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED));
        // Asking for another model fails and is not counted. The two calls that succeeded, S_OK
        // and S_FALSE, need two CoUninitialize calls: after the first the thread is still
        // initialised, after the second it is not.
        results.push_back(com::CoInitializeEx(nullptr, com::COINIT_MULTITHREADED));
        com::CoUninitialize();
        results.push_back(com::isInitializedOnThisThread() ? com::S_OK : com::E_FAIL);
        com::CoUninitialize();
        initialisedAfter = com::isInitializedOnThisThread();
    });
    EXPECT_FALSE(initialisedBefore);
    EXPECT_EQ(results,
              (std::vector<HRESULT>{com::S_OK, com::S_FALSE, com::RPC_E_CHANGED_MODE, com::S_OK}));
    EXPECT_FALSE(initialisedAfter);
}

class Registry : public comtest::ServerTest {};

TEST_F(Registry, clsid_from_prog_id_finds_the_registered_class) {
    com::CLSID clsid;
    EXPECT_EQ(com::CLSIDFromProgID(comtest::kProgId, &clsid), com::S_OK);
    EXPECT_EQ(clsid, comtest::kClsid);
}

TEST_F(Registry, clsid_from_prog_id_of_unknown_prog_id_fails_with_class_string) {
    com::CLSID clsid;
    EXPECT_EQ(com::CLSIDFromProgID(u"Tavimor.NoSuchClass", &clsid), com::CO_E_CLASSSTRING);
}

TEST_F(Registry, unregister_forgets_the_class_and_releases_its_factory) {
    comtest::Factory* factory = new comtest::Factory;
    com::registerClass(u"Tavimor.Other", comtest::kClsid, factory);
    // One reference is the test's own from new, the other the registry's. Unregistering gives back
    // the second, and the Release below ends the first.
    EXPECT_EQ(factory->references(), 2u);
    com::unregisterClass(u"Tavimor.Other");
    EXPECT_EQ(factory->references(), 1u);
    factory->Release();

    com::CLSID clsid;
    EXPECT_EQ(com::CLSIDFromProgID(u"Tavimor.Other", &clsid), com::CO_E_CLASSSTRING);
}

TEST_F(Registry, register_class_replaces_what_the_prog_id_named) {
    const com::CLSID other = {0x0BADF00D, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    comtest::Factory* factory = new comtest::Factory;
    com::registerClass(comtest::kProgId, other, factory);
    // Replacing the entry released the earlier factory, which now has only the fixture's
    // reference.
    EXPECT_EQ(m_registration.factory()->references(), 1u);

    com::CLSID clsid;
    ASSERT_EQ(com::CLSIDFromProgID(comtest::kProgId, &clsid), com::S_OK);
    EXPECT_EQ(clsid, other);
    com::unregisterClass(comtest::kProgId);
    EXPECT_EQ(factory->references(), 1u);
    factory->Release();
}

TEST_F(Registry, co_create_instance_before_initialisation_fails_with_not_initialized) {
    // Starts as a non-null pointer, so that the check below proves the failed call cleared it.
    void* object = &object;
    EXPECT_EQ(createInstance(comtest::kClsid, &object), com::CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Registry, co_create_instance_on_another_thread_needs_its_own_initialisation) {
    comtest::Apartment apartment;
    ASSERT_EQ(apartment.result(), com::S_OK);
    HRESULT uninitialised = com::S_OK;
    HRESULT initialised = com::E_FAIL;
    // The apartment above covers only the test's thread. The new thread is refused until it makes
    // its own, and the object is released before that apartment goes at the end of the lambda.
    onFreshThread([&] {
        void* object = nullptr;
        uninitialised = createInstance(comtest::kClsid, &object);
        comtest::Apartment own;
        initialised = createInstance(comtest::kClsid, &object);
        if (object) static_cast<com::IDispatch*>(object)->Release();
    });
    EXPECT_EQ(uninitialised, com::CO_E_NOTINITIALIZED);
    EXPECT_EQ(initialised, com::S_OK);
}

TEST_F(Registry, co_create_instance_after_the_last_uninitialize_fails_again) {
    {
        comtest::Apartment apartment;
        comtest::Apartment nested;
        // S_FALSE still counts as an initialisation, so COM stays up until both apartments have
        // gone.
        EXPECT_EQ(nested.result(), com::S_FALSE);
    }
    void* object = nullptr;
    EXPECT_EQ(createInstance(comtest::kClsid, &object), com::CO_E_NOTINITIALIZED);
}

TEST_F(Registry, co_create_instance_of_unregistered_clsid_fails_with_class_not_registered) {
    // Without an apartment the call would fail with CO_E_NOTINITIALIZED before the class mattered.
    comtest::Apartment apartment;
    void* object = nullptr;
    EXPECT_EQ(createInstance(com::CLSID{0x1, 0x2, 0x3, {}}, &object), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

class CreateOleObject : public comtest::ApartmentTest {};

TEST_F(CreateOleObject, gives_a_value_holding_the_objects_dispatch_interface) {
    const com::Variant outlook = com::createOleObject(comtest::kProgIdText);
    ASSERT_TRUE(outlook.isObject());
    EXPECT_EQ(outlook.toText(), "Inbox");
    EXPECT_EQ(outlook.get("Item", {1}).call("Name").toText(), "Inbox/1");
    // The child from Item was a temporary, so outlook holds the one object still alive.
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_baseline + 1);
}

TEST_F(CreateOleObject, unregistered_prog_id_throws_invalid_class_string) {
    try {
        com::createOleObject("Outlook.Nowhere");
        FAIL() << "no error";
    } catch (const com::OleError& error) {
        EXPECT_STREQ(error.what(), "Invalid class string");
        EXPECT_EQ(error.code(), com::CO_E_CLASSSTRING);
    }
}

// Outside the apartment fixture: this thread has not initialised COM.
class CreateOleObjectUninitialised : public comtest::ServerTest {};

TEST_F(CreateOleObjectUninitialised, before_initialisation_throws_co_initialize_not_called) {
    auto check = [] {
        try {
            com::createOleObject(comtest::kProgIdText);
            ADD_FAILURE() << "no error";
        } catch (const com::OleError& error) {
            EXPECT_STREQ(error.what(), "CoInitialize has not been called");
            EXPECT_EQ(error.code(), com::CO_E_NOTINITIALIZED);
        }
    };
    // Checked on the test's own thread and on a new one, since the state belongs to each thread.
    check();
    onFreshThread(check);
}

}  // namespace
