// The multi-area vehicle search panel and its stand-alone frame.
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/areas/picker_time.h"
#include "tarvenor/fleet/mapobj/dlg_fence_time.h"

#include "controls/base/language.h"
#include "controls/base/system_time.h"
#include "controls/layout/native_fit.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/areas/area_list_ctrl.h"
#include "tarvenor/fleet/areas/dev_track_in_fence_search.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/panes/map_pane_link.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <algorithm>
#include <ctime>
#include <set>

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

namespace {

// Map pane sub-command: let the operator draw a search area.
constexpr WPARAM kMultiMapDrawSearchArea = 1;
// These are the choices of the span list in display order. SpanSeconds uses the selected position
// as the index here, so the control must be filled from this same array.
constexpr int kMultiSpanMinutes[] = {1, 2, 3, 4, 5, 10, 15, 20};
constexpr int kMultiDefaultSpanIndex = 5; // 10 minutes
// Used when nothing is selected. It is 10 * 60 and should stay equal to the entry at the default
// index.
constexpr int kMultiDefaultSpanSeconds = 600;
// The menu commands below double as the text ids of their captions, except this one, whose caption
// is kMultiTextEdit.
constexpr int kMultiMenuEditArea = 33284;
constexpr int kMultiMenuSaveAsMarker = 32956;
constexpr int kMultiMenuDeleteArea = 33286;
constexpr int kMultiMenuClearAreas = 33287;
constexpr int kMultiTextEdit = 69105;

wxString MultiText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Collects the ids of the vehicles in the model. The handle array is allocated by the call and
// released here, so the ids are read out first. With no vehicles the result is empty.
std::vector<int32_t> MultiAllModelVehicles()
{
    long* handles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&handles, count, -1, -1, -1);
    std::vector<int32_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID));
    if (handles)
        LIBCOMMON_Release(handles);
    return ids;
}

} // namespace

// The controls come first, because the handlers bound after them use the lists and buttons.
CDlgDevSearchFenceMulti::CDlgDevSearchFenceMulti(wxWindow* parent) : CMessageWindowT(parent, kTemplateId)
{
    BuildControls();
    m_areaEditor = std::make_unique<CFenceTimeAreaEditor>(this);
    // The slot gets a plain pointer, and m_areaEditor keeps the ownership.
    m_areaEditorSlot = std::make_unique<CScopedAreaEditDialog>(m_areaEditor.get());
    OnMessage(UM_TRACK_IN_FENCE_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        OnSessionMessage(static_cast<int>(w), static_cast<int>(l));
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_IN_FENCE_DATA, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Only the vehicle id goes on to the chain. The rest of the passage is freed with the
        // pointer when the handler ends.
        if (std::unique_ptr<_tagGPSTrackInFence> passage = payload.Take<_tagGPSTrackInFence>())
            m_chain.AddPassage(passage->nVehiID);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
        OnNotify(l);
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Layout_();
        // Skip lets the default size handling run after the panel has placed its own controls.
        event.Skip();
    });
}

CDlgDevSearchFenceMulti::~CDlgDevSearchFenceMulti()
{
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_areaList);
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_resultList);
    // The session goes first, because its messages lead to the chain and the areas, which must
    // still exist while it can send.
    m_session.reset();
    m_chooser.reset();
    m_areas.Reset();
    m_areas.RemoveAll();
}

