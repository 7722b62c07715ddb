// The check-post list's side of the event pane's list: columns, cells, row menu.
#include "tarvenor/alarm/checkpost/check_post_list.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"

// Connects the record list to the list control and the row menu. InitColumns builds the control's
// columns from check_post::Columns, and cell requests then arrive with the same column numbers and
// are passed to the overload that reads the records. For the menu, GetMenuFacts gathers the list
// state and settings, check_post::MenuEntries decides the entries, and ShowMenu only draws them
// and posts the chosen command.
void CCheckPostList::InitColumns(CXListCtrl* list)
{
    if (!list)
        return;
    // Clears earlier columns first, so that a second call doesn't add the set twice.
    ListCtrlDeleteAllColumns(list);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const std::vector<check_post::Column> columns = check_post::Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        const check_post::Column& column = columns[i];
        // A text id of 0 means the fixed heading, as with "ID"; other columns take theirs from the
        // language table.
        const std::wstring heading =
            column.textId ? CLanguage::GetInstance()->GetString(column.textId) : std::wstring(column.heading);
        list->InsertColumnEx(static_cast<int>(i), heading, LVCFMT_LEFT, column.width, -1);
    }
    list->SetIdStatusColumns(check_post::kIdColumn, check_post::kStatusColumn);
}

void CCheckPostList::GetCellText(LVItem* item)
{
    // Requests that don't ask for text leave the item untouched.
    if (item && (item->mask & LVIF_TEXT))
        item->text = GetCellText(item->item, item->subItem);
}

check_post::MenuFacts CCheckPostList::GetMenuFacts(int row)
{
    check_post::MenuFacts facts;
    // Read once, so that both facts below describe the same moment.
    const int count = GetCount();
    facts.rowUnderCursor = row >= 0 && row < count;
    facts.listEmpty = count == 0;
    facts.generation7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    facts.eventMenuSetting = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_EVENT_MENU) != 0;
    return facts;
}

void CCheckPostList::ShowMenu(int row, wxWindow* parent)
{
    const check_post::MenuFacts facts = GetMenuFacts(row);
    CMenuManager menu;
    menu.CreatePopup();
    for (const check_post::MenuEntry& entry : check_post::MenuEntries(facts)) {
        if (entry.command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(entry.command, CLanguage::GetInstance()->GetString(entry.textId));
    }
    if (!facts.listEmpty) {
        // The export item is inserted at this position, behind the entries already added.
        int cursor = static_cast<int>(menu.GetItems().size());
        menu_fragments::AddExportExcelItem(&menu, cursor, menu_fragments::Current());
    }
    const int command = menu.TrackAtCursor(parent);
    // Zero means nothing was chosen. The command is posted, not run here, so it is handled after
    // this method has returned.
    if (command != 0 && parent)
        wnd::Post(wnd::TargetOf(parent), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}
