#include "tarvenor/track/data/track_play_data.h"

CTrackPlayData::CTrackPlayData() : m_pool(1024, 1024) {}
CTrackPlayData::~CTrackPlayData() = default;

_VehicleTrack_S* CTrackPlayData::TakePoint()
{
    _VehicleTrack_S* point = m_pool.Alloc();
    *point = _VehicleTrack_S{};
    return point;
}
void CTrackPlayData::AddPoint(_VehicleTrack_S*) {}
void CTrackPlayData::ClearQueryDevices() {}
void CTrackPlayData::AddQueryDevice(const std::string&, int) {}
void CTrackPlayData::SetMainDevice(const std::string&) {}
std::string CTrackPlayData::GetMainDevice() const { return {}; }
std::vector<CTrackPlayData::QueryDevice> CTrackPlayData::GetQueryDevices() const { return {}; }
int CTrackPlayData::GetQueryDeviceCount() const { return 0; }
bool CTrackPlayData::HasDevice(const std::string&) const { return false; }
int CTrackPlayData::GetPointCount() { return 0; }
_VehicleTrack_S* CTrackPlayData::GetPoint(int) { return nullptr; }
TrackPointList CTrackPlayData::GetPoints() { return {}; }
int CTrackPlayData::GetDeviceListCount() { return 0; }
void CTrackPlayData::SetVehicle(int vehicleId) { m_vehicleId = vehicleId; }
void CTrackPlayData::SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_begin = begin;
    m_end = end;
}
void CTrackPlayData::ReadMapTypes() {}
void CTrackPlayData::SetMapTypes(int mapType, int geocoderMapType)
{
    m_mapType = mapType;
    m_geocoderMapType = geocoderMapType;
}
void CTrackPlayData::SetCurrentIndex(int index) { m_currentIndex = index; }
long CTrackPlayData::GetGapSegmentTrack(int) const { return 0; }
void CTrackPlayData::FirstTrack() {}
void CTrackPlayData::DeleteMapTracks() {}
void CTrackPlayData::DrawUpTo() {}
void CTrackPlayData::Step() {}
void CTrackPlayData::ShowPointMarker(int) {}
void CTrackPlayData::Clear() {}
int CTrackPlayData::SaveToFile() { return 0; }
int CTrackPlayData::LoadFromFile(const std::wstring&, std::wstring&) { return 0; }
void CTrackPlayData::AnalyseGaps(int) {}
int CTrackPlayData::SelectGap(int) { return 0; }
std::wstring CTrackPlayData::GetPointText(int, int) { return {}; }
std::wstring CTrackPlayData::GetGapText(int, int) { return {}; }
std::wstring CTrackPlayData::GetTotalMileageText() { return {}; }
std::wstring CTrackPlayData::GetAddressText(const _tagGPSVehicleGps&, const _tagGPSVehicleGps&) { return {}; }

CTrackPlayData& GetTrackPlayData()
{
    static CTrackPlayData data;
    return data;
}
