// The basic-data reminder window: tabs, the four virtual lists fed by the
// lists' keeper, and the offline vehicles.
#include "tarvenor/alarm/expiry/dlg_chuan_tip.h"

#include "base/fleet_records.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/colorref.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/expiry/chuan_tip_mgr.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace chuan_tip_window {

// Shows five tabs of documents and vehicles that need attention. The first four lists are virtual:
// they hold a row count, fetch cell texts from the keeper when asked, and are told by a posted
// message when a query has brought new data. The fifth is filled here from the device records
// whenever its tab is shown, its hours limit changes or F5 is pressed in it. The constructor
// builds the controls, OnInitDialog connects them to the keeper and starts its worker, and the
// destructor stops that worker before the window goes.
constexpr int kTextTitle = 67100;
constexpr int kTextHoursLabel = 67125;
constexpr int kTextHoursUnit = 67126;
constexpr int kTextApply = 10001;
constexpr int kTextOfflineTab = 67124;
constexpr int kTextNoCompany = 11003;
constexpr int kTextDaysWord = 68029;
constexpr int kWidth = 650;
constexpr int kHeight = 400;
constexpr int kMaxWidth = 1024;
constexpr int kMaxHeight = 768;
constexpr int kMargin = 3;
constexpr int kHoursWidth = 60;
constexpr int kRowHeight = 22;
constexpr int kFallbackTabSize = 26;
constexpr int kFallbackTabWidth = 110;
constexpr int kVehicleStrNameIdno = 28;
constexpr int kVehicleStrPlateColor = 26;
constexpr int kVehicleIntGroup = 6;
constexpr int kDevIntId = 1;
constexpr int kDevStrAddress = 14;
constexpr int kPlateColumnWidth = 70;

// One tab: its button, the language text of its caption and its list control.
struct TabLayout {
    int button;
    int textId;
    int list;
};
// The order matters: index + 1 is the tab number, and for the first four entries also the keeper's
// key.
constexpr TabLayout kTabLayouts[CDlgChuanTip::kTabs] = {
    {CDlgChuanTip::IDC_TAB_INSURANCE, 67120, CDlgChuanTip::IDC_LIST_INSURANCE},
    {CDlgChuanTip::IDC_TAB_TRANSPORT, 67121, CDlgChuanTip::IDC_LIST_TRANSPORT},
    {CDlgChuanTip::IDC_TAB_LICENSE, 67113, CDlgChuanTip::IDC_LIST_LICENSE},
    {CDlgChuanTip::IDC_TAB_DRIVER, 67122, CDlgChuanTip::IDC_LIST_DRIVER},
    {CDlgChuanTip::IDC_TAB_OFFLINE, kTextOfflineTab, CDlgChuanTip::IDC_LIST_OFFLINE},
};

std::wstring TipText(int id) { return CLanguage::GetInstance()->GetString(id); }

CConfigPelquinINI& TipSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

// One offline vehicle's cells after the row number.
std::vector<std::wstring> OfflineCells(long device, const _tagGPSTime& last, int seconds)
{
    const int deviceId = COMMONDEV_GetDevInt(device, kDevIntId);
    // The device record leads to its vehicle through the device id. A result of 0 means no
    // vehicle, and the cells taken from the vehicle stay empty.
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    std::wstring company;
    if (vehicle != 0) {
        const long group = COMMONMGRVEHI_FindCompanyGroupByID(COMMONVEHICLE_GetDevInt(vehicle, kVehicleIntGroup));
        if (group != 0)
            company = COMMONGROUP_GetGroupName(group);
    }
    // Covers a missing vehicle, a missing company group and an empty group name alike.
    if (company.empty())
        company = TipText(kTextNoCompany);
    // The year field is the low 6 bits of its byte: 0 means no time.
    const bool hasTime = last.Year() != 0;
    // Same order as the headings in SetupOfflineColumns from column 1 on; a cell added here needs
    // its heading at the same place.
    return {
        vehicle != 0 ? COMMONVEHICLE_GetDevStr(vehicle, kVehicleStrNameIdno) : std::wstring(),
        vehicle != 0 ? COMMONVEHICLE_GetDevStr(vehicle, kVehicleStrPlateColor) : std::wstring(),
        company,
        hasTime ? FormatGpsTime(last) : std::wstring(),
        chuan_tip_rules::OfflineDurationText(seconds, TipText(kTextDaysWord)),
        COMMONDEV_GetDevStr(device, kDevStrAddress),
    };
}

} // namespace chuan_tip_window

