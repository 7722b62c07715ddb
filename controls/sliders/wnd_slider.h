#pragma once
// A horizontal slider painted from skin pictures. The thumb is dragged only
// after it was held for 300 ms; a click on the groove sets the position from
// the click point. The slider tells its parent nothing: owners read GetPos.
#include "controls/sliders/picture_slider_geometry.h"
#include "controls/skin/colorref.h"
#include "controls/skin/img_base.h"
#include "controls/window/message_window.h"

#include <memory>

#include <wx/control.h>

class CWndSlider : public wxControl, public wnd::CMessageWindow {
public:
    enum Picture { kBackground = 0, kThumb = 1, kThumbDragged = 2, kSpare = 3, kGroove = 4, kPictureCount = 5 };
    static constexpr uint32_t kHoldTimer = 1;
    static constexpr uint32_t kHoldMs = 300;

    CWndSlider(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    ~CWndSlider() override;

    // Owners load the pictures with LoadFromFile; one that fails draws nothing.
    CImgBase& GetPicture(Picture which) { return *m_images[which]; }
    void SetBkColor(COLORREF color) { m_crBk = color; Refresh(); }

    int GetPos() const { return m_nPos; }
    // Ignored while dragging; no range check.
    void SetPos(int pos);

    bool IsDragging() const { return m_bDragging != 0; }
    double GetPixelsPerUnit() const { return m_dPixelsPerUnit; }
    wxRect GetThumbRect() const { return m_rcThumb; }
    wxRect GetGrooveRect() const { return m_rcGroove; }
    // The position under x (see picture_slider::PosFromX), repainted; nothing
    // without a scale.
    void SetPosFromX(int x);

    // Paints the whole slider into dc at (0, 0) and lays out groove and thumb.
    void PaintTo(wxDC& dc);

    // Public settings.
    int m_nLeftMargin = 0;
    int m_nRightMargin = 0;
    int m_nGrooveHeight = 4;
    int m_nThumbWidth = 7;
    int m_nMaxPos = 8;

protected:
    void OnTimerTick(uint32_t id) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    picture_slider::Settings CurrentSettings() const;

    COLORREF m_crBk = 0x2C2C2C;
    std::unique_ptr<CImgBase> m_images[kPictureCount];
    double m_dPixelsPerUnit = 0;
    wxRect m_rcThumb;
    wxRect m_rcGroove;
    int m_nPos = 5;
    int m_bDragging = 0;
};

// What the PTZ pane's speed slider uses: its four skin pictures
// ("ptz_slider_speed_*.jpg"), maximum 255, position 127, margins 10 and 10.
void LoadPtzSpeedSliderSkin(CWndSlider& slider);
