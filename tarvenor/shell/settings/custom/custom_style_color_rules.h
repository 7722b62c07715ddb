#pragma once
// What the tool's colour page decides without a display: the groups of the
// colour grid with their labels and colour ids, which windows a changed
// colour refreshes, and where OK writes the scheme.
#include "platform/win_types.h"

#include <string>
#include <vector>

class CUIManager;

namespace custom_style_color {

// The control ids of the page.
constexpr int kIdOk = 1;
constexpr int kIdRefresh = 1714;
constexpr int kIdGrid = 1844;
// The grid's name column is its client width less this.
constexpr int kValueColumnWidth = 200;

struct ColorItem {
    int id;
    const wchar_t* label;
};

// A group holds its colours first, then its subgroups.
struct ColorGroup {
    const wchar_t* label;
    std::vector<ColorItem> items;
    std::vector<ColorGroup> subgroups;
};

// The groups in the order the grid shows them.
const std::vector<ColorGroup>& ColorGroups();

// What a changed colour makes repaint.
enum class Refresh {
    None,
    TreeBackground,        // the device tree's background colour
    TreeText,              // the device tree's text colour
    TopBar,                // the top bar repaints
    TopBarButtons,         // the top bar's buttons take the theme colours, then it repaints
    CameraPane,            // the camera pane repaints
    BottomBars,            // the bottom bar and the real-time bottom bar repaint
    EventPane,             // the event pane repaints
    PreviewOrRecordSearch, // the visible preview pane, else the visible record search page, shown again
    PlaybackControls,      // the playback controls take the colours; record search or track page shown again
    PlaybackSlider,        // the record playback slider takes the colours, its video window repaints
    ListControls,          // every registered list takes the colours again
};

Refresh RefreshOfColor(int id);

// Where a change goes: the window side performs each refresh.
class IRefreshTarget {
public:
    virtual ~IRefreshTarget() = default;
    virtual void RefreshFor(Refresh what, COLORREF color) = 0;
};

// A changed grid entry: ids of 0 or less are ignored; else the colour is
// stored in the running scheme and its windows are refreshed. The refresh
// done (None when nothing was stored or nothing paints with the id).
Refresh ApplyColorChange(int id, COLORREF color, CUIManager& scheme, IRefreshTarget& target);

// The file OK writes: "1.ini" in the user's configuration folder.
std::string SaveFilePath();
// The OK button's caption naming that file.
std::wstring SaveCaption(const std::string& path);
// Writes the whole running scheme to path, making its folder first; false
// when a colour was not written (an older file there does not count).
bool SaveScheme(const CUIManager& scheme, const std::string& path);

} // namespace custom_style_color
