/*
 * Lists the scheme's colours for the grid, and carries a changed colour into the running scheme
 * and on to the windows that paint with it. ColorGroups supplies the ids; ApplyColorChange stores
 * a colour under its id and asks RefreshOfColor which refresh to request from the target. This
 * code writes the scheme to a file only in SaveScheme, and SaveFilePath names the file for it.
 */
#include "tarvenor/shell/settings/custom/custom_style_color_rules.h"

#include "libdeskbase/settings/ui_manager.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"

#include <filesystem>
#include <system_error>

namespace custom_style_color {

const std::vector<ColorGroup>& ColorGroups()
{
    // Built at the first call and kept until the program ends, so references to it stay valid.
    static const std::vector<ColorGroup> groups = {
        {L"设备树", {{100, L"背景色"}, {163, L"文本颜色"}}, {}},
        {L"主界面标题窗口TopTag",
         {},
         {
             {L"logo", {{153, L"文本颜色"}}, {}},
             {L"文本颜色", {{164, L"文本颜色(未选中)"}, {165, L"文本颜色(选中项)"}}, {}},
             {L"背景颜色", {{102, L"颜色渐变开始"}, {103, L"颜色渐变结束"}, {104, L"分割线"}, {105, L"暂未使用"}}, {}},
         }},
        {L"事件列表窗口Event", {{118, L"背景色"}}, {}},
        {L"主窗口底部左边小窗口PaneCam", {{113, L"背景色"}, {114, L"分割线"}}, {}},
        {L"主窗口底部窗口Bottom", {{115, L"颜色渐变开始"}, {116, L"颜色渐变结束"}, {117, L"分割线"}}, {}},
        {L"视频分页窗口PanePreview",
         {{119, L"背景色"}, {120, L"颜色渐变开始"}, {121, L"颜色渐变结束"}, {122, L"分割线"}},
         {
             {L"视频小窗口",
              {{123, L"视频窗口边框"},
               {128, L"背景颜色(选中项)"},
               {129, L"背景颜色(未选中)"},
               {130, L"报警背景颜色(选中项)"},
               {131, L"报警背景颜色(未选中)"}},
              {}},
             {L"视频标题",
              {{124, L"背景颜色(选中项)"},
               {125, L"背景颜色(未选中)"},
               {126, L"报警背景颜色(选中项)"},
               {127, L"报警背景颜色(未选中)"}},
              {}},
         }},
        {L"录像回放页RecSearch",
         {},
         {
             {L"左侧窗口", {{147, L"背景色"}}, {}},
             {L"底部信息窗口", {{148, L"背景色"}}, {}},
             {L"视频窗口",
              {{149, L"背景色"}, {150, L"滑动条(未下载)"}, {151, L"滑动条"}, {152, L"滑动条(已下载)"}},
              {}},
         }},
        {L"列表框CXListCtrl",
         {},
         {
             {L"标题栏",
              {{154, L"颜色渐变开始"}, {155, L"颜色渐变结束"}, {156, L"未使用"}, {157, L"未使用"}, {158, L"文字"}},
              {}},
             {L"客户区", {{159, L"单行背景"}, {160, L"双行背景"}, {161, L"选择背景"}, {162, L"未使用"}}, {}},
         }},
    };
    return groups;
}

Refresh RefreshOfColor(int id)
{
    // The ids do not follow the windows strictly: 153 belongs to the top bar though 152 is a
    // slider colour and 154 a list colour, and 163 belongs to the device tree. A new grid id needs
    // a case here, or it is stored without a refresh.
    if (id == 100)
        return Refresh::TreeBackground;
    if (id == 163)
        return Refresh::TreeText;
    if ((id >= 102 && id <= 105) || id == 153)
        return Refresh::TopBar;
    if (id == 164 || id == 165)
        return Refresh::TopBarButtons;
    if (id == 113 || id == 114)
        return Refresh::CameraPane;
    if (id >= 115 && id <= 117)
        return Refresh::BottomBars;
    if (id == 118)
        return Refresh::EventPane;
    if (id >= 119 && id <= 131)
        return Refresh::PreviewOrRecordSearch;
    if (id == 147 || id == 148)
        return Refresh::PlaybackControls;
    if (id >= 149 && id <= 152)
        return Refresh::PlaybackSlider;
    if (id >= 154 && id <= 162)
        return Refresh::ListControls;
    return Refresh::None;
}

Refresh ApplyColorChange(int id, COLORREF color, CUIManager& scheme, IRefreshTarget& target)
{
    if (id <= 0)
        return Refresh::None;
    // Stored before the refresh, so that a window reading the scheme as it repaints finds the new
    // colour. An id such as 101 is stored although nothing is refreshed for it.
    scheme.SetUIColor(id, color);
    const Refresh what = RefreshOfColor(id);
    if (what != Refresh::None)
        target.RefreshFor(what, color);
    return what;
}

std::string SaveFilePath() { return platform::UserConfigDir() + "1.ini"; }

std::wstring SaveCaption(const std::string& path) { return L"保存到" + platform::Utf8ToWide(path); }

bool SaveScheme(const CUIManager& scheme, const std::string& path)
{
    const std::filesystem::path file(path);
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return false;
    return scheme.SavaUIColorToFile(platform::Utf8ToWide(path));
}

} // namespace custom_style_color
