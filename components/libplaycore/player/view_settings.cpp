/*
 * Keeps the view state and copies it into a PLAYCORE_PICTURE on request. The setters store their
 * values directly, and only colour and the text line number are range-checked. Zoom and pan are
 * tied together: going back to the whole picture also clears the pan. A pan runs from
 * SetOffsetStart, which stores an anchor, through as many SetOffsetEnd calls as follow. There is
 * no lock here, so callers on different threads must provide one.
 */
#include "components/libplaycore/player/view_settings.h"

#include <algorithm>

namespace playcore {

namespace {

constexpr int kPanLimit = 1000;

bool InColourRange(int value)
{
    return value >= 0 && value <= ViewSettings::kColourMax;
}

} // namespace

int ViewSettings::SetMirror(int mirror)
{
    m_mirror = mirror;
    return PLAYCORE_OK;
}

int ViewSettings::SetZoom(int x, int y, int percent)
{
    if (percent <= 0 || percent == 100) {
        m_zoomX = m_zoomY = 0;
        m_zoomPercent = 100;
        m_panX = m_panY = 0;
        m_panning = false;
        return PLAYCORE_OK;
    }
    m_zoomX = x;
    m_zoomY = y;
    m_zoomPercent = percent;
    return PLAYCORE_OK;
}

int ViewSettings::SetOffsetStart(int flag, int xPermille, int yPermille)
{
    m_panning = flag != 0;
    if (m_panning) {
        m_anchorX = xPermille;
        m_anchorY = yPermille;
        m_panBaseX = m_panX;
        m_panBaseY = m_panY;
    }
    return PLAYCORE_OK;
}

int ViewSettings::SetOffsetEnd(int xPermille, int yPermille)
{
    if (!m_panning)
        return PLAYCORE_OK;
    // The distance is added to the pan held at the start, not to the current one, so repeated
    // calls do not add up. With anchor 300, base 200 and end point 450 the pan is 350; a base of
    // 900 would stop at 1000.
    const long dx = static_cast<long>(xPermille) - m_anchorX;
    const long dy = static_cast<long>(yPermille) - m_anchorY;
    m_panX = static_cast<int>(std::clamp<long>(m_panBaseX + dx, -kPanLimit, kPanLimit));
    m_panY = static_cast<int>(std::clamp<long>(m_panBaseY + dy, -kPanLimit, kPanLimit));
    return PLAYCORE_OK;
}

int ViewSettings::SetColour(int brightness, int contrast, int saturation, int hue)
{
    // All four are tested before the first store, so a refused call changes nothing.
    if (!InColourRange(brightness) || !InColourRange(contrast) || !InColourRange(saturation) || !InColourRange(hue))
        return PLAYCORE_ERR_PARAM;
    m_brightness = brightness;
    m_contrast = contrast;
    m_saturation = saturation;
    m_hue = hue;
    return PLAYCORE_OK;
}

void ViewSettings::GetColour(int& brightness, int& contrast, int& saturation, int& hue) const
{
    brightness = m_brightness;
    contrast = m_contrast;
    saturation = m_saturation;
    hue = m_hue;
}

int ViewSettings::SetOsd(int line, const char* text, int x, int y, uint32_t colour)
{
    if (line < 0 || line >= kOsdLines)
        return PLAYCORE_ERR_PARAM;
    OsdLine& entry = m_osd[static_cast<size_t>(line)];
    entry.text = text ? text : "";
    entry.x = x;
    entry.y = y;
    entry.colour = colour;
    return PLAYCORE_OK;
}

void ViewSettings::Fill(PLAYCORE_PICTURE& picture, std::vector<PLAYCORE_OSD_LINE>& lines) const
{
    picture.mirror = m_mirror;
    picture.zoomX = m_zoomX;
    picture.zoomY = m_zoomY;
    picture.zoomPercent = m_zoomPercent;
    picture.panX = m_panX;
    picture.panY = m_panY;
    picture.brightness = m_brightness;
    picture.contrast = m_contrast;
    picture.saturation = m_saturation;
    picture.hue = m_hue;
    lines.clear();
    for (const OsdLine& line : m_osd) {
        if (!line.text.empty())
            lines.push_back(PLAYCORE_OSD_LINE{line.text.c_str(), line.x, line.y, line.colour});
    }
    // Taken after the loop, because push_back may move the array.
    picture.osd = lines.empty() ? nullptr : lines.data();
    picture.osdCount = static_cast<int>(lines.size());
}

} // namespace playcore
