/*
 * Sends the parent a message for each left press and release, then lets the base button handle the
 * event. Sending comes first because a click may destroy the button.
 */
#include "controls/skin/cx_ptz_button.h"

#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

namespace {
constexpr LPARAM kLeftDown = 0x201;
constexpr LPARAM kLeftUp = 0x202;
} // namespace

void CCxPTZButton::HandleLeftDown(wxMouseEvent& event)
{
    wnd::Send(wnd::TargetOf(GetParent()), WM_PTZ_BUTTON_ACTION, static_cast<WPARAM>(GetId()),
              kLeftDown);
    CCxButton::HandleLeftDown(event);
}

void CCxPTZButton::HandleLeftUp(wxMouseEvent& event)
{
    wnd::Send(wnd::TargetOf(GetParent()), WM_PTZ_BUTTON_ACTION, static_cast<WPARAM>(GetId()),
              kLeftUp);
    CCxButton::HandleLeftUp(event);
}
