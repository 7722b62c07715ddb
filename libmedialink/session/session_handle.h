#pragma once
// The handle rule of the session exports: a handle is the session as its
// CMediaHandle root; null and -1 are refused, and so is a handle of another
// family (a search or download handle is no media session).
#include "libmedialink/media_handle.h"
#include "libmedialink/medialink.h"
#include "libmedialink/session/io_base.h"

#include <cstdint>

inline bool IsBadHandle(MEDIALINK_HANDLE handle)
{
    return handle == nullptr || reinterpret_cast<intptr_t>(handle) == -1;
}

inline MEDIALINK_HANDLE HandleOf(CIOBase* session)
{
    return static_cast<MEDIALINK_HANDLE>(static_cast<CMediaHandle*>(session));
}

// The session behind a handle, or null for a refused handle.
template <class T = CIOBase>
T* SessionOf(MEDIALINK_HANDLE handle)
{
    if (IsBadHandle(handle))
        return nullptr;
    return dynamic_cast<T*>(static_cast<CMediaHandle*>(handle));
}
