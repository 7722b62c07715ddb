#pragma once
// Passes the directory server's device-change notice to the one callback the
// main program registered.
#include "base/mutex_lock.h"

#include <cstdint>

using DevChangeCB = void (*)(int kind, void* user);

class CIDirDev {
public:
    CIDirDev() = default;
    virtual ~CIDirDev() = default;
    CIDirDev(const CIDirDev&) = delete;
    CIDirDev& operator=(const CIDirDev&) = delete;

    // The process-wide instance, created on first use.
    static CIDirDev* GetInstance();
    static void DeleteInstance();

    // Stores the callback (null turns the notice off). Waits for a running call.
    void SetDevChangeCB(void* user, DevChangeCB fn);
    // Calls fn(kind, user) under the lock when a callback is set.
    void Notify(int kind);

private:
    CMutexLock m_lock;
    DevChangeCB m_fn = nullptr;
    void* m_user = nullptr;
};
