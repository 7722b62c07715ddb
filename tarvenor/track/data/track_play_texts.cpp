// The track holder's gap analysis and the texts of the point list, the gap
// list, the mileage label and a point's address.
#include "tarvenor/track/data/track_play_data.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/texts/gps_record.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/geo/track_geo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace track_texts_detail {

// String ids that column 3 of the point list passes to Labelled.
constexpr int kTextSpeed = 20007;
constexpr int kTextMileage = 39631;
constexpr int kTextFuel = 39665;

std::wstring Decimal(int value) { return std::to_wstring(value); }

std::wstring Labelled(int textId, const std::wstring& value)
{
    return CLanguage::GetInstance()->GetString(textId) + L":" + value;
}

// Kilometres raised by the offset setting in per cent (none when 0).
double RaisedKm(double km, int percent) { return percent != 0 ? km * (1 + percent / 100.0) : km; }

// Fixed names that do not go through CLanguage, unlike the labels above. Any state outside 1 to 4,
// 0 included, reads as Normal.
const wchar_t* StateName(int state)
{
    switch (state) {
    case 1:
        return L"Online";
    case 2:
        return L"Offline";
    case 3:
        return L"Warning";
    case 4:
        return L"ConfirmedWarning";
    default:
        return L"Normal";
    }
}

} // namespace track_texts_detail

using namespace track_texts_detail;

// ---- gaps

void CTrackPlayData::AnalyseGaps(int seconds)
{
    // The points are reduced to pairs of time and index while the lock is held; sorting and
    // comparing then work on that copy, so m_pointsLock is free again before the slower part.
    m_gaps.clear();
    std::vector<std::pair<int32_t, int>> ordered; // time, index
    {
        CAutoLock lock(&m_pointsLock);
        ordered.reserve(m_points.size());
        for (_VehicleTrack_S* point : m_points) {
            // A time worked out here is stored in the point, so GetGapText later subtracts the
            // same values that were compared here. A point with neither nTime nor a year in its
            // packed time stays out of the analysis.
            if (point->nTime == 0 && point->Gps.GpsTime.Year() != 0)
                point->nTime = TrackPointTime(point->Gps.GpsTime);
            if (point->nTime != 0)
                ordered.emplace_back(point->nTime, point->nIndex);
        }
    }
    // By time, the first of equal times kept.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // std::unique drops only neighbouring equals, so it needs the sort, and the stable sort
    // decides which index survives. Pairs (100, 4), (100, 5), (160, 6) become (100, 4), (160, 6),
    // and a limit of 30 seconds then gives the gap from 4 to 6.
    ordered.erase(std::unique(ordered.begin(), ordered.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  ordered.end());
    // Starting at 1 leaves an empty or single-point list without gaps. The 64-bit subtraction
    // cannot overflow for distant times, and the comparison is strict: with a limit of 60, a step
    // of 60 seconds is no gap while 61 is.
    for (size_t i = 1; i < ordered.size(); ++i) {
        if (static_cast<int64_t>(ordered[i].first) - ordered[i - 1].first > seconds)
            m_gaps.push_back(Gap{ordered[i - 1].second, ordered[i].second});
    }
}

// Shows the point before the gap in whichever of the two panes is registered. The result is 0 only
// for a row outside m_gaps; it is 1 even when neither pane is there to receive the message.
int CTrackPlayData::SelectGap(int row)
{
    if (row < 0 || row >= static_cast<int>(m_gaps.size()))
        return 0;
    const WPARAM index = static_cast<WPARAM>(m_gaps[static_cast<size_t>(row)].earlier);
    if (m_infoPane != wnd::kNoTarget)
        wnd::Post(m_infoPane, kMsgInfoShowPoint, index, 0);
    if (m_controlPane != wnd::kNoTarget)
        wnd::Post(m_controlPane, kMsgControlShowPoint, index, 0);
    return 1;
}

// ---- texts

std::wstring CTrackPlayData::GetAddressText(const _tagGPSVehicleGps& gps, const _tagGPSVehicleGps& raw)
{
    // The lookup needs a position that suits the geocoder's map. When the two map types do not
    // match, it starts again from the raw position and converts that, working on a copy so that
    // the caller's records stay as they are.
    CGpsConvert* convert = CStaticObject<CGpsConvert>::GetInstance();
    _tagGPSVehicleGps position = gps;
    if (!convert->CompareMapType(m_mapType, m_geocoderMapType)) {
        position = raw;
        convert->GPSConvertEx(0, &position);
    }
    std::wstring address;
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->GetGPSAddress(position.nLongitude, position.nLatitude,
                                                                        address);
    // Without an address the text shows the raw coordinates, not the position converted for the
    // geocoder.
    if (address.empty())
        address = FormatGPSToStrEx(raw);
    return address;
}

// Columns 0, 1, 2 and 6 need the point alone and are answered first, so they keep their text when
// the vehicle or its device cannot be found. The remaining columns go on to the lookup below and
// are empty in that case.
std::wstring CTrackPlayData::GetPointText(int row, int column)
{
    const _VehicleTrack_S* point = GetPoint(row);
    if (!point)
        return {};
    switch (column) {
    case 0:
        return Decimal(row + 1);
    case 1:
        return FormatGpsTime(point->Gps.GpsTime);
    case 2:
        return GetAddressText(point->Gps, point->GpsRaw);
    // Zero-based, unlike column 0: row 4 gives 5 there and 4 here.
    case 6:
        return Decimal(row);
    default:
        break;
    }

    long vehicle = 0;
    long device = 0;
    // Outside generation 6 the main device is reached through the vehicle, so a missing vehicle
    // skips that call. In generation 6 both are looked up independently by the vehicle id.
    if (!IsGeneration6()) {
        vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
        device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    } else {
        device = COMMONMGRVEHI_FindDevByVehicleID(m_vehicleId);
        vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    }
    if (!vehicle || !device)
        return {};

    const _tagGPSVehicleGps& gps = point->Gps;
    if (column == 3) {
        std::wstring text;
        // For any other device type the column stays empty, speed and mileage included.
        if (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_DEV_TYPE) != 1)
            return text;
        COMMON_AddStringStatus(text, Labelled(kTextSpeed, FormatGpsSpeedAndDirection(gps)), L",");
        if (IsValidGPS(gps)) {
            const int percent = Setting(INI_ID_LI_CHENG_OFFEST);
            // uiMileage is in metres: 12000 with an offset of 10 per cent becomes 12 km and then
            // 13.2 km.
            const double km = RaisedKm(point->uiMileage / 1000.0, percent);
            std::wstring mileage = FormatLiCheng2String(km, 1);
            // The figure from the GPS record follows after a slash, raised by the same percentage,
            // so that both stay comparable. It is left out when mileage comes from distances or
            // the vehicle has two or more devices.
            if (!IsDistanceMileage() && GetDeviceListCount() < 2)
                mileage += L"/" + FormatLiCheng2String(RaisedKm(GpsMileageKm(gps), percent), 1);
            COMMON_AddStringStatus(text, Labelled(kTextMileage, mileage), L",");
        }
        std::wstring temperatures;
        COMMON_FormatTemperatureInfo(gps, vehicle, temperatures);
        COMMON_AddStringStatus(text, temperatures, L",");
        // The fuel value sits above the low 14 bits of uiSpeedFuel, so 81920 gives 5.
        if (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_MAIN_MOUDLE7) != 0)
            COMMON_AddStringStatus(text, Labelled(kTextFuel, FormatYouliang2String(gps.uiSpeedFuel >> 14)), L",");
        return text;
    }

    std::wstring status, alarm, extra;
    // One call fills all three texts, which columns 4, 5 and 7 then share.
    COMMON_FormatStatus2String(gps, device, status, alarm, extra, 1);
    switch (column) {
    case 4:
        COMMON_AddStringStatus(status, extra, L",");
        return status;
    case 5:
        return alarm;
    case 7:
        // The state is told only whether there is an alarm text, so column 7 depends on the same
        // formatting as column 5.
        return StateName(COMMON_SGetDevStatusNoOnline(&gps, alarm.empty() ? 0 : 1));
    default:
        return {};
    }
}

