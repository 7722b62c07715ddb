// The device statistics window: tab buttons, three lists, export, row
// clicks, keys and layout.
#include "tarvenor/devices/status/dlg_dev_costs_total.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/theme_source.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/devices/status/dev_costs_rules.h"
#include "tarvenor/fleet/panes/device_pane_link.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/utils.h>

#include <algorithm>

namespace dev_costs_window {

constexpr int kCostsTop = CDlgPopupBase::kTitleHeight;
constexpr int kCostsListBottomGap = 10;
constexpr int kCostsExportBottomGap = 12;
constexpr int kCostsWidth = 800;
constexpr int kCostsHeight = 550;
constexpr int kCostsPlateWidth = 70;
constexpr uint32_t kCostsListStyles = 0x63;
constexpr COLORREF kCostsGrey = 0x808080;
constexpr COLORREF kCostsDark = 0x050505;

wxString CostsText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// One column of a list. The tables below are in display order and must agree with the cell order
// of dev_costs_pages.cpp.
struct CostsColumn {
    int textId;     // 0: the title below
    const wchar_t* title;
    int width;      // -1: the plate colour (70 or 0)
    bool centred;
};

// The last two columns of each table have width 0 and hold the row's tag and id rather than text
// for the user. New visible columns belong before them, since both are found by counting from the
// end.
constexpr CostsColumn kListAColumns[] = {{39649, nullptr, 50, true},  {69101, nullptr, 100, false},
                                         {10088, nullptr, -1, false}, {10129, nullptr, 150, false},
                                         {20013, nullptr, 180, false}, {0, L"Relation", 0, false},
                                         {0, L"Status", 0, false}};
constexpr CostsColumn kListBColumns[] = {
    {39649, nullptr, 50, true},   {69101, nullptr, 100, true}, {10088, nullptr, -1, true},
    {10129, nullptr, 150, true},  {20010, nullptr, 130, true}, {27109, nullptr, 300, true},
    {20007, nullptr, 110, true},  {26018, nullptr, 160, true}, {20013, nullptr, 360, true},
    {20000, nullptr, 180, true},  {0, L"Relation", 0, true},   {0, L"Status", 0, true}};
// Column 4 of list C is the pair 19994 20001, put together below.
constexpr CostsColumn kListCColumns[] = {{39649, nullptr, 50, true},  {69101, nullptr, 100, false},
                                         {10088, nullptr, -1, false}, {10129, nullptr, 150, false},
                                         {19994, nullptr, 130, false}, {20037, nullptr, 130, false},
                                         {20038, nullptr, 120, false}, {0, L"Relation", 0, false},
                                         {0, L"Status", 0, false}};
// The column that widens to fill its list (-1: none).
constexpr int kFillColumnA = 4;
// List B has no fill column: its fixed widths come to 1540 even without the plate colour, more
// than the window's opening width of 800.
constexpr int kFillColumnC = 6;

template <size_t N>
void AddCostsColumns(CXListCtrl* list, const CostsColumn (&columns)[N], bool showPlate)
{
    for (size_t i = 0; i < N; ++i) {
        const CostsColumn& column = columns[i];
        wxString title = column.title ? wxString(column.title) : CostsText(column.textId);
        if (list->GetId() == CDlgDevCostsTotal::IDC_LIST_C && i == 4)
            title += CostsText(20001);
        // With the plate colour switched off the column stays in the list at width 0, so the cell
        // indexes are the same under both settings.
        const int width = column.width < 0 ? (showPlate ? kCostsPlateWidth : 0) : column.width;
        list->InsertColumnEx(static_cast<int>(i), title, column.centred ? LVCFMT_CENTER : LVCFMT_LEFT, width);
    }
    // The id goes to the last column and the status tag to the one before it; FillCurrentList
    // relies on the same positions.
    list->SetIdStatusColumns(static_cast<int>(N) - 1, static_cast<int>(N) - 2);
}

// Widens a column so that the columns fill the list's width.
void FillCostsColumn(CXListCtrl* list, int column)
{
    int others = 0;
    for (int i = 0; i < list->GetColumnCount(); ++i)
        if (i != column)
            others += list->GetColumnWidth(i);
    // Columns of 50, 100, 70 and 150 take 370; in a list 700 wide the fill column of list A grows
    // from 180 to 330. At 500 only 130 would remain, so it keeps its width. A column is never
    // narrowed again when the window shrinks.
    const int room = list->GetClientSize().x - others;
    if (room > list->GetColumnWidth(column))
        list->SetColumnWidth(column, room);
}

// Gives tabs and the export button the same images; the callers swap the two text colours, grey to
// dark for tabs and dark to grey for export.
void StyleCostsButton(CCxButton* button, COLORREF normal, COLORREF hover)
{
    button->SetImages(SkinImagePath("playback_tab.jpg"), SkinImagePath("playback_tab_over.jpg"),
                      SkinImagePath("playback_tab_over.jpg"), SkinImagePath("playback_tab.jpg"));
    button->SetTextColor(normal);
    button->SetHoverTextColor(hover);
}

} // namespace dev_costs_window