namespace ctw = chuan_tip_window;

// Builds the controls only; columns, row counts and the worker follow in OnInitDialog. Without a
// mgr the process-wide keeper is used.
CDlgChuanTip::CDlgChuanTip(wxWindow* parent, CChuanTipMgr* mgr)
    : m_mgr(mgr ? mgr : CChuanTipMgr::GetInstance())
{
    SetResizable(true);
    Create(parent, wxSize(ctw::kWidth, ctw::kHeight), kTemplateId);
    SetSizeHints(wxSize(ctw::kWidth, ctw::kHeight), wxSize(ctw::kMaxWidth, ctw::kMaxHeight));
    for (int tab = 0; tab < kTabs; ++tab) {
        const ctw::TabLayout& layout = ctw::kTabLayouts[tab];
        auto* button = new CCxButton(this, layout.button);
        button->SetImages(SkinImagePath("playback_tab.jpg"), SkinImagePath("playback_tab_over.jpg"),
                          SkinImagePath("playback_tab_over.jpg"));
        // Without a usable tab image the button would be too small to click or to lay out, so it
        // gets a fixed size.
        if (button->GetSize().x < 4 || button->GetSize().y < 4)
            button->SetSize(wxSize(ctw::kFallbackTabWidth, ctw::kFallbackTabSize));
        button->SetButtonText(ctw::TipText(layout.textId));
        button->SetTextColor(MakeColorRef(5, 5, 5));
        button->SetHoverTextColor(MakeColorRef(128, 128, 128));
        // tab is captured by value, so each button keeps its own index; ShowTab counts from 1.
        Bind(wxEVT_BUTTON, [this, tab](wxCommandEvent&) { ShowTab(tab + 1); }, layout.button);
        m_tabButtons[static_cast<size_t>(tab)] = button;
        // LVS_OWNERDATA makes the first four lists virtual; the offline list stores its own items.
        const uint32_t style = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | (tab < 4 ? LVS_OWNERDATA : 0);
        m_lists[static_cast<size_t>(tab)] = new CXListCtrl(this, layout.list, wxDefaultPosition, wxDefaultSize, style);
    }
    m_group = new wxStaticBox(this, IDC_GROUP, wxString());
    m_labelHours = new wxStaticText(this, IDC_LABEL_HOURS, ctw::TipText(ctw::kTextHoursLabel));
    m_hours = new wxTextCtrl(this, IDC_EDIT_HOURS, wxString(), wxDefaultPosition, wxSize(ctw::kHoursWidth, -1));
    // Nine digits reach at most 999999999, which fits an int.
    m_hours->SetMaxLength(9);
    m_labelUnit = new wxStaticText(this, IDC_LABEL_UNIT, ctw::TipText(ctw::kTextHoursUnit));
    m_apply = new CCxButton(this, IDC_APPLY, ctw::TipText(ctw::kTextApply));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyHours(); }, IDC_APPLY);
    // wParam carries the key that RunPass posted, so only the list concerned is updated.
    OnMessage(CChuanTipMgr::UM_CHUAN_TIP_READY, [this](WPARAM key, LPARAM, wnd::MessagePayload&) {
        OnListReady(static_cast<int32_t>(key));
        return LRESULT(0);
    });
}

