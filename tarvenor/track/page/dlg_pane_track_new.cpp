// The track playback page.
#include "tarvenor/track/page/dlg_pane_track_new.h"

#include "base/log_writer.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/devices/tasks/dlg_vehicle_task.h"
#include "tarvenor/devices/tasks/vehicle_task_rules.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/dlg_quib_res_and_back.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"

#include <wx/weakref.h>
#include "tarvenor/shell/work_area/work_area_state.h"
#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/page/track_page_panes.h"

#include <wx/dcbuffer.h>

namespace track_page {

// Builds the track playback page, lays out its panes and passes requests between them. The
// constructor creates the panes, binds the messages and then does a first layout. Later size
// events and toggle changes run LayoutPanes again, which gathers the inputs, has the rules compute
// a rectangle for each pane and applies them. Tasks and area searches arrive as messages, and a
// chosen task ends in a query on the control pane. The program is reached largely through the
// functions in m_env, and the page checks that one is set before calling it.
constexpr int kEdition12Band = 300;
const wxColour kBackground(210, 210, 210);
const wxColour kEdition12BandColour(40, 21, 110);

// Reads settings, edition and toggles afresh on each call, so a changed toggle takes effect at the
// next layout. The client size and the fields about existing panes are left for LayoutPanes to
// fill.
track_page_rules::Inputs ProgramInputs()
{
    CLayoutMgr& layout = work_area_state::Layout();
    CConfigPelquinINI& settings = work_area_state::Settings();
    track_page_rules::Inputs in;
    in.leftWidthSetting = settings.ReadIniInt(INI_ID_UI_LEFT_WIDTH);
    in.dpi = CAppUiContext::GetInstance()->GetScreenDpi();
    in.edition12 = work_area_state::Edition(12);
    in.edition18 = work_area_state::Edition(18);
    in.provincialStandard = settings.ReadIniInt(INI_ID_CHUAN_STANDARD) != 0;
    in.serverLevel = work_area_state::ServerLevel();
    in.validityAnalysisShown = layout.IsShowTrackValidityAnalysis() != 0;
    // The top bar keeps no state flag that shortens the control pane yet.
    in.topBarFlag = false;
    in.showMap = layout.IsShowTrackMap() != 0;
    in.showInfo = layout.IsShowTrackInfo() != 0;
    in.lostAndFound = settings.ReadIniInt(INI_ID_LOST_AND_FOUND) != 0;
    in.lostAndFoundShown = layout.IsShowTrackLostAndFound() != 0;
    return in;
}

int VehicleHoldingDevice(const std::string& deviceNumber)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByIDNO(deviceNumber.c_str());
    // A lookup result of 0 means that no vehicle holds the device. It becomes -1, which
    // QueryVehicleTask takes as unknown.
    return vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : -1;
}

void Place(wxWindow* window, const track_page_rules::Place& place)
{
    if (!window)
        return;
    // The rectangle is applied only to a shown pane and before Show, so a pane does not appear at
    // its old place first. A hidden pane keeps its last size.
    if (place.shown)
        window->SetSize(place.rect);
    window->Show(place.shown);
}

} // namespace track_page

track_page_rules::Inputs CDlgPaneTrackNew::ProgramLayoutInputs() { return track_page::ProgramInputs(); }

CDlgPaneTrackNew::Environment CDlgPaneTrackNew::DefaultEnvironment()
{
    // showRecordPlayback, refreshLayoutMenu and updateCamPaneButton stay empty here; whoever
    // creates the page sets them if those links are wanted.
    Environment env;
    env.layoutInputs = &track_page::ProgramInputs;
    env.vehicleByDevice = &track_page::VehicleHoldingDevice;
    env.notice = [](int textId) { ShowMsgTipById(textId, L"", kMsgTipNotice); };
    // The page comes in as an argument, since the environment is built before the page exists.
    env.startQuery = [](CDlgPaneTrackNew& page, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end) {
        return track_page_panes::StartQuery(page.GetPaneControl(), vehicleId, begin, end);
    };
    return env;
}

CDlgPaneTrackNew::CDlgPaneTrackNew(wxWindow* parent, Environment environment)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_env(std::move(environment))
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreatePanes();
    BindMessages();
    Bind(wxEVT_PAINT, &CDlgPaneTrackNew::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutPanes();
    });
    LayoutPanes();
}

CDlgPaneTrackNew::~CDlgPaneTrackNew()
{
    // The panes go before the page's message bindings they post to; the
    // control pane first, as it takes its track off the page's map.
    DetachMessages();
    // Deleting a child window also takes it off the parent's child list, so DestroyChildren does
    // not delete it a second time.
    delete m_control;
    m_control = nullptr;
    // Done here and not left to the base class, because the panes hold callbacks into this page
    // and its members are still alive at this point.
    DestroyChildren();
    // Comes after the panes are gone, as the control pane still needs the map while it takes its
    // track off.
    GetTrackPlayData().SetMapProvider({});
}

