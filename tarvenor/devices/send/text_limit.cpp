// The length limit of a multi-line text control.
#include "tarvenor/devices/send/text_limit.h"

#include <wx/textctrl.h>

#include <algorithm>

namespace send_text {

// Holds a text control to a length by cutting it back after each change. The limit is asked for at
// every event, so it may vary while the operator types.
void KeepTextWithin(wxTextCtrl* control, std::function<size_t()> limit)
{
    control->Bind(wxEVT_TEXT, [control, limit](wxCommandEvent& event) {
        const wxString value = control->GetValue();
        const size_t most = limit();
        if (value.length() > most) {
            const long at = control->GetInsertionPoint();
            // ChangeValue sends no text event, so the handler isn't entered again; the cursor is
            // saved beforehand and kept within the shortened text.
            control->ChangeValue(value.Left(most));
            control->SetInsertionPoint(std::min<long>(at, static_cast<long>(most)));
        }
        event.Skip();
    });
}

} // namespace send_text
