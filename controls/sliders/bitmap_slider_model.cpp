/*
 * Maps slider positions to pixels along one axis and back, and turns presses, drags and keys into
 * a new position. A press yields an offset from PressOffset, which the caller passes back to
 * DragTo for the steps that follow; DragTo limits the pixel, converts it with Pixel2Pos and stores
 * the result through SetPos. The travel is worked out afresh from sizes, margins and orientation,
 * so these must be set before the mapping means anything.
 */
#include "controls/sliders/bitmap_slider_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace bitmap_slider {

namespace {

int ClampToInt(int64_t value)
{
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

void Model::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
    SetPos(m_pos);
}

void Model::SetPos(int pos)
{
    // The minimum is tested last and so wins in a reversed range: with 10 to 5, a position of 7
    // becomes 5 and then 10.
    if (pos > m_max)
        pos = m_max;
    if (pos < m_min)
        pos = m_min;
    m_pos = pos;
}

int Model::SetPageSize(int size)
{
    const int previous = m_page;
    m_page = size;
    return previous;
}

void Model::SetMargins(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

void Model::SetThumbSize(int width, int height)
{
    m_thumbWidth = width;
    m_thumbHeight = height;
}

void Model::SetControlSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

int Model::Travel() const
{
    return ClampToInt(int64_t{ControlSize()} - MarginAfter() - ThumbSize() - MarginBefore());
}

int Model::Pos2Pixel(int pos) const
{
    const int64_t start = int64_t{MarginBefore()} + ThumbSize() / 2;
    const int travel = Travel();
    // An empty range or no room to travel has no scale: the thumb sits at
    // the start instead of dividing by zero.
    if (m_max == m_min || travel <= 0)
        return ClampToInt(start);
    const int64_t span = int64_t{m_max} - m_min;
    // For a control of 200, a thumb of 20, no margins and a range of 0 to 100, the travel is 180
    // and position 50 lands on 10 + 180 * 50 / 100 = 100. The product is formed in 64 bits because
    // it can exceed an int.
    return ClampToInt(start + int64_t{travel} * (int64_t{pos} - m_min) / span);
}

int Model::Pixel2Pos(int pixel) const
{
    const int travel = Travel();
    if (m_max == m_min || travel <= 0)
        return m_min;
    const double offset = static_cast<double>(pixel) - ThumbSize() / 2 - MarginBefore();
    const double pos = m_min + offset / travel * (static_cast<double>(m_max) - m_min);
    return static_cast<int>(std::clamp(std::trunc(pos), double{INT_MIN}, double{INT_MAX}));
}

wxPoint Model::ThumbOrigin() const
{
    const int pixel = Pos2Pixel(m_pos);
    if (m_vertical)
        return wxPoint(m_marginLeft, pixel - m_thumbHeight / 2);
    return wxPoint(pixel - m_thumbWidth / 2, m_marginTop);
}

int Model::PressOffset(int coordinate) const
{
    const int offset = coordinate - Pos2Pixel(m_pos);
    if (std::abs(offset) > ThumbSize() / 2)
        return 0;
    return offset;
}

bool Model::DragTo(int coordinate, int offset)
{
    const int64_t low = int64_t{MarginBefore()} + ThumbSize() / 2;
    const int64_t high = int64_t{ControlSize()} - MarginAfter() - ThumbSize() / 2;
    int64_t wanted = int64_t{coordinate} - offset;
    // std::clamp requires low <= high, which fails when the control is too small for its thumb and
    // margins.
    wanted = high < low ? low : std::clamp(wanted, low, high);
    const int pixel = ClampToInt(wanted);
    // Both mappings truncate, so a round trip can lose a step: with a travel of 180 and a range of
    // 0 to 100, position 1 is pixel 11, which maps back to 0. Stopping here keeps a press without
    // movement from changing the position.
    if (pixel == Pos2Pixel(m_pos))
        return false;
    SetPos(Pixel2Pos(pixel));
    return true;
}

int Model::ApplyKey(Key key)
{
    const auto step = [this](int64_t by) { SetPos(ClampToInt(int64_t{m_pos} + by)); };
    switch (key) {
    case Key::PageUp: step(-int64_t{m_page}); break;
    case Key::PageDown: step(m_page); break;
    case Key::Home: SetPos(m_min); break;
    case Key::End: SetPos(m_max); break;
    case Key::Forward: step(1); break;
    case Key::Back: step(-1); break;
    }
    return m_pos;
}

std::optional<COLORREF> TransparentColour(const wxImage& image, COLORREF given, int x, int y)
{
    if (given != kColourFromPixel)
        return given;
    if (!image.IsOk() || x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return std::nullopt;
    return MakeColorRef(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool ApplyTransparency(wxImage& image, COLORREF given, int x, int y)
{
    const std::optional<COLORREF> colour = TransparentColour(image, given, x, y);
    // A given colour is returned without a look at the image, so its validity still has to be
    // tested before the mask is set.
    if (!colour || !image.IsOk())
        return false;
    image.SetMaskColour(static_cast<unsigned char>(ColorRefRed(*colour)),
                        static_cast<unsigned char>(ColorRefGreen(*colour)),
                        static_cast<unsigned char>(ColorRefBlue(*colour)));
    return true;
}

} // namespace bitmap_slider
