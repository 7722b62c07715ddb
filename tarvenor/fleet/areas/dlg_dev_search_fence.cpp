// The in-area vehicle search window.
#include "tarvenor/fleet/areas/dlg_dev_search_fence.h"
#include "tarvenor/fleet/areas/picker_time.h"

#include "controls/base/language.h"
#include "controls/base/system_time.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/regions/admin_region.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/areas/dev_track_in_fence_search.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"
#include "tarvenor/fleet/pickers/pick_messages.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/fleet/map_pane/map_container_services.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"

#include <set>
#include <vector>

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

namespace {

// Pixel layout of the 554 x 298 dialog-unit template.
constexpr int kSfWidth = 980;
constexpr int kSfHeight = 500;
constexpr int kSfMargin = 10;
constexpr int kSfLeftWidth = 350;
constexpr int kSfTop = CDlgPopupBase::kTitleHeight + 8;
constexpr int kSfTypeHeight = 48;
constexpr int kSfTimeHeight = 96;
constexpr int kSfRowHeight = 26;
constexpr int kSfLabelWidth = 56;
constexpr int kSfDateWidth = 124;
constexpr int kSfTimeWidth = 150;
// The tree starts 25 pixels below the time group and the picker 22 pixels above the tree. This
// leaves 3 pixels under the group, then 20 for the picker, then 2 before the tree. Change these
// three values together.
constexpr int kSfTreeBelowGroup = 25;
constexpr int kSfPickerAboveTree = 22;
constexpr int kSfPickerHeight = 20;
constexpr int kSfButtonHeight = 28;
constexpr int kSfButtonWidth = 100;
constexpr int kSfPlateWidth = 70;

// Map pane sub-command: the marker editor over the marker (lParam).
constexpr WPARAM kSfMapPaneEditMarker = 6;

wxString SearchText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

bool SfPlateShown()
{
    // The setting is read when the columns are made, so a change to it does not reach a window
    // that is already open.
    return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
}

CDlgPaneEvent* SfEventPane() { return CurrentEventPane(); }

} // namespace

// The order matters: the lists and pickers must exist before InitLists and SetTimeRange use them,
// and SelectMode comes last because it shows or hides nearly everything BuildControls made.
CDlgDevSearchFence::CDlgDevSearchFence(wxWindow* parent, Host host) : m_host(std::move(host))
{
    Create(parent, wxSize(kSfWidth, kSfHeight), kTemplateId);
    BuildControls();
    InitLists();
    SYSTEMTIME begin{}, end{};
    DefaultSearchRange(begin, end);
    SetTimeRange(begin, end);
    SetTitleText(SearchText(kSearchTextTitle));
    // The pickers' choices go to the tree.
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS})
        OnMessage(msg, [this, msg](WPARAM w, LPARAM l, wnd::MessagePayload&) {
            // The pickers send their choice to this window, which passes it on with its parameters
            // unchanged and returns the tree's answer to the sender.
            return m_tree ? wnd::Send(m_tree->GetTargetId(), msg, w, l) : LRESULT(0);
        });
    // StartHistory makes this window the session's owner, so the progress of a history search
    // arrives here as messages and not as a return value of Start.
    OnMessage(UM_TRACK_IN_FENCE_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        OnSessionMessage(static_cast<int>(w), static_cast<int>(l));
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_IN_FENCE_DATA, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take moves the passage out of the message, so it is freed when this handler ends.
        // AddPassage must copy what it keeps.
        if (std::unique_ptr<_tagGPSTrackInFence> passage = payload.Take<_tagGPSTrackInFence>())
            AddPassage(*passage);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(l);
        // Single and double clicks are treated alike. The sender is compared with the real-time
        // list alone, and any other sender counts as the history list.
        if (hdr && (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK))
            OnListClick(hdr->hwndFrom == m_realList ? IDC_REALTIME_LIST : IDC_HISTORY_LIST);
        return LRESULT(0);
    });
    SelectMode(MODE_REALTIME);
}