void CDlgPaneTrackNew::CreatePanes()
{
    // The map and the info pane are created before the control pane, which is given the target ids
    // of both.
    if (m_env.createMap)
        m_map = new CDlgPaneMap(this, mappane::kModeTrack);
    m_loading = new CDlgLoading(this);
    m_loading->Hide();
    m_info = track_page_panes::MakeInfo(this, this);
    CDlgValidityAnalysisControl::Host validityHost;
    validityHost.relayoutTrackPage = [this] { LayoutPanes(); };
    validityHost.updateCamPaneButton = m_env.updateCamPaneButton;
    // m_control is still null at this point. The function captures the page and reads the member
    // when it is called, so it sees the pane created below.
    validityHost.applyValidSeconds = [this](int32_t seconds) {
        track_page_panes::ApplyValidSeconds(m_control, m_info, seconds);
    };
    m_validity = new CDlgValidityAnalysisControl(this, std::move(validityHost));
    m_validity->Hide();
    m_control = track_page_panes::MakeControl(this);
    if (m_control) {
        m_control->SetPageTarget(GetTargetId());
        m_control->SetInfoTarget(m_info ? m_info->GetTargetId() : wnd::kNoTarget);
        m_control->SetTrackMapTarget(m_map ? m_map->GetTargetId() : wnd::kNoTarget);
        // The validity pane applies only while the track can be played.
        wxWeakRef<CDlgValidityAnalysisControl> validity(m_validity);
        // The weak reference turns null when the validity pane is destroyed, so a later call of
        // the sink does nothing.
        m_control->SetPlayEnabledSink([validity](bool playEnabled) {
            if (validity)
                validity->EnableControls(playEnabled);
        });
    }
    // The track holder draws on this page's map.
    GetTrackPlayData().SetMapProvider([] {
        // The map pane is looked up at each call and no pointer is kept, so the holder gets 0 when
        // there is no such pane.
        const CDlgPaneMap* pane = CDlgPaneMap::FindPane(mappane::kModeTrack);
        return pane ? pane->GetMapHandle() : 0L;
    });
    m_search = new CDlgDevSearchFenceMulti(this);
    m_search->SetMapTarget(m_map ? m_map->GetTargetId() : wnd::kNoTarget);
    m_search->Hide();
    if (work_area_state::Edition(18)) {
        m_header = new CDlgQuibResAndBack(this, 4);
        m_header->Show();
    }
}

namespace track_vehicle_tasks {

// The page's one vehicle-task list, created on the first request and kept
// as the page's child: each request re-titles it and empties its table.
void ShowVehicleTasks(CDlgPaneTrackNew* page, const VehicleTaskRequest& request)
{
    CDlgVehicleTask* list = nullptr;
    for (wxWindow* child : page->GetChildren())
        if ((list = dynamic_cast<CDlgVehicleTask*>(child)) != nullptr)
            break;
    if (list == nullptr) {
        list = new CDlgVehicleTask(page);
        const wnd::TargetId target = page->GetTargetId();
        // Captures the page's target id and not the page itself; the choice travels back as a
        // message.
        list->SetChosen([list, target](const VehicleTaskRecord& task) {
            list->Hide();
            TrackVehicleTaskChoice choice{vehicle_task::DeviceIdno(task), _tagGPSTime(task.uiStart),
                                          vehicle_task::LaterEnd(task)};
            // Posted and not called directly, so the list's own handler returns before the query
            // starts. The payload carries its own copy of the choice, which the page's handler
            // takes over.
            wnd::Post(target, CDlgPaneTrackNew::UM_TRACK_TASK_QUERY, 0, 0,
                      wnd::MessagePayload::Copy(std::move(choice)));
        });
    }
    // Runs for a new list and a kept one alike, so no tasks of the previous vehicle remain.
    list->SetVehicle(request);
    list->Show();
    list->CentreOnScreen();
}

} // namespace track_vehicle_tasks

void CDlgPaneTrackNew::BindMessages()
{
    OnMessage(UM_TRACK_LOADING, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        m_loadingShown = wParam != 0;
        if (m_loading)
            m_loading->ShowLoading(m_loadingShown, this);
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_VEHICLE_TASKS, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take hands over ownership, and the record is freed when the handler ends. An empty
        // result drops the message.
        if (const std::unique_ptr<VehicleTaskRequest> request = payload.Take<VehicleTaskRequest>())
            track_vehicle_tasks::ShowVehicleTasks(this, *request);
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_TASK_QUERY, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (const std::unique_ptr<TrackVehicleTaskChoice> task = payload.Take<TrackVehicleTaskChoice>())
            QueryVehicleTask(*task);
        return LRESULT(0);
    });
    OnMessage(UM_TRACK_AREA_SEARCH, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnAreaSearch();
        return LRESULT(0);
    });
}

