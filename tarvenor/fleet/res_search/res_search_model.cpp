// What the resource search reads of the model: the vehicles of the status
// list and the operator's map points.
#include "tarvenor/fleet/res_search/res_search_rules.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

#include <cstring>

namespace ressearch {

namespace {

// The marker's list text: the field up to its terminator.
template <size_t N>
std::string ResMarkerText(const char (&field)[N])
{
    // The scan is bounded by the field's size, so a field filled to its last byte without a
    // terminator gives N characters and the read does not run on into the next member.
    return std::string(field, strnlen(field, N));
}

} // namespace

// Copies what the search needs into plain candidates, so SearchAround works without touching the
// model. Nothing is filtered by style, online state or position here; SearchAround does that.
std::vector<VehicleCandidate> ModelVehicles()
{
    std::vector<VehicleCandidate> out;
    int* ids = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDeviceStatus(&ids, count);
    fleet::WithVehicles([&] {
        for (int i = 0; ids != nullptr && i < count; ++i) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(ids[i]);
            // An id with no vehicle behind it is skipped, so the result can be shorter than count.
            if (vehicle == 0)
                continue;
            VehicleCandidate candidate;
            candidate.vehicleId = ids[i];
            candidate.name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
            candidate.mobileStyle = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOBILE_STYLE) != 0;
            candidate.online = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) != 0;
            // Without a running record the position stays 0, 0 and hasRunning stays false.
            // SearchAround relies on that flag to avoid taking such a vehicle for one standing at
            // 0, 0.
            if (const _GPSVehicleState* running = COMMONVEHICLE_GetVehiRunning(vehicle)) {
                candidate.hasRunning = true;
                candidate.longitude = running->Gps.nLongitude;
                candidate.latitude = running->Gps.nLatitude;
            }
            out.push_back(std::move(candidate));
        }
    });
    // The id array is released after the loop that reads it; the candidates hold copies of the
    // ids.
    LIBCOMMON_Release(ids);
    return out;
}

std::vector<MarkerCandidate> ModelMarkers()
{
    std::vector<MarkerCandidate> out;
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    _tagGPSMapMarker* markers = nullptr;
    int count = 0;
    store->GetAllMyMapPoint(&markers, count);
    for (int i = 0; markers != nullptr && i < count; ++i) {
        const _tagGPSMapMarker& marker = markers[i];
        MarkerCandidate candidate;
        candidate.markerId = marker.nID;
        candidate.name = store->GetMarkerName(marker);
        // The position stays text here and becomes a number only in SearchAround.
        candidate.longitudeText = ResMarkerText(marker.szJingDu);
        candidate.latitudeText = ResMarkerText(marker.szWeiDu);
        // The point's stock is kept in the 16-bit word at 638.
        candidate.stock = marker.usRadiusLow;
        out.push_back(std::move(candidate));
    }
    LIBCOMMON_Release(markers);
    return out;
}

} // namespace ressearch
