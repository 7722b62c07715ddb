// The connections of the fleet view: its windows for the floors above, the
// device pane, the map objects and the area searches.
#include "tarvenor/app/wiring/wire_fleet.h"

#include "controls/dialogs/dialog_results.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/wiring/wiring.h"
#include "tarvenor/app/work_area/dlg_main.h"
#include "tarvenor/app/work_area/dlg_pane_nav.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/devices/popups/dlg_update_marker.h"
#include "tarvenor/devices/send/dev_user_info.h"
#include "tarvenor/devices/send/dlg_dev_user_info.h"
#include "tarvenor/devices/send/dlg_send_ctrl_set.h"
#include "tarvenor/devices/send/sms_window_openers.h"
#include "tarvenor/devices/settings/dlg_dev_gps_interval.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/menus/tree_menus.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/fleet/tree/tree_links.h"
#include "tarvenor/shell/settings/dlg_system_setup.h"
#include "tarvenor/shell/settings/settings_page.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/preview/dlg_pane_preview.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/voice/sessions/voice_monitor.h"
#include "tarvenor/video/voice/sessions/voice_talkback.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"

#include <wx/weakref.h>

#include <memory>

namespace wiring {

namespace {

// Carries requests from the device pane, the map objects, the menus and the pickers to the main
// window, or to process-wide objects such as the recorder. The main window is reached in two ways:
// objects made for a known main window keep a weak reference to it, while hosts made for some
// inner window look up its top-level parent again on each call. Either way a main window that is
// gone or not found makes the call do nothing or give back null, false or an empty result.
// ConnectFleet installs the process-wide links and DisconnectFleet takes them down, and the
// installed addresses point into g_fleetConnection, so that object has to live between the two
// calls.
constexpr int kTargetVehicle = 3;
constexpr int kPopupTipSeconds = 5;
// The model's filter value that lets every vehicle through.
constexpr int kAnyVehicle = -1;

// The main window that contains a window now; null when it is in none.
CMelbrantDlg* FleetMainOf(wxWindow* window)
{
    // The walk ends at the nearest top-level window, so a pane inside a dialog of its own gives
    // null even when that dialog is a child of the main window.
    return window ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(window)) : nullptr;
}

// The accessors test the weak reference, which turns null when the main window is destroyed.
// Callers must therefore accept null from each of them and should ask again rather than keep the
// pointer.
class CMainFleetWindows : public IFleetWindows {
public:
    explicit CMainFleetWindows(CMelbrantDlg& main) : m_main(&main) {}

    CDlgPaneEvent* EventPane() override { return m_main ? m_main->GetPaneEvent() : nullptr; }
    CDlgPaneDev* DevicePane() override { return m_main ? m_main->GetPaneDev() : nullptr; }
    CDlgPaneMapManager* MapContainer() override { return m_main ? m_main->GetMapContainer() : nullptr; }
    mapcontainer::IHostedMapPane* MapPane() override { return m_main ? m_main->GetPaneMap() : nullptr; }

private:
    wxWeakRef<CMelbrantDlg> m_main;
};

// What the device trees ask of the real-time list after a load or a change:
// the list's data is the process-wide one, its window the main window's
// event pane (found when asked, so a late call after the pane went only
// changes the data).
class CMainRealListLink : public devtree::IRealListLink {
public:
    explicit CMainRealListLink(CMelbrantDlg& main) : m_main(&main) {}

    void SyncTreeChecks() override
    {
        // The data is brought up to date before the list is marked, so a refresh that follows the
        // mark finds the new state.
        CRealVehiData::GetInstance()->RefreshAll();
        MarkVehicleListForRefresh();
    }
    bool RemoveDeletedVehicle(int vehicleId) override
    {
        // Only the data changes here and the list is not marked. A caller that wants the row to go
        // from view also has to call MarkVehicleListForRefresh.
        return CRealVehiData::GetInstance()->RemoveVehicle(vehicleId) != 0;
    }
    void MarkVehicleListForRefresh() override
    {
        // The call is made even with a null pane, because the mark is a static function that is
        // told which pane, if there is one, shows the list.
        CDlgPaneEvent::MarkVehicleListDirty(m_main ? m_main->GetPaneEvent() : nullptr);
    }

private:
    wxWeakRef<CMelbrantDlg> m_main;
};

// Requests from map objects go on to the main window's dialogs. Once that window is gone they are
// dropped without any report to the caller.
class CMainMapObjectWindows : public IMapObjectWindows {
public:
    explicit CMainMapObjectWindows(CMelbrantDlg& main) : m_main(&main) {}

