// Esc and Enter past the child dialogs' own answers.
#include "tarvenor/shell/work_area/child_dialog_keys.h"

#include <wx/event.h>
#include <wx/window.h>

void PassEscapeAndEnter(wxWindow* window)
{
    window->Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
            event.DoAllowNextEvent();
            return;
        }
        event.Skip();
    });
}
