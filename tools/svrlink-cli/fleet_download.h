#pragma once
// The device list of the logged-in operator, downloaded through the library:
// the devices to follow when the command line names none.
#include "base/fleet_records.h"
#include "tools/svrlink-cli/svrlink_api.h"

#include <chrono>
#include <string>
#include <vector>

namespace cli {

struct FleetList {
    int groups = 0;
    int vehicles = 0;
    int relations = 0;
    std::vector<std::string> devices; // each device once, in list order
    std::vector<_tagGPSVehiDevRelation> relationRecords; // as received
    std::vector<_tagGPSDevInfo> vehicleRecords;          // as received
    std::vector<_tagGPSDEVGroup> groupRecords;           // as received
};

// 0 with the list; else the failure code the download reported (-1 when it
// could not start or no end came within wait).
int DownloadFleet(const SvrlinkApi& api, FleetList& fleet, std::chrono::seconds wait);

} // namespace cli
