/*
 * Turns the simulated fleet into the byte payloads that answer configuration downloads. The Make
 * functions fill single fixed-size records, and the Build functions pack them behind a head that
 * carries their counts. The two device lists take their vehicles and devices from
 * FleetChanges::Current, so scripted edits show up there, while the other builders read the Fleet
 * directly. InstallFleetDownloads registers the builders as providers: the device lists are cached
 * until the change generation moves, the rest are built for each request. The providers keep a
 * plain pointer to the Fleet, which must therefore outlive them.
 */
#include "tools/platform-sim/fleet_downloads.h"

#include "libdeskbase/model/mapobj/map_records.h"

#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/map_objects.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace sim {

namespace {

// Input and temperature sensor counts of the first devices.
constexpr uint8_t kVehicleInputs = 4;
constexpr uint8_t kVehicleTempSensors = 2;
constexpr uint8_t kPlateColorBlue = 2;
constexpr int8_t kProtocol = 1;
constexpr int8_t kFactory = 1;
// Every third vehicle's devices take the area file (protocol 1, factory type 7).
constexpr int8_t kAreaFileFactory = 7;
// Used for both the vehicle record and its devices' relation records, so the two agree on the
// factory type. Ids 3, 6 and 9 take the area file, whatever the vehicle's style.
int8_t FactoryOf(const FleetVehicle& v) { return v.id % 3 == 0 ? kAreaFileFactory : kFactory; }
constexpr uint8_t kIconType = 1;
constexpr uint32_t kDeviceAddressPort = 6608;

// The simulator's filling of the records whose fields the client does not
// read: a user is id at 0, name at 4 (32 bytes) and company group id at 36;
// a device address is the device id at 0, its address text at 32 (32 bytes)
// and its port at 64. Every other byte is zero.
constexpr size_t kUserName = 4;
// The offsets leave no gap: the name fills bytes 4 to 35 and the company follows at 36. In an
// address record the text fills 32 to 63 and the port follows at 64.
constexpr size_t kUserCompany = 36;
constexpr size_t kAddressText = 32;
constexpr size_t kAddressPort = 64;
constexpr size_t kNameWidth = 32;
// The server's function flags (user configuration section 0): bit 0, the
// operator's map markers and administrative regions.
constexpr uint32_t kServerFunctionMapMarkers = 1u;
// Bytes of the client-function section (user configuration section 5).
constexpr size_t kClientFunctionReport = 11;
constexpr size_t kClientFunctionSchoolBus = 12;

// Records are written with their struct's size, while space is reserved by these constants, so a
// change to a struct's layout must stop the build here.
static_assert(kDownGroupSize == sizeof(_tagGPSDEVGroup));
static_assert(kDownVehicleSize == sizeof(_tagGPSDevInfo));
static_assert(kDownRelationSize == sizeof(_tagGPSVehiDevRelation));
static_assert(kDownUserConfigSections == 6);
// The section that holds the operator's map configuration.
constexpr int kDownUserConfigMapSection = 2;

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutRecord(out, &value, sizeof(value));
}

// Copies bytes instead of storing through an int32_t pointer, because a record inside a payload
// may start at any alignment.
void SetI32(uint8_t* record, size_t at, int32_t value)
{
    std::memcpy(record + at, &value, sizeof(value));
}

// Text into width bytes at record + at, NUL-padded, cut to width - 1.
void SetText(uint8_t* record, size_t at, size_t width, const std::string& text)
{
    // Clearing the whole field first supplies the terminator and the padding. With a width of 32,
    // a name of 40 characters keeps its first 31. The width must be at least 1, or width - 1 would
    // wrap.
    std::memset(record + at, 0, width);
    std::memcpy(record + at, text.data(), std::min(text.size(), width - 1));
}

// The largest channel count with a prepared name block and number list. Name blocks stop here,
// while longer number lists are made on demand.
constexpr int kNamedChannels = 12;