// Makes the controls with provisional sizes and fills the pickers. The real places come from
// Layout_, which is called at the end and again on each resize.
void CDlgDevSearchFenceMulti::BuildControls()
{
    new wxStaticText(this, IDC_HINT, MultiText(31200));
    auto* startLabel = new wxStaticText(this, IDC_START_LABEL, MultiText(69124));
    startLabel->SetForegroundColour(wxColour(0, 128, 0));
    auto* endLabel = new wxStaticText(this, IDC_END_LABEL, MultiText(69125));
    endLabel->SetForegroundColour(wxColour(255, 0, 0));
    auto* passLabel = new wxStaticText(this, IDC_PASS_LABEL, MultiText(69126));
    passLabel->SetForegroundColour(wxColour(0, 0, 255));
    m_startDate = new wxDatePickerCtrl(this, IDC_START_DATE);
    m_startTime = new wxTimePickerCtrl(this, IDC_START_TIME);
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE);
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME);
    // The position in this array is the area type: 0 for pass, 1 for start, 2 for end. AddArea
    // compares it with SEARCH_AREA_START, so reordering the ids would change what a button adds.
    const int addIds[3] = {IDC_ADD_PASS, IDC_ADD_START, IDC_ADD_END};
    for (int type = 0; type < 3; ++type) {
        m_addButtons[type] = new CCxTextButton(this, addIds[type], MultiText(69106), wxDefaultPosition, wxSize(80, 24));
        m_addButtons[type]->SetImages();
        m_addButtons[type]->SetButtonText(MultiText(69106));
        // The type is captured by value, so each button keeps its own number after the loop has
        // moved on.
        Bind(wxEVT_BUTTON, [this, type](wxCommandEvent&) { ChooseAreaType(type); }, addIds[type]);
    }
    new wxStaticText(this, IDC_SPAN_LABEL, MultiText(69123));
    m_span = new wxChoice(this, IDC_SPAN);
    for (int minutes : kMultiSpanMinutes)
        m_span->Append(std::to_string(minutes));
    m_span->SetSelection(kMultiDefaultSpanIndex);
    new wxStaticText(this, IDC_SPAN_UNIT, MultiText(39662));
    new wxStaticText(this, IDC_AREA_CAPTION, MultiText(69121));
    // With LVS_OWNERDATA the list stores no text. It knows a row count and asks for each cell
    // through LVN_GETDISPINFOW, which OnNotify answers from m_areas.
    m_areaList = new CXListCtrlAreaTime(this, IDC_AREA_LIST, wxDefaultPosition, wxSize(300, 120),
                                        LVS_REPORT | LVS_OWNERDATA);
    // The list gets the address of the same object that answers its text requests, so the two work
    // on one set of areas.
    m_areaList->SetAreas(&m_areas);
    m_areas.InitAreaListColumns(m_areaList);
    new wxStaticText(this, IDC_RESULT_CAPTION, MultiText(69122));
    m_resultList = new CXListCtrl(this, IDC_RESULT_LIST, wxDefaultPosition, wxSize(300, 160),
                                  LVS_REPORT | LVS_OWNERDATA);
    m_areas.InitResultListColumns(m_resultList);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_areaList);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_resultList);
    m_search = new CCxTextButton(this, IDC_SEARCH, MultiText(27009), wxDefaultPosition, wxSize(100, 28));
    m_search->SetImages();
    m_search->SetButtonText(MultiText(27009));
    m_vehicles = new CCxTextButton(this, IDC_VEHICLES, MultiText(10015), wxDefaultPosition, wxSize(100, 28));
    m_vehicles->Hide();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunSearch(); }, IDC_SEARCH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The chooser is made at the first press and then kept. Once it exists, VehiclesToSearch
        // takes its checked vehicles and no longer asks the other sources.
        if (!m_chooser) {
            m_chooser = std::make_unique<CDlgDevList>(this);
            m_chooser->SetCheckMode(true);
            m_chooser->SetWithChannels(false);
            m_chooser->SetCheckRoot(true);
        }
        m_chooser->Show();
    }, IDC_VEHICLES);

    // All four pickers at today: the start at midnight, the end now.
    const wxDateTime now = wxDateTime::Now();
    wxDateTime midnight = now;
    // ResetTime changes the copy alone, so the end pickers below still get the current time.
    midnight.ResetTime();
    m_startDate->SetValue(midnight);
    m_startTime->SetValue(midnight);
    m_endDate->SetValue(now);
    m_endTime->SetValue(now);
    Layout_();
}

