// The track info pane's decisions.
#include "tarvenor/track/info/track_info_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace track_info_rules {

// Turns window sizes, point counts and values into pixel positions, and decides the tab layout,
// the point menu and the export name. ComputeGeometry comes first for a curve: the grid, bar and
// tip functions all work from its result. A window too small for a plot gets a step or width of 0,
// for which they return no lines, no bars or no tip. The functions keep no state, so the same
// input gives the same answer.
CurveGeometry ComputeGeometry(int left, int top, int right, int bottom)
{
    CurveGeometry g;
    const int height = bottom - top;
    g.x0 = left + 20;
    // The remainder keeps (yb - y0) a multiple of ten, so the grid lines fall
    // on whole pixels; a window too low for a plot gets none.
    const int rest = height >= 25 ? (height - 25) % 10 : 0;
    // With top 0 and bottom 238, rest is 3, y0 is 23 and yb is 233: a scale of 210 pixels with a
    // step of 21.
    g.y0 = top + 20 + rest;
    // Keeps yb from lying above y0 in a low window, so that the step becomes 0 and not negative.
    g.yb = std::max(g.y0, bottom - 5);
    g.w = std::max(0, right - 10 - g.x0);
    g.step = (g.yb - g.y0) / 10;
    return g;
}

namespace {

std::vector<GridLine> TrackInfoGrid(const CurveGeometry& g, int unit)
{
    std::vector<GridLine> lines;
    if (g.step <= 0)
        return lines;
    for (int k = 1; k <= 10; ++k)
        lines.push_back({g.y0 + k * g.step, (10 - k) * unit});
    return lines;
}

// Multiplies before dividing, in 64 bits, to keep precision without overflow: value 60 on a span
// of 210 with full scale 200 gives 63.
int TrackInfoScaled(int64_t value, int span, int64_t full)
{
    if (value <= 0 || span <= 0 || full <= 0)
        return 0;
    return static_cast<int>(value * span / full);
}

} // namespace

std::vector<GridLine> SpeedGrid(const CurveGeometry& g) { return TrackInfoGrid(g, 20); }

std::vector<GridLine> FuelGrid(const CurveGeometry& g, int scaleStep) { return TrackInfoGrid(g, scaleStep); }

// Dividing by 900 while the scale spans 1000 steps' worth keeps the highest value within nine
// tenths of the plot. 9000 gives 10, so the top is 100 litres; 9001 gives 11.
int FuelScaleStep(int highestFuel)
{
    if (highestFuel <= 0)
        return 16000;
    return (highestFuel + 899) / 900;
}

int SpeedBarHeight(int value, const CurveGeometry& g) { return TrackInfoScaled(value, g.yb - g.y0, 200); }

// Ten grid steps of scaleStep litres make scaleStep * 1000 hundredths at full height.
int FuelBarHeight(int value, const CurveGeometry& g, int scaleStep)
{
    return TrackInfoScaled(value, g.yb - g.y0, static_cast<int64_t>(scaleStep) * 1000);
}

int IntegerPart(const std::wstring& text)
{
    // Blanks, a sign and digits up to the first other character.
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    // The limits make the value fit an int where long is wider.
    return static_cast<int>(std::clamp<long>(value, -1000000000L, 1000000000L));
}

// With n 4 and w 10 the bars stand at offsets 0, 2, 5 and 7. With n 10 and w 4 the columns show
// points 0, 2, 5 and 7, and highest 4 ends the row after the second column.
std::vector<Bar> BarPositions(const CurveGeometry& g, int n, int highest)
{
    std::vector<Bar> bars;
    if (n <= 0 || g.w <= 0 || highest < 0)
        return bars;
    if (n < g.w) {
        const int last = std::min(highest, n - 1);
        for (int i = 0; i <= last; ++i)
            bars.push_back({g.x0 + static_cast<int>(static_cast<int64_t>(i) * g.w / n), i});
        return bars;
    }
    for (int j = 0; j < g.w; ++j) {
        const int point = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(j) * n / g.w, n - 1));
        if (point > highest)
            break;
        bars.push_back({g.x0 + j, point});
    }
    return bars;
}

std::optional<int> TipPoint(const CurveGeometry& g, int n, int x, int y)
{
    // The test of g.w also guards the division below.
    if (n <= 0 || g.w <= 0 || x <= g.x0 || x >= g.x0 + g.w || y <= g.y0)
        return std::nullopt;
    const double position = static_cast<double>(x - g.x0) * n / g.w;
    const int whole = static_cast<int>(std::floor(position));
    int point = position - whole < 0.5 ? whole - 2 : whole;
    point = std::max(point, 0);
    if (point >= n)
        return std::nullopt;
    return point;
}

// In a window 300 wide, a tip of 80 at mouse x 220 just fits; at 230 it moves to 150.
TipPlace PlaceTip(int mouseX, int mouseY, int tipWidth, int tipHeight, int windowWidth)
{
    TipPlace place;
    place.x = mouseX + tipWidth <= windowWidth ? mouseX : mouseX - tipWidth;
    place.y = mouseY - tipHeight;
    return place;
}

std::wstring FuelLitres(int hundredths)
{
    wchar_t text[32];
    // The remainder has the sign of the number, so abs keeps a second minus out: -1205 becomes
    // "-12.05".
    std::swprintf(text, 32, L"%d.%02d", hundredths / 100, std::abs(hundredths % 100));
    return text;
}

int TabAfterVisibility(int current, const TabVisibility& visible)
{
    return visible.Shown(current) ? current : kTabPoints;
}

// y advances for shown tabs only, so a hidden tab leaves no hole. With gaps hidden and a button
// height of 26, points, speed and fuel stand at 0, 27 and 54.
TabLayout LayoutTabs(const TabVisibility& visible, int paneWidth, int paneHeight, int buttonWidth,
                     int buttonHeight)
{
    TabLayout layout;
    int y = 0;
    for (int tab : {kTabPoints, kTabGaps, kTabSpeed, kTabFuel}) {
        if (!visible.Shown(tab))
            continue;
        layout.buttons[static_cast<size_t>(tab)] = Rect{0, y, buttonWidth, buttonHeight};
        y += buttonHeight + 1;
    }
    const int left = buttonWidth + 1;
    layout.content = Rect{left, 0, std::max(0, paneWidth - left), std::max(0, paneHeight)};
    return layout;
}

// The command numbers are those of CDlgPaneTrackInfo's ID_RECORD_PLAYBACK and ID_EXPORT and must
// change together with them.
std::vector<MenuEntry> PointMenu(int rowCount, bool privilege, bool rowSelected)
{
    std::vector<MenuEntry> entries;
    if (rowCount <= 0)
        return entries;
    if (privilege && rowSelected) {
        entries.push_back({32862, 27051});
        entries.push_back({0, 0});
    }
    entries.push_back({33291, 35051});
    return entries;
}

std::wstring ExportName(const std::wstring& fileName)
{
    static const std::wstring kEnding = L".gps";
    // The length test comes first because the unsigned subtraction would wrap for a shorter name.
    // The comparison is case-sensitive, so "a.GPS" keeps its ending.
    if (fileName.size() >= kEnding.size() &&
        fileName.compare(fileName.size() - kEnding.size(), kEnding.size(), kEnding) == 0)
        return fileName.substr(0, fileName.size() - kEnding.size());
    return fileName;
}

} // namespace track_info_rules
