#include "tools/svrlink-cli/fleet_model.h"

#include "base/fleet_relation.h"
#include "libdeskbase/model/addr_parse_mgr.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/dev_props.h"
#include "libdeskbase/model/gps_texts.h"
#include "libdeskbase/settings/library_objects.h"
#include "platform/code_page.h"

namespace cli {

namespace {

std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

} // namespace

FleetModel::FleetModel()
{
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->Init();
}

FleetModel::~FleetModel()
{
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->Free();
    COMMONMGRDEV_FreeDevInfo();
}

int FleetModel::Load(const std::vector<_tagGPSVehiDevRelation>& received, const std::vector<_tagGPSDevInfo>& vehicles)
{
    std::vector<_tagGPSVehiDevRelation> relations = received;
    if (relations.empty())
        for (const _tagGPSDevInfo& vehicle : vehicles)
            relations.push_back(MakeRelationFromVehicle(vehicle));
    // Our own devices, copied by the manager, then deleted.
    std::vector<long> devices;
    for (const _tagGPSVehiDevRelation& relation : relations) {
        const long dev = COMMONFACTORYDEV_CreateObject(relation.nDevType);
        if (dev == 0)
            continue;
        COMMONDEV_SetDevRelationInfo(dev, &relation);
        devices.push_back(dev);
    }
    COMMONMGRDEV_UpdateDevInfo(devices.data(), static_cast<int>(devices.size()));
    for (const long dev : devices)
        COMMONFACTORYDEV_DeleteObject(dev);
    int total = 0, online = 0, lost = 0, disk = 0;
    COMMONMGRDEV_GetStaticsInfo(total, online, lost, disk);
    return total;
}

bool FleetModel::Push(const _GPSVehicleState& record)
{
    return COMMONMGRDEV_UpdateVehiRunningByIDNO(&record) != 0;
}

void FleetModel::ParseAddresses()
{
    COMMONMGRDEV_OffLineDevAddreeParse();
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, 0x1, 0x1111, 0x11);
    for (int i = 0; i < count; ++i)
        COMMONDEV_ParseCurGPS(devices[i]);
    LIBCOMMON_Release(devices);
}

std::vector<std::string> FleetModel::Summary() const
{
    std::vector<std::string> lines;
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, -1, -1, -1);
    for (int i = 0; i < count; ++i) {
        const long dev = devices[i];
        std::string line = "model " + Narrow(COMMONDEV_GetDevStr(dev, DEV_STR_IDNO));
        line += COMMONDEV_GetDevInt(dev, DEV_INT_ONLINE) ? " online" : " offline";
        if (const _GPSVehicleState* state = COMMONDEV_GetVehiRunning(dev)) {
            _GPSVehicleState copy = *state;
            const std::wstring time = FormatGpsTime(copy.Gps.GpsTime);
            line += " | " + (time.empty() ? std::string("no report") : Narrow(time));
            line += " | " + Narrow(FormatGPSToStr(copy.Gps));
            line += " | " + Narrow(FormatSpeed2String(copy.Gps));
            line += " | " + Narrow(FormatDirection2String(copy.Gps));
        }
        line += " | " + Narrow(COMMONDEV_GetDevStr(dev, DEV_STR_POSITION));
        lines.push_back(std::move(line));
    }
    LIBCOMMON_Release(devices);
    return lines;
}

} // namespace cli
