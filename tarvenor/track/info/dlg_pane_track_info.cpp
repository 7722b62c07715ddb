// The track page's lower pane: point list, speed and fuel curves, gap list.
#include "tarvenor/track/info/dlg_pane_track_info.h"

#include "base/track_records.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/info/wnd_track_curves.h"
#include "tarvenor/video/records/search_page/dlg_rec_search_condition.h"

#include <wx/button.h>

namespace track_info_pane {

using namespace track_info_rules;

// Fills the track pane and reacts to it, reading track data through the function objects in m_env.
// Messages drive it: a new position selects a row and moves both curves, a list change re-reads
// the row counts, and a new vehicle decides the fuel tab again. Changes of tab, visibility or size
// end in LayoutPane, which shows the content window of m_tab and hides the other three. Mouse
// notifications from the two lists lead to the control pane, to the point tab or to the point
// menu, whose commands export the list or start a recording search.
constexpr int kTabTextPoints = 39667;
constexpr int kTabTextSpeed = 20007;
constexpr int kTabTextFuel = 39665;
constexpr wchar_t kTabTextGaps[] = L"有效性分析";
constexpr int kExportTitle = 35017;
constexpr int kPrivilegeRecordPlayback = 641;
constexpr int kTabButtonWidth = 80;
constexpr int kTabButtonHeight = 26;

// A non-null text is used as the title as it stands; otherwise textId is looked up in the language
// table.
struct ColumnDef {
    int textId;
    const wchar_t* text;
    int width;
};
// The last two entries must stay Relation and Status, because MakeTrackList takes the id and
// status columns by their distance from the end. Their width of 0 keeps them out of sight.
constexpr ColumnDef kPointColumns[] = {
    {39649, nullptr, 80}, {20001, nullptr, 130}, {27109, nullptr, 160}, {39645, nullptr, 400},
    {20013, nullptr, 415}, {26018, nullptr, 310}, {0, L"Relation", 0}, {0, L"Status", 0},
};
constexpr ColumnDef kGapColumns[] = {
    {39649, nullptr, 80}, {0, L"设备", 80}, {0, L"持续时间", 90}, {0, L"开始时间", 115},
    {0, L"结束时间", 115}, {0, L"开始位置", 160}, {0, L"结束位置", 160}, {0, L"Relation", 0},
    {0, L"Status", 0},
};

std::wstring InfoText(int id) { return CLanguage::GetInstance()->GetString(id); }

// N comes from the column table, so a column added there needs no count changed here. The list is
// still without a data source on return; the caller sets it.
template <size_t N>
CXListCtrl* MakeTrackList(wxWindow* parent, int id, const ColumnDef (&columns)[N])
{
    // LVS_OWNERDATA means that the list stores no cell text: it knows a row count and asks the
    // data source for a cell when it needs one.
    auto* list = new CXListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                                LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (size_t c = 0; c < N; ++c) {
        const wxString title = columns[c].text ? wxString(columns[c].text) : wxString(InfoText(columns[c].textId));
        list->InsertColumnEx(static_cast<int>(c), title, LVCFMT_LEFT, columns[c].width, -1);
    }
    // For the eight point columns these are 6 and 7, for the nine gap columns 7 and 8.
    list->SetIdStatusColumns(static_cast<int>(N) - 2, static_cast<int>(N) - 1);
    // Row numbers are passed on as point and gap indexes (SelectPoint, selectGap), so the rows
    // must stay in track order.
    list->EnableSort(false);
    return list;
}

// Blocks until the menu closes and returns the chosen command. Command 0 marks a separator here,
// so no real entry may use it.
int ShowTrackMenu(wxWindow* owner, const std::vector<MenuEntry>& entries)
{
    CMenuManager menu;
    menu.CreatePopup();
    for (const MenuEntry& entry : entries) {
        if (entry.command == 0)
            menu.AddSeparator();
        else
            menu.AddItem(entry.command, InfoText(entry.textId));
    }
    return menu.TrackAtCursor(owner);
}

} // namespace track_info_pane

using namespace track_info_pane;
using namespace track_info_rules;

