#pragma once
// The handle rule of the record search and download exports: a handle is a
// CRecvJob pointer; null, -1 and a handle of another family are refused.
#include "libmedialink/medialink.h"

#include <cstdint>

// Common root of the sessions built on the receive and query bases, so that
// the shared close export can delete any of them.
class CRecvJob {
public:
    virtual ~CRecvJob() = default;
};

inline MEDIALINK_HANDLE RecvJobHandle(CRecvJob* job)
{
    return static_cast<MEDIALINK_HANDLE>(job);
}

template <class T>
T* RecvJobOf(MEDIALINK_HANDLE handle)
{
    if (handle == nullptr || reinterpret_cast<intptr_t>(handle) == -1)
        return nullptr;
    return dynamic_cast<T*>(static_cast<CRecvJob*>(handle));
}