// Stacks the controls from top to bottom, with y as the running position. Controls are found by id
// and a missing one is skipped, though its space is still used up.
void CDlgDevSearchFenceMulti::Layout_()
{
    // The 16 pixels are the margins of 8 on both sides. A panel narrower than kMinWidth is laid
    // out at kMinWidth, and its right edge is then cut off.
    const int width = std::max(GetClientSize().x, static_cast<int>(kMinWidth)) - 16;
    const int height = GetClientSize().y;
    int y = 8;
    const int x = 8;
    auto place = [this](int id, int px, int py, int w, int h) {
        if (wxWindow* w_ = FindWindow(id))
            w_->SetSize(px, py, w, h);
    };
    place(IDC_HINT, x, y, width, 32);
    y += 38;
    // The rows appear as start, end and pass, unlike the type order in BuildControls. The zeros
    // mark the pass row as having no pickers, and the loop tests them before placing any.
    const int rowIds[3][4] = {{IDC_START_LABEL, IDC_START_DATE, IDC_START_TIME, IDC_ADD_START},
                              {IDC_END_LABEL, IDC_END_DATE, IDC_END_TIME, IDC_ADD_END},
                              {IDC_PASS_LABEL, 0, 0, IDC_ADD_PASS}};
    // Each row: its label with the add button at the right, and below them
    // the row's date and time, so that nothing overlaps at the narrowest width.
    int buttonWidth = 80;
    // The three buttons share the width of the longest caption plus 16 pixels, so translated texts
    // fit and the buttons stay aligned.
    for (const CCxTextButton* button : m_addButtons)
        if (button)
            buttonWidth = std::max(buttonWidth, button->GetTextExtent(button->GetButtonText()).x + 16);
    // Takes off the indent of 12 and the gap of 4. A width of 216 leaves 200, split into 110 for
    // the date and 90 for the time. A width of 300 leaves 284, where the limits apply and give 140
    // and 120.
    const int pickersWidth = width - 12 - 4;
    const int dateWidth = std::min(140, pickersWidth * 55 / 100);
    const int timeWidth = std::min(120, pickersWidth - dateWidth);
    for (const auto& row : rowIds) {
        place(row[0], x, y + 4, width - buttonWidth - 4, 20);
        place(row[3], x + width - buttonWidth, y, buttonWidth, 24);
        y += 28;
        if (row[1]) {
            place(row[1], x + 12, y, dateWidth, kNativePickerHeight);
            place(row[2], x + 12 + dateWidth + 4, y, timeWidth, kNativePickerHeight);
            y += kNativePickerHeight + 6;
        }
    }
    y += 4;
    place(IDC_SPAN_LABEL, x, y + 4, 110, 20);
    place(IDC_SPAN, x + 112, y, 80, 26);
    place(IDC_SPAN_UNIT, x + 196, y + 4, 60, 20);
    y += 34;
    // The lists share what is left after two captions of 22 and 44 for the gaps and the button
    // row. The minimum of 160 gives 64 and 96 pixels; on a very low panel the buttons then end up
    // below the visible part.
    const int listsHeight = std::max(height - y - 2 * 22 - 44, 160);
    place(IDC_AREA_CAPTION, x, y, width, 20);
    y += 22;
    place(IDC_AREA_LIST, x, y, width, listsHeight * 2 / 5);
    y += listsHeight * 2 / 5 + 4;
    place(IDC_RESULT_CAPTION, x, y, width, 20);
    y += 22;
    place(IDC_RESULT_LIST, x, y, width, listsHeight * 3 / 5);
    y += listsHeight * 3 / 5 + 8;
    place(IDC_SEARCH, x + width - 100, y, 100, 28);
    // The offset of 206 is two buttons of 100 and a gap of 6.
    place(IDC_VEHICLES, x + width - 206, y, 100, 28);
}

int CDlgDevSearchFenceMulti::GetPanelWidth() const
{
    const int width = GetClientSize().x;
    // A width outside the allowed range gives kMinWidth, even when it is above the maximum.
    return width < kMinWidth || width > kMaxWidth ? static_cast<int>(kMinWidth) : width;
}

void CDlgDevSearchFenceMulti::ChooseAreaType(int type)
{
    // The type is stored before the map is asked, because AddArea has no type parameter and reads
    // it from here when the drawn area comes back.
    m_areaType = type;
    if (m_map != wnd::kNoTarget)
        wnd::Send(m_map, kMapPaneCommandMsg, kMultiMapDrawSearchArea, 0);
}

