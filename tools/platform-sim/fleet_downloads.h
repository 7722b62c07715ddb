#pragma once
// The fleet's answers to the configuration downloads: device lists (both
// generations), application information, user configuration, users, alarm
// shield, map tables and device addresses, consistent with the fleet's
// groups, vehicles and devices. The payload builders are callable on their
// own; InstallFleetDownloads hands them to the download server.
#include "base/download_records.h"
#include "base/fleet_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class DownloadServer;
class Fleet;
struct FleetGroup;
struct FleetVehicle;
struct FleetDevice;

// The simulator fills the records whose fields the client does not read
// (users, device addresses, map markers) with a few fields of its own; see
// fleet_downloads.cpp. User configuration answers carry every section.
constexpr uint32_t kUserConfigAllSections = 0x3F;

// Records of one fleet entry.
_tagGPSDEVGroup MakeGroupRecord(const FleetGroup& group);
// Vehicle index; jt808 names the vehicle by its vehicle number, else by
// its first device (the one terminal of the older generation).
_tagGPSDevInfo MakeVehicleRecord(const Fleet& fleet, size_t vehicle, bool jt808);
// Device index into Fleet::AllDevices().
_tagGPSVehiDevRelation MakeRelationRecord(const Fleet& fleet, size_t device);
// The same from the fleet as it is now (FleetChanges::Current).
_tagGPSDevInfo MakeVehicleRecord(const Fleet& fleet, const FleetVehicle& vehicle, bool jt808);
_tagGPSVehiDevRelation MakeRelationRecord(const Fleet& fleet, const FleetDevice& device, const FleetVehicle& vehicle);
_tagGPSAppInfo MakeAppInfo(const Fleet& fleet);

// Reply payloads.
// 2/32 and 2/60: u32 groups, u32 vehicles, then the records.
std::vector<uint8_t> BuildDeviceList(const Fleet& fleet);
// 2/76: u32 groups, vehicles, relations, then the records.
std::vector<uint8_t> BuildDeviceListJT808(const Fleet& fleet);
// 6/17: the 324-byte application information.
std::vector<uint8_t> BuildAppInfo(const Fleet& fleet);
// 6/49: every section; the operator's map configuration empty (the client
// opens its map on the whole world).
std::vector<uint8_t> BuildUserConfig(const Fleet& fleet);
// The same with the map configuration centred on the fleet's routes, at the
// closest zoom that spans them in about 900 pixels.
std::vector<uint8_t> BuildUserConfigOverFleet(const Fleet& fleet);
// 6/52: u32 n at 0, users from 20.
std::vector<uint8_t> BuildSubUsers(const Fleet& fleet);
// 6/92: u32 users at 0, u32 companies at 4; users from 20, then company groups.
std::vector<uint8_t> BuildUserInfo(const Fleet& fleet);
// 6/3: u32 n, n alarm types.
std::vector<uint8_t> BuildAlarmShield(const Fleet& fleet);
// 6/21: u32 markers at 0, u32 lines at 4; from 12 the 672-byte markers (the
// fleet's points and the demo areas), then the lines (map_objects.h).
std::vector<uint8_t> BuildMapTables(const Fleet& fleet);
// 2/58 from its request (u32 n, u32 0, n 32-byte ids): u32 count at 0, one
// record from 8 for each requested device the fleet has, in request order.
// False for a request shorter than its count announces.
bool BuildDeviceAddresses(const Fleet& fleet, const std::vector<uint8_t>& request, std::vector<uint8_t>& out);

// Installs the fleet-backed providers into the download server.
void InstallFleetDownloads(DownloadServer& downloads, Fleet& fleet);
// The user configuration answers with BuildUserConfigOverFleet from now on.
void ServeMapOverFleet(DownloadServer& downloads, Fleet& fleet);

} // namespace sim