std::string MakeNumberList(int count)
{
    std::string list;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            list += ',';
        list += std::to_string(i);
    }
    return list;
}

// "1,2,...,count" (the client finds channel c by number c + 1); the short
// lists are made once.
std::string NumberList(int count)
{
    static const std::vector<std::string> lists = [] {
        std::vector<std::string> out;
        for (int n = 0; n <= kNamedChannels; ++n)
            out.push_back(MakeNumberList(n));
        return out;
    }();
    // A count of 3 gives "1,2,3". Zero and negative counts both give an empty list, the negative
    // ones because the loop in MakeNumberList does not run.
    return count >= 0 && count <= kNamedChannels ? lists[static_cast<size_t>(count)] : MakeNumberList(count);
}

// Channel names of a device with that many channels.
const _tagGPSDevNameBlock& ChannelNames(int channels)
{
    // Block c holds the names CH1 to CHc, so the vector needs one more entry than kNamedChannels
    // to include zero channels. The static is filled once, at first use, and later callers share
    // it by reference.
    static const std::vector<_tagGPSDevNameBlock> blocks = [] {
        std::vector<_tagGPSDevNameBlock> out(kNamedChannels + 1);
        for (int c = 0; c <= kNamedChannels; ++c)
            for (int n = 0; n < c; ++n)
                CopyText(out[static_cast<size_t>(c)].szChnName[n], "CH" + std::to_string(n + 1));
        return out;
    }();
    // The clamp keeps the index inside the vector: a device with 16 channels gets the twelve-name
    // block.
    return blocks[static_cast<size_t>(std::clamp(channels, 0, kNamedChannels))];
}

// The names every vehicle with that many channels shares: channels, inputs
// and temperature sensors.
const _tagGPSDevNameBlock& VehicleNames(int channels)
{
    static const std::vector<_tagGPSDevNameBlock> blocks = [] {
        std::vector<_tagGPSDevNameBlock> out;
        for (int c = 0; c <= kNamedChannels; ++c) {
            // A copy, so that adding inputs and sensors does not alter the shared block that
            // secondary devices use as it is.
            _tagGPSDevNameBlock names = ChannelNames(c);
            names.ucIOCount = kVehicleInputs;
            names.ucTempCount = kVehicleTempSensors;
            names.ucPlateColor = kPlateColorBlue;
            for (int n = 0; n < kVehicleInputs; ++n)
                CopyText(names.szIONameLow[n], "Input " + std::to_string(n + 1));
            for (int n = 0; n < kVehicleTempSensors; ++n)
                CopyText(names.szTempName[n], "Temp " + std::to_string(n + 1));
            out.push_back(names);
        }
        return out;
    }();
    return blocks[static_cast<size_t>(std::clamp(channels, 0, kNamedChannels))];
}

// Starts from a copy of the shared block for the channel count and adds the two texts that differ
// from vehicle to vehicle, which keeps the common names from being formatted again for each
// record.
_tagGPSDevNameBlock MakeVehicleNames(const FleetVehicle& v)
{
    _tagGPSDevNameBlock names = VehicleNames(v.channels);
    CopyText(names.szTextF, "Driver " + std::to_string(v.id));
    CopyText(names.szTextG, v.sim);
    return names;
}

// The heads carry 32-bit counts, so the narrowing is made explicit in one place.
uint32_t Count(size_t n)
{
    return static_cast<uint32_t>(n);
}

void PutUser(std::vector<uint8_t>& out, const FleetUser& user)
{
    // The record is addressed by its offset, and out.data() is read after the resize, because
    // growing the vector may move its storage.
    const size_t at = out.size();
    out.resize(at + kDownUserSize, 0);
    SetI32(out.data() + at, 0, user.id);
    SetText(out.data() + at, kUserName, kNameWidth, user.name);
    SetI32(out.data() + at, kUserCompany, user.company);
}

