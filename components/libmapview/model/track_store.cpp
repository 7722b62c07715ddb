/*
 * Keeps tracks by handle, numbering them from one atomic counter shared by all stores.
 */
#include "components/libmapview/model/track_store.h"

#include <atomic>

namespace mapview {

namespace {

std::atomic<long> g_lastTrackHandle{0x54524B0000L};

} // namespace

long TrackStore::Insert()
{
    const long handle = ++g_lastTrackHandle;
    m_tracks.emplace(handle, Track{});
    return handle;
}

// The pointer stays valid while other tracks are inserted or removed, but not past removal of this
// one.
Track* TrackStore::Find(long handle)
{
    const auto it = m_tracks.find(handle);
    return it == m_tracks.end() ? nullptr : &it->second;
}

const Track* TrackStore::Find(long handle) const
{
    const auto it = m_tracks.find(handle);
    return it == m_tracks.end() ? nullptr : &it->second;
}

bool TrackStore::Remove(long handle)
{
    return m_tracks.erase(handle) != 0;
}

} // namespace mapview
