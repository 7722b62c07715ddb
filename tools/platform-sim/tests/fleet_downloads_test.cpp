// The fleet's configuration download answers: each payload decoded with
// bounds checks and checked for sizes and consistency over fleets of
// several sizes.
#include "tools/platform-sim/fleet_downloads.h"
#include "libdeskbase/model/mapobj/map_records.h"

#include "base/net_request.h"
#include "tools/platform-sim/download_server.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/sim_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Reads records off a payload; every read is checked against its size.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    // Copies the next sizeof(T) bytes into out and moves on. When fewer are left it returns false
    // and changes neither out nor the position: from 6 bytes, one uint32_t is read and a second is
    // refused with 2 left. T must be a type that can be filled by memcpy; a char array works too.
    template <typename T>
    bool Take(T& out)
    {
        // The position never passes the end, so the subtraction cannot wrap. Comparing what is
        // left also avoids a sum that could overflow.
        if (m_bytes.size() - m_at < sizeof(T))
            return false;
        std::memcpy(&out, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool Skip(size_t n)
    {
        if (m_bytes.size() - m_at < n)
            return false;
        m_at += n;
        return true;
    }
    size_t At() const { return m_at; }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    // A reference, not a copy: the payload must outlive the reader and must not be resized while
    // it is read.
    const std::vector<uint8_t>& m_bytes;
    size_t m_at = 0;
};

// N is deduced from the array, so the field's own size bounds the read. A plain char pointer does
// not match and fails to compile.
template <size_t N>
std::string Text(const char (&field)[N])
{
    return sim::FieldText(field, N);
}

// Splits "1,2,3" into its numbers.
std::vector<int> Numbers(const std::string& list)
{
    std::vector<int> out;
    size_t at = 0;
    // For "1,2,3" the commas at 1 and 3 cut off "1" and "2"; the last part has no comma and ends
    // the loop. An empty text gives no numbers, and an empty part such as in "1,,2" makes
    // std::stoi throw.
    while (at < list.size()) {
        const size_t comma = list.find(',', at);
        const std::string part = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        out.push_back(std::stoi(part));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return out;
}

// For a list of the older generation relations stays empty.
struct Decoded {
    std::vector<_tagGPSDEVGroup> groups;
    std::vector<_tagGPSDevInfo> vehicles;
    std::vector<_tagGPSVehiDevRelation> relations;
};

// Decodes a device list; jt808 adds the relation count and the relations.
bool DecodeDeviceList(const std::vector<uint8_t>& payload, bool jt808, Decoded& out)
{
    Reader reader(payload);
    // Without jt808, r is not read and stays 0, so relations drop out of the size sum.
    uint32_t g = 0, v = 0, r = 0;
    if (!reader.Take(g) || !reader.Take(v) || (jt808 && !reader.Take(r)))
        return false;
    // Counts must fit in what arrived before anything is allocated.
    const uint64_t need = uint64_t{g} * kGpsDevGroupSize + uint64_t{v} * kGpsDevInfoSize +
                          uint64_t{r} * kGpsVehiDevRelationSize;
    // An exact match refuses missing and trailing bytes alike. The products are made in 64 bits,
    // so large counts cannot wrap to a small sum and lead to a huge resize.
    if (need != reader.Left())
        return false;
    out.groups.resize(g);
    out.vehicles.resize(v);
    out.relations.resize(r);
    for (auto& rec : out.groups)
        if (!reader.Take(rec))
            return false;
    for (auto& rec : out.vehicles)
        if (!reader.Take(rec))
            return false;
    for (auto& rec : out.relations)
        if (!reader.Take(rec))
            return false;
    // The sum above used the size constants while Take used the struct sizes, so reaching the end
    // exactly also shows that the two agree.
    return reader.Left() == 0;
}

// Groups: unique ids, parents listed before their children, names set.
void CheckGroups(const std::vector<_tagGPSDEVGroup>& groups)
{
    std::set<int32_t> seen;
    for (const auto& g : groups) {
        EXPECT_FALSE(Text(g.szName).empty());
        // seen holds just the groups before this one, because the insert comes after. A parent
        // listed later, or a group that is its own parent, therefore fails.
        EXPECT_TRUE(g.nParentID == 0 || seen.count(g.nParentID)) << g.nID;
        EXPECT_TRUE(seen.insert(g.nID).second) << g.nID;
    }
    // At least one company at the top.
    bool company = false;
    for (const auto& g : groups)
        company |= g.nParentID == 0 && (g.cKind == 0 || g.cKind == 1);
    // This holds for a fleet without vehicles too, which is one of the sizes tested.
    EXPECT_TRUE(company);
}

struct FleetSize {
    int vehicles;
    int devicesPerVehicle;
};

// Each TEST_P below runs once for every size in the Sizes list further down.
class FleetDownloads : public ::testing::TestWithParam<FleetSize> {};

TEST_P(FleetDownloads, DeviceListOfTheOlderGeneration)
{
    const FleetSize size = GetParam();
    sim::Fleet fleet(size.vehicles, size.devicesPerVehicle);
    Decoded list;
    // One record per vehicle and no relations, however many devices a vehicle has.
    ASSERT_TRUE(DecodeDeviceList(sim::BuildDeviceList(fleet), false, list));
    ASSERT_EQ(list.groups.size(), fleet.Groups().size());
    ASSERT_EQ(list.vehicles.size(), static_cast<size_t>(size.vehicles));
    CheckGroups(list.groups);

    std::set<int32_t> groupIds;
    for (const auto& g : list.groups)
        groupIds.insert(g.nID);
    std::set<int32_t> ids;
    std::set<std::string> numbers;
    for (size_t i = 0; i < list.vehicles.size(); ++i) {
        const _tagGPSDevInfo& v = list.vehicles[i];
        EXPECT_TRUE(ids.insert(v.nID).second);
        EXPECT_TRUE(groupIds.count(v.nGroup)) << v.nID;
        // The vehicle is known by its one terminal, the first device.
        const std::string idno = Text(v.szIDNO);
        EXPECT_TRUE(numbers.insert(idno).second);
        // Records keep the fleet's order: the first is 10001, and in a fleet of 3000 the last is
        // 13000.
        EXPECT_EQ(idno, std::to_string(10001 + i));
        const sim::FleetDevice* dev = fleet.FindDevice(idno);
        // Stops the test here, since the next lines dereference dev.
        ASSERT_NE(dev, nullptr);
        EXPECT_TRUE(dev->main);
        EXPECT_EQ(v.ucChnCount, dev->channels);
        EXPECT_EQ(Text(v.szSIM), dev->sim);
        EXPECT_EQ(Text(v.szName), "Vehicle " + std::to_string(i + 1));
        EXPECT_EQ(v.nDevType, kGpsDevTypeVoru);
        // Names must fill exactly the slots below the channel count: with 8 channels, slots 0 to 7
        // are set and 8 to 11 are empty.
        for (int n = 0; n < 12; ++n)
            EXPECT_EQ(Text(v.Names.szChnName[n]).empty(), n >= v.ucChnCount) << n;
        // The second bound stops the loop at eight names even if the record claims more.
        for (int n = 0; n < v.Names.ucIOCount && n < 8; ++n)
            EXPECT_FALSE(Text(v.Names.szIONameLow[n]).empty());
    }
}

TEST_P(FleetDownloads, DeviceListOfTheJT808Generation)
{
    const FleetSize size = GetParam();
    sim::Fleet fleet(size.vehicles, size.devicesPerVehicle);
    Decoded list;
    ASSERT_TRUE(DecodeDeviceList(sim::BuildDeviceListJT808(fleet), true, list));
    ASSERT_EQ(list.vehicles.size(), static_cast<size_t>(size.vehicles));
    // One relation per device: 7 vehicles with 2 devices each give 14.
    ASSERT_EQ(list.relations.size(), static_cast<size_t>(size.vehicles) * static_cast<size_t>(size.devicesPerVehicle));
    CheckGroups(list.groups);

    std::set<int32_t> groupIds;
    for (const auto& g : list.groups)
        groupIds.insert(g.nID);
    // The pointers lead into list.vehicles, which must not grow or shrink while this map is in
    // use.
    std::map<std::string, const _tagGPSDevInfo*> vehicles;   // by vehicle number
    for (const auto& v : list.vehicles) {
        EXPECT_TRUE(groupIds.count(v.nGroup));
        EXPECT_TRUE(vehicles.emplace(Text(v.szIDNO), &v).second) << Text(v.szIDNO);
    }

    // Device ids and numbers must be unique across the whole fleet, not just within a vehicle.
    std::set<int32_t> deviceIds;
    std::set<std::string> deviceNumbers;
    std::map<std::string, int> devicesOf, mainsOf;
    for (const auto& r : list.relations) {
        EXPECT_TRUE(deviceIds.insert(r.nDevID).second);
        const std::string vehicle = Text(r.szVehiIDNO);
        const std::string device = Text(r.szDevIDNO);
        const auto v = vehicles.find(vehicle);
        ASSERT_NE(v, vehicles.end()) << vehicle;
        EXPECT_TRUE(deviceNumbers.insert(device).second) << device;
        const sim::FleetDevice* dev = fleet.FindDevice(device);
        ASSERT_NE(dev, nullptr) << device;
        // dev->vehicle is an index into Vehicles(), not a vehicle id.
        EXPECT_EQ(fleet.Vehicles()[dev->vehicle].number, vehicle);
        EXPECT_EQ(r.ucMainDev != 0, dev->main);
        EXPECT_EQ(Text(r.szSIM), dev->sim);
        // The channel list is text, such as "1,2,3,4" for a device with four channels.
        const std::vector<int> channels = Numbers(Text(r.szChnList));
        EXPECT_EQ(static_cast<int>(channels.size()), dev->channels);
        // Numbered from 1, as terminals number their channels.
        for (size_t c = 0; c < channels.size(); ++c)
            EXPECT_EQ(channels[c], static_cast<int>(c) + 1);
        if (r.ucMainDev != 0) {
            // The main device carries the vehicle's channels and names.
            EXPECT_EQ(static_cast<int>(channels.size()), v->second->ucChnCount);
            // Compares the whole block byte for byte, so bytes behind the end of a name must match
            // too.
            EXPECT_EQ(std::memcmp(&r.Tail.Names, &v->second->Names, sizeof(r.Tail.Names)), 0);
            ++mainsOf[vehicle];
        }
        ++devicesOf[vehicle];
    }
    // Walks the vehicles rather than the counts, so a vehicle without relations shows up:
    // operator[] gives 0 for it and the checks fail.
    for (const auto& [number, v] : vehicles) {
        EXPECT_EQ(devicesOf[number], size.devicesPerVehicle) << number;
        EXPECT_EQ(mainsOf[number], 1) << number;
    }
}

TEST_P(FleetDownloads, DeviceAddressesAnswerTheKnownDevices)
{
    const FleetSize size = GetParam();
    sim::Fleet fleet(size.vehicles, size.devicesPerVehicle);
    // Every device of the fleet plus one it does not have, in reverse order.
    std::vector<std::string> asked(fleet.Devices().rbegin(), fleet.Devices().rend());
    // Placed in the middle, so the records after it show that an unknown id leaves no gap in the
    // reply. In an empty fleet it is the only id asked.
    asked.insert(asked.begin() + static_cast<std::ptrdiff_t>(asked.size() / 2), "nobody");
    // An 8-byte head with the count at 0, then 32 bytes per id: 14 devices and the unknown one
    // make 8 + 15 * 32 = 488 bytes. The zero fill, with at most 31 characters copied, leaves each
    // id terminated.
    std::vector<uint8_t> request(8 + asked.size() * 32, 0);
    const uint32_t n = static_cast<uint32_t>(asked.size());
    std::memcpy(request.data(), &n, sizeof(n));
    for (size_t i = 0; i < asked.size(); ++i)
        std::memcpy(request.data() + 8 + i * 32, asked[i].data(), std::min<size_t>(asked[i].size(), 31));

    std::vector<uint8_t> reply;
    ASSERT_TRUE(sim::BuildDeviceAddresses(fleet, request, reply));
    Reader reader(reply);
    uint32_t count = 0;
    ASSERT_TRUE(reader.Take(count));
    // Take has used the count's 4 bytes; this steps over the rest of the reply's head.
    ASSERT_TRUE(reader.Skip(sizeof(_tagDownDevIPRet) - 4));
    // The unknown id is not counted, so the count is one less than the ids asked.
    ASSERT_EQ(count, fleet.Devices().size());
    ASSERT_EQ(reader.Left(), count * kDownDevIPSize);
    size_t i = 0;
    for (const std::string& id : asked) {
        if (id == "nobody")
            continue;
        // Sized as a full record so that Take moves on by exactly one; the id is in its first 32
        // bytes.
        char record[kDownDevIPSize];
        ASSERT_TRUE(reader.Take(record));
        EXPECT_EQ(sim::FieldText(record, 32), id) << i++;
    }
}

// Runs from an empty fleet to 5000 devices. The names come out as "7x2", which suits gtest: they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, FleetDownloads,
                         ::testing::Values(FleetSize{0, 1}, FleetSize{1, 1}, FleetSize{1, 3}, FleetSize{7, 2},
                                           FleetSize{3000, 1}, FleetSize{2500, 2}),
                         [](const ::testing::TestParamInfo<FleetSize>& info) {
                             return std::to_string(info.param.vehicles) + "x" +
                                    std::to_string(info.param.devicesPerVehicle);
                         });

TEST(FleetDownloadsRequests, DeviceAddressRequestsShorterThanTheirCount)
{
    sim::Fleet fleet(2);
    // Starts with stray bytes, so the last check also shows that an answer replaces the old
    // contents instead of adding to them.
    std::vector<uint8_t> reply{1, 2, 3};
    EXPECT_FALSE(sim::BuildDeviceAddresses(fleet, {}, reply));
    // One byte short of the 8-byte head.
    EXPECT_FALSE(sim::BuildDeviceAddresses(fleet, std::vector<uint8_t>(7, 0), reply));
    // Two ids announced, one sent.
    std::vector<uint8_t> request(8 + 32, 0);
    // Two ids need 8 + 2 * 32 = 72 bytes and 40 are sent. The count's low byte comes first.
    request[0] = 2;
    std::memcpy(request.data() + 8, "10001", 5);
    EXPECT_FALSE(sim::BuildDeviceAddresses(fleet, request, reply));
    // A count near the top of the range does not wrap the check.
    request[0] = 0xFF, request[1] = 0xFF, request[2] = 0xFF, request[3] = 0xFF;
    EXPECT_FALSE(sim::BuildDeviceAddresses(fleet, request, reply));
    // None asked: an empty list.
    std::vector<uint8_t> none(8, 0);
    ASSERT_TRUE(sim::BuildDeviceAddresses(fleet, none, reply));
    EXPECT_EQ(reply, std::vector<uint8_t>(sizeof(_tagDownDevIPRet), 0));
}

TEST(FleetDownloadsLists, ApplicationInformationNamesTheWebServer)
{
    sim::Fleet fleet(1);
    std::vector<uint8_t> payload = sim::BuildAppInfo(fleet);
    // The size is the same before a web server is set.
    ASSERT_EQ(payload.size(), kGpsAppInfoSize);
    fleet.SetWebServer("127.0.0.1", 8080);
    // Built again because the first payload is a finished copy that does not follow the fleet.
    payload = sim::BuildAppInfo(fleet);
    _tagGPSAppInfo info{};
    Reader reader(payload);
    ASSERT_TRUE(reader.Take(info));
    EXPECT_EQ(info.nWebPort, 8080);
    EXPECT_EQ(Text(info.szWebAddress), "127.0.0.1");
    EXPECT_EQ(payload[296], 1);   // texts are UTF-8
}

TEST(FleetDownloadsLists, UserConfigurationCarriesEverySection)
{
    sim::Fleet fleet(1);
    const std::vector<uint8_t> payload = sim::BuildUserConfig(fleet);
    uint32_t flags = 0;
    Reader reader(payload);
    ASSERT_TRUE(reader.Take(flags));
    // Bits 0 to 5, one for each of the six sections.
    EXPECT_EQ(flags, 0x3Fu);
    size_t expected = 0;
    for (int bit = 0; bit < 6; ++bit)
        if (flags & (1u << bit))
            expected += kDownUserConfigSectionSize[bit];
    // Adds up the sizes of the flagged sections; the flags themselves have already been read.
    EXPECT_EQ(reader.Left(), expected);
    // The flags, then the six sections written out as numbers, 1764 bytes in all. A changed entry
    // in the size table would pass the check above but not this one.
    EXPECT_EQ(payload.size(), 4u + 4 + 1028 + 144 + 552 + 4 + 28);
}

TEST(FleetDownloadsLists, TheMapOpensOverTheWholeFleet)
{
    // Twenty vehicles drive squares of 0.02 degrees in two rows of ten, 0.03
    // degrees apart, from 113.9 E, 22.5 N.
    sim::Fleet fleet(20);
    _tagUserMapConfig map{};
    const std::vector<uint8_t> world = sim::BuildUserConfig(fleet);
    ASSERT_GE(world.size(), 4 + 4 + 1028 + sizeof map);
    // The map section starts at 1036, behind the 4 flag bytes and the sections of 4 and 1028
    // bytes.
    std::memcpy(&map, world.data() + 4 + 4 + 1028, sizeof map);
    EXPECT_EQ(map.nCentreLongitude, 0) << "by default the client shows the world";
    const std::vector<uint8_t> payload = sim::BuildUserConfigOverFleet(fleet);
    ASSERT_GE(payload.size(), 4 + 4 + 1028 + sizeof map);
    std::memcpy(&map, payload.data() + 4 + 4 + 1028, sizeof map);
    // In millionths of a degree. Ten columns span 9 * 0.03 + 0.02 = 0.29 degrees, so the middle is
    // 113.9 + 0.145 = 114.045. Two rows span 0.05, so the middle is 22.5 + 0.025 = 22.525.
    EXPECT_EQ(map.nCentreLongitude, 114045000);
    EXPECT_EQ(map.nCentreLatitude, 22525000);
    // 0.29 degrees of longitude take 844 pixels at zoom 12, 1688 at 13.
    EXPECT_EQ(map.nZoom, 12);
}

TEST(FleetDownloadsLists, UsersAndCompanies)
{
    sim::Fleet fleet(5);
    const auto& users = fleet.Users();
    ASSERT_FALSE(users.empty());

    // Sub-users: count at 0, records from 20.
    std::vector<uint8_t> payload = sim::BuildSubUsers(fleet);
    uint32_t n = 0;
    std::memcpy(&n, payload.data(), 4);
    ASSERT_EQ(n, users.size());
    // Must hold before the loop, which reads records straight from the payload without bounds
    // checks.
    ASSERT_EQ(payload.size(), sizeof(_tagDownSubUserRet) + n * kDownUserSize);
    for (size_t i = 0; i < n; ++i) {
        const char* record = reinterpret_cast<const char*>(payload.data() + sizeof(_tagDownSubUserRet) + i * kDownUserSize);
        int32_t id = 0;
        std::memcpy(&id, record, 4);
        EXPECT_EQ(id, users[i].id);
        EXPECT_EQ(sim::FieldText(record + 4, 32), users[i].name);
    }

    // User information: users, then the company groups.
    payload = sim::BuildUserInfo(fleet);
    // a counts the users and b the company groups. The groups start right behind the last user, so
    // their offset depends on a.
    uint32_t a = 0, b = 0;
    std::memcpy(&a, payload.data(), 4);
    std::memcpy(&b, payload.data() + 4, 4);
    ASSERT_EQ(a, users.size());
    ASSERT_EQ(payload.size(), sizeof(_tagDownUserInfoExRet) + a * kDownUserSize + b * kGpsDevGroupSize);
    std::set<int32_t> companies;
    for (uint32_t i = 0; i < b; ++i) {
        _tagGPSDEVGroup g{};
        std::memcpy(&g, payload.data() + sizeof(_tagDownUserInfoExRet) + a * kDownUserSize + i * kGpsDevGroupSize,
                    sizeof(g));
        // The same two kinds that CheckGroups accepts as a company.
        EXPECT_TRUE(g.cKind == 0 || g.cKind == 1);
        const sim::FleetGroup* known = fleet.FindGroup(g.nID);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(Text(g.szName), known->name);
        companies.insert(g.nID);
    }
    EXPECT_GE(companies.size(), 1u);
    // Each user must belong to a company sent in this same payload, or a client could not resolve
    // it.
    for (const auto& u : users)
        EXPECT_TRUE(companies.count(u.company)) << u.name;
}

TEST(FleetDownloadsLists, AlarmShieldAndMapTables)
{
    sim::Fleet fleet(1);
    std::vector<uint8_t> payload = sim::BuildAlarmShield(fleet);
    uint32_t n = 0;
    std::memcpy(&n, payload.data(), 4);
    ASSERT_EQ(n, fleet.AlarmShield().size());
    // The count, then 4 bytes for each type: three types would take 16 bytes.
    ASSERT_EQ(payload.size(), 4 + 4 * n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t type = 0;
        std::memcpy(&type, payload.data() + 4 + 4 * i, 4);
        EXPECT_EQ(type, fleet.AlarmShield()[i]);
    }
    // The fleet's own alarms (type 2) are not shielded.
    for (uint32_t type : fleet.AlarmShield())
        EXPECT_NE(type, 2u);

    payload = sim::BuildMapTables(fleet);
    uint32_t markers = 0, lines = 0;
    std::memcpy(&markers, payload.data(), 4);
    std::memcpy(&lines, payload.data() + 4, 4);
    // The fleet's points (kind 1, name at 20) come first; four demo areas and one line follow.
    ASSERT_EQ(markers, fleet.Markers().size() + 4);
    EXPECT_EQ(lines, 1u);
    ASSERT_EQ(payload.size(), sizeof(_tagDownMapTabRet) + markers * kDownMapTabSize + lines * kDownMapLineSize);
    // Stops at the fleet's own points; the four areas behind them are not read.
    for (uint32_t i = 0; i < fleet.Markers().size(); ++i) {
        const char* record = reinterpret_cast<const char*>(payload.data() + sizeof(_tagDownMapTabRet) +
                                                           i * kDownMapTabSize);
        int32_t kind = 0;
        std::memcpy(&kind, record + 4, 4);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(sim::FieldText(record + 20, 32), fleet.Markers()[i].name);
    }
}

TEST(FleetDevices, EveryDeviceOfAVehicleReportsItsPosition)
{
    sim::Fleet fleet(3, 3);
    // The first device carries the vehicle's bare number, the others add "-2" and "-3". Devices
    // are listed vehicle by vehicle.
    EXPECT_EQ(fleet.Devices(), (std::vector<std::string>{"10001", "10001-2", "10001-3", "10002", "10002-2",
                                                          "10002-3", "10003", "10003-2", "10003-3"}));
    ASSERT_TRUE(fleet.HasDevice("10002-3"));
    EXPECT_FALSE(fleet.HasDevice("10002-4"));
    // Index 1 is the second vehicle, whose first device is 10002.
    EXPECT_EQ(fleet.FindDevice("10002-3")->vehicle, 1u);
    EXPECT_EQ(fleet.Vehicles()[1].deviceId, "10002");

    // Moving one device moves its vehicle, so every device of it.
    fleet.SetPosition("10002-2", 114000000, 22600000);
    for (const char* id : {"10002", "10002-2", "10002-3"}) {
        const _GPSVehicleState state = fleet.RunningRecord(id);
        // The record keeps the id of the device asked for, even though the position belongs to the
        // vehicle.
        EXPECT_STREQ(state.szDevIDNO, id);
        EXPECT_EQ(state.Gps.nLongitude, 114000000) << id;
        EXPECT_EQ(state.Gps.nLatitude, 22600000) << id;
    }
    EXPECT_NE(fleet.RunningRecord("10001-2").Gps.nLongitude, 114000000);
    // An alarm from one device and a running record from another agree on the vehicle's position.
    EXPECT_EQ(fleet.AlarmRecord("10003-3").Gps.nLongitude, fleet.RunningRecord("10003").Gps.nLongitude);
}

TEST(FleetDevices, ALargeFleetKeepsItsPositionsNearby)
{
    sim::Fleet fleet(20000, 2);
    ASSERT_EQ(fleet.Devices().size(), 40000u);
    // The last of 20000 vehicles is 10000 + 20000 = 30000, and "-2" is its second device.
    EXPECT_EQ(fleet.Devices().back(), "30000-2");
    // Every route stays within a few degrees of the base.
    for (const char* id : {"10001", "19999", "30000-2"}) {
        const _GPSVehicleState state = fleet.RunningRecord(id);
        // Bounds in millionths of a degree: latitude 22 to 26, longitude 113 to 115.
        EXPECT_GT(state.Gps.nLatitude, 22000000) << id;
        EXPECT_LT(state.Gps.nLatitude, 26000000) << id;
        EXPECT_GT(state.Gps.nLongitude, 113000000) << id;
        EXPECT_LT(state.Gps.nLongitude, 115000000) << id;
    }
}

// Over TCP: every kind answers from the fleet on the directory port, with the
// bytes the builders make.
TEST(FleetDownloadsOverTcp, EveryKindAnswersFromTheFleet)
{
    sim::PlatformSim platform(sim::SimOptions{.vehicles = 1500, .devicesPerVehicle = 2});
    ASSERT_TRUE(platform.Start());
    sim::Fleet& fleet = platform.GetFleet();
    // Must come before the expected payloads are built below, as BuildAppInfo puts the web server
    // into its bytes.
    fleet.SetWebServer("127.0.0.1", platform.DirectoryPort());

    const uint32_t zero = 0;
    struct Kind {
        uint8_t type;
        uint16_t command;
        std::vector<uint8_t> expected;
    };
    // Built from the very fleet the server answers from, so the fleet must not change between here
    // and the requests. Both older list commands expect the same bytes.
    const std::vector<Kind> kinds = {
        {kDownTypeDevice, kDownCmdDevList, sim::BuildDeviceList(fleet)},
        {kDownTypeDevice, kDownCmdDevListEx, sim::BuildDeviceList(fleet)},
        {kDownTypeDevice, kDownCmdDevList808, sim::BuildDeviceListJT808(fleet)},
        {kDownTypeConfig, kDownCmdAppInfo, sim::BuildAppInfo(fleet)},
        {kDownTypeConfig, kDownCmdUserConfig, sim::BuildUserConfig(fleet)},
        {kDownTypeConfig, kDownCmdSubUsers, sim::BuildSubUsers(fleet)},
        {kDownTypeConfig, kDownCmdUserInfoEx, sim::BuildUserInfo(fleet)},
        {kDownTypeConfig, kDownCmdArmShield, sim::BuildAlarmShield(fleet)},
        {kDownTypeConfig, kDownCmdMapTab, sim::BuildMapTables(fleet)},
    };
    for (int round = 0; round < 2; ++round) {   // the second answers from the built lists
        for (const Kind& kind : kinds) {
            // Starts at a value no reply here should carry, so a result that was never filled in
            // fails the check for 0.
            uint8_t result = 0xFF;
            std::vector<uint8_t> reply;
            ASSERT_EQ(NetTcpRequestHost("", kind.type, kind.command, &zero, sizeof(zero), kind.command + 1, result,
                                        reply, "127.0.0.1", platform.DirectoryPort()),
                      0)
                << int{kind.type} << "/" << kind.command;
            EXPECT_EQ(result, 0);
            // Compared inside EXPECT_TRUE, so a mismatch reports the reply's size rather than
            // printing lists of 1500 vehicles.
            EXPECT_TRUE(reply == kind.expected) << int{kind.type} << "/" << kind.command << ": " << reply.size();
        }
    }

    // Device addresses: the two asked for that the fleet has.
    std::vector<uint8_t> request(8 + 3 * 32, 0);
    // The count 3, low byte first. The ids follow in 32-byte fields at 8, 40 and 72.
    request[0] = 3;
    std::memcpy(request.data() + 8, "10002-2", 7);
    std::memcpy(request.data() + 40, "nobody", 6);
    // The first device of the last vehicle: 10000 + 1500.
    std::memcpy(request.data() + 72, "11500", 5);
    uint8_t result = 0xFF;
    std::vector<uint8_t> reply;
    ASSERT_EQ(NetTcpRequestHost("", kDownTypeDevice, kDownCmdDevIP, request.data(), request.size(),
                                kDownCmdDevIP + 1, result, reply, "127.0.0.1", platform.DirectoryPort()),
              0);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(reply.size(), sizeof(_tagDownDevIPRet) + 2 * kDownDevIPSize);
    EXPECT_EQ(reply[0], 2);
    // The records keep the order asked, and "nobody" between them leaves no gap.
    EXPECT_EQ(sim::FieldText(reinterpret_cast<const char*>(reply.data()) + 8, 32), "10002-2");
    EXPECT_EQ(sim::FieldText(reinterpret_cast<const char*>(reply.data()) + 8 + kDownDevIPSize, 32), "11500");

    // A request shorter than its count is refused.
    request.resize(8 + 32);
    // The count still says 3 but one id is left. The exchange itself succeeds and returns 0; the
    // refusal comes as a nonzero result in the reply.
    ASSERT_EQ(NetTcpRequestHost("", kDownTypeDevice, kDownCmdDevIP, request.data(), request.size(),
                                kDownCmdDevIP + 1, result, reply, "127.0.0.1", platform.DirectoryPort()),
              0);
    EXPECT_NE(result, 0);
    platform.Stop();
}

} // namespace