CDlgChuanTip::~CDlgChuanTip()
{
    // The worker stops (and is joined) before the window goes.
    m_mgr->SetReadyTarget(wnd::kNoTarget);
    m_mgr->StopWork();
    DetachMessages();
}

bool CDlgChuanTip::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(ctw::TipText(ctw::kTextTitle));
    // ChangeValue sets the text without raising a text event.
    m_hours->ChangeValue(std::to_wstring(ctw::TipSettings().ReadIniInt(INI_ID_CHUAN_DEV_LOST_TIME)));
    // Must come before the loop: for a key without a list the keeper sets up no columns and
    // reports 0 rows.
    m_mgr->CreateLists();
    for (int32_t key = 1; key <= 4; ++key) {
        CXListCtrl* list = m_lists[static_cast<size_t>(key - 1)];
        m_mgr->SetupColumns(list, key);
        // Called for a cell's text when the list needs it; the rows stay in the keeper, and
        // nothing is copied into the control beforehand.
        list->SetOwnerDataSource([this, key](int row, int column) {
            return wxString(m_mgr->GetCellText(key, row, column, false));
        });
        list->SetVirtualSortHandler(this, &CDlgChuanTip::SortList);
        // The keeper's lists outlive the window, so a window opened again shows the rows already
        // gathered without waiting for a query.
        list->SetItemCount(m_mgr->GetCount(key));
    }
    SetupOfflineColumns();
    ShowTab(1);
    // The target is set before the worker starts, so that even the first finished query is
    // announced.
    m_mgr->SetReadyTarget(GetTargetId());
    m_mgr->StartWork();
    const wxSize client = GetClientSize();
    LayoutControls(client.x, client.y);
    return true;
}

void CDlgChuanTip::SetupOfflineColumns()
{
    CXListCtrl* list = m_lists[kOfflineTab - 1];
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Without the plate setting the column gets width 0 instead of being left out, so the numbers
    // of the columns after it stay the same.
    const bool showPlate = ctw::TipSettings().ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    struct Heading {
        wxString text;
        int width;
        int format;
    };
    const Heading headings[] = {
        {ctw::TipText(39649), 50, LVCFMT_CENTER},
        {ctw::TipText(69101), 100, LVCFMT_LEFT},
        {ctw::TipText(10088), showPlate ? ctw::kPlateColumnWidth : 0, LVCFMT_CENTER},
        {ctw::TipText(10129), 150, LVCFMT_LEFT},
        {ctw::TipText(19994) + ctw::TipText(20001), 130, LVCFMT_LEFT},
        {ctw::TipText(20037), 130, LVCFMT_LEFT},
        {ctw::TipText(20038), 120, LVCFMT_LEFT},
        {L"Relation", 0, LVCFMT_LEFT},
        {L"Status", 0, LVCFMT_LEFT},
    };
    int column = 0;
    for (const Heading& heading : headings)
        list->InsertColumnEx(column++, heading.text, heading.format, heading.width, -1);
    // column is 9 after the loop, so these are columns 7 (Relation) and 8 (Status), both of width
    // 0: they serve the control, not the reader.
    list->SetIdStatusColumns(column - 2, column - 1);
    // The colour is tied to this text, which RefreshOffline writes into the status column of each
    // row.
    list->SetStatusTextColor(chuan_tip_rules::kOfflineStatus, chuan_tip_rules::kOfflineColor);
}

CXListCtrl* CDlgChuanTip::GetList(int tab) const
{
    // Tabs count from 1, the array from 0. Callers may pass any number and get null outside 1 ...
    // kTabs.
    return tab >= 1 && tab <= kTabs ? m_lists[static_cast<size_t>(tab - 1)] : nullptr;
}

CCxButton* CDlgChuanTip::GetTabButton(int tab) const
{
    return tab >= 1 && tab <= kTabs ? m_tabButtons[static_cast<size_t>(tab - 1)] : nullptr;
}

