// The operator's map configuration record and its loaded flag.
#include "libdeskbase/model/mapobj/user_map_config.h"

#include "libdeskbase/model/texts/gps_texts.h"

// Guards one configuration record and a loaded flag with a single mutex. The setter fills both,
// and the getters lock and return copies or newly built texts, so callers never hold a reference
// into the record.
void CUserMapConfig::SetUserMapConfig(int hasRecord, const _tagUserMapConfig& config)
{
    std::lock_guard lock(m_lock);
    if (hasRecord)
        m_config = config;
    m_nLoaded = 1;
}

_tagUserMapConfig CUserMapConfig::GetUserMapConfig()
{
    std::lock_guard lock(m_lock);
    return m_config;
}

int CUserMapConfig::IsLoadUserMapConfigFinish()
{
    std::lock_guard lock(m_lock);
    return m_nLoaded;
}

int CUserMapConfig::GetMapType()
{
    std::lock_guard lock(m_lock);
    return m_config.nMapType;
}

int CUserMapConfig::GetMapZoom()
{
    std::lock_guard lock(m_lock);
    return m_config.nZoom;
}

std::wstring CUserMapConfig::GetCentreLong()
{
    std::lock_guard lock(m_lock);
    if (m_config.nCentreLongitude == 0)
        return {};
    return GetLat(m_config.nCentreLongitude);
}

std::wstring CUserMapConfig::GetCentreLat()
{
    std::lock_guard lock(m_lock);
    // The longitude decides here too, so both texts are withheld together: longitude 0 with
    // latitude 5 gives an empty text.
    if (m_config.nCentreLongitude == 0)
        return {};
    return GetLat(m_config.nCentreLatitude);
}