// A device list kept between requests. The lock covers the check, the rebuild and the copy into
// the reply, so no request sees bytes that another is replacing.
struct BuiltOnce {
    std::mutex lock;
    bool built = false;
    uint64_t generation = 0;
    std::vector<uint8_t> bytes;
};

// Takes the payload by value: a freshly built vector is moved in, while a cached one is copied and
// stays with its cache.
DownloadReply Reply(std::vector<uint8_t> payload)
{
    DownloadReply reply;
    reply.payload = std::move(payload);
    return reply;
}

} // namespace

_tagGPSDEVGroup MakeGroupRecord(const FleetGroup& group)
{
    _tagGPSDEVGroup record{};
    record.nID = group.id;
    CopyText(record.szName, group.name);
    record.nParentID = group.parent;
    record.cKind = static_cast<int8_t>(group.kind);
    return record;
}

// Index into the fleet's fixed vehicles, without scripted edits; at() throws for an index out of
// range.
_tagGPSDevInfo MakeVehicleRecord(const Fleet& fleet, size_t vehicle, bool jt808)
{
    return MakeVehicleRecord(fleet, fleet.Vehicles().at(vehicle), jt808);
}

_tagGPSDevInfo MakeVehicleRecord(const Fleet& fleet, const FleetVehicle& v, bool jt808)
{
    _tagGPSDevInfo record{};
    record.nID = v.id;
    // In the JT808 list this text is the key that joins a vehicle to its devices:
    // MakeRelationRecord writes the same v.number into szVehiIDNO. A renamed vehicle keeps the
    // link, because both read the number from the same edited FleetVehicle.
    CopyText(record.szIDNO, jt808 ? v.number : v.deviceId);
    CopyText(record.szName, v.name);
    CopyText(record.szSIM, v.sim);
    record.nDevType = v.mobileStyle ? kFleetMobileDevType : kGpsDevTypeVoru;
    record.nGroup = v.group;
    // IsOnline takes the lock of FleetChanges, so records must be made after Current has returned,
    // not while that lock is held. The state is that of the vehicle's own deviceId; other devices
    // report theirs in their relation records.
    record.nOnline = fleet.Changes().IsOnline(v.deviceId) ? 1 : 0;
    record.ucChnCount = static_cast<uint8_t>(v.channels);
    record.ucIconType = kIconType;
    record.cProtocol = v.mobileStyle ? kFleetMobileProtocol : kProtocol;
    record.cFactoryType = FactoryOf(v);

    record.Names = MakeVehicleNames(v);
    return record;
}

_tagGPSVehiDevRelation MakeRelationRecord(const Fleet& fleet, size_t device)
{
    const FleetDevice& dev = fleet.AllDevices().at(device);
    return MakeRelationRecord(fleet, dev, fleet.Vehicles().at(dev.vehicle));
}

// Here v must be the vehicle that dev.vehicle points to, from the same pair of lists, since its
// number, style and factory type go into the device's record.
_tagGPSVehiDevRelation MakeRelationRecord(const Fleet& fleet, const FleetDevice& dev, const FleetVehicle& v)
{
    _tagGPSVehiDevRelation record{};
    record.nDevID = dev.id;
    CopyText(record.szVehiIDNO, v.number);
    CopyText(record.szDevIDNO, dev.deviceId);
    CopyText(record.szSIM, dev.sim);
    CopyText(record.szChnList, NumberList(dev.channels));
    record.nDevType = v.mobileStyle ? kFleetMobileDevType : kGpsDevTypeVoru;
    record.ucMainDev = dev.main ? 1 : 0;
    record.uiCapability = dev.capabilities;
    record.cProtocol = v.mobileStyle ? kFleetMobileProtocol : kProtocol;
    record.cFactoryType = FactoryOf(v);
    record.nOnline = fleet.Changes().IsOnline(dev.deviceId) ? 1 : 0;
    if (dev.main) {
        // The vehicle's names, as the vehicle record carries them.
        CopyText(record.szIOInList, NumberList(kVehicleInputs));
        record.Tail.Names = MakeVehicleNames(v);
    } else {
        // A secondary device carries only channel names, by its own channel count; the inputs,
        // sensors and driver text stay with the main device.
        record.Tail.Names = ChannelNames(dev.channels);
    }
    return record;
}

