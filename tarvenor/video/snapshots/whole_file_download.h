#pragma once
// The whole-file download the snapshot windows use by default: one download
// session of the media library for one file; each report goes to the notify
// window (kind, value) and then to the report function, on the library's
// thread.
#include "base/mutex_lock.h"
#include "tarvenor/shell/dialogs/down_file.h"

class CWholeFileDownload final : public IDownFile {
public:
    explicit CWholeFileDownload(int fileType) : m_fileType(fileType) {}
    ~CWholeFileDownload();

    void SetNotifyWnd(wnd::TargetId window, uint32_t message) override;
    void SetMessageCallback(void* user, MessageCallback callback) override;
    int Start(const _tagGPSFile* file, const std::wstring& localPath) override;
    int Stop() override;

private:
    static void MessageThunk(int kind, int value, void* user);

    int m_fileType;
    void* m_handle = nullptr;
    CMutexLock m_lock; // the report targets, read on the library's thread
    wnd::TargetId m_window = wnd::kNoTarget;
    uint32_t m_message = 0;
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
};