void CDlgDevSearchFenceMulti::SetAreaTimes(const SYSTEMTIME& start, const SYSTEMTIME& end)
{
    m_startDate->SetValue(area_pickers::DateTimeOf(start));
    m_startTime->SetValue(area_pickers::DateTimeOf(start));
    m_endDate->SetValue(area_pickers::DateTimeOf(end));
    m_endTime->SetValue(area_pickers::DateTimeOf(end));
}

// Turns the selected position into seconds: position 6 is 15 minutes and gives 900. With no
// selection the index is -1 and the default of 600 applies.
int CDlgDevSearchFenceMulti::SpanSeconds() const
{
    const int index = m_span->GetSelection();
    return index >= 0 && index < static_cast<int>(std::size(kMultiSpanMinutes)) ? kMultiSpanMinutes[index] * 60
                                                                          : kMultiDefaultSpanSeconds;
}

void CDlgDevSearchFenceMulti::AddArea(const _tagGPSMapMarker& area)
{
    // A start area takes the moment from the start pickers and the other types take the one from
    // the end pickers. A pass area has no pickers of its own. The moment and the span are read
    // now, so later changes to the controls do not affect areas already added.
    const SYSTEMTIME time = m_areaType == SEARCH_AREA_START ? area_pickers::PickedTime(m_startDate, m_startTime)
                                                            : area_pickers::PickedTime(m_endDate, m_endTime);
    m_areas.AddArea(area, m_areaType, time, SpanSeconds());
    RefreshAreaList();
}

void CDlgDevSearchFenceMulti::RefreshAreaList()
{
    // The row count is all that the list holds. The repaint is needed as well, since an edited
    // area changes its text but not the count.
    m_areaList->SetItemCount(m_areas.GetAreaCount());
    m_areaList->Refresh();
}

bool CDlgDevSearchFenceMulti::IsSearching() const { return m_session && m_session->IsRunning(); }

// The sources are tried in order: the chooser, the callback, then the whole model. A chooser with
// nothing checked gives an empty result and does not fall back to all vehicles.
std::vector<int32_t> CDlgDevSearchFenceMulti::VehiclesToSearch()
{
    if (m_chooser) {
        std::set<int> checked;
        m_chooser->GetCheckedVehicles(checked);
        return std::vector<int32_t>(checked.begin(), checked.end());
    }
    return m_vehicleSource ? m_vehicleSource() : MultiAllModelVehicles();
}

void CDlgDevSearchFenceMulti::RunSearch()
{
    // A second press stops the search. The chain is tested as well as the session, because a
    // search here is a series of session runs and the chain holds the state across them.
    if (IsSearching() || m_chain.IsActive()) {
        m_chain.Abort();
        ReturnToIdle();
        return;
    }
    // The result list draws as many rows as its count says, so the count is matched to the found
    // rows before the chain starts and again once it has started.
    m_areas.GetFoundRows().SyncItemCount(m_resultList);
    AreaSearchStep step;
    int32_t refusal = 0;
    switch (m_chain.Start(VehiclesToSearch(), step, refusal)) {
    case CAreaSearchChain::StartResult::Refused:
        // Nothing has been locked at this point, so a refusal only needs its tip and the controls
        // stay as they are.
        ShowMsgTipById(refusal, std::wstring(), kMsgTipNotice);
        return;
    case CAreaSearchChain::StartResult::Started:
        m_areas.GetFoundRows().SyncItemCount(m_resultList);
        StartStep(step);
        return;
    default:
        ReturnToIdle();
        return;
    }
}

// Runs one step of the chain as one session search. The areas, the add buttons and the vehicle
// button are locked, so the operator cannot change the input under a running chain. The search
// button stays enabled, because it now stops the search.
void CDlgDevSearchFenceMulti::StartStep(const AreaSearchStep& step)
{
    m_search->SetButtonText(MultiText(27026));
    m_areaList->Enable(false);
    for (CCxTextButton* button : m_addButtons)
        button->Enable(false);
    m_vehicles->Enable(false);
    // One session serves all steps. It is made for the first one and told its owner before it can
    // send anything.
    if (!m_session) {
        m_session = std::make_unique<CDevTrackInFenceSearch>();
        m_session->SetOwner(GetTargetId());
    }
    if (!m_session->Start(step.vehicles.data(), static_cast<int>(step.vehicles.size()), step.begin, step.end,
                          step.request.mapType, step.request.kind, step.request.longitudes.c_str(),
                          step.request.latitudes.c_str(), step.request.extra)) {
        // No callback follows a refused start: back to idle at once.
        m_chain.Abort();
        // The controls are unlocked before the tip is shown, so the panel is already usable behind
        // it.
        ReturnToIdle();
        ShowMsgTip(CLanguage::GetInstance()->GetString(27033), std::wstring(), kMsgTipNotice);
    }
}