// The lambdas capture nothing and ask for the play data at each call, so the pane sees the current
// track without being given a new environment.
CDlgPaneTrackInfo::Environment CDlgPaneTrackInfo::DefaultEnvironment()
{
    Environment env;
    env.pointCount = [] { return GetTrackPlayData().GetPointCount(); };
    env.point = [](int index) -> const _VehicleTrack_S* { return GetTrackPlayData().GetPoint(index); };
    env.gapCount = [] { return GetTrackPlayData().GetGapCount(); };
    env.pointText = [](int row, int column) { return GetTrackPlayData().GetPointText(row, column); };
    env.gapText = [](int row, int column) { return GetTrackPlayData().GetGapText(row, column); };
    env.selectGap = [](int row) { return GetTrackPlayData().SelectGap(row); };
    env.vehicleId = [] { return GetTrackPlayData().GetVehicleId(); };
    env.playState = [] { return GetTrackPlayData().GetPlayState(); };
    env.fileName = [] { return GetTrackPlayData().GetFileName(); };
    env.hasFuel = [](int vehicleId) {
        // The property belongs to the device, so the vehicle id is turned into a device handle
        // first. A handle of 0 ends the test before the property is read, and the fuel tab stays
        // hidden.
        const long device = COMMONMGRVEHI_FindDevByVehicleID(vehicleId);
        return device != 0 && COMMONDEV_GetDevInt(device, DEV_INT_MOUDLE7) != 0;
    };
    env.gapTabAllowed = [] {
        return GapTabShown(work_area_state::Settings().ReadIniInt(INI_ID_CHUAN_STANDARD) != 0,
                           work_area_state::ServerLevel());
    };
    env.mayPlayRecords = [] { return work_area_state::Privilege(kPrivilegeRecordPlayback); };
    env.exportList = [](const std::wstring& name, CXListCtrl* list, const std::wstring& title) {
        return ExportListToExcel(name, list, title);
    };
    env.popupMenu = &ShowTrackMenu;
    return env;
}

// The environment parameter is moved from in the initialiser list, so the body must read m_env.
// Buttons, lists and curves must all exist before LayoutPane runs at the end, since it uses each
// of them without a null check.
CDlgPaneTrackInfo::CDlgPaneTrackInfo(wxWindow* parent, ITrackInfoHost* host, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment)), m_host(host)
{
    // Both arrays are in tab number order (points, speed, fuel, gaps), as the loop index becomes
    // the tab number.
    const int ids[4] = {IDC_TAB_POINTS, IDC_TAB_SPEED, IDC_TAB_FUEL, IDC_TAB_GAPS};
    const wxString texts[4] = {InfoText(kTabTextPoints), InfoText(kTabTextSpeed), InfoText(kTabTextFuel),
                               wxString(kTabTextGaps)};
    for (int tab = 0; tab < 4; ++tab) {
        auto* button = new wxButton(this, ids[tab], texts[tab], wxDefaultPosition,
                                    wxSize(kTabButtonWidth, kTabButtonHeight));
        // tab is captured by value; a reference would dangle once the loop has ended.
        button->Bind(wxEVT_BUTTON, [this, tab](wxCommandEvent&) { ShowTab(tab); });
        m_tabButtons[static_cast<size_t>(tab)] = button;
    }
    m_points = MakeTrackList(this, IDC_POINT_LIST, kPointColumns);
    m_points->SetOwnerDataSource([this](int row, int column) {
        return wxString(m_env.pointText ? m_env.pointText(row, column) : std::wstring());
    });
    m_gaps = MakeTrackList(this, IDC_GAP_LIST, kGapColumns);
    m_gaps->SetOwnerDataSource([this](int row, int column) {
        return wxString(m_env.gapText ? m_env.gapText(row, column) : std::wstring());
    });
    const TrackCurvePoints points{m_env.pointCount, m_env.point};
    m_speed = new CWndTrackSpeed(this, IDC_CURVE, points);
    m_fuel = new CWndTrackYouliang(this, IDC_CURVE, points);
    m_speed->Hide();
    m_fuel->Hide();
    m_gaps->Hide();

    m_visible.gaps = m_env.gapTabAllowed && m_env.gapTabAllowed();
    // The fuel tab depends on the vehicle, so it stays hidden until UM_TRACK_VEHICLE makes
    // UpdateFuelTab ask for it.
    m_visible.fuel = false;

    OnMessage(UM_TRACK_POSITION, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        SelectPoint(static_cast<int>(wParam));
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_PLAY_BEGIN, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_speed->Refresh();
        m_fuel->Refresh();
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_VEHICLE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        UpdateFuelTab();
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_EXPORT, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        ExportPoints();
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_PLAY_STATE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Only the stopped state takes the curves back to index 0; playing and paused leave them
        // where they are.
        if (m_env.playState && m_env.playState() == 0)
            SetCurvesIndex(0);
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_LISTS_CHANGED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        UpdateCounts();
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_CLEARED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        SetCurvesIndex(0);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) { return OnListNotify(lParam); });
    Bind(wxEVT_SIZE, &CDlgPaneTrackInfo::OnSize, this);
    // Must be set before the layout, which picks the content to show by m_tab.
    m_tab = kTabPoints;
    LayoutPane();
}

