// The event pane's address lookups.
#include "tarvenor/fleet/event_pane/address_request.h"

#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/event_pane/refresh_rules.h"
#include "tarvenor/fleet/realtime_list/model_copies.h"

namespace event_pane {

namespace {

// The geocoder's thread: only builds the result and posts it; the payload
// frees it when the pane is gone.
void OnAddressParsed(int result, const wchar_t* address, const wchar_t* city, int32_t userValue, void* userData)
{
    AddressResult parsed;
    parsed.success = result != 0;
    // The vehicle id travels as the pointer's own value and is never dereferenced, so nothing has
    // to outlive the request.
    parsed.vehicleId = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    parsed.address = address ? address : L"";
    parsed.city = city ? city : L"";
    wnd::Post(static_cast<wnd::TargetId>(userValue), UM_ADDRESS_PARSED, 0, 0,
              wnd::MessagePayload::Copy(std::move(parsed)));
}

} // namespace

bool RequestVehicleAddress(int vehicleId, wnd::TargetId target)
{
    bool asked = false;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        // A return in here leaves only the lambda; asked is then still false and the caller learns
        // that no request went out.
        if (vehicle == 0)
            return;
        _GPSVehicleState running{};
        if (!fleet::CopyVehicleRunning(vehicle, running))
            return;
        const int lng = running.Gps.nLongitude;
        const int lat = running.Gps.nLatitude;
        AddressFacts facts;
        facts.parsing = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PARSE_ADDR_STATE) != 0;
        facts.parsedOk = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PARSE_ADDR_OK) != 0;
        facts.samePosition = COMMONVEHICLE_IsParseAddressGpsSame(vehicle, lng, lat);
        if (!ShouldRequestAddress(facts))
            return;
        // The position and the parsing mark are stored before the request goes out, so the facts a
        // later call reads already describe this lookup.
        COMMONVEHICLE_SetParseAddressGps(vehicle, lng, lat);
        COMMONVEHICLE_SetParseAddressState(vehicle, 1);
        asked = CStaticObject<CGPSAddreeParseManager>::GetInstance()->AddGPSAddressParse(
                    &OnAddressParsed, reinterpret_cast<void*>(static_cast<intptr_t>(vehicleId)),
                    static_cast<int32_t>(target), lng, lat) != 0;
        // A refused request brings no answer that would clear the mark; left at 1, it would report
        // a lookup in progress that doesn't exist.
        if (!asked)
            COMMONVEHICLE_SetParseAddressState(vehicle, 0);
    });
    return asked;
}

bool ApplyAddressResult(const AddressResult& result)
{
    bool found = false;
    fleet::WithVehicles([&] {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(result.vehicleId);
        if (vehicle == 0)
            return;
        // Tells that the vehicle exists, not that the lookup worked: a failed answer for a known
        // vehicle also returns true.
        found = true;
        // A success with an empty address counts as a failure, and the vehicle then keeps its
        // former address and city.
        const bool ok = result.success && !result.address.empty();
        if (ok) {
            COMMONVEHICLE_SetGPSAddress(vehicle, result.address);
            COMMONVEHICLE_SetGPSCity(vehicle, result.city);
        }
        // Cleared on success and failure alike, since either answer ends the lookup.
        COMMONVEHICLE_SetParseAddressState(vehicle, 0);
        COMMONVEHICLE_SetParseAddressSuc(vehicle, ok ? 1 : 0);
    });
    return found;
}

} // namespace event_pane
