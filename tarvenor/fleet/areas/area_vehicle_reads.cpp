/*
 * Answers the area search's questions about a vehicle by asking the libdeskbase model on each
 * call, so no vehicle or group handle is kept between calls. A zero handle means not found and
 * becomes false or an empty text.
 */
#include "tarvenor/fleet/areas/area_vehicle_reads.h"

#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

namespace {

class CModelAreaVehicleReads : public IAreaVehicleReads {
public:
    bool HasVehicle(int vehicleId) override { return COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) != 0; }

    std::wstring GetVehicleText(int vehicleId, int index) override
    {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, index) : std::wstring();
    }

    std::wstring GetCompanyName(int vehicleId) override
    {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        if (!vehicle)
            return {};
        // The vehicle's own group id leads to the company group above it, and a zero result there
        // also ends in an empty name.
        const long company = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_GROUP_ID));
        return company ? COMMONGROUP_GetGroupName(company) : std::wstring();
    }
};

} // namespace

IAreaVehicleReads* ModelAreaVehicleReads()
{
    // Built on first use and shared by all callers, who must not delete it.
    static CModelAreaVehicleReads reads;
    return &reads;
}
