// Reverse geocoding through the map component: queued requests keyed by a
// counter id, answered on the component's worker thread.
#include "libdeskbase/model/geo/addr_parse_mgr.h"

#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "components/libmapview/mapview_geocoder.h"

#include <atomic>
#include <limits>

// m_lGeocoder keeps the handle in a long, so the build stops where long is narrower than a
// pointer, as on 64-bit Windows.
static_assert(sizeof(long) == sizeof(void*), "the geocoder handle is pointer-sized");

namespace {

constexpr int kGeocoderCapacity = 100000;
constexpr int kTextBufferChars = 260;

using deskbase::ReadSetting;

bool IsParseAddressOn() { return ReadSetting(INI_ID_IS_MAP_PARSE_ADDRESS) != 0; }

} // namespace

CGPSAddreeParseManager::CGPSAddreeParseManager() = default;

CGPSAddreeParseManager::~CGPSAddreeParseManager()
{
    // Still open: close it first, so no answer can reach a dead manager.
    const long handle = std::atomic_ref<long>(m_lGeocoder).exchange(0);
    if (handle != 0)
        MAP_CloseGeocoder(handle);
    // Requests still waiting here go back to the pool without their callbacks being called; Free()
    // is the way to close that answers them.
    CAutoLock lock(&m_lock);
    for (const auto& [key, info] : m_mapPending)
        m_pool.Free(info);
    m_mapPending.clear();
}

int CGPSAddreeParseManager::Init()
{
    CAutoLock lock(&m_lock);
    if (m_lGeocoder != 0)
        return 0;
    // A type set through SetMapType wins, then the geocoder's own setting, then the general map
    // setting, with -1 meaning unset at the first two. With -1, -1 and a general setting of 9, the
    // geocoder opens with type 9 and mode 4; a SetMapType value of 5 would instead open type 0
    // with mode 1.
    int mapType = ReadSetting(INI_ID_MAPINI_GEOCODER_MAP_TYPE);
    if (mapType == -1)
        mapType = ReadSetting(INI_ID_MAP_MAPTYPE);
    if (m_nMapType != -1)
        mapType = m_nMapType;
    int type = 0;
    int mode = 1;
    if (mapType == 3 || mapType == 9 || mapType == 12) {
        type = mapType;
        mode = 4;
    }
    long handle = 0;
    if (MAP_OpenGeocoder(type, kGeocoderCapacity, mode, &handle) != 0 || handle == 0)
        return 0;
    // The callback is registered before the handle is stored, so no request can be queued while
    // its answer has nowhere to go.
    MAP_SetGeocoderCBEx(handle, this, &CGPSAddreeParseManager::FUNParseAddressCB);
    std::atomic_ref<long>(m_lGeocoder).store(handle);
    return 1;
}

int CGPSAddreeParseManager::Free()
{
    long handle = 0;
    {
        CAutoLock lock(&m_lock);
        // Clearing the handle under the lock makes AddGPSAddressParse refuse new requests, so the
        // pending map does not grow while it is emptied below, unless Init opens a geocoder again.
        handle = std::atomic_ref<long>(m_lGeocoder).exchange(0);
    }
    if (handle == 0)
        return 0;
    // Not under the lock: closing waits for an answer being delivered, and
    // that answer takes the lock.
    MAP_CloseGeocoder(handle);
    while (true) {
        CAutoLock lock(&m_lock);
        if (m_mapPending.empty())
            break;
        _tagGPSAdressInfo* info = m_mapPending.begin()->second;
        m_mapPending.erase(m_mapPending.begin());
        // The record is already out of the map, so this thread alone owns it, and the callback
        // runs unlocked and may call back into the manager.
        lock.Unlock();
        if (info->pfnCallback)
            info->pfnCallback(0, L"", L"", info->nUserValue, info->pUserData);
        m_pool.Free(info);
    }
    return 1;
}

int CGPSAddreeParseManager::IsInit() { return std::atomic_ref<long>(m_lGeocoder).load() != 0 ? 1 : 0; }

int CGPSAddreeParseManager::GetGPSAddress(int lng, int lat, std::wstring& address)
{
    if (!IsParseAddressOn())
        return 0;
    wchar_t buffer[kTextBufferChars] = {};
    // The component is told one character less than the buffer holds, so the zeroed last one still
    // terminates a text of 259 characters. On failure the caller's string keeps its old value.
    if (MAP_GetCeoAddress(std::atomic_ref<long>(m_lGeocoder).load(), GetLang(lng).c_str(), GetLat(lat).c_str(),
                          buffer, kTextBufferChars - 1) != 0)
        return 0;
    address = buffer;
    return 1;
}