// The controls must exist before SwitchPage, which fills the lists and writes to the export
// button. The switch is forced because the page asked for is already the current one and would
// otherwise be ignored.
CDlgDevCostsTotal::CDlgDevCostsTotal(wxWindow* parent)
{
    SetResizable(true);
    Create(parent, wxSize(dev_costs_window::kCostsWidth, dev_costs_window::kCostsHeight), kTemplateId);
    CreateControls();
    SwitchPage(m_page, 1);
    CentreOnScreen();
    PlaceControls();
}

CDlgDevCostsTotal::~CDlgDevCostsTotal()
{
    // Undoes the registration of SetupLists while the lists still exist, so the shared context
    // keeps no pointer to a destroyed control.
    for (CXListCtrl* list : {m_listA, m_listB, m_listC})
        CAppUiContext::GetInstance()->UnregisterListCtrl(list);
}

void CDlgDevCostsTotal::CreateControls()
{
    using namespace dev_costs_window;
    SetTitleText(wxString::Format(L"%s %s (%d)", CostsText(dev_costs::kTextTitle), CostsText(dev_costs::kTextTitle2),
                                  static_cast<int>(m_mapVehicles.size())));
    // Which tabs are visible is settled once, here, whereas RefreshPage reads version and level
    // again for each filling.
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    const int level = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel;
    for (int page = 0; page < dev_costs::kPageCount; ++page) {
        const dev_costs::Page* info = dev_costs::PageOf(page);
        auto* button = new CCxButton(this, info->buttonId);
        StyleCostsButton(button, kCostsGrey, kCostsDark);
        button->SetButtonText(CostsText(info->textId));
        // The page number is captured by value, as the loop variable is gone when a click arrives.
        // Without force, a click on the current tab does nothing.
        button->Bind(wxEVT_BUTTON, [this, page](wxCommandEvent&) { SwitchPage(page, 0); });
        button->Show(dev_costs::PageOffered(page, v7, level));
        // The same button is kept twice: m_tabs gives the stacking order for the layout,
        // m_pageButtons the lookup by page for selection and captions.
        m_tabs[page] = button;
        m_pageButtons[page] = button;
    }
    m_export = new CCxButton(this, IDC_EXPORT);
    StyleCostsButton(m_export, kCostsDark, kCostsGrey);
    m_export->SetButtonText(CostsText(dev_costs::kTextExport));
    m_export->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExportCurrentList(); });

    SetupLists();
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The record may be read as NMListView only after code and sender are known to be a click
        // in one of the three lists; other notifications are just answered with 0.
        if (header && header->code == NM_CLICK &&
            (header->idFrom == IDC_LIST_A || header->idFrom == IDC_LIST_B || header->idFrom == IDC_LIST_C))
            OnRowClicked(header->idFrom, reinterpret_cast<const NMListView*>(lParam)->iItem);
        return LRESULT(0);
    });
}

