#pragma once
// The loopback platform server, in-process: a directory server (UDP and TCP
// on one port; subscription links arrive there too), a data-connection
// listener, a media server, a subscription server and a fleet. Tests start one, script it and assert what the client did; the
// platform-sim program runs one with a demo fleet.
#include <cstdint>
#include <memory>
#include <string>

namespace sim {

class CommandPeer;
class HttpServer;
class TileServer;
class DloadTaskStore;
class FenceStore;
class AreaTransfers;
class OfflineStore;
class ParamFileStore;
class UpgradeTransfers;
class MapObjects;
class DirectoryServer;
class DownloadServer;
class QueryServer;
class RecordServer;
class DataListener;
class MediaServer;
class SubsServer;
class Fleet;
class RequestJournal;

// The build's test media folder; empty when the build made none.
std::string DefaultMediaDir();

struct SimOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t directoryPort = 0; // 0: an ephemeral port
    uint16_t dataPort = 0;
    uint16_t mediaPort = 0;
    // Folder of the test media the media server streams (default: the
    // build's test media folder, when the build made one).
    std::string mediaDir = DefaultMediaDir();
    int vehicles = 0;           // fleet size
    int devicesPerVehicle = 1;  // devices of each vehicle
};

class PlatformSim {
public:
    explicit PlatformSim(SimOptions options = {});
    ~PlatformSim();
    PlatformSim(const PlatformSim&) = delete;
    PlatformSim& operator=(const PlatformSim&) = delete;

    bool Start();
    void Stop();

    const SimOptions& Options() const;
    uint16_t DirectoryPort() const;
    uint16_t DataPort() const;
    uint16_t MediaPort() const;

    DirectoryServer& Directory();
    DataListener& Data();
    MediaServer& Media();
    SubsServer& Subs();
    Fleet& GetFleet();
    DownloadServer& Downloads();
    QueryServer& Queries();
    RecordServer& Records();
    CommandPeer& Commands();
    HttpServer& Http();
    // Map tiles on the directory port (the web port of the application information).
    TileServer& Tiles();
    // Device fences of the fence downloads (6/62, 6/64, 6/66).
    FenceStore& Fences();
    // Download tasks per vehicle (6/82, 6/84, 4/26).
    DloadTaskStore& DloadTasks();
    // Parameter-file uploads and the device sends of the area upload.
    AreaTransfers& AreaUploads();
    // Offline files and tasks (upload kind 7, 6/72 to 6/80, 6/86).
    OfflineStore& Offline();
    // The devices' parameter files (receive kind 4).
    ParamFileStore& ParamFiles();
    // Upgrade file uploads and the devices' upgrade sessions.
    UpgradeTransfers& Upgrades();
    // The operator's map objects (6/19, 6/21, 6/23, 6/25).
    MapObjects& MapObjectStore();
    // The record of the sessions, commands, searches and downloads it took
    // (platform-sim --record); writes nothing until opened.
    RequestJournal& Journal();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sim
