/*
 * Turns the manager's privilege and shield ids into rows of check boxes, and the checked boxes
 * back into id lists. ReadLists copies the ids out of the manager, ChecksFor matches ids against
 * the fixed rows, CheckedLists collects what is checked, and ApplyLists hands lists to the
 * manager. An id that has no row gets no check box, so it is absent from the lists CheckedLists
 * makes.
 */
#include "tarvenor/shell/settings/custom/custom_privileage_rules.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/settings/user_privileges.h"

namespace custom_privilege {

namespace {

constexpr RowSpec kRows[] = {
    {611, L"我的地图管理", true},
    {613, L"地图监控", true},
    {621, L"视频", true},
    {622, L"声音", true},
    {623, L"对讲", true},
    {624, L"监听", true},
    {625, L"前端抓拍", true},
    {626, L"云台", true},
    {627, L"录像", true},
    {631, L"轨迹回放", true},
    {641, L"录像回放", true},
    {651, L"设备参数", true},
    {652, L"设备信息", true},
    {653, L"设备升级", true},
    {654, L"3G流量", true},
    {655, L"移动侦测配置", true},
    {656, L"其它控制(TTS,重启，恢复出厂配置，GPS间隔等)", true},
    {657, L"WIFI下载任务,WIFI区域设置", true},
    {661, L"报警联动", true},
    {662, L"报警屏蔽", true},
    {663, L"系统设置", true},
    {664, L"录像设置", true},
    {500, L"设备状态信息", false},
    {501, L"报警信息列表框", false},
    {502, L"色彩", false},
    {503, L"统计功能", false},
    {504, L"其他应用按钮", false},
    {505, L"油量传感器菜单", false},
    {506, L"底部状态栏", false},
    {507, L"设备统计", false},
    {508, L"多图片显示窗口", false},
};

// Takes over an array handed out by the manager.
std::vector<int> TakePrivilegeIds(int* ids, int count)
{
    std::vector<int> out;
    // The array belongs to this function once received: it is copied before its release, a null
    // one gives an empty list, and a negative count is taken as 0.
    if (ids) {
        out.assign(ids, ids + (count > 0 ? count : 0));
        LIBCOMMON_Release(ids);
    }
    return out;
}

} // namespace

std::span<const RowSpec> Rows() { return kRows; }

std::wstring RowCaption(const RowSpec& row) { return L"(" + std::to_wstring(row.id) + L")" + row.name; }

std::wstring JoinIds(const std::vector<int>& ids)
{
    std::wstring text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            text += L",";
        text += std::to_wstring(ids[i]);
    }
    return text;
}

std::vector<RowChecks> ChecksFor(const std::set<int>& privileges, const std::set<int>& shields)
{
    std::vector<RowChecks> rows;
    // With 621 as a privilege and 500 as a shield, row 621 gets 1 and 0 while row 500 gets -1 and
    // 1.
    for (const RowSpec& row : Rows())
        rows.push_back({row.id, row.privilege ? (privileges.count(row.id) ? 1 : 0) : -1, shields.count(row.id) ? 1 : 0});
    return rows;
}

Lists CheckedLists(const std::vector<RowChecks>& rows)
{
    Lists lists;
    for (const RowChecks& row : rows) {
        // Testing for 1 rather than nonzero keeps the -1 of a shield row out of the privileges.
        if (row.held == 1)
            lists.privileges.push_back(row.id);
        if (row.shield == 1)
            lists.shields.push_back(row.id);
    }
    return lists;
}

Lists ReadLists(CUserPrivilegeManger& manager)
{
    Lists lists;
    int* ids = nullptr;
    int count = 0;
    manager.GetPrivilege(&ids, count);
    lists.privileges = TakePrivilegeIds(ids, count);
    // Cleared because the first array is already released; a call that left ids alone must not
    // lead to a second release.
    ids = nullptr;
    count = 0;
    manager.GetShieldPrivilege(&ids, count);
    lists.shields = TakePrivilegeIds(ids, count);
    return lists;
}

void ApplyLists(CUserPrivilegeManger& manager, const Lists& lists)
{
    manager.SetPrivilege(lists.privileges.data(), static_cast<int>(lists.privileges.size()));
    manager.SetShieldPrivilege(lists.shields.data(), static_cast<int>(lists.shields.size()));
}

} // namespace custom_privilege
