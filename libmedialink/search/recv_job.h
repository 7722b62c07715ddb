#pragma once
// The handle rule of the record search and download exports: a handle is the
// job as its CMediaHandle root; null, -1 and a handle of another family (a
// media session) are refused.
#include "libmedialink/media_handle.h"
#include "libmedialink/medialink.h"

#include <cstdint>

// Common root of the sessions built on the receive and query bases, so that
// the shared close export can delete any of them.
class CRecvJob : public CMediaHandle {
public:
    ~CRecvJob() override = default;
};

inline MEDIALINK_HANDLE RecvJobHandle(CRecvJob* job)
{
    return static_cast<MEDIALINK_HANDLE>(static_cast<CMediaHandle*>(job));
}

template <class T>
T* RecvJobOf(MEDIALINK_HANDLE handle)
{
    if (handle == nullptr || reinterpret_cast<intptr_t>(handle) == -1)
        return nullptr;
    return dynamic_cast<T*>(static_cast<CMediaHandle*>(handle));
}
