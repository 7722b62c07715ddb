#pragma once
// What every entry point shares: nothing thrown crosses the boundary, and
// the look-ups of a map or track by handle.
#include "components/libmapview/api/component.h"

#include <wx/thread.h>

namespace mapview {

template <class Body>
int Guarded(Body&& body)
{
    try {
        return body();
    } catch (...) {
        return 1;
    }
}

// The map of a handle, when the call may be made from this thread: window
// calls only from the main thread.
inline std::shared_ptr<MapState> MapForWindowCall(long handle)
{
    return wxIsMainThread() ? Component::Get().FindMap(handle) : nullptr;
}

} // namespace mapview