_tagGPSAppInfo MakeAppInfo(const Fleet& fleet)
{
    _tagGPSAppInfo record{};
    record.nWebPort = fleet.WebPort();
    CopyText(record.szWebAddress, fleet.WebAddress());
    record.ucUtf8 = 1;
    record.cServerLevel = 7;
    return record;
}

std::vector<uint8_t> BuildDeviceList(const Fleet& fleet)
{
    const auto& groups = fleet.Groups();
    std::vector<FleetVehicle> vehicles;
    std::vector<FleetDevice> devices;
    // Current fills both lists under one lock, so the count in the head matches the records that
    // follow. The devices are not sent in this older list, where each vehicle is named by its
    // deviceId.
    fleet.Changes().Current(fleet, vehicles, devices);
    _tagDownDevListRet head{};
    head.uiGroups = Count(groups.size());
    head.uiVehicles = Count(vehicles.size());
    std::vector<uint8_t> out;
    // Records are fixed in size and follow in the order of the counts, so vehicle k starts after
    // the head, all the groups and k vehicle records. Changing the order of the loops would break
    // that.
    out.reserve(sizeof(head) + groups.size() * kDownGroupSize + vehicles.size() * kDownVehicleSize);
    PutRecord(out, &head, sizeof(head));
    for (const FleetGroup& g : groups) {
        const _tagGPSDEVGroup record = MakeGroupRecord(g);
        PutRecord(out, &record, sizeof(record));
    }
    for (const FleetVehicle& v : vehicles) {
        const _tagGPSDevInfo record = MakeVehicleRecord(fleet, v, false);
        PutRecord(out, &record, sizeof(record));
    }
    return out;
}

std::vector<uint8_t> BuildDeviceListJT808(const Fleet& fleet)
{
    const auto& groups = fleet.Groups();
    std::vector<FleetVehicle> vehicles;
    std::vector<FleetDevice> devices;
    // Vehicles and relations must come from a single call: a change between two calls could shift
    // the indexes that tie them together.
    fleet.Changes().Current(fleet, vehicles, devices);
    _tagDownDevList808Ret head{};
    head.uiGroups = Count(groups.size());
    head.uiVehicles = Count(vehicles.size());
    head.uiRelations = Count(devices.size());
    std::vector<uint8_t> out;
    out.reserve(sizeof(head) + groups.size() * kDownGroupSize + vehicles.size() * kDownVehicleSize +
                devices.size() * kDownRelationSize);
    PutRecord(out, &head, sizeof(head));
    for (const FleetGroup& g : groups) {
        const _tagGPSDEVGroup record = MakeGroupRecord(g);
        PutRecord(out, &record, sizeof(record));
    }
    for (const FleetVehicle& v : vehicles) {
        const _tagGPSDevInfo record = MakeVehicleRecord(fleet, v, true);
        PutRecord(out, &record, sizeof(record));
    }
    for (const FleetDevice& dev : devices) {
        // Since dev.vehicle is an index into this same vehicles list, a deleted vehicle leaves
        // neither a record nor a relation behind.
        const _tagGPSVehiDevRelation record = MakeRelationRecord(fleet, dev, vehicles.at(dev.vehicle));
        PutRecord(out, &record, sizeof(record));
    }
    return out;
}

std::vector<uint8_t> BuildAppInfo(const Fleet& fleet)
{
    const _tagGPSAppInfo record = MakeAppInfo(fleet);
    std::vector<uint8_t> out;
    PutRecord(out, &record, sizeof(record));
    return out;
}

