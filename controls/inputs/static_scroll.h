#pragma once
// One line of red text on a grey gradient that scrolls like a marquee when
// it is wider than the control (scroll_marquee.h). A new text set by the
// owner shows from the next tick (timer 1, every 100 ms) on.
#include "controls/inputs/scroll_marquee.h"
#include "controls/skin/colorref.h"
#include "controls/window/message_window.h"

#include <wx/control.h>

class CStaticScroll : public wnd::CMessageWindowT<wxControl> {
public:
    static constexpr uint32_t kScrollTimer = 1;
    static constexpr uint32_t kScrollPeriodMs = 100;
    static constexpr COLORREF kTopColor = 0xD2D2D2;
    static constexpr COLORREF kBottomColor = 0xC5C5C5;
    static constexpr COLORREF kTextColor = 0x0000FF;

    CStaticScroll(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = 0);

    void SetScrollText(const wxString& text) { m_marquee.SetText(text); }
    const CScrollMarquee& GetMarquee() const { return m_marquee; }
    // What a tick of the timer does.
    void ScrollTick();

    void PaintTo(wxDC& dc);

protected:
    bool AcceptsFocus() const override { return false; }
    void OnTimerTick(uint32_t id) override;

private:
    void OnPaint(wxPaintEvent& event);

    CScrollMarquee m_marquee;
};
