/*
 * Hands device-change notices to one registered callback through a process-wide object, whose lock
 * is held during the call.
 */
#include "libsvrlink/login/dev_change.h"

#include <memory>
#include <mutex>

namespace {
std::mutex g_devChangeMutex;
std::unique_ptr<CIDirDev> g_devChange;
} // namespace

CIDirDev* CIDirDev::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_devChangeMutex);
    if (!g_devChange)
        g_devChange = std::make_unique<CIDirDev>();
    return g_devChange.get();
}

void CIDirDev::DeleteInstance()
{
    // Pointers from GetInstance are invalid afterwards; the next GetInstance creates an object
    // without a callback.
    std::lock_guard<std::mutex> guard(g_devChangeMutex);
    g_devChange.reset();
}

void CIDirDev::SetDevChangeCB(void* user, DevChangeCB fn)
{
    CAutoLock lock(&m_lock);
    m_fn = fn;
    m_user = user;
}

void CIDirDev::Notify(int kind)
{
    CAutoLock lock(&m_lock);
    if (m_fn != nullptr)
        m_fn(kind, m_user);
}
