#pragma once
// Native controls at the heights the layouts give them. The desktop theme
// gives some native controls (the spin button's pair of steps) a minimum
// height of about twice an edit's; beside an edit of a template's height
// they stand out. FitNativeHeight lowers that minimum for one control and
// then gives it the height.
class wxWindow;

// The height the toolkit's date and time pickers need (the time picker's
// spin field); a lower one makes it measure them below their minimum.
constexpr int kNativePickerHeight = 34;

// Lets control shrink to height (its own stylesheet drops the theme's
// minimum heights and vertical padding) and sets that height, keeping its
// position and width. False when the toolkit's style functions are not there;
// the height is set all the same.
bool FitNativeHeight(wxWindow* control, int height);
