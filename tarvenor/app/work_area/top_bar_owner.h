#pragma once
// What the top bar asks of the main window: pages, full screen, the About
// box and the launcher, leaving and minimising, and the frame it moves.
// The main window implements it; tests implement it over a test frame.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

class wxTopLevelWindow;

// One page plug-in's button: theme picture names and caption.
struct TopBarPage {
    wxString normalImage;
    wxString overImage;
    wxString caption;
};

// The page plug-ins of the program's list, in loading order.
std::vector<TopBarPage> PagePluginButtons();

class ITopBarOwner {
public:
    virtual ~ITopBarOwner() = default;

    // The borderless frame the bar drags, maximises and restores.
    virtual wxTopLevelWindow* GetFrame() = 0;
    // Shows layout type (and page plug-in subType for 7).
    virtual void ShowPage(int type, int subType) = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void ShowAboutBox() = 0;
    // The other-settings launcher, centred and shown.
    virtual void ShowLauncher() = 0;
    // UM_CONFIRM_EXIT to the main window: wParam 1 asks first, 0 closes at once.
    virtual void ConfirmExit(int wParam) = 0;
    // The application's restart flag (log in again).
    virtual void SetRestartFlag() = 0;
    virtual void Minimize();
    virtual wxRect GetFrameRect();
    virtual void MoveFrame(const wxRect& rect);
    // The loaded page plug-ins, in order (by default the program's list).
    virtual std::vector<TopBarPage> GetPagePlugins();
    // Opens the window of a command of another area; false when the owner
    // has no such window (by default none).
    virtual bool OpenOtherWindow(int command)
    {
        (void)command;
        return false;
    }
};
