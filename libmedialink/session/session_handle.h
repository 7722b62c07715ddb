#pragma once
// The handle rule of the session exports: a handle is the session's CIOBase
// pointer; null and -1 are refused, and so is a handle of another family.
#include "libmedialink/medialink.h"
#include "libmedialink/session/io_base.h"

#include <cstdint>

inline bool IsBadHandle(MEDIALINK_HANDLE handle)
{
    return handle == nullptr || reinterpret_cast<intptr_t>(handle) == -1;
}

inline MEDIALINK_HANDLE HandleOf(CIOBase* session)
{
    return static_cast<MEDIALINK_HANDLE>(session);
}

// The session behind a handle, or null for a refused handle.
template <class T = CIOBase>
T* SessionOf(MEDIALINK_HANDLE handle)
{
    if (IsBadHandle(handle))
        return nullptr;
    return dynamic_cast<T*>(static_cast<CIOBase*>(handle));
}