CDlgDevSearchFence::~CDlgDevSearchFence()
{
    // The lists leave the registry while they still exist, since the child windows are destroyed
    // only later, by the base class.
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_realList);
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_historyList);
    m_session.reset(); // stops first
}

// Places everything in fixed pixels. Later steps read positions back from earlier controls, so the
// time group and the search button must be made before PlaceTree runs.
void CDlgDevSearchFence::BuildControls()
{
    const int x = kSfMargin;
    m_typeGroup = new wxStaticBox(this, IDC_TYPE_GROUP, SearchText(35027), wxPoint(x, kSfTop), wxSize(kSfLeftWidth, kSfTypeHeight));
    // wxRB_GROUP opens a radio group here and the history button made next joins it, so choosing
    // one clears the other.
    m_realRadio = new wxRadioButton(this, IDC_REALTIME, SearchText(35028), wxPoint(x + 10, kSfTop + 20), wxDefaultSize,
                                    wxRB_GROUP);
    m_historyRadio = new wxRadioButton(this, IDC_HISTORY, SearchText(35029), wxPoint(x + 120, kSfTop + 20));
    const int timeTop = kSfTop + kSfTypeHeight + 8;
    m_timeGroup = new wxStaticBox(this, IDC_TIME_GROUP, SearchText(27030), wxPoint(x, timeTop), wxSize(kSfLeftWidth, kSfTimeHeight));
    // The pickers start at 10 + 8 + 56 = 74. The date ends at 198, the time starts at 200 and ends
    // at 350, which keeps it inside the group's right edge at 360.
    const int pickerX = x + 8 + kSfLabelWidth;
    new wxStaticText(this, IDC_START_LABEL, SearchText(35025), wxPoint(x + 8, timeTop + 28), wxSize(kSfLabelWidth, 20));
    m_startDate = new wxDatePickerCtrl(this, IDC_START_DATE, wxDefaultDateTime, wxPoint(pickerX, timeTop + 22),
                                       wxSize(kSfDateWidth, -1));
    m_startTime = new wxTimePickerCtrl(this, IDC_START_TIME, wxDefaultDateTime,
                                       wxPoint(pickerX + kSfDateWidth + 2, timeTop + 22), wxSize(kSfTimeWidth, -1));
    new wxStaticText(this, IDC_END_LABEL, SearchText(35026), wxPoint(x + 8, timeTop + 28 + kSfRowHeight + 8),
                     wxSize(kSfLabelWidth, 20));
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE, wxDefaultDateTime,
                                     wxPoint(pickerX, timeTop + 22 + kSfRowHeight + 8), wxSize(kSfDateWidth, -1));
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME, wxDefaultDateTime,
                                     wxPoint(pickerX + kSfDateWidth + 2, timeTop + 22 + kSfRowHeight + 8),
                                     wxSize(kSfTimeWidth, -1));
    // The lists start at 10 + 350 + 10 = 370 and are 600 wide. Their height leaves their bottom
    // edge at 442, 20 pixels above the buttons at 462.
    const int listX = x + kSfLeftWidth + kSfMargin;
    const wxSize listSize(kSfWidth - listX - kSfMargin, kSfHeight - kSfTop - kSfButtonHeight - 3 * kSfMargin);
    m_realList = new CXListCtrl(this, IDC_REALTIME_LIST, wxPoint(listX, kSfTop), listSize, LVS_REPORT);
    // Both lists take the same place. ApplyMode shows one and hides the other, so each keeps its
    // rows while the operator switches modes.
    m_historyList = new CXListCtrl(this, IDC_HISTORY_LIST, wxPoint(listX, kSfTop), listSize, LVS_REPORT);
    const int buttonY = kSfHeight - kSfButtonHeight - kSfMargin;
    // This button has the id of the dialog's OK, so a press comes through OnOK to RunSearch. That
    // is why it is missing from the bindings at the end of this method.
    m_search = new CCxTextButton(this, IDC_SEARCH, SearchText(kSearchTextStart), wxPoint(kSfWidth - kSfMargin - kSfButtonWidth, buttonY),
                                 wxSize(kSfButtonWidth, kSfButtonHeight));
    m_showOnMap = new CCxTextButton(this, IDC_SHOW_ON_MAP, SearchText(69106),
                                    wxPoint(kSfWidth - 2 * (kSfMargin + kSfButtonWidth), buttonY),
                                    wxSize(kSfButtonWidth, kSfButtonHeight));
    // The pictures may size a button; the layout's place and size win.
    for (CCxTextButton* button : {m_search, m_showOnMap}) {
        const wxRect place = button->GetRect();
        button->SetImages();
        button->SetSize(place);
    }
    m_search->SetButtonText(SearchText(kSearchTextStart));
    m_showOnMap->SetButtonText(SearchText(69106));
    m_tree = new CDlgDevTree(this, nullptr, true, true);
    m_picker = new CDlgDevCombobox(this, MakeColorRef(255, 255, 255));
    PlaceTree();
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SelectMode(MODE_REALTIME); }, IDC_REALTIME);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SelectMode(MODE_HISTORY); }, IDC_HISTORY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowOnMap(); }, IDC_SHOW_ON_MAP);
}