void CDlgDevCostsTotal::SetupLists()
{
    using namespace dev_costs_window;
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    m_listA = new CXListCtrl(this, IDC_LIST_A, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    m_listB = new CXListCtrl(this, IDC_LIST_B, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    m_listC = new CXListCtrl(this, IDC_LIST_C, wxDefaultPosition, wxDefaultSize, LVS_REPORT);
    AddCostsColumns(m_listA, kListAColumns, showPlate);
    AddCostsColumns(m_listB, kListBColumns, showPlate);
    AddCostsColumns(m_listC, kListCColumns, showPlate);
    // FillCurrentList writes a row's tag into the status column, and these entries tell the list
    // which text colour belongs to it. A tag used by the row builder but missing here would have
    // no colour set.
    static const char* const kTags[] = {"ACC_Off",  "ACC_On",          "HaveSpeed", "NoSpeed",
                                        "Valid_Fail", "Warn_Except_Gps", "IO_Name"};
    for (CXListCtrl* list : {m_listA, m_listB, m_listC}) {
        list->SetExtendedStyle(kCostsListStyles);
        for (const char* tag : kTags)
            list->SetStatusTextColor(wxString::FromUTF8(tag), dev_costs::TagColor(tag));
        CAppUiContext::GetInstance()->RegisterListCtrl(list);
        // All lists start hidden, because they share one place in the window; RefreshPage shows
        // the one the page needs.
        list->Hide();
    }
}

CXListCtrl* CDlgDevCostsTotal::GetList(int listId) const
{
    switch (listId) {
    case IDC_LIST_A: return m_listA;
    case IDC_LIST_B: return m_listB;
    case IDC_LIST_C: return m_listC;
    default: return nullptr;
    }
}

CXListCtrl* CDlgDevCostsTotal::CurrentList() const
{
    // Follows m_page, so the result changes as soon as the page number does, even before that list
    // has been filled.
    const dev_costs::Page* info = dev_costs::PageOf(m_page);
    if (!info)
        return nullptr;
    return info->list == dev_costs::List::A ? m_listA : (info->list == dev_costs::List::B ? m_listB : m_listC);
}

CCxButton* CDlgDevCostsTotal::TabButton(int page) const
{
    const auto found = m_pageButtons.find(page);
    return found == m_pageButtons.end() ? nullptr : found->second;
}

// Only stores the number. Lists, tabs and the export count stay as they were until SwitchPage
// runs, and that call needs force when given the same page.
void CDlgDevCostsTotal::SetPage(int page) { m_page = page; }

void CDlgDevCostsTotal::UpdateTitle(const wxString& caption)
{
    using namespace dev_costs_window;
    SetTitleText(wxString(dev_costs::WindowTitle(CostsText(dev_costs::kTextTitle).ToStdWstring(),
                                                 CostsText(dev_costs::kTextTitle2).ToStdWstring(),
                                                 caption.ToStdWstring(), static_cast<int>(m_mapVehicles.size()))));
}

// Selects the tab, refills the list and puts the row count on the export button, so 12 rows add
// "(12)" to its caption. Force rebuilds the current page, as the constructor and F5 do.
void CDlgDevCostsTotal::SwitchPage(int page, int force)
{
    if (page == m_page && !force)
        return;
    wxBusyCursor wait;
    for (const auto& [number, button] : m_pageButtons)
        button->SetSelected(number == page ? 1 : 0);
    // Must be set before RefreshPage, which takes both the list and the rows to build from m_page.
    m_page = page;
    const int rows = RefreshPage();
    m_export->SetButtonText(wxString(dev_costs::CountedText(
        dev_costs_window::CostsText(dev_costs::kTextExport).ToStdWstring(), rows)));
}

int CDlgDevCostsTotal::RefreshPage()
{
    // All three lists are emptied, not just the one to be shown, so no rows of an earlier page
    // remain in a hidden list.
    for (CXListCtrl* list : {m_listA, m_listB, m_listC})
        list->DeleteAllItems();
    CXListCtrl* current = CurrentList();
    // For a number that is no page, export is disabled and the lists, now empty, keep their
    // visibility. A known page that is not offered goes on and simply gets no rows.
    if (!current) {
        m_export->Enable(false);
        return 0;
    }
    for (CXListCtrl* list : {m_listA, m_listB, m_listC})
        list->Show(list == current);
    dev_costs::PageContext context;
    context.v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    context.textLevel = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel;
    context.allVehicles = CLanguage::GetInstance()->GetString(dev_costs::kTextAllVehicles);
    context.day = CLanguage::GetInstance()->GetString(dev_costs::kTextDay);
    const std::vector<dev_costs::Row> rows = dev_costs::BuildPageRows(m_page, m_mapVehicles, context);
    FillCurrentList(rows);
    m_export->Enable(!rows.empty());
    return static_cast<int>(rows.size());
}

void CDlgDevCostsTotal::FillCurrentList(const std::vector<dev_costs::Row>& rows)
{
    // Not checked for null: RefreshPage calls this only after it has found a current list.
    CXListCtrl* list = CurrentList();
    const int columns = list->GetColumnCount();
    const int statusColumn = columns - 2;
    list->Freeze();
    for (const dev_costs::Row& row : rows) {
        const int item = list->InsertItem(list->GetItemCount(), row.cells.empty() ? wxString() : wxString(row.cells[0]));
        // Cell 0 went in with InsertItem. The second bound keeps the texts out of the tag and id
        // columns: list A has 7 columns, so its tag is in column 5 and cells 1 to 4 are copied.
        for (size_t cell = 1; cell < row.cells.size() && static_cast<int>(cell) < statusColumn; ++cell)
            list->SetItemText(item, static_cast<int>(cell), wxString(row.cells[cell]));
        list->SetItemText(item, statusColumn, wxString::FromUTF8(row.tag));
        list->SetItemId(item, row.id);
    }
    // Sorting waits until the rows are complete, because the index from InsertItem is still used
    // to set each row's texts, tag and id and must not move in between.
    list->ReSort();
    list->Thaw();
}

wxString CDlgDevCostsTotal::TabText(int page) const
{
    CCxButton* button = TabButton(page);
    // A page without a button falls back to the general export title, so the export has a heading
    // in either case.
    return button ? button->GetButtonText() : dev_costs_window::CostsText(dev_costs::kTextExportTitle);
}

int CDlgDevCostsTotal::ExportCurrentList()
{
    // The tab's caption serves as both title arguments of the export, and the list is exported as
    // it is currently shown and sorted.
    const std::wstring title = TabText(m_page).ToStdWstring();
    return ExportListToExcel(title, CurrentList(), title);
}

void CDlgDevCostsTotal::OnRowClicked(int listId, int item)
{
    CXListCtrl* list = GetList(listId);
    // A click beside the rows can arrive with item -1, and an unknown list id gives no list; both
    // are dropped here.
    if (!list || item < 0 || item >= list->GetItemCount())
        return;
    int vehicleId = list->GetItemId(item);
    // Rows of the lost page carry device ids, so the vehicle is looked up first and its id passed
    // on. A device that no longer belongs to a vehicle ends the click without a selection.
    if (m_page == 7) {
        const int deviceId = vehicleId;
        const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
        if (!vehicle)
            return;
        vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    }
    // The shared pointer holds the pane for the length of the call; without a current pane the
    // click has no effect.
    if (const std::shared_ptr<IDevicePaneLink> pane = GetCurrentDevicePane())
        pane->SelectVehicleItem(vehicleId);
}

bool CDlgDevCostsTotal::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter and space hide the window rather than destroy it, so its page and rows are still there
    // when it is shown again.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_SPACE) {
        Hide();
        return true;
    }
    // Forced, since the page does not change. The key is still reported as not handled, unlike
    // Enter and space.
    if (key == WXK_F5)
        SwitchPage(m_page, 1);
    return false;
}

