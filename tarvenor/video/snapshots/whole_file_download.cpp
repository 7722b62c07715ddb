/*
 * Runs one download session of the media library at a time and passes its reports on. Start opens
 * the session, registers MessageThunk and begins the transfer; Stop, which the destructor also
 * calls, ends it. The handle is kept only after a successful start, and the lock guards the report
 * targets, which the library's thread reads.
 */
#include "tarvenor/video/snapshots/whole_file_download.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "controls/window/messaging.h"
#include "libmedialink/medialink.h"
#include "platform/code_page.h"

CWholeFileDownload::~CWholeFileDownload() { Stop(); }

void CWholeFileDownload::SetNotifyWnd(wnd::TargetId window, uint32_t message)
{
    CAutoLock guard(&m_lock);
    m_window = window;
    m_message = message;
}

void CWholeFileDownload::SetMessageCallback(void* user, MessageCallback callback)
{
    CAutoLock guard(&m_lock);
    m_user = user;
    m_callback = callback;
}

int CWholeFileDownload::Start(const _tagGPSFile* file, const std::wstring& localPath)
{
    // No report clears the handle, so even after a finished transfer Stop must be called before
    // the next Start.
    if (file == nullptr || m_handle != nullptr)
        return 0;
    MEDIALINK_HANDLE handle = nullptr;
    if (MEDIALINK_DFOpenDownFile(&handle, m_fileType) != 0 || handle == nullptr)
        return 0;
    // Registered before the transfer starts, so that its first reports have somewhere to go.
    MEDIALINK_DFSetDFileMsgCB(handle, this, &CWholeFileDownload::MessageThunk);
    // The length is bounded by the array, so a name that fills it without a closing zero is still
    // read correctly.
    const std::string name(file->szFile, strnlen(file->szFile, sizeof file->szFile));
    const std::string device(file->szDevIDNO, strnlen(file->szDevIDNO, sizeof file->szDevIDNO));
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s(%s):%s", name.c_str(), device.c_str(),
                      platform::WideToUtf8(localPath).c_str());
    if (MEDIALINK_DFStartDownFile(handle, file, platform::WideToAnsi(localPath).c_str()) != 0) {
        MEDIALINK_DFSetDFileMsgCB(handle, nullptr, nullptr);
        MEDIALINK_DFCloseDownFile(handle);
        return 0;
    }
    m_handle = handle;
    return 1;
}

int CWholeFileDownload::Stop()
{
    if (m_handle == nullptr)
        return 0;
    MEDIALINK_DFSetDFileMsgCB(m_handle, nullptr, nullptr);
    MEDIALINK_DFStopDownFile(m_handle);
    MEDIALINK_DFCloseDownFile(m_handle);
    m_handle = nullptr;
    return 1;
}

void CWholeFileDownload::MessageThunk(int kind, int value, void* user)
{
    auto* self = static_cast<CWholeFileDownload*>(user);
    if (!self)
        return;
    // Held through the callback too, so a change of targets from another thread waits for the
    // running report.
    CAutoLock guard(&self->m_lock);
    if (self->m_window != wnd::kNoTarget)
        wnd::Post(self->m_window, self->m_message, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
    if (self->m_callback)
        self->m_callback(kind, value, self->m_user);
}
