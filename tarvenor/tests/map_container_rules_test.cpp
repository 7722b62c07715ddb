// The map container's rules without windows: the shown child for the layout
// switches, the text command's target position and target list, and the
// page switch band's layout, selection and commands.
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back_rules.h"
#include "tarvenor/fleet/map_pane/map_container_rules.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace mapcontainer;

// When both switches agree, on or off, the tab control is shown, and the two tab flags tell
// whether it has pages or stands empty. When one switch is on, its child is shown directly and
// neither tab flag is set.
TEST(MapContainerRules, TheShownChildFollowsTheTwoSwitches)
{
    struct Case {
        bool map, pictures;
        int shown;
        bool mapTab, picturesTab;
    };
    const Case cases[] = {
        {false, false, kShownTabs, false, false}, // the empty tab control
        {true, true, kShownTabs, true, true},
        {true, false, kShownMap, false, false},
        {false, true, kShownPictures, false, false},
    };
    for (const Case& c : cases) {
        const Arrangement a = ArrangeFor(c.map, c.pictures);
        EXPECT_EQ(a.shown, c.shown) << c.map << c.pictures;
        EXPECT_EQ(a.mapTab, c.mapTab) << c.map << c.pictures;
        EXPECT_EQ(a.picturesTab, c.picturesTab) << c.map << c.pictures;
    }
}

TEST(MapContainerRules, MarkerTextsBecomeMillionthsOfADegreeTruncated)
{
    // The seventh decimal tells truncation from rounding: 114.1234569 gives 114123456, where
    // rounding would give 114123457. The cut goes toward zero, so -22.5000009 gives -22500000, not
    // -22500001.
    auto p = PositionOfTexts(L"114.1234569", L"-22.5000009");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->longitude, 114123456);
    EXPECT_EQ(p->latitude, -22500000);
    EXPECT_FALSE(PositionOfTexts(L"", L"22.5"));
    EXPECT_FALSE(PositionOfTexts(L"east", L"22.5"));
    // 1e10 is read with its exponent. In millionths it is far past 32 bits, so the result stops at
    // the largest int instead of wrapping round.
    p = PositionOfTexts(L"1e10", L"0");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->longitude, 2147483647) << "held in range";
}

TEST(MapContainerRules, ATargetNameIsCutTo31CharactersAndTerminated)
{
    // The name is filled with '#' first, so a zero found later must have been written by
    // PutTargetName.
    SendCmdTarget target;
    std::fill(std::begin(target.name), std::end(target.name), u'#');
    const std::u16string name40 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    PutTargetName(target, name40);
    EXPECT_EQ(std::u16string(target.name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(target.name[31], u'\0');

    // The short name goes over the longer one in the same record. Places 5 to 31 must all be zero,
    // or the tail of the old name would remain behind the terminator.
    PutTargetName(target, u"Bus 7");
    EXPECT_EQ(std::u16string(target.name), u"Bus 7");
    for (int i = 5; i < 32; ++i)
        EXPECT_EQ(target.name[i], u'\0') << "zero-filled at " << i;

    // A character outside the basic plane at the cut goes whole.
    std::u16string surrogate(30, u'x');
    // The bus sign takes two UTF-16 units, at places 30 and 31. A plain cut at 31 would keep half
    // of the pair, so the name ends after the 30 x's.
    surrogate += u"\U0001F68C!";
    PutTargetName(target, surrogate);
    EXPECT_EQ(std::u16string(target.name), std::u16string(30, u'x'));
}

// Six sixth-generation vehicles (each its own terminal): vehicle 1 with a
// 40-character name, vehicle 2 offline, vehicle 3 not of mobile style.
class NearbyTargetsTest : public fleet_test::FleetTest {
protected:
    NearbyTargetsTest() : FleetTest(6, 1, false) {}

    fleet_test::RecordEdit Edit() override
    {
        // The edit goes by place in the vector, so i == 2 is the vehicle with id 3.
        return [](std::vector<_tagGPSDevInfo>& vehicles, std::vector<_tagGPSVehiDevRelation>&) {
            for (size_t i = 0; i < vehicles.size(); ++i) {
                vehicles[i].nDevType = i == 2 ? 1 : 2; // 2 mobile
                vehicles[i].cProtocol = 2;
            }
            fleet_test::PutText(vehicles[0].szName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
            fleet_test::PutText(vehicles[0].szNameEx, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
        };
    }
};

TEST_F(NearbyTargetsTest, OnlineMobileVehiclesInStatusOrderWithCutNames)
{
    // Vehicle(1) counts from 0 and means id 2, which is why 2 is absent from the expected ids
    // together with 3.
    COMMONVEHICLE_SetOnline(Vehicle(1), 0);
    // The model gives the full 40-character name, so the cut checked below is made while the
    // target is built.
    ASSERT_EQ(COMMONVEHICLE_GetDevStr(Vehicle(0), VEHI_STR_NAME), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    const std::vector<SendCmdTarget> targets = BuildNearbyTargets();
    std::vector<int> ids;
    for (const SendCmdTarget& target : targets)
        ids.push_back(target.vehicleId);
    EXPECT_EQ(ids, (std::vector<int>{1, 4, 5, 6}));
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(std::u16string(targets[0].name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(targets[0].name[31], u'\0');
}

TEST(QuibBandRules, ButtonsSplitTheBandSelectionFollowsTheHostPage)
{
    // The two buttons share the width less a gap of 10: (300 - 10) / 2 = 145. The second starts at
    // 20 + 145 + 10 = 175 and ends at 320, the band's right edge. With a width of 301 the odd
    // pixel is dropped.
    const quibband::ButtonLayout layout = quibband::LayoutButtons(20, 300, 60);
    EXPECT_EQ(layout.track, (quibband::ButtonRect{20, 15, 145, 45}));
    EXPECT_EQ(layout.record, (quibband::ButtonRect{175, 15, 145, 45}));
    EXPECT_EQ(quibband::LayoutButtons(0, 301, 60).record.width, 145) << "integer halves";

    EXPECT_EQ(quibband::SelectedButton(4), 1004);
    EXPECT_EQ(quibband::SelectedButton(5), 1005);
    // A page number other than 4 or 5 selects the same button as page 5.
    EXPECT_EQ(quibband::SelectedButton(0), 1005);
    EXPECT_EQ(quibband::HoverTextColor(true), 0x2A7FFFu);
    EXPECT_EQ(quibband::HoverTextColor(false), 0x33FAF3u);
    EXPECT_EQ(quibband::TopBarCommandOf(1004), 32937);
    EXPECT_EQ(quibband::TopBarCommandOf(1005), 1361);
    EXPECT_EQ(quibband::TopBarCommandOf(1), 0);
}

} // namespace
