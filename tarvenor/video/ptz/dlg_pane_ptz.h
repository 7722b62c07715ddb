#pragma once
// The PTZ page of the camera pane: the pad of direction, focus, iris and
// zoom buttons, light, wiper and cruise, presets 1 .. 128 and the speed
// slider. Commands go through the host (the main window) to the focus cell
// of the current preview page, at the slider's speed.
#include "tarvenor/shell/work_area/camera_pages.h"
#include "tarvenor/video/ptz/ptz_pad_page.h"

class CWndSlider;
class wxSpinButton;
class wxStaticText;

class CDlgPanePtz : public CPtzPadPage, public ICameraPtzPage {
public:
    enum { kTemplateId = 201 };

    CDlgPanePtz(wxWindow* parent, std::unique_ptr<IPtzPadHost> host);
    ~CDlgPanePtz() override;

    CWndSlider* GetSpeedSlider() const { return m_slider; }
    // The camera pane hands on the focus cell's light and wiper states.
    void SetPtzStatus(int32_t light, int32_t wiper) override { SetLightWiperState(light, wiper); }

private:
    int SendToHost(int code, int parameter);
    void OnSpin(wxSpinEvent& event);

    CWndSlider* m_slider = nullptr;
    wxSpinButton* m_spin = nullptr;
};