// Fits the tree between the time group and the search button, with the picker just above it. The
// height is held at 40 pixels or more, so a low window cannot give a negative size.
void CDlgDevSearchFence::PlaceTree()
{
    const wxRect group = m_timeGroup->GetRect();
    const int top = group.GetBottom() + kSfTreeBelowGroup;
    const int bottom = m_search->GetRect().GetTop() - kSfMargin;
    m_tree->SetSize(group.x, top, group.width, std::max(bottom - top, 40));
    m_picker->SetSize(group.x, top - kSfPickerAboveTree, group.width, kSfPickerHeight);
}

void CDlgDevSearchFence::InitLists()
{
    // Without plates the column gets width 0 but is still inserted. The cells of a result row are
    // written by column number, so leaving the column out would shift the ones after it.
    const int plate = SfPlateShown() ? kSfPlateWidth : 0;
    const uint32_t style = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
    m_realList->SetExtendedStyle(m_realList->GetExtendedStyle() | style);
    m_realList->InsertColumnEx(0, SearchText(39649), LVCFMT_LEFT, 50);
    m_realList->InsertColumnEx(1, SearchText(69101), LVCFMT_LEFT, 80);
    m_realList->InsertColumnEx(2, SearchText(10088), LVCFMT_CENTER, plate);
    m_realList->InsertColumnEx(3, SearchText(20010), LVCFMT_CENTER, 120);
    // The last visible column takes what the others leave: 250 is 50 + 80 + 120. A client width of
    // 600 gives 280 pixels with the plate column and 350 without it, and the width does not drop
    // below 120.
    m_realList->InsertColumnEx(4, SearchText(27020), LVCFMT_CENTER, std::max(m_realList->GetClientSize().x - 250 - plate, 120));
    // The id and status columns have width 0, so the operator does not see them. Their numbers are
    // repeated in SetIdStatusColumns and must follow when a column is added before them.
    m_realList->InsertColumnEx(5, L"id", LVCFMT_LEFT, 0);
    m_realList->InsertColumnEx(6, L"status", LVCFMT_LEFT, 0);
    m_realList->SetIdStatusColumns(5, 6);

    m_historyList->SetExtendedStyle(m_historyList->GetExtendedStyle() | style);
    m_historyList->InsertColumnEx(0, SearchText(39649), LVCFMT_LEFT, 50);
    m_historyList->InsertColumnEx(1, SearchText(69101), LVCFMT_LEFT, 80);
    m_historyList->InsertColumnEx(2, SearchText(10088), LVCFMT_CENTER, plate);
    // The two pairs of columns share their second words: each heading joins one of two prefixes
    // with the same two column texts.
    m_historyList->InsertColumnEx(3, SearchText(69113) + SearchText(20001), LVCFMT_LEFT, 115);
    m_historyList->InsertColumnEx(4, SearchText(69113) + SearchText(27020), LVCFMT_LEFT, 125);
    m_historyList->InsertColumnEx(5, SearchText(69114) + SearchText(20001), LVCFMT_LEFT, 115);
    m_historyList->InsertColumnEx(6, SearchText(69114) + SearchText(27020), LVCFMT_LEFT, 125);
    m_historyList->InsertColumnEx(7, L"id", LVCFMT_LEFT, 0);
    m_historyList->InsertColumnEx(8, L"status", LVCFMT_LEFT, 0);
    m_historyList->SetIdStatusColumns(7, 8);
    // Each registration here has its counterpart in the destructor.
    CAppUiContext::GetInstance()->RegisterListCtrl(m_realList);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_historyList);
}

