#pragma once
// The Varnok player: a popup with four Varnok controls in quarters, playing
// the four channels of one vehicle key.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/video/partners/control_host.h"

#include <array>
#include <memory>
#include <string>

class CDlgVarnokOCX : public CDlgPopupBase {
public:
    enum { kTemplateId = 491, IDC_VIEW = 33350, kViewCount = 4 };
    // Dispatch numbers of the control.
    enum { kDispOpen = 8, kDispPrepare = 10, kDispStart = 1, kDispStop = 2, kDispClose = 9 };

    // Registers the control file (the loaded flag) and creates the controls.
    explicit CDlgVarnokOCX(wxWindow* parent);
    ~CDlgVarnokOCX() override;

    // Plays the four channels of the vehicle key; only when loaded. Another
    // key stops the current one first; the same key does not restart.
    void PlayVehicle(const std::wstring& name, const std::wstring& key);
    void StopAll();

    bool IsLoaded() const { return m_loaded; }
    const std::wstring& GetKey() const { return m_key; }
    // Control 0 to 3, or null.
    control_host::IHostedControl* GetView(int index) const;
    bool IsPlaying(int index) const { return index >= 0 && index < kViewCount && m_playing[index]; }

protected:
    void OnSizeHook(int sizeType, int cx, int cy) override;
    void OnCancel() override;

private:
    void CreateViews();
    void StartAll();
    void PlaceViews();

    bool m_loaded = false;
    std::wstring m_server;
    int m_port = 0;
    std::wstring m_key;
    std::array<std::unique_ptr<control_host::IHostedControl>, kViewCount> m_views;
    std::array<bool, kViewCount> m_playing{};
};