// Shows one list and hides the others, which share the same area. The hours controls belong to the
// offline tab and come and go with it.
void CDlgChuanTip::ShowTab(int tab)
{
    if (tab < 1 || tab > kTabs)
        return;
    m_tab = tab;
    for (int i = 1; i <= kTabs; ++i) {
        GetTabButton(i)->SetSelected(i == tab ? 1 : 0);
        GetList(i)->Show(i == tab);
    }
    const bool settings = tab == kOfflineTab;
    for (wxWindow* control : {static_cast<wxWindow*>(m_group), static_cast<wxWindow*>(m_labelHours),
                              static_cast<wxWindow*>(m_hours), static_cast<wxWindow*>(m_labelUnit),
                              static_cast<wxWindow*>(m_apply)})
        control->Show(settings);
    // The offline list has no worker behind it, so it is read afresh each time its tab is shown.
    if (settings)
        RefreshOffline();
}

void CDlgChuanTip::OnListReady(int32_t key)
{
    CXListCtrl* list = GetList(key);
    // Key 5 would find the offline list, which the keeper does not feed, so the range is checked
    // as well as the pointer.
    if (key < 1 || key > 4 || !list)
        return;
    const int count = m_mgr->GetCount(key);
    // Item count and caption change only with the number of rows.
    if (count != list->GetItemCount()) {
        list->SetItemCount(count);
        CCxButton* button = GetTabButton(key);
        button->SetButtonText(chuan_tip_rules::CaptionWithCount(button->GetButtonText().ToStdWstring(), count));
        button->Refresh();
    }
    // Repainted even when the count is unchanged, because a merge may have altered cells of
    // existing rows.
    list->Refresh(false);
}

int CDlgChuanTip::SortList(CXListCtrl* list, int column, bool ascending, void* owner)
{
    // owner is the window that OnInitDialog passed to SetVirtualSortHandler.
    auto* self = static_cast<CDlgChuanTip*>(owner);
    for (int32_t key = 1; key <= 4; ++key) {
        if (self->GetList(key) != list)
            continue;
        // The keeper reorders its rows; the virtual list only has to repaint to show them. 1
        // reports that the list was found and sorted, 0 that it is none of the four.
        self->m_mgr->Sort(key, column, ascending);
        list->Refresh(false);
        return 1;
    }
    return 0;
}

void CDlgChuanTip::RefreshOffline()
{
    // Keeps a nested call from clearing and filling the list while an outer call is still at it.
    if (m_refreshing)
        return;
    m_refreshing = true;
    CXListCtrl* list = m_lists[kOfflineTab - 1];
    // Taken from the stored setting, not from the edit box, so text that has not been applied has
    // no effect.
    const int hours = ctw::TipSettings().ReadIniInt(INI_ID_CHUAN_DEV_LOST_TIME);
    list->DeleteAllItems();
    long* devices = nullptr;
    int count = 0;
    COMMONMGRDEV_GetAllDevMap(&devices, count, -1, -1, -1); // every device: all filter bits set
    int rows = 0;
    for (int i = 0; devices && i < count; ++i) {
        _tagGPSTime last{};
        int seconds = 0;
        // Also fills in the last time and the offline seconds that OfflineCells shows. The setting
        // is in hours, the query's limit in minutes: 24 becomes 1440.
        const int lost = COMMONDEV_GetLostInfoEx(devices[i], last, seconds, chuan_tip_rules::LimitMinutes(hours));
        if (!chuan_tip_rules::ListedOffline(hours, lost))
            continue;
        // Numbered by rows listed, not by device index: if the first and third devices qualify,
        // they become rows 1 and 2.
        const int row = list->InsertItem(rows, std::to_wstring(rows + 1));
        int column = 1;
        for (const std::wstring& cell : ctw::OfflineCells(devices[i], last, seconds))
            list->SetItemText(row, column++, cell);
        list->SetItemText(row, kOfflineStatusColumn, chuan_tip_rules::kOfflineStatus);
        ++rows;
    }
    // The device array is released here after its last use; the loop has no early return that
    // would skip this.
    if (devices)
        LIBCOMMON_Release(devices);
    // Built from the language text each time, so the old count need not be cut off; with no rows
    // the caption has no brackets.
    GetTabButton(kOfflineTab)->SetButtonText(chuan_tip_rules::OfflineCaption(ctw::TipText(ctw::kTextOfflineTab), rows));
    GetTabButton(kOfflineTab)->Refresh();
    m_refreshing = false;
}

