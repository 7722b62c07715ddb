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
#include "tarvenor/fleet/mapobj/map_object_tabs.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/video/recording/video_record.h"

#include <wx/weakref.h>

#include <memory>

namespace wiring {

namespace {

// The main window that contains a window now; null when it is in none.
CMelbrantDlg* FleetMainOf(wxWindow* window)
{
    return window ? dynamic_cast<CMelbrantDlg*>(wxGetTopLevelParent(window)) : nullptr;
}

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

class CMainDevicePaneHost : public devpane::IDevicePaneHost {
public:
    explicit CMainDevicePaneHost(wxWindow& within) : m_within(&within) {}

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
        if (dialog.ShowModal() != IDOK)
            return std::nullopt;
        return dialog.GetInterval();
    }

    std::optional<devcmd::DevUserAnswer> AskDevUser(wxWindow& parent, int vehicleId, const std::wstring& user,
                                                    const std::wstring& password) override
    {
        // The remembered pair fills the prompt; a pair of the pane's own wins.
        std::wstring startUser = user;
        std::wstring startPassword = password;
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
        return devcmd::DevUserAnswer{prompt.GetUserName(), prompt.GetPassword(), prompt.m_bApplyToOthers};
    }

    void ShowSmsNumberWindow(wxWindow& parent, int mode, int vehicleId, const std::wstring& user,
                             const std::wstring& password) override
    {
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

    bool RequestAreaWindow(const std::string& window, const std::vector<long>& values) override
    {
        CMelbrantDlg* main = Main();
        if (!main)
            return false;
        main->RequestAreaWindow(window, values);
        return true;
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

private:
    CMelbrantDlg* Main() const { return FleetMainOf(m_within.get()); }

    wxWeakRef<wxWindow> m_within;
};

// What one main window installed, so that only it takes it away.
struct CFleetConnection {
    explicit CFleetConnection(CMelbrantDlg& main) : owner(&main), windows(main), mapObjects(main) {}

    const CMelbrantDlg* owner;
    CMainFleetWindows windows;
    CMainMapObjectWindows mapObjects;
};

std::unique_ptr<CFleetConnection> g_fleetConnection;

} // namespace

std::unique_ptr<devpane::IDevicePaneHost> MakeDevicePaneHost(wxWindow& within)
{
    return std::make_unique<CMainDevicePaneHost>(within);
}

CDlgDevSearchFence::Host MakeFenceSearchHost(wxWindow& within)
{
    CDlgDevSearchFence::Host host;
    host.showVehicleStatus = [window = wxWeakRef<wxWindow>(&within)](int vehicleId) {
        CMelbrantDlg* main = FleetMainOf(window.get());
        if (CDlgPaneNav* nav = main ? main->GetPaneNav() : nullptr)
            nav->SetCamPaneChannel(vehicleId, 3);
    };
    return host;
}

std::optional<MarkerPoints> EditMarkerPoints(wxWindow& parent, const MarkerPoints& points, int32_t kind)
{
    CDlgUpdateMarker editor(&parent);
    editor.SetMarker(points.longitudes, points.latitudes, kind, points.value);
    if (editor.ShowModal() != IDOK)
        return std::nullopt;
    return MarkerPoints{editor.GetLongitudes(), editor.GetLatitudes(), editor.GetValue()};
}

void ConnectFleet(CMelbrantDlg& main)
{
    g_fleetConnection = std::make_unique<CFleetConnection>(main);
    SetFleetWindows(&g_fleetConnection->windows);
    SetMapObjectWindows(&g_fleetConnection->mapObjects);
    SetMarkerPointEditor(&EditMarkerPoints);
}

void DisconnectFleet(CMelbrantDlg& main)
{
    // Only the main window that connected takes its windows away.
    if (!g_fleetConnection || g_fleetConnection->owner != &main)
        return;
    if (GetFleetWindows() == &g_fleetConnection->windows)
        SetFleetWindows(nullptr);
    if (GetMapObjectWindows() == &g_fleetConnection->mapObjects)
        SetMapObjectWindows(nullptr);
    SetMarkerPointEditor({});
    g_fleetConnection.reset();
}

} // namespace wiring