void CDlgDevCostsTotal::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgDevCostsTotal::PlaceControls()
{
    using namespace dev_costs_window;
    // A size event can come before CreateControls has made the buttons and lists; there is nothing
    // to place then.
    if (!m_export || !m_listA)
        return;
    const wxSize client = GetClientSize();
    int y = kCostsTop;
    int tabWidth = 0;
    // Tabs that are not offered are moved and counted too. They are the last two pages, so they
    // leave no gap between the visible ones.
    for (CCxButton* button : m_tabs) {
        const wxSize size = button->GetSize();
        button->Move(1, y);
        y += size.y;
        tabWidth = std::max(tabWidth, size.x);
    }
    m_export->Move(1, client.y - kCostsExportBottomGap - m_export->GetSize().y);
    // The lists start one pixel right of the widest tab: with tabs 120 wide in a client area of
    // 800 they begin at 121 and are 678 wide. The lower limit of 0 prevents negative sizes in a
    // very small window.
    const wxRect lists(tabWidth + 1, kCostsTop, std::max(0, client.x - 1 - (tabWidth + 1)),
                       std::max(0, client.y - kCostsListBottomGap - kCostsTop));
    for (CXListCtrl* list : {m_listA, m_listB, m_listC})
        list->SetSize(lists);
    // Comes after SetSize, because the room for the fill column is measured from the list's new
    // client width.
    FillCostsColumn(m_listA, kFillColumnA);
    FillCostsColumn(m_listC, kFillColumnC);
}
