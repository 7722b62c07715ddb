/*
 * Assembles the servers, stores and fleet into one platform and controls their lifetime. The
 * constructor of Impl wires everything together: providers are installed on the download server,
 * services are added to the directory, and a chooser picks the script for each data connection.
 * Start then brings up the fleet and the listeners and tells the directory which ports and media
 * state to announce; Stop takes them down in the opposite order. The accessors return the wired
 * objects themselves, so a test can prepare stores before Start.
 */
#include "tools/platform-sim/platform_sim.h"

#include "tools/platform-sim/area_transfers.h"
#include "tools/platform-sim/offline_store.h"
#include "tools/platform-sim/param_files.h"
#include "tools/platform-sim/upgrade_transfers.h"
#include "tools/platform-sim/command_peer.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/directory_server.h"
#include "tools/platform-sim/dload_task_store.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fence_store.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/fleet_reminders.h"
#include "tools/platform-sim/http_server.h"
#include "tools/platform-sim/map_objects.h"
#include "tools/platform-sim/media_server.h"
#include "tools/platform-sim/query_server.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/request_journal.h"
#include "tools/platform-sim/subs_server.h"
#include "tools/platform-sim/tile_server.h"

namespace sim {

std::string DefaultMediaDir()
{
#ifdef PLATFORMSIM_MEDIA_DIR
    return PLATFORMSIM_MEDIA_DIR;
#else
    return {};
#endif
}

// Members are built in the order they are declared below, whatever the initializer list says, and
// destroyed in reverse. A member that others hold a reference to must therefore be declared before
// them, as the fleet is before the servers built on it.
struct PlatformSim::Impl {
    // The argument is moved into the member first, so everything after it reads options and not
    // the emptied opts.
    explicit Impl(SimOptions opts)
        : options(std::move(opts)),
          fleet(options.vehicles, options.devicesPerVehicle),
          media(fleet),
          subs(fleet),
          directory(fleet, subs),
          downloads(std::make_shared<DownloadServer>(fleet)),
          queries(std::make_shared<QueryServer>(fleet)),
          records(std::make_shared<RecordServer>(options.mediaDir)),
          commands(std::make_shared<CommandPeer>(fleet)),
          http(std::make_shared<HttpServer>()),
          tiles(std::make_shared<TileServer>(fleet))
    {
        // The stores are handed over by reference, so the providers work on the same objects that
        // the accessors return.
        InstallFleetDownloads(*downloads, fleet);
        InstallFleetReminders(*downloads, fleet);
        InstallFenceDownloads(*downloads, fences);
        InstallDloadTasks(*downloads, *queries, dloadTasks);
        InstallMapObjects(*downloads, *commands, mapObjects);
        InstallOfflineDownloads(*downloads, offline);
        directory.AddService(downloads);
        directory.AddService(records); // before the queries, which take every other type-4 request
        directory.AddService(queries);
        // The record server has two roles: a service of the directory and the responder of the
        // data listener, sharing one state.
        data.SetResponder(records);
        // The first store that returns a script wins, and each returns nothing for requests it
        // does not know. A parameter-file fetch for a device without a file thus passes on to the
        // upgrades. The captured pointer stays valid because Impl lives on the heap and never
        // moves.
        data.SetScriptChooser([this](uint8_t type, uint16_t command, const std::vector<uint8_t>& payload) {
            if (auto script = offline.ScriptFor(type, command, payload))
                return script;
            if (auto script = areaUploads.ScriptFor(type, command, payload))
                return script;
            if (auto script = paramFiles.ScriptFor(type, command, payload))
                return script;
            return upgrades.ScriptFor(type, command, payload);
        });
        directory.AddService(commands);
        directory.AddService(tiles); // before the HTTP commands, which take every other GET
        directory.AddService(http);
        media.SetJournal(&journal);
        commands->SetJournal(&journal);
        records->SetJournal(&journal);
        subs.SetJournal(&journal);
        http->SetJournal(&journal);
    }

