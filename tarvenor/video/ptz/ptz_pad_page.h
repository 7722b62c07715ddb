#pragma once
// What the two PTZ pads of the camera pane share: a page painted from the
// theme's background and pad pictures, the held buttons reporting press and
// release (0x501), the light, wiper, cruise and preset buttons and the
// preset edit, all decided by a pad rules object. A page of the camera pane
// is a child panel (a dialog would be a window of its own here).
#include "controls/dialogs/tip_smart.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"
#include "tarvenor/video/ptz/dlg_pane_ptz_rules.h"
#include "tarvenor/video/ptz/ptz_pad_host.h"

#include <map>
#include <memory>

#include <wx/panel.h>

class CCxButton;
class wxTextCtrl;

class CPtzPadPage : public wnd::CMessageWindowT<wxPanel>, public CParentBackground {
public:
    CPtzPadPage(wxWindow* parent, wxWindowID id, std::unique_ptr<ptz_pane::CDlgPanePtzRules> rules,
                std::unique_ptr<IPtzPadHost> host);
    ~CPtzPadPage() override;

    const ptz_pane::CDlgPanePtzRules& Rules() const { return *m_rules; }
    CCxButton* GetButton(int id) const;
    wxTextCtrl* GetPresetEdit() const { return m_presetEdit; }
    // Light and wiper as the focus cell's device has them; the buttons follow.
    void SetLightWiperState(int light, int wiper);

    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override;

protected:
    // The held buttons are CCxPTZButton, the others plain skinned buttons;
    // images from the look table, the caption shown where they are missing.
    CCxButton* AddButton(int id, const wxString& caption, const ptz_pane::ButtonLook* look, bool held);
    void AddPresetEdit();
    // Moves a button to its place and gives a button without pictures a size.
    void PlaceButton(int id, const wxPoint& place);
    void ShowLightWiper();
    void SetCruiseLook();
    void SetPresetSelection();
    ptz_pane::CDlgPanePtzRules& MutableRules() { return *m_rules; }
    IPtzPadHost& Host() { return *m_host; }
    CTipSmart& Tips() { return m_tips; }
    void SetPadPictureShown(bool shown) { m_padShown = shown; }
    // A plain colour in place of the background picture.
    void SetSolidBackground(const wxColour& colour) { m_solid = colour; }

private:
    void OnPaintPage(wxPaintEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnPresetText(wxCommandEvent& event);
    void PaintTo(wxDC& dc, const wxRect& area);

    std::unique_ptr<ptz_pane::CDlgPanePtzRules> m_rules;
    std::unique_ptr<IPtzPadHost> m_host;
    std::map<int, CCxButton*> m_buttons;
    wxTextCtrl* m_presetEdit = nullptr;
    std::unique_ptr<CImgBase> m_background;
    std::unique_ptr<CImgBase> m_pad;
    bool m_padShown = true;
    wxColour m_solid;
    bool m_restoringPreset = false;
    CTipSmart m_tips;
};
