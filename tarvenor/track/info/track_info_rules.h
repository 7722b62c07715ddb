#pragma once
// The decisions of the track info pane and its curves, without a display:
// the curve's axes and grid, where the bars stand and how high they are, the
// point a tip shows and where, the tip texts, and which tabs show where.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace track_info_rules {

// ------------------------------------------------------------------ curves
// The plot of a curve inside the window's client rectangle.
struct CurveGeometry {
    int x0 = 0;   // the vertical axis
    int y0 = 0;   // the top of the scale
    int yb = 0;   // the bottom of the scale (value 0)
    int w = 0;    // plot width
    int step = 0; // pixels between grid lines, (yb - y0) / 10
};
CurveGeometry ComputeGeometry(int left, int top, int right, int bottom);

// The ten grid lines, from the first one below y0 down to yb; label k is the
// value of line k.
struct GridLine {
    int y = 0;
    int label = 0;
};
// Speed: 180, 160, ..., 0 (y0 stands for 200).
std::vector<GridLine> SpeedGrid(const CurveGeometry& g);
// Fuel: 9m, 8m, ..., 0 litres (y0 stands for 10m).
std::vector<GridLine> FuelGrid(const CurveGeometry& g, int scaleStep);

// Fuel scale step m: the highest value (hundredths of a litre) / 900 rounded
// up; 16000 when none is known (0 or less).
int FuelScaleStep(int highestFuel);
// The fuel value of a point's speed-and-fuel word: bits 14-31.
inline int FuelOf(uint32_t speedFuel) { return static_cast<int>(speedFuel >> 14); }

// Bar heights in pixels for a plot of (yb - y0) pixels; never negative.
int SpeedBarHeight(int value, const CurveGeometry& g);
int FuelBarHeight(int value, const CurveGeometry& g, int scaleStep);

// The integer part of a speed text ("63.5 km/h" -> 63); 0 without digits.
int IntegerPart(const std::wstring& text);

// A bar: pixel column and the point it shows.
struct Bar {
    int x = 0;
    int point = 0;
};
// The bars of n points for points up to highest (inclusive): with n < w,
// point i at x0 + i*w/n; otherwise column j shows point min(j*n/w, n-1),
// stopping at the first column whose point lies beyond highest.
std::vector<Bar> BarPositions(const CurveGeometry& g, int n, int highest);

// The point a tip shows with the mouse at (x, y): none outside the plot
// (x0 < x < x0 + w, y > y0) or beyond the points.
std::optional<int> TipPoint(const CurveGeometry& g, int n, int x, int y);

// Where a tip of the given size goes: to the right of the mouse when it fits
// inside the window's width, else to its left; its bottom at the mouse's y.
struct TipPlace {
    int x = 0;
    int y = 0;
};
TipPlace PlaceTip(int mouseX, int mouseY, int tipWidth, int tipHeight, int windowWidth);

// "12.05" for 1205 hundredths of a litre.
std::wstring FuelLitres(int hundredths);

// ------------------------------------------------------------------- tabs
enum Tab { kTabPoints = 0, kTabSpeed = 1, kTabFuel = 2, kTabGaps = 3 };

struct TabVisibility {
    bool fuel = false;
    bool gaps = false;
    bool Shown(int tab) const { return tab == kTabFuel ? fuel : tab == kTabGaps ? gaps : tab >= 0 && tab < 4; }
};
// The gap tab: setting 168 on and the level byte above 5.
inline bool GapTabShown(bool chuanStandard, int serverLevel) { return chuanStandard && serverLevel > 5; }
// The tab to show after the visibility changed: the same one while shown, else 0.
int TabAfterVisibility(int current, const TabVisibility& visible);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
struct TabLayout {
    std::array<Rect, 4> buttons{}; // by tab; empty when hidden
    Rect content;
};
// Buttons stacked from the top-left in the order points, gaps, speed, fuel,
// one pixel apart; the content one pixel right of them over the rest.
TabLayout LayoutTabs(const TabVisibility& visible, int paneWidth, int paneHeight, int buttonWidth,
                     int buttonHeight);

// ------------------------------------------------------------------- menu
struct MenuEntry {
    int command = 0; // 0: separator
    int textId = 0;
};
// The point list's menu: record playback (privilege, a selected row), a
// separator after it, and the export; nothing for an empty list.
std::vector<MenuEntry> PointMenu(int rowCount, bool privilege, bool rowSelected);

// The export's default name: the track file's name without ".gps".
std::wstring ExportName(const std::wstring& fileName);

} // namespace track_info_rules
