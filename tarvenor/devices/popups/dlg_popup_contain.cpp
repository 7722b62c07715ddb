// The popup container window.
#include "tarvenor/devices/popups/dlg_popup_contain.h"

#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"
#include "tarvenor/devices/popups/popup_contain_rules.h"
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set.h"

namespace {
// The alarm shield page's template size, which it keeps in the container.
const wxSize kContainShieldPageSize(560, 420);
} // namespace

CDlgPopupContain::CDlgPopupContain()
{
    OnMessage(popup_contain::UM_CLOSE_CONTAINER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        EndDialog(IDCANCEL);
        return LRESULT(0);
    });
}

CDlgPopupContain::~CDlgPopupContain()
{
    // The borrowed page goes back before this window's children are destroyed.
    ReturnPage();
    DetachMessages();
}

void CDlgPopupContain::SetPageId(int id) { m_pageId = id; }

void CDlgPopupContain::SetPage(wxWindow* page)
{
    if (m_pageId != popup_contain::kNoPage) {
        DestroyOwnPage();
        m_pageId = popup_contain::kNoPage;
    }
    m_page = page;
    m_pageSize = wxSize();
}

bool CDlgPopupContain::CreateContainer()
{
    if (GetHandle())
        return true;
    return Create(nullptr, wxSize(100, 100), kTemplateId);
}

ModalResult CDlgPopupContain::DoModal()
{
    if (!CreateContainer())
        return ModalResult(IDCANCEL);
    const ModalResult result = RunModal(*this);
    // The run is over: a borrowed page is given back at once, as when the
    // window goes.
    ReturnPage();
    return result;
}

int CDlgPopupContain::OnCreateHook()
{
    const int result = CDlgPopupBase::OnCreateHook();
    // The window takes its page's size before it is first shown: a window
    // once given the template's larger size is not shrunk on the screen again.
    if (popup_contain::CreatesPage(m_pageId)) {
        CreatePage();
    } else if (m_page) {
        const wxSize page = m_page->GetClientSize();
        const popup_contain::Layout layout = popup_contain::LayOut(page.x, page.y, kTitleHeight);
        SetSize(wxSize(layout.containerWidth, layout.containerHeight));
    } else {
        SetClientSize(ConvertDialogToPixels(wxSize(kTemplateWidth, kTemplateHeight)));
    }
    return result;
}

void CDlgPopupContain::CreatePage()
{
    if (!popup_contain::CreatesPage(m_pageId))
        return;
    if (m_pageId == popup_contain::kPageAlarmShield) {
        auto* page = new CDlgAlarmShiledSet(this);
        page->SetSize(kContainShieldPageSize);
        m_page = page;
    } else {
        m_page = new CDlgKT5500RWSet(this);
    }
    m_page->Hide();
    m_pageSize = wxSize();
    OnSizeHook(0, GetClientSize().x, GetClientSize().y);
}

void CDlgPopupContain::DestroyOwnPage()
{
    if (m_page && popup_contain::CreatesPage(m_pageId))
        m_page->Destroy();
    m_page = nullptr;
}

bool CDlgPopupContain::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    if (!m_page) {
        CentreOnScreen();
        return true;
    }
    if (m_pageId == popup_contain::kNoPage && !m_lent) {
        m_lender = m_page->GetParent();
        m_page->Reparent(this);
        m_lent = true;
        m_pageSize = wxSize();
        OnSizeHook(0, GetClientSize().x, GetClientSize().y);
    }
    m_page->Show();
    SetTitleText(m_page->GetLabel());
    CentreOnScreen();
    return true;
}

void CDlgPopupContain::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    if (!m_page || m_page->GetParent() != this)
        return;
    // The page's own size is taken once: the page is laid out one pixel
    // lower than it is, which must not shrink it again at the next size.
    if (m_pageSize == wxSize())
        m_pageSize = m_page->GetClientSize();
    const popup_contain::Layout layout = popup_contain::LayOut(m_pageSize.x, m_pageSize.y, kTitleHeight);
    if (GetSize() != wxSize(layout.containerWidth, layout.containerHeight))
        SetSize(wxSize(layout.containerWidth, layout.containerHeight));
    m_page->SetSize(layout.page.x, layout.page.y, layout.page.width, layout.page.height);
}

void CDlgPopupContain::ReturnPage()
{
    if (!m_lent)
        return;
    m_lent = false;
    if (!m_page || !m_lender)
        return;
    m_page->Hide();
    m_page->Reparent(m_lender.get());
}
