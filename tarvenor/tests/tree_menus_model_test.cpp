// The tree menus' facts read from a loaded model: a two-device vehicle's
// devices in order, the owner of each channel, and the settings of the
// moment; the menu built from them holds one submenu per device.
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tree_menus_model_test {

namespace {

class TreeMenusModelTest : public fleet_test::FleetTest {
protected:
    TreeMenusModelTest() : FleetTest(2, 2) {}
};

std::string NumberOf(long device)
{
    const char* number = COMMONDEV_GetDevIDNOForChar(device);
    return number ? number : "";
}

TEST_F(TreeMenusModelTest, TwoDeviceVehicleFacts)
{
    // Vehicle 1: a first device of 4 channels ("10001"), a second of 2 ("10001-2").
    const tree_menus::VehicleFacts facts = tree_menus::ReadVehicle(Vehicle(0));
    EXPECT_EQ(facts.deviceCount, 2);
    ASSERT_EQ(facts.devices.size(), 2u);
    EXPECT_EQ(NumberOf(facts.devices[0].handle), "10001");
    EXPECT_EQ(NumberOf(facts.devices[1].handle), "10001-2");
    EXPECT_EQ(facts.devices[0].channelCount, 4);
    EXPECT_EQ(facts.devices[1].channelCount, 2);
    ASSERT_TRUE(facts.mainDevice);
    EXPECT_EQ(NumberOf(facts.mainDevice->handle), "10001");
    // The vehicle's channels are those of its record; each points at the
    // device of the list that the model names as its owner.
    EXPECT_EQ(facts.channelCount, 4);
    EXPECT_EQ(static_cast<int>(facts.channelNames.size()), facts.channelCount);
    ASSERT_EQ(facts.channelOwners.size(), facts.channelNames.size());
    for (int channel = 0; channel < facts.channelCount; ++channel) {
        const long owner = COMMONVEHICLE_GetDevInfo(Vehicle(0), 2, channel);
        const tree_menus::DeviceFacts* found = facts.ChannelOwner(channel);
        EXPECT_EQ(found ? found->handle : 0, owner) << channel;
    }
    EXPECT_EQ(facts.ChannelOwner(0), &facts.devices[0]);
    EXPECT_FALSE(facts.arrears);

    tree_menus::Context context = tree_menus::CurrentSettings();
    context.kind = tree_menus::ItemKind::kVehicle;
    context.vehicle = facts;
    context.text = [](int id) { return std::to_wstring(id); };
    const tree_menus::TreeMenu made = tree_menus::BuildTreeMenu(context);
    EXPECT_EQ(made.deviceSubmenus, (std::vector<long>{facts.devices[0].handle, facts.devices[1].handle}));
    for (int place : made.deviceSubmenuPlaces)
        EXPECT_TRUE(made.menu.GetItems().at(static_cast<size_t>(place)).IsSubmenu());
}

TEST_F(TreeMenusModelTest, SettingsOfTheMoment)
{
    Setting(133, 1);
    Setting(86, 0);
    const tree_menus::Context context = tree_menus::CurrentSettings();
    EXPECT_TRUE(context.SettingOn(133));
    EXPECT_FALSE(context.SettingOn(86));
    EXPECT_TRUE(context.serverV7);
    EXPECT_EQ(context.kind, tree_menus::ItemKind::kNone);
}

} // namespace

} // namespace tree_menus_model_test