namespace {

// The operator's map opens over the whole fleet: the centre of the squares
// the vehicles drive around, at the closest zoom that spans them in about
// 900 pixels.
_tagUserMapConfig FleetMapConfig(const Fleet& fleet)
{
    _tagUserMapConfig config{};
    const size_t count = fleet.Vehicles().size();
    // With no vehicles the limits below would keep their starting extremes, so the section stays
    // zero, just as BuildUserConfig sends it.
    if (count == 0)
        return config;
    // Starting at the opposite extremes lets the first route set all four limits. The limits are
    // 64-bit so that adding a span or taking a difference cannot overflow.
    int64_t west = INT32_MAX, east = INT32_MIN, south = INT32_MAX, north = INT32_MIN;
    for (size_t i = 0; i < count; ++i) {
        const FleetRoute route = fleet.RouteOf(i);
        west = std::min<int64_t>(west, route.longitude);
        // A route gives the low corner of its square, so the east and north edges lie one span
        // further.
        east = std::max<int64_t>(east, int64_t{route.longitude} + route.span);
        south = std::min<int64_t>(south, route.latitude);
        north = std::max<int64_t>(north, int64_t{route.latitude} + route.span);
    }
    config.nCentreLongitude = static_cast<int32_t>((west + east) / 2);
    config.nCentreLatitude = static_cast<int32_t>((south + north) / 2);
    constexpr double kSpanPixels = 900;
    constexpr double kWorldPixels = 256;
    // Coordinates are in millionths of a degree. The floor of 1000, or 0.001 degree, keeps the
    // divisor below from becoming zero.
    const double degrees = std::max<double>(static_cast<double>(east - west), 1000.0) / 1e6;
    // At zoom z the world is 256 * 2^z pixels wide. A fleet 0.1 degree wide gives 900 * 360 / 25.6
    // = 12656, whose log2 is about 13.6, so zoom 13 is used and the fleet covers some 583 pixels;
    // zoom 14 would need 1165.
    const double zoom = std::floor(std::log2(kSpanPixels * 360.0 / (kWorldPixels * degrees)));
    config.nZoom = static_cast<int32_t>(std::clamp(zoom, 3.0, 16.0));
    return config;
}

} // namespace

namespace {

// Writes the section mask, then each section named in it in bit order. Sections have fixed sizes
// and no headers of their own, so the mask and the order are what locate them.
std::vector<uint8_t> UserConfigSections(const Fleet& fleet, bool mapOverFleet)
{
    std::vector<uint8_t> out;
    PutU32(out, kUserConfigAllSections);
    for (int bit = 0; bit < kDownUserConfigSections; ++bit) {
        if (!(kUserConfigAllSections & (1u << bit)))
            continue;
        const size_t at = out.size();
        // Each section starts as zeros, so whatever is not set below is sent as zero.
        out.resize(at + kDownUserConfigSectionSize[bit], 0);
        if (bit == 0)
            std::memcpy(out.data() + at, &kServerFunctionMapMarkers, sizeof kServerFunctionMapMarkers);
        if (bit == kDownUserConfigMapSection && mapOverFleet) {
            const _tagUserMapConfig map = FleetMapConfig(fleet);
            // The copy below must fill its section exactly; a larger record would run into the
            // bytes after it.
            static_assert(sizeof map == kDownUserConfigSectionSize[kDownUserConfigMapSection]);
            std::memcpy(out.data() + at, &map, sizeof map);
        }
        if (bit == 0)
            std::memcpy(out.data() + at, &kServerFunctionMapMarkers, sizeof kServerFunctionMapMarkers);
        // The operator's client functions: every one on but the report and
        // school-bus pages, which this platform does not serve.
        if (bit == kDownUserConfigOptionalSection) {
            // Filling up to out.end() touches this section alone, because it was appended just now
            // and nothing follows it yet.
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), uint8_t{1});
            out[at + kClientFunctionReport] = 0;
            out[at + kClientFunctionSchoolBus] = 0;
        }
    }
    return out;
}

} // namespace