int CGPSAddreeParseManager::GetGPSCity(int lng, int lat, std::wstring& city)
{
    // With parsing switched off this succeeds with an empty city, whereas GetGPSAddress returns 0
    // and leaves its string alone.
    if (!IsParseAddressOn()) {
        city.clear();
        return 1;
    }
    wchar_t buffer[kTextBufferChars] = {};
    if (MAP_GetCeoCity(std::atomic_ref<long>(m_lGeocoder).load(), GetLang(lng).c_str(), GetLat(lat).c_str(), buffer,
                       kTextBufferChars - 1) != 0)
        return 0;
    city = buffer;
    return 1;
}

int CGPSAddreeParseManager::AddGPSAddressParse(PFN_PARSE_ADDRESS_CB callback, void* userData, int32_t userValue,
                                               int lng, int lat)
{
    if (!IsParseAddressOn())
        return 0;
    // The overload called below locks m_lock again on this thread, so the lock has to stay
    // re-entrant.
    CAutoLock lock(&m_lock);
    _tagGPSAdressInfo* info = m_pool.Alloc();
    *info = _tagGPSAdressInfo{};
    info->pfnCallback = callback;
    info->pUserData = userData;
    info->nUserValue = userValue;
    info->nLongitude = lng;
    info->nLatitude = lat;
    // An accepted request with a callback now belongs to m_mapPending, and whoever takes it out of
    // there frees it.
    const int accepted = AddGPSAddressParse(info);
    // A track point is keyed by a counter id, not by its record: the record
    // is free again as soon as it has been handed over.
    if (!accepted || !callback)
        m_pool.Free(info);
    return accepted;
}

int CGPSAddreeParseManager::AddGPSAddressParse(_tagGPSAdressInfo* info)
{
    CAutoLock lock(&m_lock);
    if (m_lGeocoder == 0 || !info)
        return 0;
    const int32_t key = NextKey();
    const std::wstring lngText = GetLang(info->nLongitude);
    const std::wstring latText = GetLat(info->nLatitude);
    if (info->pfnCallback) {
        // The request goes out before its map entry exists; an answer arriving at once on the
        // worker thread waits for m_lock and then finds the entry.
        if (MAP_GeocoderAddress(m_lGeocoder, lngText.c_str(), latText.c_str(), key) != 0)
            return 0;
        m_mapPending[key] = info;
        return 1;
    }
    return MAP_GeocoderTrackAddress(m_lGeocoder, lngText.c_str(), latText.c_str(), key) == 0 ? 1 : 0;
}

int32_t CGPSAddreeParseManager::NextKey()
{
    // 1..INT32_MAX, round again; 0 and keys still pending are skipped.
    do {
        // Wrapping by hand avoids signed overflow. With the last key at 2147483647 and key 1 still
        // pending, the loop tries 1 and settles on 2; reusing 1 would overwrite the waiting
        // record.
        m_nLastKey = m_nLastKey == std::numeric_limits<int32_t>::max() ? 1 : m_nLastKey + 1;
    } while (m_mapPending.count(m_nLastKey));
    return m_nLastKey;
}

// An open geocoder keeps its type, as Init returns early while a handle is held; Free and then
// Init apply the new one.
void CGPSAddreeParseManager::SetMapType(int mapType) { m_nMapType = mapType; }

void CGPSAddreeParseManager::ClearTrackPoint() { MAP_ClearTrackPoint(std::atomic_ref<long>(m_lGeocoder).load()); }

void CGPSAddreeParseManager::FUNParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t key,
                                               int extra, void* user)
{
    // The user pointer is the manager that Init registered.
    if (user)
        static_cast<CGPSAddreeParseManager*>(user)->DoParseAddressCB(result, address, city, key, extra);
}

void CGPSAddreeParseManager::DoParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t key,
                                              int /*extra*/)
{
    CAutoLock lock(&m_lock);
    const auto it = m_mapPending.find(key);
    if (it == m_mapPending.end())
        return; // a track point, an answer after Free, a second answer
    _tagGPSAdressInfo* info = it->second;
    // Erasing under the lock lets either this answer or the loop in Free take a record, never
    // both, so each callback runs once.
    m_mapPending.erase(it);
    lock.Unlock();
    if (info->pfnCallback)
        info->pfnCallback(result, address ? address : L"", city ? city : L"", info->nUserValue, info->pUserData);
    m_pool.Free(info);
}

size_t CGPSAddreeParseManager::GetPendingCount()
{
    CAutoLock lock(&m_lock);
    // Track points are never entered in the map, and a request leaves it before its callback runs,
    // so neither is counted.
    return m_mapPending.size();
}
