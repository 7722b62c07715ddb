#pragma once
// Shared set-up of the decoder front's tests: the fake player library placed
// in a temporary folder, the front pointed at it, and the fake's controls.
#include "libframedec/avdec.h"
#include "libframedec/framedec_testing.h"
#include "libframedec/tests/fake_playcore/fake_control.h"
#include "testsupport/temp_folder.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The fake player library as the build makes it.
inline constexpr char kFakePlayCorePath[] = FAKE_PLAYCORE_DIR "/libplaycore.so";

// True when the shared object at path is loaded in this process.
inline bool IsLoaded(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

// The controls of a loaded fake player library (it stays loaded while this lives).
class FakePlayCore {
public:
    explicit FakePlayCore(const std::string& path) : m_handle(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        if (!m_handle)
            return;
        m_reset = reinterpret_cast<FAKE_ResetFn>(dlsym(m_handle, "FAKE_Reset"));
        m_script = reinterpret_cast<FAKE_ScriptFn>(dlsym(m_handle, "FAKE_Script"));
        m_count = reinterpret_cast<FAKE_CallCountFn>(dlsym(m_handle, "FAKE_CallCount"));
        m_get = reinterpret_cast<FAKE_GetCallFn>(dlsym(m_handle, "FAKE_GetCall"));
        m_lastInstance = reinterpret_cast<FAKE_LastInstanceFn>(dlsym(m_handle, "FAKE_LastInstance"));
    }
    ~FakePlayCore()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    FakePlayCore(const FakePlayCore&) = delete;
    FakePlayCore& operator=(const FakePlayCore&) = delete;

    bool Ready() const { return m_reset && m_script && m_count && m_get && m_lastInstance; }
    void Reset() { m_reset(); }
    void Script(const char* entry, int answer) { m_script(entry, answer); }
    int CallCount() { return m_count(); }
    std::vector<FakeCall> Calls()
    {
        std::vector<FakeCall> calls(static_cast<size_t>(m_count()));
        for (size_t i = 0; i < calls.size(); ++i)
            m_get(static_cast<int>(i), &calls[i]);
        return calls;
    }
    // Calls made after the first `from` ones.
    std::vector<FakeCall> CallsSince(int from)
    {
        std::vector<FakeCall> all = Calls();
        return std::vector<FakeCall>(all.begin() + std::min<size_t>(static_cast<size_t>(from), all.size()), all.end());
    }
    std::vector<std::string> EntriesSince(int from)
    {
        std::vector<std::string> names;
        for (const FakeCall& call : CallsSince(from))
            names.emplace_back(call.entry);
        return names;
    }
    void* LastInstance() { return m_lastInstance(); }

private:
    void* m_handle;
    FAKE_ResetFn m_reset = nullptr;
    FAKE_ScriptFn m_script = nullptr;
    FAKE_CallCountFn m_count = nullptr;
    FAKE_GetCallFn m_get = nullptr;
    FAKE_LastInstanceFn m_lastInstance = nullptr;
};

class FrameDecTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_temp.Path().empty()); }
    void TearDown() override
    {
        FRAMEDEC_DestroyFacade();
        FRAMEDEC_SetLoadFolder(nullptr);
    }

    // Copies the fake player library to <temp>/<folder>/libplaycore.so.
    std::string PlaceFake(const std::string& folder)
    {
        const std::filesystem::path dir = std::filesystem::path(m_temp.Path()) / folder;
        std::filesystem::create_directories(dir);
        const std::filesystem::path target = dir / "libplaycore.so";
        std::filesystem::copy_file(kFakePlayCorePath, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }

    // The front initialised with the fake in <temp>/app/plugin/VORU/, the
    // fake's record cleared.
    void StartWithFake()
    {
        const std::string path = PlaceFake("app/plugin/VORU");
        FRAMEDEC_SetLoadFolder((m_temp.Path() + "/app").c_str());
        m_facade = AVDEC_Initialize(0);
        ASSERT_NE(m_facade, nullptr);
        m_fake = std::make_unique<FakePlayCore>(path);
        ASSERT_TRUE(m_fake->Ready()) << "the fake player library was not loaded from " << path;
        m_fake->Reset();
    }

    // The front initialised with no player library to be found.
    void StartWithoutLibrary()
    {
        FRAMEDEC_SetLoadFolder((m_temp.Path() + "/empty").c_str());
        m_facade = AVDEC_Initialize(0);
        ASSERT_NE(m_facade, nullptr);
    }

    TempFolder m_temp{"framedec-test"};
    AVDEC_DEC_HANDLE m_facade = nullptr;
    std::unique_ptr<FakePlayCore> m_fake;
};

template <typename T = void>
T* FakePtr(uintptr_t value)
{
    return reinterpret_cast<T*>(value);
}

template <typename Fn>
Fn FakeFn(uintptr_t value)
{
    return reinterpret_cast<Fn>(value);
}
