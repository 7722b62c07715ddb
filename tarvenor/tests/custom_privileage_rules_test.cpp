// The privilege and client-function pages' rules without a display: rows and
// their check marks, the lists the checked boxes make, and the switch bytes
// the boxes stand for.
#include "tarvenor/shell/settings/custom/custom_layout_rules.h"
#include "tarvenor/shell/settings/custom/custom_privileage_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace custom_privileage_rules_test {
namespace {

TEST(CustomPrivilegeRows, PrivilegeRowsThenShieldRowsWithTheirCaptions)
{
    using namespace custom_privilege;
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 22u + 9u);
    EXPECT_EQ(RowCaption(rows.front()), L"(611)我的地图管理");
    EXPECT_EQ(RowCaption(rows[21]), L"(664)录像设置");
    EXPECT_EQ(RowCaption(rows[22]), L"(500)设备状态信息");
    EXPECT_EQ(RowCaption(rows.back()), L"(508)多图片显示窗口");
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].privilege, r < 22) << rows[r].id;
}

TEST(CustomPrivilegeRows, ChecksFollowTheListsAndCheckedBoxesMakeNewLists)
{
    using namespace custom_privilege;
    std::vector<RowChecks> rows = ChecksFor({613, 621, 999}, {621, 502});
    ASSERT_EQ(rows.size(), Rows().size());
    auto find = [&](int id) {
        for (const RowChecks& row : rows)
            if (row.id == id)
                return row;
        return RowChecks{0, -2, -2};
    };
    EXPECT_EQ(find(613).held, 1);
    EXPECT_EQ(find(613).shield, 0);
    EXPECT_EQ(find(621).held, 1);
    EXPECT_EQ(find(621).shield, 1);
    EXPECT_EQ(find(611).held, 0);
    EXPECT_EQ(find(502).held, -1); // a shield row has no held box
    EXPECT_EQ(find(502).shield, 1);
    EXPECT_EQ(find(500).shield, 0);

    // An id outside the rows (999) is not kept; shield rows never grant.
    const Lists lists = CheckedLists(rows);
    EXPECT_EQ(lists.privileges, (std::vector<int>{613, 621}));
    EXPECT_EQ(lists.shields, (std::vector<int>{621, 502}));
    EXPECT_EQ(JoinIds(lists.privileges), L"613,621");
    EXPECT_EQ(JoinIds({}), L"");

    for (RowChecks& row : rows) {
        row.held = row.held >= 0 ? 0 : row.held;
        row.shield = 0;
    }
    EXPECT_TRUE(CheckedLists(rows).privileges.empty());
    EXPECT_TRUE(CheckedLists(rows).shields.empty());
}

TEST(CustomLayoutSwitches, BoxKStandsForByteKAndAnApplyClearsTheRest)
{
    using namespace custom_layout;
    _tagClientFunction current{};
    current.bySwitch[0] = 1;
    current.bySwitch[5] = 7; // any value but 0 is on
    current.bySwitch[13] = 1;
    current.bySwitch[20] = 1; // beyond the boxes
    const Boxes boxes = BoxesFromSwitches(current);
    for (int k = 0; k < kBoxCount; ++k)
        EXPECT_EQ(boxes[k], k == 0 || k == 5 || k == 13) << k;

    const _tagClientFunction applied = SwitchesFromBoxes(boxes);
    for (int k = 0; k < 28; ++k)
        EXPECT_EQ(applied.bySwitch[k], (k == 0 || k == 5 || k == 13) ? 1 : 0) << k;
    EXPECT_STREQ(BoxCaption(0), L"VORU");
    EXPECT_STREQ(BoxCaption(13), L"设备状态");
    EXPECT_STREQ(BoxCaption(14), L"");
}

} // namespace
} // namespace custom_privileage_rules_test
