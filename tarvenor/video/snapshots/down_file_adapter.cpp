/*
 * Forwards the download interface to a CDownFile and relays its reports through a static function
 * to whichever callback is set.
 */
#include "tarvenor/video/snapshots/down_file_adapter.h"

#include "tarvenor/video/records/sessions/down_file.h"

CDownFileAdapter::CDownFileAdapter(int fileType) : m_download(std::make_unique<CDownFile>(fileType))
{
    m_download->SetCallback(this, &CDownFileAdapter::Report);
}

CDownFileAdapter::~CDownFileAdapter()
{
    // The download is stopped and detached first: m_lock is destroyed before m_download, and
    // Report uses that lock.
    m_download->Stop();
    m_download->SetCallback(nullptr, nullptr);
}

void CDownFileAdapter::SetNotifyWnd(wnd::TargetId window, uint32_t message)
{
    m_download->SetNotify(window, message);
}

void CDownFileAdapter::SetMessageCallback(void* user, MessageCallback callback)
{
    // Function and user pointer change together under the lock, so Report cannot pair an old one
    // with a new one.
    CAutoLock guard(&m_lock);
    m_user = user;
    m_callback = callback;
}

int CDownFileAdapter::Start(const _tagGPSFile* file, const std::wstring& localPath)
{
    return file ? m_download->Start(*file, localPath.c_str()) : 0;
}

int CDownFileAdapter::Stop()
{
    return m_download->Stop();
}

int CDownFileAdapter::Report(int kind, int value, void* user)
{
    auto* self = static_cast<CDownFileAdapter*>(user);
    if (!self)
        return 0;
    // Held during the call too, so SetMessageCallback on another thread waits until a running
    // report has returned.
    CAutoLock guard(&self->m_lock);
    if (self->m_callback)
        self->m_callback(kind, value, self->m_user);
    return 0;
}
