#pragma once
// Reverse geocoding through the map component's geocoder: immediate lookups
// of what it knows, and queued requests whose answers reach the requester's
// result function on the geocoder's thread. One process-wide object.
//
// A request's key is a counter id, never an address; the geocoder handle is
// pointer-sized. Requesters that may be deleted before the answer (devices,
// vehicles) pass an id as user data and find themselves again in the answer.
#include "base/mutex_lock.h"
#include "base/obj_pool.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <cstdint>
#include <map>
#include <string>

// result non-zero when an address was found; the texts are terminated.
typedef void (*PFN_PARSE_ADDRESS_CB)(int result, const wchar_t* address, const wchar_t* city, int32_t userValue,
                                     void* userData);

struct _tagGPSAdressInfo {
    PFN_PARSE_ADDRESS_CB pfnCallback; // null: a track-point request
    void* pUserData;
    int32_t nUserValue;
    int32_t nLongitude; // millionths of a degree
    int32_t nLatitude;
};

class DESKBASE_API CGPSAddreeParseManager {
public:
    CGPSAddreeParseManager();
    virtual ~CGPSAddreeParseManager();
    CGPSAddreeParseManager(const CGPSAddreeParseManager&) = delete;
    CGPSAddreeParseManager& operator=(const CGPSAddreeParseManager&) = delete;

    // 1 when the geocoder was opened; 0 when one is held already or the
    // component opened none.
    int Init();
    // 1 after closing (pending requesters get result 0 with empty texts);
    // 0 when none was held.
    int Free();
    int IsInit();

    int GetGPSAddress(int lng, int lat, std::wstring& address);
    int GetGPSCity(int lng, int lat, std::wstring& city);

    // 1 when accepted.
    int AddGPSAddressParse(PFN_PARSE_ADDRESS_CB callback, void* userData, int32_t userValue, int lng, int lat);

    // Map type for the next Init; -1 for none.
    void SetMapType(int mapType);
    void ClearTrackPoint();

    // Registered with the component.
    static void FUNParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t key, int extra,
                                  void* user);
    void DoParseAddressCB(int result, const wchar_t* address, const wchar_t* city, int32_t key, int extra);

    // Requests waiting for their answer (for tests).
    size_t GetPendingCount();

private:
    int AddGPSAddressParse(_tagGPSAdressInfo* info);
    int32_t NextKey(); // under m_lock

    long m_lGeocoder = 0;
    CMutexLock m_lock;
    std::map<int32_t, _tagGPSAdressInfo*> m_mapPending;
    CObjPool<_tagGPSAdressInfo> m_pool{10, 1024};
    int m_nMapType = -1;
    int32_t m_nLastKey = 0;
};

DESKBASE_STATIC_OBJECT(CGPSAddreeParseManager);