    void EditMarker(_tagGPSMapMarkerEx& marker) override
    {
        if (m_main)
            RunMarkerEditor(m_main.get(), marker);
    }
    void SearchInMarker(const _tagGPSMapMarker& marker) override
    {
        if (m_main)
            m_main->ShowDevSearchFenceDlg(marker, 1);
    }
    void SearchInRegion(const _tagAdministrativeRegions* region) override
    {
        if (m_main)
            m_main->ShowDevSearchRegionDlg(region);
    }
    void PickRegions() override
    {
        if (m_main)
            m_main->ShowAdministrativeRegionDlg();
    }
    void DropUploadMarker(int id) override
    {
        if (m_main)
            m_main->AreaUploadDeleteMarker(id);
    }

private:
    wxWeakRef<CMelbrantDlg> m_main;
};

// The questions to the user open their dialogs over the parent passed in and need no main window.
// The recorder calls need none either, as they go to the process-wide recorder. The other requests
// look for the main window through Main() and fall back or do nothing without it.
class CMainDevicePaneHost : public devpane::IDevicePaneHost {
public:
    explicit CMainDevicePaneHost(wxWindow& within) : m_within(&within) {}

    // An empty optional means the prompt was not confirmed, which keeps a cancel apart from a
    // confirmed answer whose text happens to be empty. The control and the device must be set
    // before DoModal, since the prompt runs to its end inside that call.
    std::optional<std::wstring> AskControl(wxWindow& parent, int kind, int value, int deviceId) override
    {
        CDlgSendCtrlSet prompt(&parent);
        prompt.SetControl(kind, value);
        prompt.m_nDevID = deviceId;
        if (prompt.DoModal() != IDOK)
            return std::nullopt;
        return prompt.GetText();
    }

    std::optional<int> AskGpsInterval(wxWindow& parent) override
    {
        CDlgDevGpsIntervalSet dialog(&parent);
        if (RunModal(dialog) != IDOK)
            return std::nullopt;
        return dialog.GetInterval();
    }

    std::optional<devcmd::DevUserAnswer> AskDevUser(wxWindow& parent, int vehicleId, const std::wstring& user,
                                                    const std::wstring& password) override
    {
        // The remembered pair fills the prompt; a pair of the pane's own wins.
        std::wstring startUser = user;
        std::wstring startPassword = password;
        // The remembered pair is used only when both values are empty, so a user name from one
        // source never meets a password from the other. With the user "op" and an empty password
        // no lookup is made, and the prompt starts with "op" and an empty password.
        if (startUser.empty() && startPassword.empty())
            if (const std::optional<DevUserPair> known =
                    CStaticObject<CDevUserInfo>::GetInstance()->Find(vehicleId)) {
                startUser = known->user;
                startPassword = known->password;
            }
        CDlgDevUserInfo prompt(&parent);
        prompt.SetUserInfo(vehicleId, startUser, startPassword);
        prompt.m_bShowApplyToOthers = 1;
        if (prompt.DoModal() != IDOK)
            return std::nullopt;
        // The third value passes on the choice that m_bShowApplyToOthers turned on above; applying
        // the pair to other vehicles is left to the caller.
        return devcmd::DevUserAnswer{prompt.GetUserName(), prompt.GetPassword(), prompt.m_bApplyToOthers};
    }

    void ShowSmsNumberWindow(wxWindow& parent, int mode, int vehicleId, const std::wstring& user,
                             const std::wstring& password) override
    {
        // The main window is preferred as the window handed to the opener, and the caller's parent
        // stands in only when none is found.
        CMelbrantDlg* main = Main();
        sms_windows::COpeners::ShowNumberDialog(main ? static_cast<wxWindow*>(main) : &parent, mode, vehicleId,
                                                user, password);
    }

    std::wstring RecordFileName(int vehicleId, int channel, int stream) override
    {
        return CVideoRecord::GetInstance()->GetRecordFileName(vehicleId, channel, stream);
    }

    void StopRecord(int vehicleId, int channel) override { CVideoRecord::GetInstance()->StopRecord(vehicleId, channel); }

