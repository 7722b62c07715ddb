#pragma once
// What the top bar decides apart from pixels: its buttons' pictures and
// captions by edition, the module row and the window buttons' places, the
// highlighted module, what each command does under the operator's rights,
// maximise and restore over a list of monitors, and whether the bar drags
// the main window.
#include "controls/skin/colorref.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <wx/gdicmn.h>

namespace top_bar_rules {

enum ControlId : int {
    IDC_MAP = 1004,
    IDC_VIDEO = 1360,
    IDC_RECORD = 1361,
    IDC_TRACK = 1014,
    IDC_OTHER = 1363,
    IDC_RELOGIN = 1097,
    IDC_MINIMIZE = 1092,
    IDC_MAXIMIZE = 1094,
    IDC_EXIT = 1093,
    IDC_MENU_SYSTEM = 1005,
    IDC_MENU_VIEW = 1015,
    IDC_MENU_SETTINGS = 1016,
    IDC_MENU_HELP = 1017,
    IDC_MENU_PLATFORM = 1018,
    IDC_SCROLL_TEXT = 0xFFFF,
    IDC_PAGE_FIRST = 41000,
    IDC_PAGE_LAST = 41100,
};

// Layout types of the work area.
enum LayoutType : int {
    kLayoutVideo = 0,
    kLayoutMap = 1,
    kLayoutVideoMap = 2,
    kLayoutMapVideo = 3,
    kLayoutTrack = 4,
    kLayoutRecordSearch = 5,
    kLayoutEdition18Page = 6,
    kLayoutPagePlugin = 7,
};

// The edition bits and sub-edition the bar looks at.
struct Edition {
    unsigned long long bits = 0;
    unsigned subBits = 0;
    bool Has(int bit) const { return bit >= 0 && bit < 64 && ((bits >> bit) & 1ULL) != 0; }
    // "Sub-edition 0": sub-edition bit 0.
    bool Sub0() const { return (subBits & 1U) != 0; }
    static Edition With(std::initializer_list<int> set, unsigned subBits = 0)
    {
        Edition e;
        for (int bit : set)
            e.bits |= 1ULL << bit;
        e.subBits = subBits;
        return e;
    }
};

// ---------------------------------------------------------------- buttons

// Pictures (theme file names) and caption of a button: a language id, a
// fixed text, or none.
struct ButtonLook {
    const char* normal = "";
    const char* hover = "";
    int textId = 0;
    const wchar_t* fixedText = nullptr;
    bool HasCaption() const { return textId != 0 || fixedText != nullptr; }
};
// The module, window and menu buttons by control id; page buttons are not here.
ButtonLook LookOf(int id, const Edition& edition);
// The extra page button of editions 12 and 18 (caption 39001).
ButtonLook ExtraPageButtonLook(const Edition& edition);
// Whether the bar has an extra page button.
bool HasExtraPageButton(const Edition& edition);

// Where a module or page button's caption goes and how it looks; a colour
// given as a UI colour id (164/165) when uiColour is set.
struct CaptionLook {
    int x = -1;   // -1 centred
    int y = -1;   // -1 centred
    bool bold = true;
    bool normalIsUi = true;
    int normalUi = 164;
    COLORREF normal = 0;
    bool hoverIsUi = true;
    int hoverUi = 165;
    COLORREF hover = 0;
};
CaptionLook ModuleCaptionLook(const Edition& edition);

struct MenuCaptionLook {
    bool ownFont = false; // "宋体", 12 pixels, weight 500
    COLORREF normal = 0;
    COLORREF hover = 0;
};
MenuCaptionLook MenuButtonCaptionLook(const Edition& edition);

// Menu buttons hidden from the start (the Help button always).
bool MenuButtonHiddenAtStart(int id, const Edition& edition);

int GetBarHeight(const Edition& edition);

// ------------------------------------------------------------- the rows

// The operator's rights the row and the commands follow.
struct Rights {
    bool mapButton = true;    // CLayoutMgr::IsShowMapButton
    bool realVideo = true;    // IsShowRealVideo
    bool track = true;        // IsShowTrack
    bool playback = true;     // IsShowPlayback
    bool report = true;       // IsShowReport
    bool shield504 = false;   // privilege shield 504 hides the other button
};

struct RowInputs {
    Edition edition;
    Rights rights;
    int pageButtons = 0;      // page plug-ins plus the extra button
    int direction = 1;        // "TOP_DIRECTION"
    int margin = 0;           // "TOP_APART_FRAME"
    bool maximized = true;
    wxRect client;
    wxSize button;            // the map button's size; every row button takes it
};

struct RowPlace {
    int id = 0;
    wxPoint pos;
};
struct RowPlacement {
    std::vector<RowPlace> shown;  // in order; shown unless the whole row is hidden
    bool rowHidden = false;       // edition bit 3
};
// Page buttons count as IDC_PAGE_FIRST + index.
RowPlacement PlaceModuleRow(const RowInputs& in);

struct WindowButtonPlaces {
    wxRect relogin, minimize, maximize, exit;
    std::optional<wxRect> scrollText;
};
WindowButtonPlaces PlaceWindowButtons(const Edition& edition, const wxRect& client, wxSize minimizeSize,
                                      wxSize reloginSize, bool scrollText);

// The visible menu buttons (id and size, in order) in a row at the top
// that ends 6 pixels left of the log-in-again button.
std::vector<RowPlace> PlaceMenuButtons(const wxRect& relogin, const std::vector<std::pair<int, wxSize>>& visible);

// Control ids checked for a layout (the others unchecked).
std::vector<int> CheckedButtons(int type, int subType, const Edition& edition);

// Whether SwitchLayout (type, subType) changes anything from the current layout.
bool LayoutChanges(int curType, int curSub, int type, int subType);

// ------------------------------------------------------------ commands

struct CommandInputs {
    Edition edition;
    Rights rights;
    int pluginCount = 0;
};

struct CommandAction {
    enum Kind {
        kNothing,
        kSwitch,          // SwitchLayout (type, subType), and setting 76 when writeLayout is set
        kFullScreen,
        kAbout,
        kLauncher,
        kConfirmExit,     // UM_CONFIRM_EXIT with wParam 1 (ask first)
        kAskRestart,      // 69307, on OK: restart flag and UM_CONFIRM_EXIT with 0
        kChangePassword,  // modal password change; on OK as kAskRestart's OK
        kMinimize,
        kToggleMaximize,
        kSystemMenuAtCursor,
        kSystemSettings,  // modal system settings (the extra page button of edition 12 too)
        kLogoSetup,
        kHotKeySettings,
        kPlatformRequest, // request type in value
        kRecordSettings,  // the recording library's management window
        kOtherWindow,     // another area's window, opened by the owner
    };
    CommandAction() = default;
    CommandAction(Kind k, int t = 0, int s = 0, int v = 0) : kind(k), type(t), subType(s), value(v) {}
    Kind kind = kNothing;
    int type = 0;
    int subType = 0;
    int value = 0;
    std::optional<int> writeLayout;
    bool operator==(const CommandAction&) const = default;
};
CommandAction ResolveCommand(int id, const CommandInputs& in);

// ------------------------------------------------- maximise and restore

struct MaximizeInputs {
    bool maximized = true;
    wxRect restore;                 // m_rcRestore
    wxRect current;                 // the main window's rectangle now
    std::vector<wxRect> monitors;   // every monitor, virtual-screen coordinates
    wxRect workArea;                // the desktop work area of the primary monitor
    wxSize systemFull;              // the full-screen client size of the system
};
struct MaximizeResult {
    bool maximized = false;
    wxRect restore;
    std::optional<wxRect> moveTo;
    const char* normal = "";
    const char* hover = "";
    int tipId = 0;
};
MaximizeResult ToggleMaximize(const MaximizeInputs& in);
// The monitor nearest a rectangle: the one it overlaps most, else the
// closest; none without monitors.
std::optional<wxRect> NearestMonitor(const std::vector<wxRect>& monitors, const wxRect& rect);
// The maximise button's pictures and tip for a state.
ButtonLook MaximizeLook(bool maximized);

bool CanDragWindow(bool maximized, int monitorCount, bool multiScreen, bool fullScreenWndMove);

} // namespace top_bar_rules
