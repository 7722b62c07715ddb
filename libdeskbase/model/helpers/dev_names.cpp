// Device and channel names by number or id.
#include "libdeskbase/model/helpers/dev_names.h"

#include "controls/base/code_pages.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_base.h"
#include "libdeskbase/model/live_handles.h"
#include "libdeskbase/model/texts/status_parts.h"
#include "libdeskbase/model/vehicle/vehicle_base.h"

#include <vector>

// Finds channel names through the vehicle or the device that owns them. Both functions pass the
// manager's result through LiveVehicle or LiveDevice and stop when that gives null. The vehicle
// lookup needs the number in UTF-8 and writes its two outputs only on success.
int GetDevAndChnName(const wchar_t* deviceNumber, int channel, std::wstring& mainNumber, std::wstring& channelName)
{
    if (!deviceNumber)
        return 0;
    // A character takes at most four bytes in UTF-8, plus one for the terminator: eight characters
    // reserve 33 bytes.
    std::vector<char> number(wcslen(deviceNumber) * 4 + 1);
    if (WideToUtf8(deviceNumber, number.data(), static_cast<int>(number.size())) == 0)
        return 0;
    CVehicleBase* vehicle = deskbase::LiveVehicle(COMMONMGRVEHI_FindVehicleFromDev(number.data()));
    if (!vehicle)
        return 0;
    channelName = vehicle->GetChnName(static_cast<unsigned>(channel));
    mainNumber = vehicle->GetMainIDNO();
    return 1;
}

std::wstring GetChannelString(int deviceId, int channelMask)
{
    std::wstring text;
    CDevBase* device = deskbase::LiveDevice(COMMONMGRDEV_FindDvsDeviceByID(deviceId));
    if (!device)
        return text;
    const int count = device->GetChnCount();
    // Unsigned, so that bit 31 can be tested like the others. The loop ends at 32 because a wider
    // shift is undefined; mask 5 names channels 0 and 2.
    const auto mask = static_cast<uint32_t>(channelMask);
    for (int i = 0; i < count && i < 32; ++i)
        if (mask & (1u << i))
            deskbase::AddStringStatus(text, device->GetChnName(i), L",");
    return text;
}
