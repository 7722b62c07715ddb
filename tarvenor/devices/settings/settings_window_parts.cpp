// The device settings windows' shared parts.
#include "tarvenor/devices/settings/settings_window_parts.h"

#include "controls/skin/cx_text_button.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace settings_window {

// The text sits 4 pixels below the row's top: row 2 starts at 46 + 2 * 34 = 114, so its label is
// at 118. As with the edit and the button, the parent window owns and deletes the control.
wxStaticText* AddLabel(wxWindow* parent, int id, int row, int x, int width)
{
    return new wxStaticText(parent, id, wxString(), RowPos(row, x) + wxPoint(0, 4), wxSize(width, kRowHeight));
}

wxTextCtrl* AddEdit(wxWindow* parent, int id, int row, int x, int width, long style)
{
    return new wxTextCtrl(parent, id, wxString(), RowPos(row, x), wxSize(width, kRowHeight), style);
}

CCxTextButton* AddButton(wxWindow* parent, int id, const wxPoint& pos, int width)
{
    auto* button = new CCxTextButton(parent, id, wxString(), pos);
    button->SetImages();
    // Set after the pictures, so the requested width and kButtonHeight are applied last.
    button->SetSize(wxSize(width, kButtonHeight));
    return button;
}

void ShowMessage(const wxString& text) { ShowMsgTip(text.ToStdWstring(), std::wstring(), kMsgTipNotice); }

} // namespace settings_window
