#pragma once
// The record download (CDownFile, whole files) in the shape the snapshot
// windows drive: notify window and message, a report function, start, stop.
#include "base/mutex_lock.h"
#include "tarvenor/shell/dialogs/down_file.h"

#include <memory>

class CDownFile;

class CDownFileAdapter final : public IDownFile {
public:
    explicit CDownFileAdapter(int fileType);
    ~CDownFileAdapter();

    void SetNotifyWnd(wnd::TargetId window, uint32_t message) override;
    void SetMessageCallback(void* user, MessageCallback callback) override;
    int Start(const _tagGPSFile* file, const std::wstring& localPath) override;
    int Stop() override;

private:
    static int Report(int kind, int value, void* user);

    std::unique_ptr<CDownFile> m_download;
    CMutexLock m_lock; // the report function, read on the library's thread
    void* m_user = nullptr;
    MessageCallback m_callback = nullptr;
};