CDlgPaneTrackInfo::~CDlgPaneTrackInfo() = default;

bool CDlgPaneTrackInfo::IsTabShown(int tab) const { return m_visible.Shown(tab); }

// A refused tab leaves the current tab and the layout as they were.
bool CDlgPaneTrackInfo::ShowTab(int tab)
{
    if (!m_visible.Shown(tab))
        return false;
    m_tab = tab;
    LayoutPane();
    return true;
}

// Returns early when nothing changed, which saves a layout. If the gap tab was open and is now
// hidden, the pane falls back to the points.
void CDlgPaneTrackInfo::UpdateGapTab()
{
    const bool gaps = m_env.gapTabAllowed && m_env.gapTabAllowed();
    if (gaps == m_visible.gaps)
        return;
    m_visible.gaps = gaps;
    // Needs the new m_visible, so the assignment above has to come first.
    m_tab = TabAfterVisibility(m_tab, m_visible);
    LayoutPane();
}

// Works like UpdateGapTab, but the answer depends on the track's vehicle. Without a vehicleId
// function the id is 0, and without hasFuel the tab is hidden.
void CDlgPaneTrackInfo::UpdateFuelTab()
{
    const int vehicleId = m_env.vehicleId ? m_env.vehicleId() : 0;
    const bool fuel = m_env.hasFuel && m_env.hasFuel(vehicleId);
    if (fuel == m_visible.fuel)
        return;
    m_visible.fuel = fuel;
    m_tab = TabAfterVisibility(m_tab, m_visible);
    LayoutPane();
}

// Relies on m_tab being a shown tab; its callers see to that through ShowTab's check or
// TabAfterVisibility.
void CDlgPaneTrackInfo::LayoutPane()
{
    const wxSize size = GetClientSize();
    const TabLayout layout =
        LayoutTabs(m_visible, size.GetWidth(), size.GetHeight(), kTabButtonWidth, kTabButtonHeight);
    for (int tab = 0; tab < 4; ++tab) {
        wxButton* button = m_tabButtons[static_cast<size_t>(tab)];
        const Rect& r = layout.buttons[static_cast<size_t>(tab)];
        button->Show(m_visible.Shown(tab));
        // A hidden tab has an empty rectangle in the layout, so its button keeps its old size
        // instead of taking that.
        if (m_visible.Shown(tab))
            button->SetSize(r.x, r.y, r.width, r.height);
    }
    const Rect& c = layout.content;
    // Indexed by tab number, so the order must match the Tab enum and not the order in which the
    // buttons are stacked.
    wxWindow* contents[4] = {m_points, m_speed, m_fuel, m_gaps};
    for (int tab = 0; tab < 4; ++tab) {
        wxWindow* content = contents[tab];
        if (tab == m_tab) {
            content->SetSize(c.x, c.y, c.width, c.height);
            content->Show();
        } else {
            content->Hide();
        }
    }
}

void CDlgPaneTrackInfo::OnSize(wxSizeEvent& event)
{
    LayoutPane();
    // Skip lets the event go on to other size handlers.
    event.Skip();
}

void CDlgPaneTrackInfo::SetCurvesIndex(int index)
{
    m_speed->SetHighestIndex(index);
    m_fuel->SetHighestIndex(index);
}

