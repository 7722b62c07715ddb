#pragma once
// What the bottom bar shows for a layout: which of its three toggles are
// shown, their pictures and tips, the split toggle's next layout type, and
// where the buttons and the real-time bar go.
#include <optional>
#include <string>

#include <wx/gdicmn.h>

namespace bottom_bar_rules {

enum ControlId { IDC_CAM_PANE = 1004, IDC_EVENT_PANE = 1014, IDC_SPLIT = 1091, IDC_SPARE = 1089 };

// Layout types of the work area.
constexpr int kTrackPage = 4;
constexpr int kRecordSearchPage = 5;
constexpr int kEdition18Layout = 6;
constexpr int kPagePlugin = 7;
constexpr int kMinServerLevel = 6;
// The bar is 22 pixels high in the main window.
constexpr int kBarHeight = 22;

// Everything the three toggles depend on.
struct Inputs {
    int layoutType = 0;
    bool anyCameraTool = false;   // colour, PTZ, talkback, listening, broadcast or call status
    bool paneNavShown = false;    // camera pane expanded
    int serverLevel = 0;          // the application information's level byte
    bool provincialStandard = false; // setting 168
    bool validityShown = false;
    bool showRealRun = false;     // setting 114
    bool trackInfoShown = false;
    bool lostAndFound = false;    // setting 163
    bool trackMapAllowed = false;
    bool lostAndFoundShown = false;
    bool realMapAllowed = false;
    bool realVideoAllowed = false;
};

struct ButtonLook {
    bool shown = false;
    bool takesFocus = false;
    const char* normal = "";
    const char* hover = "";
    int tipId = 0;              // language text, 0 when the tip is the fixed text
    const wchar_t* tipText = L"";
};

ButtonLook CamPaneButton(const Inputs& in);
ButtonLook EventPaneButton(const Inputs& in);
ButtonLook SplitButton(const Inputs& in);

// The split toggle: 0 and 2, 1 and 3 swap; other types have no split.
std::optional<int> SplitToggledType(int type);

// Whether the real-time bar is shown (privilege shield 506, edition bit 12).
bool RealBottomShown(bool shield506, bool edition12);

struct Places {
    wxPoint camPane, split, eventPane, spare;
    wxRect realBottom;
};
Places PlaceControls(const wxRect& client);

} // namespace bottom_bar_rules