    void QueueSnapshot(int vehicleId, int channel) override
    {
        if (CMelbrantDlg* main = Main())
            main->QueueChannelSnapshot(vehicleId, channel);
    }

    // False covers both the case without a main window and a request that the main window turned
    // down; the caller can't tell them apart.
    bool RequestAreaWindow(const std::string& window, const std::vector<long>& values) override
    {
        CMelbrantDlg* main = Main();
        return main && main->RequestAreaWindow(window, values);
    }

    void SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password) override
    {
        if (CMelbrantDlg* main = Main())
            main->SmsWindows().AddVehicle(main, vehicleId, user, password);
    }

    bool SmsHoldsVehicle(int vehicleId) override
    {
        CMelbrantDlg* main = Main();
        return main && main->SmsWindows().HoldsVehicle(vehicleId);
    }

    void SwitchPage(int type) override
    {
        CMelbrantDlg* main = Main();
        if (CDlgTopTag* bar = main ? main->GetTopTag() : nullptr)
            bar->SwitchLayout(type, 0);
    }

    void ShowPartnerPlayer(int player, long vehicle, int channel) override
    {
        CMelbrantDlg* main = Main();
        CDlgMain* area = main ? main->GetWorkArea() : nullptr;
        if (!area)
            return;
        // Only 0 and 1 are tested, so any other number, 2 as well as -1, opens the third player. A
        // new player needs its own branch before the last one.
        if (player == 0)
            area->ShowQuilletPlayer(vehicle, channel);
        else if (player == 1)
            area->ShowVarnokPlayer(vehicle, channel);
        else
            area->ShowBrenmarPlayer(vehicle, channel);
    }

    CDlgPaneEvent* EventPane() override
    {
        CMelbrantDlg* main = Main();
        return main ? main->GetPaneEvent() : nullptr;
    }

    void NoteOnlineChange(long vehicle, const uint8_t* status, bool online) override
    {
        if (CMelbrantDlg* main = Main())
            main->OnStatusChangeLinkage(vehicle, status, online);
    }

    // The vehicle is posted to the settings window as a message, so true means that the message
    // was accepted and not that the page already shows the vehicle. Without an open settings
    // window the result is false.
    bool PickSettingsVehicle(long vehicle) override
    {
        CMelbrantDlg* main = Main();
        CDlgSystemSetup* setup = main ? main->GetSystemSetup() : nullptr;
        return setup && wnd::Post(setup->GetTargetId(), settings_msg::UM_SETUP_VEHICLE_PICK, 0,
                                  static_cast<LPARAM>(vehicle));
    }

    // A selection is spread to the pages that follow it. For kind 3, id 42 and channel 1, the
    // track page selects vehicle 42, the record search takes 42 with channel 1, and the camera
    // pane gets 42 with kind 3. For any other kind only the camera pane is told, because the id is
    // then not a vehicle's.
    void FollowSelection(int kind, int id, int channel) override
    {
        CMelbrantDlg* main = Main();
        if (!main)
            return;
        if (kind == kTargetVehicle) {
            if (CDlgPaneTrackNew* track = main->GetTrackPage())
                track->SelectVehicle(id);
            // The cast gives null both when there is no search page and when the window is of
            // another type, and the step is skipped in both cases.
            if (auto* records = dynamic_cast<CDlgRecSearch*>(main->GetRecSearch()))
                records->SetSearchDevice(id, channel);
        }
        if (CDlgPaneNav* nav = main->GetPaneNav())
            nav->SetCamPaneChannel(id, kind);
    }

    void SetAlarmDevices(const char* ids, int count) override
    {
        if (CMelbrantDlg* main = Main())
            main->SetAlarmDevices(ids, count);
    }

    void RefreshPreviewTitles() override
    {
        CMelbrantDlg* main = Main();
        CDlgPanePreview* preview = main ? main->GetPanePreview() : nullptr;
        // Leaving here, before the vehicle array is fetched, means there is nothing to release on
        // this path.
        if (!preview)
            return;
        long* vehicles = nullptr;
        int count = 0;
        // Three pass-all filters ask for every vehicle, and the array comes back through the
        // pointer and the count. Two vehicles with 4 and 1 channels lead to five title refreshes,
        // channels 0 to 3 and then channel 0.
        COMMONMGRVEHI_GetAllDevMap(&vehicles, count, kAnyVehicle, kAnyVehicle, kAnyVehicle);
        for (int i = 0; vehicles && i < count; ++i) {
            const int id = COMMONVEHICLE_GetDevInt(vehicles[i], VEHI_INT_ID);
            const int channels = COMMONVEHICLE_GetDevInt(vehicles[i], VEHI_INT_CHN_COUNT);
            for (int channel = 0; channel < channels; ++channel)
                preview->RefreshVehicleTitles(id, channel);
        }
        // The array belongs to this method after the fetch, so a return added inside the loop
        // would leak it.
        LIBCOMMON_Release(vehicles);
    }

