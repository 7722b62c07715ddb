/*
 * Tells the parent when the pointer arrives, and ends a hover that the pointer's real position no
 * longer bears out.
 */
#include "controls/skin/cx_menu_button.h"

#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

#include <wx/utils.h>

void CCxMenuButton::OnMouseEnter()
{
    wnd::Send(wnd::TargetOf(GetParent()), WM_MENU_BUTTON_HOVER, static_cast<WPARAM>(GetId()), 0);
}

void CCxMenuButton::ForgetHoverUnlessPointed()
{
    if (IsHovered() && !GetScreenRect().Contains(wxGetMousePosition()))
        EndHover();
}