// A gap stores point indices, not pointers, so both ends are looked up again on each call, and the
// row is empty when either is gone.
std::wstring CTrackPlayData::GetGapText(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(m_gaps.size()))
        return {};
    const Gap& gap = m_gaps[static_cast<size_t>(row)];
    const _VehicleTrack_S* earlier = GetPoint(gap.earlier);
    const _VehicleTrack_S* later = GetPoint(gap.later);
    if (!earlier || !later)
        return {};
    switch (column) {
    case 0:
        return Decimal(row + 1);
    case 1: {
        // AnalyseGaps orders by time regardless of device, so the ends can belong to different
        // devices. Equal numbers are shown once, otherwise as 1:A  2:B.
        const std::wstring first = platform::AnsiToWide(track_rules::PointDevice(*earlier));
        const std::wstring second = platform::AnsiToWide(track_rules::PointDevice(*later));
        if (first == second)
            return first;
        return L"1:" + first + L"  2:" + second;
    }
    case 2:
        return FormatSecondEx(static_cast<unsigned int>(std::llabs(static_cast<int64_t>(later->nTime) - earlier->nTime)));
    case 3:
        return FormatGpsTime(earlier->Gps.GpsTime);
    case 4:
        return FormatGpsTime(later->Gps.GpsTime);
    case 5:
        return GetAddressText(earlier->Gps, earlier->GpsRaw);
    case 6:
        return GetAddressText(later->Gps, later->GpsRaw);
    default:
        return {};
    }
}

// Empty until the track has two different plausible points, since one point alone covers no
// distance.
std::wstring CTrackPlayData::GetTotalMileageText()
{
    const _VehicleTrack_S* reference = nullptr;
    {
        CAutoLock lock(&m_pointsLock);
        if (m_lastPlausible == -1 || m_lastPlausible == m_firstPlausible)
            return {};
        reference = FindReferencePoint(nullptr);
    }
    if (!reference)
        return {};
    // uiMileage is a running total, so the reference point's value alone stands for the whole
    // track.
    return FormatLiCheng2String(RaisedKm(reference->uiMileage / 1000.0, Setting(INI_ID_LI_CHENG_OFFEST)), 1);
}
