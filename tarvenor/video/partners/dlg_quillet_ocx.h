#pragma once
// The Quillet player: a popup with one Quillet control that connects to the
// partner's server and plays the channels of one vehicle in its windows.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/partners/control_host.h"

#include <memory>
#include <string>

class CDlgQuilletOCX : public CDlgPopupBase {
public:
    enum { kTemplateId = 481, IDC_PLAYER = 1782 };
    // Dispatch numbers of the control.
    enum {
        kDispConnect = 57, kDispLayout = 49, kDispPlay = 40, kDispAfterPlay = 21, kDispCaption1 = 41,
        kDispCaption2 = 28, kDispStopA = 23, kDispStopB = 20,
    };
    // The control's event: connected (bool), code (I4).
    enum { kEventConnected = 5 };
    enum { kMinWidth = 300, kMinHeight = 200 };

    // Registers the component files when the class is not registered and
    // creates the control.
    explicit CDlgQuilletOCX(wxWindow* parent);
    ~CDlgQuilletOCX() override;

    // Plays the vehicle's channel (0-based, -1 all): at once when connected,
    // else once the connection stands.
    void PlayVehicle(long vehicle, int channel);
    void StopAll();

    control_host::IHostedControl* GetPlayer() const { return m_player.get(); }
    bool IsConnecting() const { return m_connecting; }
    bool IsConnected() const { return m_connected; }
    int GetVehicleId() const { return m_vehicleId; }
    int GetChannel() const { return m_channel; }

protected:
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnCancel() override;

private:
    static void RegisterComponents();
    void CreatePlayer();
    void OnPlayerEvent(int event, const control_host::DispatchArgs& args);
    void Play();
    void UpdateTitle();

    std::unique_ptr<control_host::IHostedControl> m_player;
    int m_vehicleId = 0;
    int m_channel = -1;
    bool m_connecting = false;
    bool m_connected = false;
    std::wstring m_server;
    int m_port = 0;
};