// The date and the time picker of a pair both get the full moment and each shows its own part.
// PickedTime joins the two again when a search starts.
void CDlgDevSearchFence::SetTimeRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    m_startDate->SetValue(area_pickers::DateTimeOf(begin));
    m_startTime->SetValue(area_pickers::DateTimeOf(begin));
    m_endDate->SetValue(area_pickers::DateTimeOf(end));
    m_endTime->SetValue(area_pickers::DateTimeOf(end));
}

// Any value other than MODE_HISTORY selects real time. Setting a radio button from code raises no
// wxEVT_RADIOBUTTON, so this does not call itself again through the bindings.
void CDlgDevSearchFence::SelectMode(int mode)
{
    m_mode = mode == MODE_HISTORY ? MODE_HISTORY : MODE_REALTIME;
    m_realRadio->SetValue(m_mode == MODE_REALTIME);
    m_historyRadio->SetValue(m_mode == MODE_HISTORY);
    ApplyMode();
}

// The time range and the vehicle choice matter to a history search alone, so they are hidden in
// real-time mode. The two labels have no members and are looked up by id, hence the null check in
// the loop.
void CDlgDevSearchFence::ApplyMode()
{
    const bool history = m_mode == MODE_HISTORY;
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_timeGroup, m_startDate, m_startTime, m_endDate, m_endTime,
                                                        FindWindow(IDC_START_LABEL), FindWindow(IDC_END_LABEL), m_tree,
                                                        m_picker})
        if (w)
            w->Show(history);
    m_realList->Show(!history);
    m_historyList->Show(history);
}

void CDlgDevSearchFence::SetSearchMarker(const _tagGPSMapMarker& marker, int onMap)
{
    // The marker is copied, so the caller's record need not outlive the call.
    m_marker = marker;
    m_isRegion = false;
    m_onMap = onMap;
    // The button is offered only for an area that is not on the map yet: onMap 0 shows it and any
    // other value hides it.
    m_showOnMap->Show(onMap == 0);
    SetTitleText(MarkerSearchTitle(marker));
    m_realList->DeleteAllItems();
    m_historyList->DeleteAllItems();
    SelectMode(MODE_REALTIME);
    RunSearch();
}

void CDlgDevSearchFence::SetSearchArea(const _tagAdministrativeRegions* region)
{
    // A region has no marker. The old one is cleared, and m_onMap is set to 1 so that OnShowOnMap
    // cannot send the empty record to the map pane.
    m_marker = _tagGPSMapMarker{};
    m_onMap = 1;
    m_isRegion = true;
    // A null region is accepted and becomes id 0 with an empty name.
    m_regionId = region ? region->nID : 0;
    // The name is char16_t text, so it is copied unit by unit up to its terminator into the wide
    // string.
    m_regionName = region ? std::wstring(region->szName, region->szName + std::char_traits<char16_t>::length(region->szName))
                          : std::wstring();
    m_showOnMap->Show(false);
    SetTitleText(RegionSearchTitle(m_regionName));
    m_realList->DeleteAllItems();
    m_historyList->DeleteAllItems();
    SelectMode(MODE_REALTIME);
    RunSearch();
}

void CDlgDevSearchFence::OnOK()
{
    RunSearch();
}

// The session is made by the first history search, so a null pointer means that none has been
// started.
bool CDlgDevSearchFence::IsSearching() const { return m_session && m_session->IsRunning(); }

