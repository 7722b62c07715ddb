#pragma once
// The fleet's answers to the configuration downloads: device lists (both
// generations), application information, users, alarm shield and map tables,
// consistent with the fleet's groups, vehicles and devices.
namespace sim {

class DownloadServer;
class Fleet;

// Installs the fleet-backed providers into the download server.
void InstallFleetDownloads(DownloadServer& downloads, Fleet& fleet);

} // namespace sim