std::vector<uint8_t> BuildUserConfig(const Fleet& fleet) { return UserConfigSections(fleet, false); }

std::vector<uint8_t> BuildUserConfigOverFleet(const Fleet& fleet) { return UserConfigSections(fleet, true); }

// Registers under the same type and command as InstallFleetDownloads does for the plain
// configuration, so it belongs after that call. The provider keeps the fleet's address.
void ServeMapOverFleet(DownloadServer& downloads, Fleet& fleet)
{
    downloads.SetProvider(kDownTypeConfig, kDownCmdUserConfig,
                          [f = &fleet](const _tagNetHead&, const std::vector<uint8_t>&) {
                              return Reply(BuildUserConfigOverFleet(*f));
                          });
}

std::vector<uint8_t> BuildSubUsers(const Fleet& fleet)
{
    const auto& users = fleet.Users();
    _tagDownSubUserRet head{};
    head.uiCount = Count(users.size());
    std::vector<uint8_t> out;
    PutRecord(out, &head, sizeof(head));
    for (const FleetUser& u : users)
        PutUser(out, u);
    return out;
}

std::vector<uint8_t> BuildUserInfo(const Fleet& fleet)
{
    const auto& users = fleet.Users();
    // The companies are gathered before anything is written, because their count goes into the
    // head, ahead of the records. The pointers refer to the fleet's own groups.
    std::vector<const FleetGroup*> companies;
    for (const FleetGroup& g : fleet.Groups())
        if (g.kind == kFleetGroupCompany || g.kind == kFleetGroupSubCompany)
            companies.push_back(&g);
    _tagDownUserInfoExRet head{};
    head.uiUsers = Count(users.size());
    head.uiGroups = Count(companies.size());
    std::vector<uint8_t> out;
    PutRecord(out, &head, sizeof(head));
    for (const FleetUser& u : users)
        PutUser(out, u);
    for (const FleetGroup* g : companies) {
        const _tagGPSDEVGroup record = MakeGroupRecord(*g);
        PutRecord(out, &record, sizeof(record));
    }
    return out;
}

std::vector<uint8_t> BuildAlarmShield(const Fleet& fleet)
{
    const auto& types = fleet.AlarmShield();
    std::vector<uint8_t> out;
    PutU32(out, Count(types.size()));
    for (uint32_t type : types)
        PutU32(out, type);
    return out;
}

std::vector<uint8_t> BuildMapTables(const Fleet& fleet)
{
    return BuildDemoMapTables(fleet);
}

// Clears out first, so a refused request leaves it empty. An id that is not found gets no record,
// and one asked for twice is answered twice.
bool BuildDeviceAddresses(const Fleet& fleet, const std::vector<uint8_t>& request, std::vector<uint8_t>& out)
{
    out.clear();
    _tagStatusReq ask{};
    if (request.size() < sizeof(ask))
        return false;
    std::memcpy(&ask, request.data(), sizeof(ask));
    // Dividing the bytes that are left avoids a product that could overflow for a huge count. A
    // request with 64 bytes after its head has room for two 32-byte ids, so a count of 3 is
    // refused.
    if (ask.uiCount > (request.size() - sizeof(ask)) / kDownDevIdSize)
        return false;
    _tagDownDevIPRet head{};
    // The head goes in with a count of zero to hold its place, and is written again at the end
    // once the number of devices found is known.
    PutRecord(out, &head, sizeof(head));
    const char* ids = reinterpret_cast<const char*>(request.data()) + sizeof(ask);
    for (uint32_t i = 0; i < ask.uiCount; ++i) {
        const std::string id = FieldText(ids + i * kDownDevIdSize, kDownDevIdSize);
        const FleetDevice* dev = fleet.FindDevice(id);
        if (dev == nullptr)
            continue;
        const size_t at = out.size();
        out.resize(at + kDownDevIPSize, 0);
        SetText(out.data() + at, 0, kDownDevIdSize, dev->deviceId);
        // The low three bytes of the device id become the address, so it is the same on each
        // request: id 300 gives 10.0.1.44.
        const std::string address = "10." + std::to_string((dev->id >> 16) & 0xFF) + "." +
                                    std::to_string((dev->id >> 8) & 0xFF) + "." + std::to_string(dev->id & 0xFF);
        SetText(out.data() + at, kAddressText, kNameWidth, address);
        SetI32(out.data() + at, kAddressPort, static_cast<int32_t>(kDeviceAddressPort));
        ++head.uiCount;
    }
    std::memcpy(out.data(), &head, sizeof(head));
    return true;
}

