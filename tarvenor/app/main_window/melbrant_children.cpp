// The main window's child windows and the small operations it shares:
// About box, notification popup, drag formats.
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/shell/dialogs/about_dlg.h"
#include "tarvenor/shell/services/child_windows.h"
#include "tarvenor/app/main_window/popup_tip.h"

#include <wx/toplevel.h>

namespace main_children {

// Null is accepted, so a caller can pass on the result of a creation that gave no window.
void ShowDialogForeground(wxWindow* window, bool centre)
{
    if (!window)
        return;
    // A window already on screen keeps its place, even when centring is asked for.
    if (centre && !window->IsShown())
        window->CentreOnParent();
    window->Show();
    window->Raise();
}

} // namespace main_children

int CMelbrantDlg::ShowAboutBox()
{
    // The leading colons reach the free function; without them the name would find this method,
    // which takes no arguments.
    return ::ShowAboutBox(this);
}

wxWindow* CMelbrantDlg::ShowPopupTip(const std::wstring& text, const std::wstring& title, bool nearCursor,
                                     int seconds)
{
    // No member keeps the popup, so a second call makes another one beside the first.
    return new CPopupTip(this, text, title, nearCursor, seconds);
}

int32_t CMelbrantDlg::GetDevChnDragFormat() { return devpane::RegisterDragFormat(devpane::kChannelDragFormat); }
int32_t CMelbrantDlg::GetDevNodeDragFormat() { return devpane::RegisterDragFormat(devpane::kNodeDragFormat); }
int32_t CMelbrantDlg::GetVideoDragFormat() { return devpane::RegisterDragFormat(devpane::kVideoDragFormat); }
int32_t CMelbrantDlg::GetChnGroupDragFormat() { return devpane::RegisterDragFormat(devpane::kChnGroupDragFormat); }
