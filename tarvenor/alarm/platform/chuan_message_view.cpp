// Appending platform messages to a view.
#include "tarvenor/alarm/platform/chuan_message_view.h"

#include <wx/textctrl.h>

namespace {
// 200 twips in tenths of a millimetre.
constexpr int kBodyIndent = 35;
} // namespace

// Writes header and body as two runs, setting the default style just before each AppendText, then
// resets it so later text does not inherit the body's indent. Adds no line breaks; a null view is
// ignored.
void AppendChuanMessage(wxTextCtrl* view, const std::wstring& header, const std::wstring& body, bool own)
{
    if (!view)
        return;
    if (own)
        view->ShowPosition(view->GetLastPosition());
    wxTextAttr head(own ? wxColour(0, 128, 0) : wxColour(0, 0, 255));
    head.SetLeftIndent(0);
    view->SetDefaultStyle(head);
    view->AppendText(wxString(header));
    wxTextAttr text(*wxBLACK);
    text.SetLeftIndent(kBodyIndent);
    view->SetDefaultStyle(text);
    view->AppendText(wxString(body));
    wxTextAttr back(*wxBLACK);
    back.SetLeftIndent(0);
    view->SetDefaultStyle(back);
}