void CDlgChuanTip::ApplyHours()
{
    const int hours = chuan_tip_rules::ParseHours(m_hours->GetValue().ToStdWstring());
    // An unchanged value causes neither a write nor a refresh; F5 in the list refreshes without a
    // change.
    if (hours == ctw::TipSettings().ReadIniInt(INI_ID_CHUAN_DEV_LOST_TIME))
        return;
    // Stored before the refresh, because RefreshOffline reads the limit back from the settings.
    ctw::TipSettings().WriteIniInt(INI_ID_CHUAN_DEV_LOST_TIME, hours);
    RefreshOffline();
}

// The base class's OnOK is not called, so confirming applies the hours and does nothing else here.
void CDlgChuanTip::OnOK() { ApplyHours(); }

bool CDlgChuanTip::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // F5 counts only while the offline list has the focus; true marks the key as handled, other
    // keys go to the base class.
    if (event.GetKeyCode() == WXK_F5 && wxWindow::FindFocus() == m_lists[kOfflineTab - 1]) {
        RefreshOffline();
        return true;
    }
    return CDlgPopupBase::PreTranslateKeyDown(event);
}

void CDlgChuanTip::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls(cx, cy);
}

void CDlgChuanTip::LayoutControls(int cx, int cy)
{
    // Size events can arrive while the window is still being created. m_apply is the last control
    // the constructor makes, so once it is set the others exist too.
    if (!m_apply)
        return;
    int y = kTitleHeight;
    int buttonWidth = 0;
    // Stacks the tab buttons below the title and finds the widest, which sets the width of the
    // left column.
    for (CCxButton* button : m_tabButtons) {
        const wxSize size = button->GetSize();
        button->Move(ctw::kMargin, y);
        y += size.y;
        buttonWidth = std::max(buttonWidth, size.x);
    }
    // The offline settings under the tab buttons, framed by the group box.
    const int left = ctw::kMargin + 4;
    const int groupTop = y + 6;
    int at = groupTop + 14;
    m_labelHours->Move(left, at);
    at += ctw::kRowHeight;
    m_hours->SetSize(left, at, ctw::kHoursWidth, -1);
    m_labelUnit->Move(left + ctw::kHoursWidth + 4, at + 4);
    at += ctw::kRowHeight + 4;
    // The button starts 4 pixels inside the group box, and 8 pixels less width leaves the same gap
    // on the right, unless the minimum of 60 applies.
    m_apply->SetSize(left, at, std::max(60, buttonWidth - 8), ctw::kRowHeight);
    at += ctw::kRowHeight + 6;
    // Sized last, when at has passed the final row: 14 + 22 + 26 + 28 makes the frame 90 pixels
    // high.
    m_group->SetSize(ctw::kMargin, groupTop, buttonWidth, at - groupTop);
    // The rest of the client area goes to the lists: with cx 650 and buttons 110 wide they start
    // at x 116 and are 531 wide. The minimum of 10 keeps the size positive in a tiny window.
    const wxRect area(ctw::kMargin + buttonWidth + ctw::kMargin, kTitleHeight + ctw::kMargin,
                      std::max(10, cx - buttonWidth - 3 * ctw::kMargin), std::max(10, cy - kTitleHeight - 2 * ctw::kMargin));
    // Hidden lists are sized too, so that ShowTab only has to switch visibility.
    for (CXListCtrl* list : m_lists)
        list->SetSize(area);
}
