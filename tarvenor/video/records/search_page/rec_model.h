#pragma once
// What the record search page reads of the device model, as plain values.
#include "tarvenor/video/records/search_page/condition_rules.h"
#include "tarvenor/video/records/search_page/result_rules.h"

#include <string>
#include <vector>

namespace rec_model {

struct VehicleView {
    bool known = false;
    int id = 0;
    std::wstring name;
    std::wstring mainIdno;          // IDNO of the main device
    std::wstring recorderIdno;      // IDNO of the device local recordings are filed under
    int channelCount = 0;           // vehicle property 2
    std::vector<std::wstring> channelNames;
    bool cutNameAtSemicolon = false; // main protocol 6 and vehicle property 32 clear
    bool allChannelsText = false;    // vehicle property 23
    rec_condition::AlarmVehicleFacts alarm;
};
struct DeviceView {
    bool known = false;
    bool protocol6 = false;   // device property 53
    bool property43 = false;
    bool smoothPlay = false;  // device property 36
    rec_result::ChannelFacts channels;
    VehicleView vehicle;      // the vehicle holding the device
};

VehicleView Vehicle(int vehicleId);
DeviceView Device(const char* idno);
// 0 when no vehicle has the name.
int FindVehicleByName(const std::wstring& name);
std::wstring GroupName(int groupId);
// The file type text of a found file by the location the record reports:
// the model's text for device and local files, the alarm type's name for
// server alarm files, else "normal".
std::wstring FileTypeText(const _tagGPSFile& file);

} // namespace rec_model