void CDlgPaneTrackNew::Start()
{
    if (m_map)
        m_map->Start();
}

void CDlgPaneTrackNew::LayoutPanes()
{
    // Waits until the wanted map exists. With createMap off, the layout goes on without one.
    if (!m_map && m_env.createMap)
        return;
    const wxSize client = GetClientSize();
    // A window with no area, for example while minimised, keeps the last layout.
    if (client.x < 1 || client.y < 1)
        return;
    track_page_rules::Inputs in = m_env.layoutInputs ? m_env.layoutInputs() : track_page_rules::Inputs{};
    // These fields are overwritten after the call because only the page knows them; whatever the
    // input function put there is lost.
    in.client = client;
    in.hasHeader = m_header != nullptr;
    in.hasValidityPane = m_validity != nullptr;
    in.searchPanelWidth = m_search ? m_search->GetPanelWidth() : 0;
    m_layout = track_page_rules::Compute(in);
    track_page::Place(m_header, m_layout.header);
    if (m_header && m_layout.header.shown)
        m_header->LayoutButtons(0, m_layout.header.rect.width);
    track_page::Place(m_control, m_layout.control);
    track_page::Place(m_validity, m_layout.validity);
    track_page::Place(m_map, m_layout.map);
    track_page::Place(m_info, m_layout.info);
    track_page::Place(m_search, m_layout.search);
    // The page paints its own background around the panes, so it is redrawn after they move. No
    // erase is needed, as OnPaint clears the whole area.
    Refresh(false);
}

void CDlgPaneTrackNew::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const bool edition12 = m_env.layoutInputs && m_env.layoutInputs().edition12;
    dc.SetBackground(wxBrush(edition12 ? *wxWHITE : track_page::kBackground));
    dc.Clear();
    // Edition 12 gets a white page with a coloured band 300 pixels wide down the left side;
    // otherwise the page is plain grey.
    if (edition12) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(track_page::kEdition12BandColour));
        dc.DrawRectangle(0, 0, track_page::kEdition12Band, GetClientSize().y);
    }
}

void CDlgPaneTrackNew::SelectVehicle(int vehicleId) { track_page_panes::SelectVehicle(m_control, vehicleId); }

void CDlgPaneTrackNew::QueryRange(const std::wstring& vehicleText, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    track_page_panes::QueryRange(m_control, vehicleText, begin, end);
}

void CDlgPaneTrackNew::QueryVehicleTask(const TrackVehicleTaskChoice& task)
{
    const int vehicleId = m_env.vehicleByDevice ? m_env.vehicleByDevice(task.deviceNumber) : -1;
    // An unknown device, or no lookup function at all, ends with the notice and starts no query.
    if (vehicleId < 0) {
        if (m_env.notice)
            m_env.notice(kTextUnknownDevice);
        return;
    }
    // Begin and end come from the pair returned here, not straight from the task's fields, and are
    // converted to system time only afterwards.
    const auto [first, second] = track_page_rules::OrderTaskTimes(task.first, task.second);
    const SYSTEMTIME begin = Vonvert2SystemTime(first);
    const SYSTEMTIME end = Vonvert2SystemTime(second);
    if (m_env.startQuery)
        m_env.startQuery(*this, vehicleId, begin, end);
}

void CDlgPaneTrackNew::OnAreaSearch()
{
    if (!m_map || !m_search)
        return;
    CLayoutMgr& layout = work_area_state::Layout();
    // The panel is switched on and laid out before the area is added. If it is already shown, the
    // area is added without a new layout.
    if (!layout.IsShowTrackLostAndFound()) {
        layout.SetShowTrackLostAndFound();
        LayoutPanes();
        if (m_env.refreshLayoutMenu)
            m_env.refreshLayoutMenu();
    }
    m_search->AddArea(m_map->GetSearchArea().marker);
}

wnd::TargetId CDlgPaneTrackNew::GetControlPaneTarget() const
{
    return m_control ? m_control->GetTargetId() : wnd::kNoTarget;
}

bool CDlgPaneTrackNew::GetQueryForm(std::wstring& vehicle, wxDateTime& begin, wxDateTime& end) const
{
    // On false the caller's three output values are left untouched.
    if (!m_control)
        return false;
    return track_page_panes::ReadQueryForm(m_control, vehicle, begin, end);
}

CDlgRecSearchCondition* CDlgPaneTrackNew::ShowRecordPlayback()
{
    return m_env.showRecordPlayback ? m_env.showRecordPlayback() : nullptr;
}
