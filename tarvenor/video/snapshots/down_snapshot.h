#pragma once
// One live snapshot of a device channel fetched into a local file through a
// snapshot session of the media library. The session's callbacks (library
// threads) write the file and post the owner's message: wParam 3 when the
// picture is complete (a video key frame then became a JPEG file whose path
// replaces the target), 1 on any other report. The owner stops the object
// before deleting it.
#include "base/mutex_lock.h"
#include "controls/window/target_registry.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class CDownObject {
public:
    CDownObject() = default;
    virtual ~CDownObject();
    CDownObject(const CDownObject&) = delete;
    CDownObject& operator=(const CDownObject&) = delete;

    virtual int Start() { return 0; }
    virtual int Stop() { return 0; }
    virtual std::wstring GetName() { return {}; }

    // Filled by the owner before Start.
    void SetTarget(const std::wstring& path) { m_target = path.substr(0, 259); }
    std::wstring GetTarget() const;
    void SetChannel(int vehicleId, int channel)
    {
        m_vehicleId = vehicleId;
        m_channel = channel;
    }
    void SetNotify(wnd::TargetId window, uint32_t message)
    {
        m_window = window;
        m_message = message;
    }

protected:
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    mutable CMutexLock m_fileLock;
    std::wstring m_target;
    std::unique_ptr<std::FILE, FileClose> m_file;
    int32_t m_vehicleId = 0;
    int32_t m_channel = 0;
    void* m_session = nullptr;
    wnd::TargetId m_window = wnd::kNoTarget;
    uint32_t m_message = 0;
};

class CDownSnapshot : public CDownObject {
public:
    // wParam of the owner's message.
    static constexpr int kDone = 3;
    static constexpr int kFailed = 1;

    ~CDownSnapshot() override;
    // 0 when a session runs, the file cannot be made, or the vehicle or the
    // device of its channel is missing; 1 when the session started.
    int Start() override;
    // 0 when idle; else the session is stopped and closed, the file closed.
    int Stop() override;
    // Language text 24002.
    std::wstring GetName() override;
    bool IsRunning() const { return m_session != nullptr; }

    // The session's callbacks; public for tests.
    void OnData(const uint8_t* data, uint32_t length, uint32_t offset);
    void OnMessage(int code);

private:
    static void DataThunk(const char* data, int length, uint32_t offset, void* user);
    static void MessageThunk(int code, void* user);
};
