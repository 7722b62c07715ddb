// Scripted fleet changes: the JT808 device list follows renames, moves,
// deletions, channel counts, additions and online states.
#include "tools/platform-sim/fleet_changes.h"

#include "base/download_records.h"
#include "base/fleet_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/fleet_downloads.h"
#include "tools/platform-sim/sim_wire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Applies changes to a small fleet, builds its JT808 device list and decodes the bytes into a map
// that the assertions read by vehicle id. Decode() steps over the groups, then reads vehicles
// before relations, because a relation names its vehicle by number while the map is keyed by id.
// The list is built once, so changes must be made before BuildDeviceListJT808() runs.
struct Listed {
    std::string name;
    int group = 0;
    int channels = 0;
    int online = 0;
    std::vector<std::string> devices;
};

// Decodes the JT808 device list, by vehicle id.
std::map<int, Listed> Decode(const std::vector<uint8_t>& bytes)
{
    std::map<int, Listed> out;
    _tagDownDevList808Ret head{};
    if (bytes.size() < sizeof(head)) {
        ADD_FAILURE() << "short list";
        return out;
    }
    std::memcpy(&head, bytes.data(), sizeof(head));
    const size_t need = sizeof(head) + head.uiGroups * sizeof(_tagGPSDEVGroup) +
                        head.uiVehicles * sizeof(_tagGPSDevInfo) + head.uiRelations * sizeof(_tagGPSVehiDevRelation);
    // The size must match exactly, so a list that is too long fails as well. The loops below rely
    // on this and do no bounds checks of their own.
    if (bytes.size() != need) {
        ADD_FAILURE() << "size " << bytes.size() << " for " << need;
        return out;
    }
    const uint8_t* p = bytes.data() + sizeof(head) + head.uiGroups * sizeof(_tagGPSDEVGroup);
    std::map<std::string, int> byNumber;
    for (uint32_t i = 0; i < head.uiVehicles; ++i, p += sizeof(_tagGPSDevInfo)) {
        _tagGPSDevInfo v{};
        // Copied out because a record inside the byte buffer need not be aligned for its type.
        std::memcpy(&v, p, sizeof(v));
        Listed& l = out[v.nID];
        l.name = sim::FieldText(v.szName, sizeof(v.szName));
        l.group = v.nGroup;
        l.channels = v.ucChnCount;
        l.online = v.nOnline;
        byNumber[sim::FieldText(v.szIDNO, sizeof(v.szIDNO))] = v.nID;
    }
    for (uint32_t i = 0; i < head.uiRelations; ++i, p += sizeof(_tagGPSVehiDevRelation)) {
        _tagGPSVehiDevRelation r{};
        std::memcpy(&r, p, sizeof(r));
        const auto it = byNumber.find(sim::FieldText(r.szVehiIDNO, sizeof(r.szVehiIDNO)));
        if (it == byNumber.end()) {
            ADD_FAILURE() << "relation without its vehicle";
            continue;
        }
        out[it->second].devices.push_back(sim::FieldText(r.szDevIDNO, sizeof(r.szDevIDNO)));
    }
    return out;
}

TEST(FleetChanges, DeviceListFollowsEveryKindOfChange)
{
    sim::Fleet fleet(4, 2);
    sim::FleetChanges& changes = fleet.Changes();
    const uint64_t before = changes.Generation();
    EXPECT_TRUE(changes.RenameVehicle(fleet, 1, "Renamed"));
    EXPECT_TRUE(changes.MoveVehicle(fleet, 2, 3));
    EXPECT_TRUE(changes.SetChannels(fleet, 2, 4)); // 8 before
    EXPECT_TRUE(changes.DeleteVehicle(fleet, 3));
    // The return value is the new device's number. The vehicle gets id 5, not the freed 3, and one
    // device although the others have two.
    EXPECT_EQ(changes.AddVehicle(fleet, "Newcomer", 2, 6), "X10001");
    changes.SetOnline("10004", false);
    // Five changes count: rename, move, channels, deletion and addition.
    EXPECT_EQ(changes.Generation(), before + 5); // online states are not description

    // Gone or unknown vehicles and groups are refused.
    EXPECT_FALSE(changes.RenameVehicle(fleet, 3, "Ghost"));
    EXPECT_FALSE(changes.RenameVehicle(fleet, 99, "Ghost"));
    EXPECT_FALSE(changes.MoveVehicle(fleet, 1, 777));

    const auto listed = Decode(sim::BuildDeviceListJT808(fleet));
    // Four vehicles, less one deleted, plus one added. Stopping here on a mismatch keeps at()
    // below from throwing on a missing id.
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed.at(1).name, "Renamed");
    EXPECT_EQ(listed.at(2).group, 3);
    EXPECT_EQ(listed.at(2).channels, 4);
    EXPECT_EQ(listed.count(3), 0u);
    EXPECT_EQ(listed.at(4).online, 0);
    EXPECT_EQ(listed.at(1).online, 1);
    EXPECT_EQ(listed.at(1).devices, (std::vector<std::string>{"10001", "10001-2"}));
    EXPECT_EQ(listed.at(5).name, "Newcomer");
    EXPECT_EQ(listed.at(5).group, 2);
    EXPECT_EQ(listed.at(5).channels, 6);
    EXPECT_EQ(listed.at(5).devices, (std::vector<std::string>{"X10001"}));

    EXPECT_TRUE(changes.HasDevice(fleet, "X10001"));
    // Deleting vehicle 3 took its second device along with it.
    EXPECT_FALSE(changes.HasDevice(fleet, "10003-2"));
    EXPECT_TRUE(changes.HasDevice(fleet, "10002-2"));
}

} // namespace
