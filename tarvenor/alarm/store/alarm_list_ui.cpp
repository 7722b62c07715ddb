// The alarm store's side of the event pane's alarm list: its columns, its
// cell requests and its row menu.
#include "tarvenor/alarm/store/alarm_data_manager.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"

// The store form and both settings are read once here, so a change in any of them reaches the
// headings only when this runs again.
void CAlarmDataManager::InitAlarmList(CXListCtrl* list)
{
    if (!list)
        return;
    // The loop below inserts from position 0, so columns left from an earlier call would otherwise
    // stay behind the new ones.
    ListCtrlDeleteAllColumns(list);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    const bool edition0 = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(0) != 0;
    const std::vector<AlarmColumn> columns = AlarmListColumns(IsV7(), showPlate, edition0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const AlarmColumn& column = columns[i];
        const std::wstring heading = column.textId ? CLanguage::GetInstance()->GetString(column.textId) : L"";
        list->InsertColumnEx(static_cast<int>(i), heading, column.format, column.width, -1);
    }
    const int count = static_cast<int>(columns.size());
    // Positions count from 0: 13 columns give 11 and 12, 9 columns give 7 and 8.
    list->SetIdStatusColumns(count - 2, count - 1);
    Classes().LoadClassTypes();
}

// The list asks for one cell at a time; a request without LVIF_TEXT leaves item->text as it was.
void CAlarmDataManager::GetAlarmText(LVItem* item)
{
    if (item && (item->mask & LVIF_TEXT))
        item->text = GetAlarmCellText(item->item, item->subItem);
}

void CAlarmDataManager::ShowAlarmMenu(int row, wxWindow* parent)
{
    // Selecting the vehicle works on a copy, so the store lock is not needed while the device pane
    // is called.
    _tagGPSVehicleAlarm record{};
    if (row >= 0 && CopyAlarm(row, record))
        SelectAlarmVehicle(record); // as a click does
    CMenuManager menu;
    menu.CreatePopup();
    for (const AlarmMenuEntry& entry : AlarmMenuEntries(GetAlarmMenuFacts(row))) {
        if (entry.command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(entry.command, CLanguage::GetInstance()->GetString(entry.textId));
    }
    const int command = menu.TrackAtCursor(parent);
    // A result of 0 sends nothing. The message carries the command alone, so the receiver has to
    // find out for itself which row was meant.
    if (command != 0 && parent)
        wnd::Post(wnd::TargetOf(parent), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}