void InstallFleetDownloads(DownloadServer& downloads, Fleet& fleet)
{
    const Fleet* f = &fleet;
    // Wraps a builder that needs nothing from the request. The payload is built anew each time.
    auto fixed = [f](std::vector<uint8_t> (*build)(const Fleet&)) {
        return [f, build](const _tagNetHead&, const std::vector<uint8_t>&) { return Reply(build(*f)); };
    };
    // The device lists depend on the fleet's description and its changes:
    // built at the first request after each change, and copied into every
    // reply. Online states are read when the list is built.
    auto once = [f](std::vector<uint8_t> (*build)(const Fleet&)) {
        // Each call of once makes one cache, held by shared_ptr so that all copies of the returned
        // provider use the same one.
        auto cache = std::make_shared<BuiltOnce>();
        return [f, build, cache](const _tagNetHead&, const std::vector<uint8_t>&) {
            std::lock_guard<std::mutex> guard(cache->lock);
            // The generation is read before building. A change that arrives in between may already
            // be in the bytes, but they are stored under the older number, so the next request
            // builds again and no change is missed.
            const uint64_t generation = f->Changes().Generation();
            if (!cache->built || cache->generation != generation) {
                cache->bytes = build(*f);
                cache->generation = generation;
                cache->built = true;
            }
            return Reply(cache->bytes);
        };
    };
    // One provider serves both commands, so they share a cache and the list is built once for the
    // two. The JT808 list has other contents and gets its own cache.
    auto deviceList = once(&BuildDeviceList);
    downloads.SetProvider(kDownTypeDevice, kDownCmdDevList, deviceList);
    downloads.SetProvider(kDownTypeDevice, kDownCmdDevListEx, deviceList);
    downloads.SetProvider(kDownTypeDevice, kDownCmdDevList808, once(&BuildDeviceListJT808));
    downloads.SetProvider(kDownTypeDevice, kDownCmdDevIP,
                          [f](const _tagNetHead&, const std::vector<uint8_t>& request) {
                              DownloadReply reply;
                              // The answer depends on the ids in the request, so it is not cached.
                              // A refused request sends result 1 with an empty payload.
                              if (!BuildDeviceAddresses(*f, request, reply.payload))
                                  reply.result = 1;
                              return reply;
                          });
    downloads.SetProvider(kDownTypeConfig, kDownCmdAppInfo, fixed(&BuildAppInfo));
    downloads.SetProvider(kDownTypeConfig, kDownCmdUserConfig, fixed(&BuildUserConfig));
    downloads.SetProvider(kDownTypeConfig, kDownCmdSubUsers, fixed(&BuildSubUsers));
    downloads.SetProvider(kDownTypeConfig, kDownCmdUserInfoEx, fixed(&BuildUserInfo));
    downloads.SetProvider(kDownTypeConfig, kDownCmdArmShield, fixed(&BuildAlarmShield));
    downloads.SetProvider(kDownTypeConfig, kDownCmdMapTab, fixed(&BuildMapTables));
}

} // namespace sim
