/*
 * Adds two static texts to the base's window: one over the whole client area, and a hidden
 * 16-pixel line centred on the client's middle.
 */
#include "controls/dialogs/dlg_loading.h"

#include <wx/stattext.h>

CDlgLoading::CDlgLoading(wxWindow* parent) : CDlgLoadingBase(parent, wxSize(67, 61), kTemplateId)
{
    const wxSize client = GetClientSize();
    new wxStaticText(this, kPictureAreaId, wxString(), wxPoint(0, 0), client);
    auto* text = new wxStaticText(this, kTextId, wxString(), wxPoint(0, client.y / 2 - 8), wxSize(client.x, 16),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    text->Hide();
}
