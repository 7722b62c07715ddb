// Columns, status colours and menu items of the real-time list.
#include "tarvenor/fleet/realtime_list/real_list_layout.h"

#include "controls/base/language.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"

namespace fleet {

namespace {

// Holds the fixed tables behind the real-time list: columns, status colours and menu entries. The
// settings and the edition only change column widths, and the row count decides whether there is a
// menu.
constexpr int kLeft = 0;
constexpr int kCentre = 2;

} // namespace

std::vector<RealListColumn> RealListColumns(bool showPlate, bool edition12)
{
    struct ColumnDef {
        int titleId;
        const wchar_t* title;
        int width;
        int format;
    };
    // The place in this table is the column index that the cell code switches on, so a new entry
    // belongs at the end. A column that is not shown keeps its place with width 0, which leaves
    // the later indices unchanged.
    const ColumnDef defs[] = {
        {69101, nullptr, 80, kCentre},
        {10088, nullptr, showPlate ? 70 : 0, kCentre},
        {20010, nullptr, 130, kCentre},
        {27109, nullptr, 300, kCentre},
        {20007, nullptr, edition12 ? 0 : 110, kCentre},
        {26018, nullptr, 130, kCentre},
        {20013, nullptr, 130, kCentre},
        {39631, nullptr, 130, kLeft},
        {20000, nullptr, 380, kCentre},
        {0, L"Relation", 0, kLeft},
        {0, L"Status", 0, kLeft},
    };
    CLanguage* language = CLanguage::GetInstance();
    std::vector<RealListColumn> columns;
    // A literal title wins over the language table, so the id 0 of the last two entries is never
    // looked up.
    for (const ColumnDef& def : defs)
        columns.push_back(RealListColumn{def.title ? std::wstring(def.title) : language->GetString(def.titleId),
                                         def.width, def.format});
    return columns;
}

std::vector<RealListColumn> RealListColumns()
{
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    const bool edition12 = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(12) != 0;
    return RealListColumns(showPlate, edition12);
}

const std::vector<RealListStatusColor>& RealListStatusColors()
{
    // The keys must match the texts of CRealVehiData::StatusKeyOfClass. COLORREF keeps red in the
    // low byte: 0xFF is pure red, 0x800000 a dark blue.
    static const std::vector<RealListStatusColor> colors = {
        {L"HaveSpeed", 0x9900},     {L"NoSpeed", 0x808080}, {L"Valid_Fail", 0xEB23ED}, {L"Warn_Except_Gps", 0xFF},
        {L"ACC_On", 0x800000},      {L"ACC_Off", 0x10988D}, {L"IO_Name", 0xFFC91E},
    };
    return colors;
}

std::vector<RealListMenuItem> RealListMenuItems(int rowCount)
{
    if (rowCount < 1)
        return {};
    // Command 0 marks the separator, so no real command may use that number.
    return {RealListMenuItem{0, 0}, RealListMenuItem{kCommandExportList, kTextExportList}};
}

} // namespace fleet