    void ShowPopupTip(const std::wstring& text, const std::wstring& title) override
    {
        if (CMelbrantDlg* main = Main())
            main->ShowPopupTip(text, title, false, kPopupTipSeconds);
    }

private:
    // The lookup is repeated for each call and its result is not stored, so the host follows its
    // window if that is moved under another top-level window.
    CMelbrantDlg* Main() const { return FleetMainOf(m_within.get()); }

    // Weak, so the host may outlive its window; Main() then finds null.
    wxWeakRef<wxWindow> m_within;
};

// What one main window installed, so that only it takes it away.
struct CFleetConnection {
    explicit CFleetConnection(CMelbrantDlg& main) : owner(&main), windows(main), mapObjects(main), realList(main) {}

    // Serves only as an identity to compare in DisconnectFleet and is never dereferenced.
    const CMelbrantDlg* owner;
    CMainFleetWindows windows;
    CMainMapObjectWindows mapObjects;
    CMainRealListLink realList;
};

// Owns the three objects whose raw addresses ConnectFleet hands out. It is null while no main
// window is connected.
std::unique_ptr<CFleetConnection> g_fleetConnection;

} // namespace

// The caller owns the host. It keeps only a weak reference to the window, so the two may be
// destroyed in either order.
std::unique_ptr<devpane::IDevicePaneHost> MakeDevicePaneHost(wxWindow& within)
{
    return std::make_unique<CMainDevicePaneHost>(within);
}

std::function<void(int vehicleId)> AddressRequestWithin(wxWindow& within)
{
    // The weak reference is captured by value, so the function can be copied and called after the
    // window is gone, when it does nothing.
    return [window = wxWeakRef<wxWindow>(&within)](int vehicleId) {
        CMelbrantDlg* main = FleetMainOf(window.get());
        if (CDlgPaneEvent* events = main ? main->GetPaneEvent() : nullptr)
            events->RequestAddress(vehicleId);
    };
}

CDlgDevSearchFence::Host MakeFenceSearchHost(wxWindow& within)
{
    CDlgDevSearchFence::Host host;
    host.showVehicleStatus = [window = wxWeakRef<wxWindow>(&within)](int vehicleId) {
        CMelbrantDlg* main = FleetMainOf(window.get());
        // The 3 is the same kind as kTargetVehicle and tells the camera pane that the id is a
        // vehicle's; the two must stay equal.
        if (CDlgPaneNav* nav = main ? main->GetPaneNav() : nullptr)
            nav->SetCamPaneChannel(vehicleId, 3);
    };
    return host;
}

// The points passed in are never changed. The caller gets a new set on OK and an empty optional
// otherwise, so it can keep its old points on a cancel. The result is filled by position, so its
// order must match the fields of MarkerPoints.
std::optional<MarkerPoints> EditMarkerPoints(wxWindow& parent, const MarkerPoints& points, int32_t kind)
{
    CDlgUpdateMarker editor(&parent);
    editor.SetMarker(points.longitudes, points.latitudes, kind, points.value);
    if (RunModal(editor) != IDOK)
        return std::nullopt;
    return MarkerPoints{editor.GetLongitudes(), editor.GetLatitudes(), editor.GetValue()};
}

