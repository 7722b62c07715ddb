// The toolbar row of a view page.
#include "tarvenor/video/grid/toolbar_layout.h"

namespace view_grid {

namespace {

struct GridSplitButton {
    int mode;
    int id;
};
// Searched in both directions, so each mode and each id may stand here only once. The button names
// count cells while the modes of square grids count a side: mode 3 belongs to kButtonSplit9.
constexpr GridSplitButton kGridSplitButtons[] = {
    {1, kButtonSplit1}, {13, kButtonSplit2}, {2, kButtonSplit4},  {11, kButtonSplit6},  {12, kButtonSplit8},
    {3, kButtonSplit9}, {4, kButtonSplit16}, {6, kButtonSplit36}, {8, kButtonSplit64}, {10, kButtonSplit100},
};

struct GridToolbarWidths {
    int small = 20;
    int wide = 23;
    int drop = 17;
    int menu = 40;
    int spacing = 1;
};

// An edition overrides only the sizes it names: edition 12 keeps the drop width 17, the menu width
// 40 and the spacing 1.
GridToolbarWidths GridToolbarWidthsOf(int edition)
{
    GridToolbarWidths w;
    if (edition == 12) {
        w.small = 24;
        w.wide = 24;
    } else if (edition == 18) {
        w.small = 16;
        w.wide = 22;
        w.drop = 18;
        w.spacing = 4;
    }
    return w;
}

} // namespace

int SplitButtonOf(int mode)
{
    for (const GridSplitButton& b : kGridSplitButtons)
        if (b.mode == mode)
            return b.id;
    return 0;
}

int SplitModeOfButton(int buttonId)
{
    for (const GridSplitButton& b : kGridSplitButtons)
        if (b.id == buttonId)
            return b.mode;
    return 0;
}

int ToolbarTextOf(int buttonId)
{
    struct ButtonText {
        int id;
        int text;
    };
    // A button and its drop-down part have separate ids but share one text, so both need an entry
    // here.
    static constexpr ButtonText kTexts[] = {
        {kButtonSplit1, 16024},      {kButtonSplit2, 16140},       {kButtonSplit4, 16025},
        {kButtonSplit6, 16082},      {kButtonSplit8, 16083},       {kButtonSplit9, 16026},
        {kButtonSplit16, 16027},     {kButtonSplit36, 16122},      {kButtonSplit64, 16123},
        {kButtonSplit100, 82304},    {kButtonZoomIn, 65000},       {kButtonZoomOut, 65001},
        {kButtonPageUp, 16059},      {kButtonPageDown, 16060},     {kButtonAspect, 39005},
        {kButtonPriority, 39006},    {kButtonCapture, 10016},      {kButtonCaptureMenu, 10016},
        {kButtonSound, 26016},       {kButtonStart, 33104},        {kButtonStartMenu, 33104},
        {kButtonStop, 33105},        {kButtonStopMenu, 33105},     {kButtonOrientation, 39074},
        {kButtonFullScreen, 69302},
    };
    for (const ButtonText& t : kTexts)
        if (t.id == buttonId)
            return t.text;
    return 0;
}

std::vector<ToolbarSlot> ComputeToolbar(const ToolbarInput& input)
{
    const GridToolbarWidths w = GridToolbarWidthsOf(input.edition);
    const int y = input.top + 1 + (input.edition == 18 ? 2 : 0);
    // Column mode starts at the left edge plus 1 and ignores the gap.
    int x = input.left + 1 + (input.columnMode ? 0 : input.gap);
    std::vector<ToolbarSlot> slots;
    // Places a button at the running x and moves x past it, so the order of the calls is the order
    // on screen. With left and gap 0 and the default sizes, the first three small buttons land at
    // x 1, 22 and 43.
    auto put = [&](int id, int width, int spacing) {
        slots.push_back({id, x, y, width});
        x += width + spacing;
    };

    if (!input.columnMode) {
        for (int id : {kButtonSplit1, kButtonSplit2, kButtonSplit4, kButtonSplit6, kButtonSplit8, kButtonSplit9,
                       kButtonSplit16})
            put(id, w.small, w.spacing);
        // These three limits repeat the rule of IsSplitButtonOffered (6, 8 and 10) and have to
        // change together with it.
        if (input.bestViewNum > 5)
            put(kButtonSplit36, w.small, w.spacing);
        if (input.bestViewNum > 7)
            put(kButtonSplit64, w.small, w.spacing);
        if (input.bestViewNum > 9)
            put(kButtonSplit100, w.small, w.spacing);
        put(kButtonZoomIn, w.small, w.spacing);
        put(kButtonZoomOut, w.small, w.spacing);
    }
    put(kButtonPageUp, w.small, w.spacing);
    put(kButtonPageDown, w.small, w.spacing);
    put(kButtonAspect, w.menu, w.spacing);
    put(kButtonPriority, w.menu, w.spacing);
    // Spacing 0 joins the button to its drop-down part. With the default sizes, a capture button
    // at x 100 has its menu part at 123, and the next button starts at 141.
    put(kButtonCapture, w.wide, 0);
    put(kButtonCaptureMenu, w.drop, w.spacing);
    // A button without its privilege gets no slot and leaves no hole, because x only moves in put;
    // the later buttons close up to the left.
    if (input.soundPrivilege)
        put(kButtonSound, input.edition == 18 ? w.wide : w.small, w.spacing);
    if (input.previewPrivilege) {
        put(kButtonStart, w.wide, 0);
        put(kButtonStartMenu, w.drop, w.spacing);
        put(kButtonStop, w.wide, 0);
        put(kButtonStopMenu, w.drop, w.spacing);
    }
    if (input.orientationMenu && !input.columnMode)
        put(kButtonOrientation, w.menu, w.spacing);
    if (!input.columnMode)
        put(kButtonFullScreen, input.edition == 18 ? w.wide : w.small, w.spacing);
    return slots;
}

} // namespace view_grid
