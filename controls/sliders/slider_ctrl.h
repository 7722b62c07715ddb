#pragma once
// A horizontal trackbar drawn by ourselves, with the system's custom-draw
// stages so that subclasses take over parts of the painting, and the
// system's scroll notifications to the parent.
//
// Painting, into a memory bitmap copied to the screen in one step:
//   PREERASE (the parent's background colour unless skipped; POSTERASE when
//   asked), PREPAINT, then when item notices are asked for, each item in
//   the order channel, tics, thumb: ITEMPREPAINT (default drawing unless
//   skipped; ITEMPOSTPAINT when asked), then POSTPAINT when asked.
//
// Input: a press on the thumb drags it (THUMBTRACK while moving, THUMBPOSITION
// and ENDTRACK on release); a press beside it pages toward the press point,
// repeated on timer 1 while held; Left/Up and Right/Down step by the line
// size, PageUp and PageDown by the page size, Home and End go to the ends;
// ENDTRACK follows on the key's release. Every change the user makes goes to
// the parent as WM_HSCROLL: wParam low word the code, high word the position
// for THUMBTRACK and THUMBPOSITION; lParam the slider's target id.
#include "controls/window/message_window.h"

#include <cstdint>
#include <functional>

#include <wx/bitmap.h>
#include <wx/control.h>

class wxDC;
class wxMemoryDC;

namespace trackbar {

constexpr uint32_t WM_HSCROLL = 0x0114;

// Scroll codes.
constexpr uint32_t TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3,
                   TB_THUMBPOSITION = 4, TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7,
                   TB_ENDTRACK = 8;

// Draw stages and results.
constexpr uint32_t CDDS_PREPAINT = 0x1, CDDS_POSTPAINT = 0x2, CDDS_PREERASE = 0x3,
                   CDDS_POSTERASE = 0x4, CDDS_ITEM = 0x10000,
                   CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
                   CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr uint32_t CDRF_DODEFAULT = 0x0, CDRF_SKIPDEFAULT = 0x4, CDRF_NOTIFYPOSTPAINT = 0x10,
                   CDRF_NOTIFYITEMDRAW = 0x20, CDRF_NOTIFYPOSTERASE = 0x40;
// Items and their states.
constexpr uint32_t TBCD_TICS = 1, TBCD_THUMB = 2, TBCD_CHANNEL = 3;
constexpr uint32_t CDIS_SELECTED = 0x1, CDIS_FOCUS = 0x10, CDIS_HOT = 0x40;

constexpr uint32_t kRepeatTimer = 1;

// One custom-draw notice. dc draws into content; to work on the bitmap
// itself, use CSliderCtrl::WithContent.
struct CustomDraw {
    uint32_t drawStage = 0;
    wxMemoryDC* dc = nullptr;
    wxBitmap* content = nullptr;
    wxRect rc;               // the item's rectangle, or the client area
    uint32_t itemPart = 0;   // TBCD_*
    uint32_t itemState = 0;  // CDIS_*
};

constexpr uint32_t MakeWParam(uint32_t low, uint32_t high)
{
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}

} // namespace trackbar

class CSliderCtrl : public wxControl, public wnd::CMessageWindow {
public:
    CSliderCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~CSliderCtrl() override;

    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetRangeMin(int min, bool redraw = false);
    void SetRangeMax(int max, bool redraw = false);
    void SetRange(int min, int max, bool redraw = false);
    int GetPos() const { return m_pos; }
    // Clamped to the range; no notice to the parent.
    void SetPos(int pos);
    int GetLineSize() const { return m_lineSize; }
    void SetLineSize(int size) { m_lineSize = size; }
    // A fifth of the range until one is set.
    int GetPageSize() const;
    void SetPageSize(int size) { m_pageSize = size; }

    wxRect GetChannelRect() const;
    wxRect GetThumbRect() const;
    wxRect GetTicsRect() const;
    bool IsTracking() const { return m_tracking; }
    // How many times the control was painted (tests see a repaint).
    int GetPaintCount() const { return m_paintCount; }

    // The custom-draw notice as the system hands it to the control.
    LRESULT SendCustomDraw(trackbar::CustomDraw& notice) { return OnCustomDraw(notice); }
    // Paints every stage into a bitmap of the client size.
    wxBitmap RenderBitmap();

    // Lets fn work on the notice's bitmap (not selected into a dc meanwhile).
    static void WithContent(trackbar::CustomDraw& notice, const std::function<void(wxBitmap&)>& fn);

protected:
    // The stage's result; CDRF_DODEFAULT unless a subclass draws.
    virtual LRESULT OnCustomDraw(trackbar::CustomDraw& notice);
    // Called at the start of each mouse move and timer tick, before the
    // trackbar's own handling.
    virtual void OnSliderMouseMove(const wxPoint& point);
    virtual void OnSliderTimer(uint32_t id);
    void OnTimerTick(uint32_t id) override;
    bool AcceptsFocus() const override { return true; }
    wxSize DoGetBestClientSize() const override { return wxSize(150, 30); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void Notify(uint32_t code);
    int PosAtX(int x) const;
    int ThumbCenterX(int pos) const;
    void PageToward(int x);
    void EndPaging();
    void DrawDefault(wxDC& dc, uint32_t item, const wxRect& rc, uint32_t state);

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_lineSize = 1;
    int m_pageSize = -1;
    bool m_tracking = false;   // dragging the thumb
    int m_dragOffset = 0;
    bool m_paging = false;     // holding the button beside the thumb
    int m_pageTargetX = 0;
    bool m_hot = false;
    int m_paintCount = 0;
};
