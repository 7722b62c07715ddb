// The popup that lends the decoder-card settings page a title bar.
#include "tarvenor/video/decoder_card/card_settings_popup.h"

#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"

// The old parent is noted in the initialiser list, before Reparent below replaces it; the
// destructor needs it to return the page. Without a page the popup still opens, at a default size.
CCardSettingsPopup::CCardSettingsPopup(wxWindow* parent, CDlgKT5500RWSet* page)
    : m_page(page), m_oldParent(page ? page->GetParent() : nullptr)
{
    const wxSize pageSize = page ? page->GetSize() : wxSize(200, 100);
    // Adds a one-pixel frame on each side plus the title: a 470 x 230 page gives 472 wide and 232
    // plus the title height.
    Create(parent, wxSize(pageSize.x + 2, pageSize.y + kTitleHeight + 2), CDlgKT5500RWSet::kTemplateId);
    if (m_page) {
        m_page->Reparent(this);
        m_page->Move(1, kTitleHeight + 1);
        m_page->Show();
    }
}

CCardSettingsPopup::~CCardSettingsPopup()
{
    // The page goes back before this window's children are destroyed.
    if (m_page && m_oldParent) {
        m_page->Hide();
        m_page->Reparent(m_oldParent);
    }
    DetachMessages();
}

bool CCardSettingsPopup::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    if (m_page)
        SetTitleText(m_page->GetLabel());
    return true;
}

void CCardSettingsPopup::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    // Skips sizes that would leave the page no positive width or height.
    if (m_page && cx > 2 && cy > kTitleHeight + 2)
        m_page->SetSize(1, kTitleHeight + 1, cx - 2, cy - kTitleHeight - 2);
}

int RunCardSettingsPopup(wxWindow* parent, CDlgKT5500RWSet* page)
{
    // The popup lives on the stack, so its destructor hands the page back after ShowModal has
    // returned and before the caller gets the result.
    CCardSettingsPopup popup(parent, page);
    popup.CentreOnParent();
    return popup.ShowModal();
}
