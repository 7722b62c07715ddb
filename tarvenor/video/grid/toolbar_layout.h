#pragma once
// The one-row toolbar of a view page: which buttons it shows, in which
// order, at which x and with which width. Buttons not listed are hidden.
#include <vector>

namespace view_grid {

// Control ids of the toolbar buttons.
enum ToolbarButton : int {
    kButtonSplit1 = 1004,
    kButtonSplit2 = 1019,
    kButtonSplit4 = 1005,
    kButtonSplit6 = 1008,
    kButtonSplit8 = 1009,
    kButtonSplit9 = 1006,
    kButtonSplit16 = 1007,
    kButtonSplit36 = 1403,
    kButtonSplit64 = 1402,
    kButtonSplit100 = 1404,
    kButtonZoomIn = 1776,
    kButtonZoomOut = 1775,
    kButtonPageUp = 1010,
    kButtonPageDown = 1011,
    kButtonAspect = 1012,
    kButtonPriority = 1013,
    kButtonCapture = 1014,
    kButtonCaptureMenu = 1091,
    kButtonSound = 1015,
    kButtonStart = 1017,
    kButtonStartMenu = 1089,
    kButtonStop = 1018,
    kButtonStopMenu = 1090,
    kButtonOrientation = 1774,
    kButtonFullScreen = 1412,
};

// The split button of a mode; 0 for no mode.
int SplitButtonOf(int mode);
// The mode of a split button; 0 for another control.
int SplitModeOfButton(int buttonId);

// The language text of a button's caption and tooltip; 0 for another control.
int ToolbarTextOf(int buttonId);

struct ToolbarInput {
    int left = 0;          // the toolbar area's left and top
    int top = 0;
    int gap = 0;
    int edition = 0;       // 12 and 18 have their own sizes
    bool columnMode = false;
    int bestViewNum = 4;   // setting 80
    bool soundPrivilege = false;   // 622
    bool previewPrivilege = false; // 621
    bool orientationMenu = false;  // setting 208 or setting 156
};

struct ToolbarSlot {
    int id;
    int x;
    int y;
    int width;
    bool operator==(const ToolbarSlot&) const = default;
};

std::vector<ToolbarSlot> ComputeToolbar(const ToolbarInput& input);

} // namespace view_grid
