// The top bar's logo placement rules.
#include "tarvenor/app/work_area/top_bar_logo_rules.h"

namespace top_bar_logo_rules {

namespace {

// Computes where the top bar's logo and its text go, and joins the alarm rows into one scrolling
// line. The results build on each other: the side from LogoSide suits LogoArea, FitLogo places the
// picture in that area, LogoTextBox takes what the picture leaves, and CentreTextBox reduces that
// to the text's height. Right and bottom edges lie just outside a rectangle, so a width is right
// minus left.
wxRect FromCorners(int left, int top, int right, int bottom) { return wxRect(left, top, right - left, bottom - top); }
int Right(const wxRect& r) { return r.x + r.width; }
int Bottom(const wxRect& r) { return r.y + r.height; }

} // namespace

int LogoSide(const top_bar_rules::Edition& e, bool useLogoMgrPlacement, int logoMgrSide, int systemNameSide)
{
    if (e.Has(3))
        return 0;
    if (useLogoMgrPlacement)
        return logoMgrSide;
    return (systemNameSide != 0 || e.Has(5)) ? 1 : 0;
}

std::optional<wxRect> LogoArea(const AreaInputs& in)
{
    const wxRect& c = in.client;
    if (in.edition.Has(3))
        return c;
    wxRect k;
    if (in.side == 0) {
        if (in.map)
            k = *in.map;
        else if (in.video)
            k = *in.video;
        else
            return std::nullopt;
    } else {
        // Without the other button an empty rectangle at the screen origin stands in, so the area
        // starts 4 pixels right of that point.
        k = in.other ? *in.other : wxRect(in.screenOrigin, wxSize(0, 0));
    }
    // Tested before the side, so edition 18 has its area left of the button k and in the upper
    // half on either side.
    if (in.edition.Has(18))
        return FromCorners(2, c.y, k.x - 4, Bottom(c) / 2 - 2);
    if (in.side != 0)
        return FromCorners(Right(k) + 4, c.y + 20, Right(c) - 17, Bottom(c) - 2);
    return FromCorners(17, c.y + 20, k.x - 4, Bottom(c) - 2);
}

std::optional<wxRect> FitLogo(const wxRect& a, int w, int h, int side)
{
    // An area squeezed to no width or height by the buttons ends here too.
    if (w <= 0 || h <= 0 || a.width <= 0 || a.height <= 0)
        return std::nullopt;
    const auto atEdge = [&](int width, int height, int top) {
        const int x = side != 0 ? Right(a) - width : a.x;
        return wxRect(x, top, width, height);
    };
    if (a.height < h) {
        // A 200 x 100 picture in a 300 x 50 area becomes 100 x 50. If the scaled width is still
        // too large, the width decides below.
        const int scaled = static_cast<int>(static_cast<long long>(w) * a.height / h);
        if (scaled <= a.width)
            return atEdge(scaled, a.height, a.y);
    } else if (a.width >= w) {
        return atEdge(w, h, a.y + (a.height - h) / 2);
    }
    // Here the width is the tighter limit: 400 x 50 in a 200 x 60 area becomes 200 x 25, placed 17
    // pixels down. The long long product cannot overflow for int sizes.
    const int scaled = static_cast<int>(static_cast<long long>(h) * a.width / w);
    return wxRect(a.x, a.y + (a.height - scaled) / 2, a.width, scaled);
}

wxRect LogoTextBox(const wxRect& a, const std::optional<wxRect>& logo, int side)
{
    if (!logo)
        return a;
    if (side != 0)
        return FromCorners(a.x, a.y, logo->x - 1, Bottom(a));
    return FromCorners(Right(*logo) + 1, a.y, Right(a), Bottom(a));
}

wxRect CentreTextBox(const wxRect& box, int textHeight)
{
    // Centring a higher text would move its top above the box.
    if (textHeight >= box.height)
        return box;
    return wxRect(box.x, box.y + (box.height - textHeight) / 2, box.width, textHeight);
}

std::wstring AlarmScrollText(const std::vector<std::pair<std::wstring, std::wstring>>& rows)
{
    std::wstring text;
    for (const auto& [name, alarm] : rows)
        if (!alarm.empty())
            text += name + L":" + alarm + L"  ";
    return text;
}

} // namespace top_bar_logo_rules
