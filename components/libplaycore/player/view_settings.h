#pragma once
// How a player's pictures are to be shown: mirror and rotation, zoom, pan,
// colour and the on-screen text lines. The render target applies them.
#include "components/libplaycore/playcore.h"

#include <array>
#include <string>
#include <vector>

namespace playcore {

class ViewSettings {
public:
    static constexpr int kOsdLines = 8;
    static constexpr int kColourNeutral = 64;
    static constexpr int kColourMax = 128;

    int SetMirror(int mirror);
    // percent <= 0 or 100 shows the whole picture (and ends any pan).
    int SetZoom(int x, int y, int percent);
    // flag != 0 starts a pan at the point (thousandths of the window); while
    // it lasts, SetOffsetEnd moves the picture by the distance from there.
    int SetOffsetStart(int flag, int xPermille, int yPermille);
    int SetOffsetEnd(int xPermille, int yPermille);
    // Each 0..128; out of range is refused.
    int SetColour(int brightness, int contrast, int saturation, int hue);
    void GetColour(int& brightness, int& contrast, int& saturation, int& hue) const;
    // line 0..7; null or empty text removes the line.
    int SetOsd(int line, const char* text, int x, int y, uint32_t colour);

    // Fills the view fields of picture; its OSD lines point into lines and
    // into this object's texts, which must both outlive the picture's use.
    void Fill(PLAYCORE_PICTURE& picture, std::vector<PLAYCORE_OSD_LINE>& lines) const;

private:
    struct OsdLine {
        std::string text;
        int x = 0;
        int y = 0;
        uint32_t colour = 0;
    };

    int m_mirror = 0;
    int m_zoomX = 0;
    int m_zoomY = 0;
    int m_zoomPercent = 100;
    int m_panX = 0;
    int m_panY = 0;
    bool m_panning = false;
    int m_anchorX = 0;
    int m_anchorY = 0;
    int m_panBaseX = 0;
    int m_panBaseY = 0;
    int m_brightness = kColourNeutral;
    int m_contrast = kColourNeutral;
    int m_saturation = kColourNeutral;
    int m_hue = kColourNeutral;
    std::array<OsdLine, kOsdLines> m_osd;
};

} // namespace playcore