// Stops the session and unlocks the controls. It leaves the chain alone, so callers that give up
// the search abort the chain themselves, while OnSessionMessage also uses this between two steps.
void CDlgDevSearchFenceMulti::ReturnToIdle()
{
    if (m_session)
        m_session->Stop();
    m_search->SetButtonText(MultiText(27009));
    m_areaList->Enable(true);
    for (CCxTextButton* button : m_addButtons)
        button->Enable(true);
    m_vehicles->Enable(true);
}

void CDlgDevSearchFenceMulti::OnSessionMessage(int kind, int code)
{
    if (kind == kTrackInFenceFailed) {
        // A failure in any step ends the whole chain, and the remaining steps are not tried.
        m_chain.Abort();
        ReturnToIdle();
        ShowMsgTip(CLanguage::GetInstance()->GetString(27033) + GETErrorString(code), std::wstring(), kMsgTipNotice);
        return;
    }
    // A finish message can still arrive after the operator has stopped the search. The chain is
    // inactive by then, and the message must not start another step.
    if (kind != kTrackInFenceFinished || !m_chain.IsActive())
        return;
    // The finished session is stopped before the chain is asked for more, so the next Start finds
    // it idle. If a step follows, StartStep locks the controls again.
    ReturnToIdle();
    AreaSearchStep next;
    switch (m_chain.FinishStep(next)) {
    case CAreaSearchChain::StepResult::Next:
        StartStep(next);
        break;
    case CAreaSearchChain::StepResult::Done:
        // The found rows are put on screen here, when the last step is done, and not after each
        // step.
        m_areas.GetFoundRows().SyncItemCount(m_resultList);
        break;
    case CAreaSearchChain::StepResult::Emptied:
        break;
    }
}

// Serves both lists. Text requests are handled first, because their record has a different layout
// from the click record that the rest of the method reads.
void CDlgDevSearchFenceMulti::OnNotify(LPARAM lParam)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return;
    const bool areaList = hdr->hwndFrom == m_areaList;
    if (hdr->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDispInfo*>(lParam);
        // Both lists are virtual, so a cell stays blank unless it is filled in here.
        if (areaList)
            m_areas.GetDispInfo(*info);
        else
            m_areas.GetResultDispInfo(*info);
        return;
    }
    auto* click = reinterpret_cast<NMListView*>(lParam);
    if (areaList) {
        if (hdr->code == NM_CLICK) {
            m_areas.ToggleAreaShown(*click);
        } else if (hdr->code == NM_RCLICK && m_areas.GetAreaCount() > 0) {
            CLanguage* texts = CLanguage::GetInstance();
            CMenuManager menu;
            // The row is negative when the click hits empty space. The menu then offers only the
            // command that clears all areas.
            if (click->iItem >= 0) {
                menu.AddItem(kMultiMenuEditArea, texts->GetString(kMultiTextEdit));
                menu.AddItem(kMultiMenuSaveAsMarker, texts->GetString(kMultiMenuSaveAsMarker));
                menu.AddItem(kMultiMenuDeleteArea, texts->GetString(kMultiMenuDeleteArea));
            }
            menu.AddItem(kMultiMenuClearAreas, texts->GetString(kMultiMenuClearAreas));
            // The menu returns the chosen command. A value that matches none of them reaches the
            // default case of OnAreaCommand and changes nothing.
            OnAreaCommand(menu.TrackAtCursor(this), click->iItem);
        }
        return;
    }
    const int rows = m_areas.GetFoundRows().GetIdCount();
    // The row is checked against the found rows themselves and not against the count the list
    // control holds.
    const bool onRow = click->iItem >= 0 && click->iItem < rows;
    // A double click is the short way to the playback entry of the menu. A right click below the
    // last row still offers the export, provided there are rows.
    if (hdr->code == NM_DBLCLK && onRow) {
        OnResultCommand(kCmdTrackPlayback, click->iItem);
    } else if (hdr->code == NM_RCLICK && rows > 0) {
        CMenuManager menu;
        if (onRow)
            menu.AddItem(kCmdTrackPlayback, CLanguage::GetInstance()->GetString(kCmdTrackPlayback));
        menu.AddItem(kCmdExport, CLanguage::GetInstance()->GetString(kCmdExport));
        OnResultCommand(menu.TrackAtCursor(this), click->iItem);
    }
}