// The count may stay the same while the texts behind it differ, for example after another track of
// equal length. The lists hold no text to compare, so both are told to redraw each time.
void CDlgPaneTrackInfo::UpdateCounts()
{
    m_points->SetItemCount(m_env.pointCount ? m_env.pointCount() : 0);
    m_gaps->SetItemCount(m_env.gapCount ? m_env.gapCount() : 0);
    m_points->InvalidateList();
    m_gaps->InvalidateList();
}

// With 100 rows, index 100 or -1 leaves the selection alone, yet the curves are still given the
// index.
void CDlgPaneTrackInfo::SelectPoint(int index)
{
    if (index >= 0 && index < m_points->GetItemCount()) {
        // Clears the old selection first. Searching from -1 starts at the top, and each further
        // search goes on behind the row just cleared.
        for (int row = m_points->GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_points->GetNextItem(row, LVNI_SELECTED))
            m_points->SetItemState(row, 0, LVIS_SELECTED);
        m_points->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_points->EnsureVisible(index, false);
    }
    SetCurvesIndex(index);
}

// Goes by the list, not the visible tab, so the message can export the points while a curve is
// shown.
void CDlgPaneTrackInfo::ExportPoints()
{
    if (!m_env.exportList)
        return;
    const std::wstring name = ExportName(m_env.fileName ? m_env.fileName() : std::wstring());
    m_env.exportList(name, m_points, InfoText(kExportTitle));
}

void CDlgPaneTrackInfo::RunRecordPlayback()
{
    if (!m_host)
        return;
    std::wstring vehicle;
    wxDateTime begin;
    wxDateTime end;
    // The form is read before the module is switched, so without a usable form the operator stays
    // on the track page.
    if (!m_host->GetQueryForm(vehicle, begin, end))
        return;
    if (CDlgRecSearchCondition* condition = m_host->ShowRecordPlayback())
        condition->SearchFor(begin, end, vehicle);
}

// Reacts to mouse codes only. Selection changes made by SelectPoint during playback are therefore
// not reported to the control pane as picks.
LRESULT CDlgPaneTrackInfo::OnListNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return 0;
    auto* nm = reinterpret_cast<NMListView*>(lParam);
    if (header->hwndFrom == m_points) {
        // iItem is -1 when the click hit no row. The right click needs no row, since the export is
        // offered without a selection.
        if (header->code == NM_CLICK && nm->iItem >= 0)
            OnPointClick(nm->iItem);
        else if (header->code == NM_RCLICK)
            ShowPointMenu();
    } else if (header->hwndFrom == m_gaps) {
        if (header->code == NM_DBLCLK && nm->iItem >= 0)
            OnGapDoubleClick(nm->iItem);
    }
    return 0;
}

// Passes on the item id of the row rather than the row number. Without a host or a control pane
// the click has no effect.
void CDlgPaneTrackInfo::OnPointClick(int row)
{
    const wnd::TargetId control = m_host ? m_host->GetControlPaneTarget() : wnd::kNoTarget;
    if (control == wnd::kNoTarget)
        return;
    wnd::Post(control, kMsgShowPoint, static_cast<WPARAM>(m_points->GetItemId(row)));
}

// The tab changes only if a gap was found and its point selected; otherwise the gap list stays
// open.
void CDlgPaneTrackInfo::OnGapDoubleClick(int row)
{
    if (m_env.selectGap && m_env.selectGap(row))
        ShowTab(kTabPoints);
}

// The row count, privilege and selection are read at each opening, so the menu fits the moment. An
// empty list gives no entries and no menu.
void CDlgPaneTrackInfo::ShowPointMenu()
{
    const int rows = m_points->GetItemCount();
    const bool selected = m_points->GetNextItem(-1, LVNI_SELECTED) >= 0;
    const bool privilege = m_env.mayPlayRecords && m_env.mayPlayRecords();
    const std::vector<MenuEntry> entries = PointMenu(rows, privilege, selected);
    if (entries.empty() || !m_env.popupMenu)
        return;
    const int command = m_env.popupMenu(this, entries);
    // These ids must equal the command numbers written out in PointMenu. A result of 0, when
    // nothing was chosen, matches neither branch.
    if (command == ID_RECORD_PLAYBACK)
        RunRecordPlayback();
    else if (command == ID_EXPORT)
        ExportPoints();
}
