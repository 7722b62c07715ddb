/*
 * Converts the client-function switch bytes to check boxes and back, and supplies the boxes'
 * captions.
 */
#include "tarvenor/shell/settings/custom/custom_layout_rules.h"

namespace custom_layout {

const wchar_t* BoxCaption(int k)
{
    static const wchar_t* const captions[kBoxCount] = {
        L"VORU", L"DVS",  L"Moblie", L"自动下载服务器", L"轨迹回放", L"地图",     L"云台",
        L"色彩", L"对讲", L"监听",   L"广播",           L"报表查询", L"校车管理", L"设备状态",
    };
    // An index outside 0 to 13 gives an empty caption instead of reading past the table.
    return k >= 0 && k < kBoxCount ? captions[k] : L"";
}

Boxes BoxesFromSwitches(const _tagClientFunction& switches)
{
    Boxes boxes{};
    for (int k = 0; k < kBoxCount; ++k)
        boxes[k] = switches.bySwitch[k] != 0;
    return boxes;
}

_tagClientFunction SwitchesFromBoxes(const Boxes& boxes)
{
    _tagClientFunction switches{};
    // A byte of 5 shows as checked and is written back as 1.
    for (int k = 0; k < kBoxCount; ++k)
        switches.bySwitch[k] = boxes[k] ? 1 : 0;
    return switches;
}

} // namespace custom_layout