void CDlgDevSearchFenceMulti::OnAreaCommand(int command, int row)
{
    switch (command) {
    case kMultiMenuEditArea:
        m_areas.EditArea(row);
        break;
    case kMultiMenuSaveAsMarker:
        SaveAreaAsMarker(row);
        break;
    case kMultiMenuDeleteArea:
        m_areas.RemoveAt(row);
        break;
    case kMultiMenuClearAreas:
        m_areas.RemoveAll();
        break;
    default:
        // An unknown command leaves before the refresh. The known ones all go on to it, since they
        // may change the number of areas or their text.
        return;
    }
    RefreshAreaList();
}

// The real-time map's marker editor takes the area's shape; a confirmed
// marker joins the operator's markers like one drawn on that map.
void CDlgDevSearchFenceMulti::SaveAreaAsMarker(int row)
{
    const _tagSearchAreaInfo* area = m_areas.GetAreaAt(row);
    // The pane is looked up only when the row has an area. If either is missing, the command ends
    // without a message.
    const CDlgPaneMap* map = area ? CDlgPaneMap::FindPane(mappane::kModeRealtime) : nullptr;
    if (!map)
        return;
    // The editor works on a local copy, so its changes do not reach the search area. The address
    // sent below is valid only until this method returns.
    _tagGPSMapMarkerEx marker{area->marker, nullptr, nullptr};
    wnd::Send(map->GetTargetId(), mappane::UM_MAP_COMMAND, mappane::kCmdEditMarker, reinterpret_cast<LPARAM>(&marker));
}

void CDlgDevSearchFenceMulti::OnResultCommand(int command, int row)
{
    if (command == kCmdTrackPlayback) {
        const int vehicleId = m_areas.GetFoundRows().GetIdAt(row);
        // A negative id means that the row has no vehicle, and nothing is requested.
        if (vehicleId < 0)
            return;
        // The track page's playback pane takes the vehicle and the search's range.
        if (IAppServices* services = GetAppServices())
            services->RequestAreaWindow("track playback",
                                        {vehicleId, static_cast<long>(SystemTimeToMkTime(GetSearchBegin())),
                                         static_cast<long>(SystemTimeToMkTime(GetSearchEnd()))});
    } else if (command == kCmdExport) {
        // The export takes the list control itself, so the file follows its columns. The same text
        // is passed for both titles.
        const std::wstring title = CLanguage::GetInstance()->GetString(69112);
        ExportListToExcel(title, m_resultList, title);
    }
}

CFrameDevSearchFenceMulti::CFrameDevSearchFenceMulti(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, MultiText(69112), wxDefaultPosition, wxSize(500, 640),
              wxDEFAULT_FRAME_STYLE)
{
    // The panel is a child of the frame and is destroyed with it.
    m_panel = new CDlgDevSearchFenceMulti(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The panel fills the frame and grows with it. Each resize reaches its size handler, which
    // runs Layout_ again.
    sizer->Add(m_panel, 1, wxEXPAND);
    SetSizer(sizer);
    // The frame keeps to the panel's own width limits, so Layout_ does not have to lay out wider
    // than the visible area. The -1 leaves the height without an upper limit.
    SetMinClientSize(wxSize(CDlgDevSearchFenceMulti::kMinWidth, 480));
    SetMaxClientSize(wxSize(CDlgDevSearchFenceMulti::kMaxWidth, -1));
}
