#pragma once
// What the progress window drives: the download of one record file (the
// record download's shape: notify window and message, start with the file
// record and the local path, stop) and the download task a window may attach
// to it instead. States posted under the notify message: wParam 1 failed
// (lParam the error code), 3 completed.
#include "controls/window/target_registry.h"

#include <cstdint>
#include <string>

struct _tagGPSFile;

namespace download_state {
constexpr int kFailed = 1;
constexpr int kCompleted = 3;
} // namespace download_state

class IDownFile {
public:
    // Called with (state, value, user) for every state, besides the post.
    using MessageCallback = void (*)(int state, int value, void* user);

    // Where the states are posted; kNoTarget: nowhere.
    virtual void SetNotifyWnd(wnd::TargetId window, uint32_t message) = 0;
    virtual void SetMessageCallback(void* user, MessageCallback callback) = 0;
    // Starts fetching the server file into localPath: 1 when started, 0 when
    // it cannot be (nothing is left running then).
    virtual int Start(const _tagGPSFile* file, const std::wstring& localPath) = 0;
    // Stops and closes a running download: 1 when one ran, else 0.
    virtual int Stop() = 0;

protected:
    ~IDownFile() = default;
};

// A download task handed to the progress window with its attach message.
class CDownloadTask {
public:
    virtual ~CDownloadTask() = default;
    virtual int Start() = 0;
    virtual int Stop() = 0;

    int32_t m_nDevID = 0;   // the vehicle id whose name the failure text shows
    int32_t m_nChannel = 0;
    wnd::TargetId m_notifyWindow = wnd::kNoTarget;
    uint32_t m_notifyMessage = 0;
};
