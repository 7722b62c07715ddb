#pragma once
// The operator's map configuration (map type, centre, zoom) as the
// user-information download delivers it. One process-wide object.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "libdeskbase/settings/static_object.h"

#include <mutex>
#include <string>

class DESKBASE_API CUserMapConfig {
public:
    CUserMapConfig() = default;
    virtual ~CUserMapConfig() = default;
    CUserMapConfig(const CUserMapConfig&) = delete;
    CUserMapConfig& operator=(const CUserMapConfig&) = delete;

    // With a non-zero flag the record is copied; either way the
    // configuration counts as loaded.
    void SetUserMapConfig(int hasRecord, const _tagUserMapConfig& config);
    _tagUserMapConfig GetUserMapConfig();
    int IsLoadUserMapConfigFinish();

    int GetMapType();
    int GetMapZoom();
    // "%lf" degree texts; both empty while the centre longitude is 0.
    std::wstring GetCentreLong();
    std::wstring GetCentreLat();

private:
    std::mutex m_lock;
    _tagUserMapConfig m_config{};
    int m_nLoaded = 0;
};

DESKBASE_STATIC_OBJECT(CUserMapConfig);