tree_menus::ProgramHooks TreeMenuHooks(CMelbrantDlg& main)
{
    // The hooks copy this weak reference through the preview lambda, so they hold nothing local to
    // this function and stay callable after the main window is destroyed.
    const wxWeakRef<CMelbrantDlg> owner(&main);
    const auto preview = [owner]() -> CDlgPanePreview* { return owner ? owner->GetPanePreview() : nullptr; };
    // The menus pass a vehicle as a model handle, while the preview, the recorder and the map are
    // asked by vehicle id. Handing the handle on unconverted would still compile but would look up
    // the wrong vehicle.
    const auto vehicleId = [](long vehicle) { return COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID); };
    tree_menus::ProgramHooks hooks;
    hooks.previewShowsChannel = [preview, vehicleId](long vehicle, int channel, int stream) {
        CDlgPanePreview* pane = preview();
        return pane && pane->FindOpenChannel(vehicleId(vehicle), channel, stream, nullptr) != 0;
    };
    hooks.previewShowsPicture = [preview, vehicleId](long vehicle) {
        CDlgPanePreview* pane = preview();
        return pane && pane->FindPictureCell(vehicleId(vehicle), nullptr) != 0;
    };
    hooks.recordsChannel = [vehicleId](long vehicle, int channel) {
        return CVideoRecord::GetInstance()->IsRecording(vehicleId(vehicle), channel) != 0;
    };
    // The file of the channel's recording, on either stream.
    hooks.hasLastRecordFile = [vehicleId](long vehicle, int channel) {
        CVideoRecord* records = CVideoRecord::GetInstance();
        const int id = vehicleId(vehicle);
        return !records->GetRecordFileName(id, channel, 1).empty() || !records->GetRecordFileName(id, channel, 0).empty();
    };
    hooks.talkbackDeviceNumber = [] {
        CVoiceTalkback* talkback = CVoiceTalkback::GetInstance();
        // An empty string stands for no running talkback, so a caller that compares device numbers
        // must not take empty as a match.
        return talkback->IsRunning() ? platform::WideToUtf8(talkback->GetDevIdno()) : std::string();
    };
    hooks.monitorListens = [](long device, int channel) {
        const CVoiceMonitor* monitor = CVoiceMonitor::GetInstance();
        // This hook gets a device handle and not a vehicle handle, so the id is read through the
        // device call and the vehicleId helper must not be used here.
        return monitor->IsRunning() && monitor->IsChannel(COMMONDEV_GetDevInt(device, DEV_INT_ID), channel);
    };
    hooks.mapTracks = [vehicleId](long vehicle) {
        // The pane is found by its real-time mode and not through the main window given, so this
        // answer does not depend on the weak reference.
        const CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeRealtime);
        return map && map->IsTracking(vehicleId(vehicle));
    };
    return hooks;
}

void ConnectFleet(CMelbrantDlg& main)
{
    // Assigning the new connection destroys an earlier one, and the addresses installed from it
    // die with it. The three setters below therefore have to follow directly, before anything uses
    // the old links.
    g_fleetConnection = std::make_unique<CFleetConnection>(main);
    SetFleetWindows(&g_fleetConnection->windows);
    SetMapObjectWindows(&g_fleetConnection->mapObjects);
    devtree::SetRealListLink(&g_fleetConnection->realList);
    SetMarkerPointEditor(&EditMarkerPoints);
    tree_menus::SetProgramHooks(TreeMenuHooks(main));
    // A vehicle chosen in a picker is the track page's vehicle too.
    CDlgDevCombobox::SetTrackVehicleSink([window = wxWeakRef<CMelbrantDlg>(&main)](int vehicleId) {
        if (CDlgPaneTrackNew* track = window ? window->GetTrackPage() : nullptr)
            track->SelectVehicle(vehicleId);
    });
}

// If window B connects after window A, the owner is B. A's later disconnect then returns at the
// first test and leaves B's links in place.
void DisconnectFleet(CMelbrantDlg& main)
{
    // Only the main window that connected takes its windows away.
    if (!g_fleetConnection || g_fleetConnection->owner != &main)
        return;
    // Each link is cleared only if it is still this connection's own, so one that other code has
    // installed since is left alone.
    if (GetFleetWindows() == &g_fleetConnection->windows)
        SetFleetWindows(nullptr);
    if (GetMapObjectWindows() == &g_fleetConnection->mapObjects)
        SetMapObjectWindows(nullptr);
    if (devtree::GetRealListLink() == &g_fleetConnection->realList)
        devtree::SetRealListLink(nullptr);
    // These three are cleared without such a comparison and rely on the owner test above.
    SetMarkerPointEditor({});
    tree_menus::SetProgramHooks({});
    CDlgDevCombobox::SetTrackVehicleSink({});
    // Comes last, because the comparisons above use addresses inside the connection and the links
    // must be gone before the objects behind them are destroyed.
    g_fleetConnection.reset();
}

} // namespace wiring
