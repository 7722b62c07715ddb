#pragma once
// The playback progress slider: a rounded channel with a filled progress
// part over a transparent background; the thumb optionally drawn by the
// control itself as a flat rounded block.
#include "controls/dialogs/transparent_wnd.h"
#include "controls/sliders/slider_ctrl.h"
#include "controls/skin/colorref.h"

class CProSliderCtrl : public CSliderCtrl {
public:
    static constexpr COLORREF kDefaultBkColor = 0xE5E6E6;

    using CSliderCtrl::CSliderCtrl;

    COLORREF SetBkColor(COLORREF color);          // repaints
    COLORREF SetThumbColor(COLORREF color);       // no repaint
    COLORREF SetProgressColor(COLORREF color);    // no repaint
    COLORREF SetChannelColor(COLORREF color);     // no repaint
    // Both taken as signed 16-bit values; only the upper bound is drawn.
    void SetProgressRange(int lower, int upper);
    int SetProgressPos(int pos);                  // repaints
    int GetProgressPos() const { return m_nProgressPos; }

    COLORREF GetBkColor() const { return m_crBk; }
    COLORREF GetCurrentThumbColor() const { return m_crThumb; }
    int GetProgressLower() const { return m_nProgressLower; }
    int GetProgressUpper() const { return m_nProgressUpper; }

    // The right end of the progress part in a channel of that width.
    static int ProgressRight(int channelWidth, int pos, int upper);

    int m_bOwnThumb = 0;  // public setting: the control paints the thumb

protected:
    LRESULT OnCustomDraw(trackbar::CustomDraw& notice) override;
    void OnSliderMouseMove(const wxPoint& point) override;
    void OnSliderTimer(uint32_t id) override;

private:
    // Sets the range again with redraw, which repaints the trackbar.
    void Repaint();
    void DrawChannel(trackbar::CustomDraw& notice);
    void DrawThumb(trackbar::CustomDraw& notice);

    COLORREF m_crBk = kDefaultBkColor;
    COLORREF m_crProgress = 0x313030;
    COLORREF m_crChannel = 0x6F6F6F;
    int m_nProgressLower = 0;
    int m_nProgressUpper = 0;
    int m_nProgressPos = 0;
    COLORREF m_crThumbHover = 0x313030;
    COLORREF m_crThumbNormal = 0x313030;
    COLORREF m_crThumbPressed = 0x313030;
    COLORREF m_crThumb = 0x313030;
    CTransparentWnd m_background;  // the parent's pixels, cached on the first channel paint
};
