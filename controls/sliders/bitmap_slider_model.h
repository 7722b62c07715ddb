#pragma once
// The arithmetic of the bitmap slider: range, position, travel, the
// pixel <-> position mapping along the thumb's axis, drags and keys, and the
// transparent colour of its pictures. No window needed.
#include "controls/skin/colorref.h"

#include <optional>

#include <wx/image.h>

namespace bitmap_slider {

// The given colour that means "take the colour of a pixel of the picture".
constexpr COLORREF kColourFromPixel = 0xFF000000;

// The keys the slider answers (the control maps wx key codes onto these).
enum class Key { PageUp, PageDown, Home, End, Forward, Back };

class Model {
public:
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetRange(int min, int max);
    int GetPos() const { return m_pos; }
    // Clamped: first to at most the maximum, then to at least the minimum.
    void SetPos(int pos);
    int GetPageSize() const { return m_page; }
    // Returns the previous page size.
    int SetPageSize(int size);

    void SetVertical(bool vertical) { m_vertical = vertical; }
    bool IsVertical() const { return m_vertical; }
    void SetMargins(int left, int top, int right, int bottom);
    void SetThumbSize(int width, int height);
    void SetControlSize(int width, int height);
    int GetThumbWidth() const { return m_thumbWidth; }
    int GetThumbHeight() const { return m_thumbHeight; }
    int GetMarginLeft() const { return m_marginLeft; }
    int GetMarginTop() const { return m_marginTop; }

    // Along the thumb's axis: control size - margin after - thumb size -
    // margin before.
    int Travel() const;
    // The pixel of the thumb centre for pos. Without a travel or with an
    // empty range the thumb stays at the start.
    int Pos2Pixel(int pos) const;
    // The position under a pixel, truncated; the minimum without a travel or
    // with an empty range.
    int Pixel2Pos(int pixel) const;
    // Top-left corner of the thumb picture at the current position.
    wxPoint ThumbOrigin() const;

    // A left press at coordinate (along the axis): the drag offset it keeps.
    // A press more than half a thumb from the thumb centre makes the thumb
    // jump under the mouse (offset 0).
    int PressOffset(int coordinate) const;
    // A drag step to coordinate with the offset from PressOffset. True when
    // the thumb's pixel changed (the position was set from it).
    bool DragTo(int coordinate, int offset);
    // Applies a key; the position afterwards.
    int ApplyKey(Key key);

private:
    int ThumbSize() const { return m_vertical ? m_thumbHeight : m_thumbWidth; }
    int ControlSize() const { return m_vertical ? m_height : m_width; }
    int MarginBefore() const { return m_vertical ? m_marginTop : m_marginLeft; }
    int MarginAfter() const { return m_vertical ? m_marginBottom : m_marginRight; }

    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_page = 20;
    bool m_vertical = false;
    int m_marginLeft = 0, m_marginTop = 0, m_marginRight = 0, m_marginBottom = 0;
    int m_thumbWidth = 0, m_thumbHeight = 0;
    int m_width = 0, m_height = 0;
};

// The transparent colour of a picture: the given colour, or with
// kColourFromPixel the colour of the picture's pixel (x, y). Nothing when
// that pixel lies outside the picture.
std::optional<COLORREF> TransparentColour(const wxImage& image, COLORREF given, int x, int y);
// Marks the pixels of the transparent colour as the picture's mask. False
// (picture unchanged) when there is no such colour.
bool ApplyTransparency(wxImage& image, COLORREF given, int x, int y);

} // namespace bitmap_slider