// One button both starts and stops. The running check comes before the mode check, so a press
// during a history search stops it and starts nothing new. Real-time searches finish within the
// call and have nothing to stop.
void CDlgDevSearchFence::RunSearch()
{
    if (IsSearching()) {
        StopHistory();
        return;
    }
    if (m_mode == MODE_REALTIME)
        SearchRealTime();
    else
        StartHistory();
}

namespace {

// Returns one of the two coordinate lists of a region as text; the flag chooses which. The buffer
// is zero-filled and read up to its first zero byte, and a zero result from the model gives an
// empty string.
std::string SfRegionList(int regionId, bool latitude)
{
    std::vector<char> buffer(64 * 1024, 0);
    const CAdministrativeRegion* regions = CStaticObject<CAdministrativeRegion>::GetInstance();
    const int got = latitude ? regions->GetWeiDu(regionId, buffer.data(), static_cast<int>(buffer.size()))
                             : regions->GetJingDu(regionId, buffer.data(), static_cast<int>(buffer.size()));
    return got ? std::string(buffer.data()) : std::string();
}

} // namespace

// Works within the call on positions the program already holds, without the session, the time
// range or the checked vehicles.
void CDlgDevSearchFence::SearchRealTime()
{
    m_realList->DeleteAllItems();
    // ShapeFromLists takes the longitudes first and the latitudes second, the same order as
    // RequestForRegion in StartHistory.
    const SearchAreaShape shape = m_isRegion ? ShapeFromLists(SfRegionList(m_regionId, false), SfRegionList(m_regionId, true))
                                             : ShapeFromMarker(m_marker);
    const std::vector<RealTimeSearchRow> rows = SearchVehiclesInArea(shape);
    for (const RealTimeSearchRow& row : rows) {
        // Cell 0 creates the row and the loop fills the rest from column 1, so the order of the
        // cells must match the columns in InitLists.
        const int item = m_realList->InsertItem(m_realList->GetItemCount(), row.cells[0]);
        for (int column = 1; column < static_cast<int>(row.cells.size()); ++column)
            m_realList->SetItemText(item, column, row.cells[column]);
        // OnListClick reads this id back to learn which vehicle a row stands for.
        m_realList->SetItemId(item, row.vehicleId);
        HandFoundVehicle(row.vehicleId);
    }
}

// Checks the input, clears the old result, builds the request and starts the session. The rows
// arrive later through AddPassage.
void CDlgDevSearchFence::StartHistory()
{
    std::set<int> checked;
    m_tree->GetCheckedVehicles(checked);
    const SYSTEMTIME begin = area_pickers::PickedTime(m_startDate, m_startTime);
    const SYSTEMTIME end = area_pickers::PickedTime(m_endDate, m_endTime);
    // A non-zero result is the id of the text to show. The check comes before the list is cleared,
    // so a refused search leaves the earlier result on screen.
    if (const int32_t refusal = CheckHistoryInput(checked.size(), begin, end)) {
        ShowMsgTipById(refusal, std::wstring(), kMsgTipNotice);
        if (refusal == kSearchTextEndBeforeBegin)
            m_endTime->SetFocus();
        return;
    }
    m_historyList->DeleteAllItems();
    // The row count goes back to 0 with the list, so the first passage of the new search gets
    // number 1.
    m_historyRows = 0;
    // For a region the request also needs the configured map type, while RequestForMarker works
    // from the marker record alone.
    const InFenceRequest request =
        m_isRegion ? RequestForRegion(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_MAP_MAPTYPE),
                                      SfRegionList(m_regionId, false), SfRegionList(m_regionId, true))
                   : RequestForMarker(m_marker);
    // The session is made once and reused. Its owner is set before the first Start, because that
    // is where its messages go.
    if (!m_session) {
        m_session = std::make_unique<CDevTrackInFenceSearch>();
        m_session->SetOwner(GetTargetId());
    }
    // The set has already removed duplicates and sorted the ids. The vector puts them in one
    // block, as Start takes a pointer and a count.
    const std::vector<int32_t> ids(checked.begin(), checked.end());
    SetSearchCaption(true);
    if (!m_session->Start(ids.data(), static_cast<int>(ids.size()), begin, end, request.mapType, request.kind,
                          request.longitudes.c_str(), request.latitudes.c_str(), request.extra)) {
        // No callback follows a refused start: back to idle at once.
        SetSearchCaption(false);
        ShowMsgTip(CLanguage::GetInstance()->GetString(kSearchTextFailed), std::wstring(), kMsgTipNotice);
    }
}

