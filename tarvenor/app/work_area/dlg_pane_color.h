#pragma once
// The colour page of the camera pane: five sliders (brightness, contrast,
// hue, saturation, exposure) whose values go as one record to the selected
// video cell, one record at a time, always ending with the latest values.
#include "controls/dialogs/tip_smart.h"
#include "controls/dialogs/transparent_wnd.h"
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"
#include "tarvenor/shell/work_area/video_color_rules.h"

#include <array>
#include <memory>

#include <wx/panel.h>

class CCxTextButton;
class CmySliderControl;
class wxTextCtrl;

class CDlgPaneColor : public wnd::CMessageWindowT<wxPanel>, public CParentBackground {
public:
    enum { kTemplateId = 202, IDC_DEFAULT = 1004 };
    // Its own messages: show and send (0x401), the record was dealt with (0x402).
    enum : uint32_t { WM_SHOW_AND_SEND = 0x401, WM_COLOR_ANSWERED = 0x402 };

    CDlgPaneColor(wxWindow* parent, wxWindowID id = 202);
    ~CDlgPaneColor() override;

    // The skin stretched under the page (not owned; the camera pane keeps it).
    void SetSkinImage(CImgBase* image);

    const video_color_rules::VideoColor& GetCurrent() const { return m_current; }
    bool IsPending() const { return m_gate.IsPending(); }
    CmySliderControl* GetSlider(video_color_rules::Row row) const { return m_sliders[row]; }
    wxTextCtrl* GetBox(video_color_rules::Row row) const { return m_boxes[row]; }
    CCxTextButton* GetDefaultButton() const { return m_btnDefault; }

    void ResetDefaults();
    void ShowValues();
    void ShowAndSend();

    void PaintBackgroundArea(wxDC& dc, const wxRect& area) override;

private:
    void PlaceControls();
    int BoxWidth() const;
    void OnPaintPage(wxPaintEvent& event);
    void OnSizePage(wxSizeEvent& event);
    void OnDefault(wxCommandEvent& event);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    void PaintTo(wxDC& dc, const wxRect& area);

    std::array<CmySliderControl*, video_color_rules::kRowCount> m_sliders{};
    std::array<wxTextCtrl*, video_color_rules::kRowCount> m_boxes{};
    std::array<std::unique_ptr<CImgBase>, video_color_rules::kRowCount> m_rowImages;
    CCxTextButton* m_btnDefault = nullptr;
    CImgBase* m_skin = nullptr;
    CTipSmart m_tips;
    video_color_rules::VideoColor m_current;
    video_color_rules::SendGate m_gate;
};