    // Must stay ahead of the fleet and the record server, whose constructors read values from it.
    SimOptions options;
    RequestJournal journal; // first: the servers below write to it until they stop
    Fleet fleet;
    FenceStore fences; // before the downloads, whose providers use it
    DloadTaskStore dloadTasks; // before the downloads and queries, whose providers use it
    AreaTransfers areaUploads; // before the listener, whose chooser uses it
    OfflineStore offline;      // before the downloads and the listener, which use it
    UpgradeTransfers upgrades; // before the listener, whose chooser uses it
    ParamFileStore paramFiles; // before the listener, whose chooser uses it
    // Takes the fleet in its initializer, so it has to be declared after it.
    MapObjects mapObjects{fleet};
    DataListener data;
    MediaServer media;
    SubsServer subs;
    DirectoryServer directory;
    std::shared_ptr<DownloadServer> downloads;
    std::shared_ptr<QueryServer> queries;
    std::shared_ptr<RecordServer> records;
    std::shared_ptr<CommandPeer> commands;
    std::shared_ptr<HttpServer> http;
    std::shared_ptr<TileServer> tiles;
    // True only after every part has started; a failed Start leaves it false.
    bool started = false;
};

PlatformSim::PlatformSim(SimOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

// Stops the servers while all members still exist, before their destruction begins.
PlatformSim::~PlatformSim()
{
    Stop();
}

// All or nothing: true when everything runs, including when it already did; false after undoing a
// partial start.
bool PlatformSim::Start()
{
    Impl& d = *m_impl;
    if (d.started)
        return true;
    // The chain ends at the first failure, so later parts may never have been started. The
    // directory comes last because it sends clients to the others, which should be listening by
    // then.
    if (!d.fleet.Start() || !d.data.Start(d.options.bindAddress, d.options.dataPort) ||
        !d.media.Start(d.options.bindAddress, d.options.mediaPort, d.options.mediaDir) || !d.subs.Start() ||
        !d.directory.Start(d.options.bindAddress, d.options.directoryPort)) {
        // Reaches every part, including those the chain did not get to, so each part's Stop has to
        // cope with not having been started.
        Stop();
        return false;
    }
    // The ports are asked from the running listeners, not taken from the options, where 0 stands
    // for an ephemeral port.
    d.directory.SetDataPort(d.data.Port());
    d.directory.SetMediaPort(d.media.Port());
    // Given as functions instead of values, so that media settings a test changes after Start can
    // still be seen. They refer to the media server, which is declared before the directory and so
    // outlives it.
    d.directory.SetMediaExtraSource([&media = d.media] { return media.AudioEncoderType(); });
    d.directory.SetMediaRefusalSource([&media = d.media](const std::string& device, int channel) {
        return media.ChannelSetup(device, channel).addressRefusal;
    });
    d.started = true;
    return true;
}

// Does not look at the started flag, because Start also calls this when only some parts are
// running. It may run again from the destructor after an explicit Stop.
void PlatformSim::Stop()
{
    Impl& d = *m_impl;
    // The directory hands links to the subscription server, so it goes first.
    d.directory.Stop();
    // The rest follows in the reverse of the start order, with the fleet last because the servers
    // were built on it.
    d.subs.Stop();
    d.media.Stop();
    d.data.Stop();
    d.fleet.Stop();
    // Lets a later Start go through the whole sequence again instead of returning at once.
    d.started = false;
}

const SimOptions& PlatformSim::Options() const
{
    return m_impl->options;
}

// The listener's own port, which differs from the option when that was 0.
uint16_t PlatformSim::DirectoryPort() const
{
    return m_impl->directory.Port();
}

uint16_t PlatformSim::DataPort() const
{
    return m_impl->data.Port();
}

uint16_t PlatformSim::MediaPort() const
{
    return m_impl->media.Port();
}

MediaServer& PlatformSim::Media()
{
    return m_impl->media;
}

DirectoryServer& PlatformSim::Directory()
{
    return m_impl->directory;
}

DataListener& PlatformSim::Data()
{
    return m_impl->data;
}

SubsServer& PlatformSim::Subs()
{
    return m_impl->subs;
}

Fleet& PlatformSim::GetFleet()
{
    return m_impl->fleet;
}

// The pointer is set in the constructor and never replaced, so the reference holds as long as this
// object lives; the same goes for the other shared servers.
DownloadServer& PlatformSim::Downloads()
{
    return *m_impl->downloads;
}

QueryServer& PlatformSim::Queries()
{
    return *m_impl->queries;
}

RecordServer& PlatformSim::Records()
{
    return *m_impl->records;
}

CommandPeer& PlatformSim::Commands()
{
    return *m_impl->commands;
}

HttpServer& PlatformSim::Http()
{
    return *m_impl->http;
}

TileServer& PlatformSim::Tiles()
{
    return *m_impl->tiles;
}

ParamFileStore& PlatformSim::ParamFiles()
{
    return m_impl->paramFiles;
}

DloadTaskStore& PlatformSim::DloadTasks()
{
    return m_impl->dloadTasks;
}

FenceStore& PlatformSim::Fences()
{
    return m_impl->fences;
}

// The same store serves the downloads and the upload scripts, so a file uploaded over a data
// connection can show up in the lists.
OfflineStore& PlatformSim::Offline()
{
    return m_impl->offline;
}

AreaTransfers& PlatformSim::AreaUploads()
{
    return m_impl->areaUploads;
}

UpgradeTransfers& PlatformSim::Upgrades()
{
    return m_impl->upgrades;
}

RequestJournal& PlatformSim::Journal()
{
    return m_impl->journal;
}

// The store that the download server and the command peer were both given, so the two work on one
// set of objects.
MapObjects& PlatformSim::MapObjectStore()
{
    return m_impl->mapObjects;
}

} // namespace sim
