#include "libsvrlink/login/dev_change.h"

#include <memory>
#include <mutex>

namespace {
std::mutex g_instanceMutex;
std::unique_ptr<CIDirDev> g_instance;
} // namespace

CIDirDev* CIDirDev::GetInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_unique<CIDirDev>();
    return g_instance.get();
}

void CIDirDev::DeleteInstance()
{
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    g_instance.reset();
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
