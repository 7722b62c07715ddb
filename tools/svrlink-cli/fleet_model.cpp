/*
 * Feeds the downloaded fleet and the pushed positions into libdeskbase's managers and prints what
 * they then hold. Load must come first, because Push finds its device and vehicle by the id in the
 * record. ParseAddresses asks for the address texts that Summary later prints. The class has no
 * fields: the state lives in process-wide objects, so two instances would share one fleet, and
 * destroying either would empty it.
 */
#include "tools/svrlink-cli/fleet_model.h"

#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/library_objects.h"
#include "controls/base/language.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/push_data/platform_message_text.h"

#include <cstring>

namespace cli {

namespace {

std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

} // namespace

FleetModel::FleetModel()
{
    CStaticObject<CMgrConfig>::GetInstance()->Init(0);
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->Init();
    // The program's language texts, for the platform messages.
    std::wstring language;
    // ReadLanguage supplies the file that SetLanguageFile takes, so the two calls stay in this
    // order.
    CStaticObject<CLangMgr>::GetInstance()->ReadLanguage(language);
    CLanguage::GetInstance()->SetLanguageFile(language);
}

FleetModel::~FleetModel()
{
    CStaticObject<CGPSAddreeParseManager>::GetInstance()->Free();
    COMMONMGRDEV_FreeDevInfo();
}

int FleetModel::Load(const std::vector<_tagGPSDEVGroup>& groups, const std::vector<_tagGPSDevInfo>& vehicles,
                     const std::vector<_tagGPSVehiDevRelation>& relations)
{
    // The records as the one block the load reads: three counts, then the
    // records of each kind back to back.
    const int32_t counts[3] = {static_cast<int32_t>(groups.size()), static_cast<int32_t>(vehicles.size()),
                               static_cast<int32_t>(relations.size())};
    std::vector<unsigned char> block(sizeof counts + groups.size() * sizeof(_tagGPSDEVGroup) +
                                     vehicles.size() * sizeof(_tagGPSDevInfo) +
                                     relations.size() * sizeof(_tagGPSVehiDevRelation));
    unsigned char* at = block.data();
    const auto put = [&at](const void* data, size_t size) {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (size)
            std::memcpy(at, data, size);
        at += size;
    };
    put(counts, sizeof counts);
    put(groups.data(), groups.size() * sizeof(_tagGPSDEVGroup));
    put(vehicles.data(), vehicles.size() * sizeof(_tagGPSDevInfo));
    put(relations.data(), relations.size() * sizeof(_tagGPSVehiDevRelation));

    // Our own temporary model, copied by the managers, then deleted.
    deskbase::FleetLoad load;
    // A block that cannot be built returns 0, the same as an empty fleet, and the managers are not
    // updated.
    if (!load.Build(block.data(), block.size()))
        return 0;
    load.UpdateManagers();
    // The call fills four counters, of which only the total is returned.
    int total = 0, online = 0, lost = 0, disk = 0;
    COMMONMGRDEV_GetStaticsInfo(total, online, lost, disk);
    return total;
}

// Both managers get the record whatever the device manager says; the result speaks for the device
// alone. main.cpp calls this from the running callback, so it may run on a library thread.
bool FleetModel::Push(const _GPSVehicleState& record)
{
    const bool device = COMMONMGRDEV_UpdateVehiRunningByIDNO(&record) != 0;
    COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
    return device;
}

void FleetModel::ParseAddresses()
{
    COMMONMGRDEV_OffLineDevAddreeParse();
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, 0x1, 0x1111, 0x11);
    for (int i = 0; i < count; ++i)
        COMMONDEV_ParseCurGPS(devices[i]);
    // The device array was handed out by the library and goes back through its own release
    // function, not through delete.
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
        // A device with no running state prints only its id, online flag and position text.
        if (const _GPSVehicleState* state = COMMONDEV_GetVehiRunning(dev)) {
            // All the texts of one line are made from this copy, so they describe the same report
            // and the formatters cannot alter the held state.
            _GPSVehicleState copy = *state;
            const std::wstring time = FormatGpsTime(copy.Gps.GpsTime);
            line += " | " + (time.empty() ? std::string("no report") : Narrow(time));
            line += " | " + Narrow(FormatGPSToStr(copy.Gps));
            line += " | " + Narrow(FormatSpeed2String(copy.Gps));
            line += " | " + Narrow(FormatDirection2String(copy.Gps));
            // The texts of the vehicle lists: status, alarm, extra readings.
            std::wstring status, alarm, extra;
            COMMON_FormatStatus2String(copy.Gps, dev, status, alarm, extra, 1);
            line += " | status: " + Narrow(status);
            line += " | alarm: " + Narrow(alarm);
            line += " | extra: " + Narrow(extra);
        }
        line += " | " + Narrow(COMMONDEV_GetDevStr(dev, DEV_STR_POSITION));
        // The line is moved because it is not used again in this pass.
        lines.push_back(std::move(line));
    }
    LIBCOMMON_Release(devices);
    int vehicles = 0, online = 0, lost = 0, disk = 0;
    // These counters come from the vehicle manager, while Load returns the device manager's total.
    // The two can differ when a vehicle has more than one device.
    COMMONMGRVEHI_GetStaticsInfo(vehicles, online, lost, disk);
    long* groups = nullptr;
    int groupCount = 0;
    // The group list is fetched only for its count and released at once.
    COMMONMGRVEHI_GetGroup(&groups, groupCount);
    LIBCOMMON_Release(groups);
    lines.push_back("model: " + std::to_string(vehicles) + " vehicles in " + std::to_string(groupCount) +
                    " groups, " + std::to_string(online) + " online");
    return lines;
}

// Needs no FleetModel object. An empty result tells OnAlarm that the record was no platform
// message, so its one-time print is not used up.
std::string FleetModel::PlatformMessageText(const _tagGPSVehicleAlarm& record)
{
    if (record.sAlarmType != 113 || record.sSubType < pushdata::kPlatformMessageFirst ||
        record.sSubType > pushdata::kPlatformMessageLast)
        return std::string();
    return Narrow(pushdata::FormatPlatformMessageText(record.sSubType, record).text);
}

} // namespace cli
