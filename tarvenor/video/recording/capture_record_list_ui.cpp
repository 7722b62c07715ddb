// The media list's side of the event pane's capture list: its columns and
// its row menu.
#include "tarvenor/video/recording/capture_record_list.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/recording/capture_record_texts.h"

void CCaptureRecordList::InitColumns(CXListCtrl* list) const
{
    if (!list)
        return;
    // Dropping the old columns first lets a repeated call rebuild the set instead of adding a
    // second one behind it.
    ListCtrlDeleteAllColumns(list);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    const std::vector<capture_texts::Column> columns = capture_texts::Columns(showPlate);
    for (size_t i = 0; i < columns.size(); ++i) {
        const capture_texts::Column& column = columns[i];
        // A text id of 0 marks a column whose heading is the fixed literal, so it is not looked up
        // in the language table.
        const std::wstring heading =
            column.textId ? CLanguage::GetInstance()->GetString(column.textId) : std::wstring(column.literal);
        list->InsertColumnEx(static_cast<int>(i), heading, column.centred ? LVCFMT_CENTER : LVCFMT_LEFT,
                             column.width, -1);
    }
    // The two trailing hidden columns: the row id and the status whose
    // "Warning" draws alarm rows in the warning colour.
    const int count = static_cast<int>(columns.size());
    // Counted from the end: ten columns give 8 for the row id and 9 for the status. Columns() must
    // therefore keep these two last, in this order.
    list->SetIdStatusColumns(count - 2, count - 1);
}

void CCaptureRecordList::ShowContextMenu(int row, wxWindow* parent) const
{
    if (GetCount() == 0)
        return;
    // Works on a copy, so removals while the menu is open cannot touch it. A row of -1, or one
    // removed since the count was read, leaves hasEntry false and the menu offers only clear all,
    // plus the export item.
    Entry entry;
    const bool hasEntry = GetEntry(row, entry);
    CMenuManager menu;
    menu.CreatePopup();
    int cursor = 0;
    for (const capture_texts::MenuItem& item : capture_texts::ContextMenu(hasEntry ? &entry : nullptr)) {
        PopupMenuItem shown{item.id, CLanguage::GetInstance()->GetString(item.textId), false, item.textId};
        shown.grayed = !item.enabled;
        menu.InsertAt(cursor, std::move(shown));
    }
    menu_fragments::AddExportExcelItem(&menu, cursor, menu_fragments::Context{});
    const int command = menu.TrackAtCursor(parent);
    // 0 means that nothing was chosen. The message carries the command id alone, so the receiver
    // has to find the row itself, and by then the list may have changed.
    if (command != 0 && parent)
        wnd::Post(wnd::TargetOf(parent), mainmsg::WM_COMMAND, static_cast<WPARAM>(command), 0);
}