// Also runs after a finished or failed search, so that each way out leaves the same idle state.
void CDlgDevSearchFence::StopHistory()
{
    if (m_session)
        m_session->Stop();
    SetSearchCaption(false);
}

// The radio buttons are locked while a search runs, so the operator cannot switch to the other
// list while passages are still coming in.
void CDlgDevSearchFence::SetSearchCaption(bool running)
{
    m_search->SetButtonText(SearchText(running ? kSearchTextStop : kSearchTextStart));
    m_realRadio->Enable(!running);
    m_historyRadio->Enable(!running);
}

void CDlgDevSearchFence::OnSessionMessage(int kind, int code)
{
    // The window returns to idle before the tip appears. The tip joins the general failure text
    // with the text for the code. Kinds other than failed and finished are ignored.
    if (kind == kTrackInFenceFailed) {
        StopHistory();
        ShowMsgTip(CLanguage::GetInstance()->GetString(kSearchTextFailed) + GETErrorString(code), std::wstring(),
                   kMsgTipNotice);
    } else if (kind == kTrackInFenceFinished) {
        StopHistory();
    }
}

void CDlgDevSearchFence::AddPassage(const _tagGPSTrackInFence& passage)
{
    // The number is only proposed here and the count grows after the row is accepted. With 4 rows
    // shown, a rejected passage leaves the count at 4 and the next accepted one still becomes
    // number 5.
    const std::optional<PassageRow> row = RowForPassage(passage, m_historyRows + 1);
    if (!row)
        return;
    ++m_historyRows;
    const int item = m_historyList->InsertItem(m_historyList->GetItemCount(), row->cells[0]);
    for (int column = 1; column < static_cast<int>(row->cells.size()); ++column)
        m_historyList->SetItemText(item, column, row->cells[column]);
    m_historyList->SetItemId(item, row->vehicleId);
    HandFoundVehicle(row->vehicleId);
}

// Brings the vehicle tab of the event pane forward and reports the vehicle to the real-time data.
// Without an event pane both steps are skipped. It runs for each row added, in either mode.
void CDlgDevSearchFence::HandFoundVehicle(int vehicleId)
{
    CDlgPaneEvent* pane = SfEventPane();
    if (!pane)
        return;
    pane->SelectTab(PaneTab::Vehicle);
    CRealVehiData::GetInstance()->PushRealEvent(3, vehicleId, -1, 0);
}

void CDlgDevSearchFence::OnListClick(int listId)
{
    CXListCtrl* list = listId == IDC_REALTIME_LIST ? m_realList : m_historyList;
    // The selected row is used, not the click position, so a click that leaves nothing selected
    // ends here.
    const int item = list->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    const int vehicleId = list->GetItemId(item);
    if (CDlgPaneEvent* pane = SfEventPane())
        pane->SelectRealVehicleRow(vehicleId);
    // The event pane and the host callback are independent: either may be absent and the other
    // still gets the vehicle.
    if (m_host.showVehicleStatus)
        m_host.showVehicleStatus(vehicleId);
}

void CDlgDevSearchFence::OnShowOnMap()
{
    // The map pane's marker editor takes the area (sub-command 6).
    mapcontainer::IHostedMapPane* map = CurrentMapPane();
    // The tests run from left to right, so nothing is sent for an area already on the map or
    // without a map pane. The receiver gets the address of m_marker itself, not a copy, and a
    // non-zero answer means that it took the area.
    if (!m_onMap && map && wnd::Send(map->Target(), kMapPaneCommandMsg, kSfMapPaneEditMarker,
                                     reinterpret_cast<LPARAM>(&m_marker)) != 0)
        m_onMap = 1;
    m_showOnMap->Show(false);
}
