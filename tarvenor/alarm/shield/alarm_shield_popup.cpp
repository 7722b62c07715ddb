// The alarm shield popup.
#include "tarvenor/alarm/shield/alarm_shield_popup.h"

#include "tarvenor/alarm/shield/dlg_alarm_shiled_set.h"

namespace {
// The page's size inside the popup; the frame adds 10 x 40 around it.
const wxSize kShieldPageSize(560, 420);
constexpr int kShieldFrameWidth = 10;
constexpr int kShieldFrameHeight = 40;
constexpr int kShieldPageLeft = 5;
} // namespace

CAlarmShieldPopup::CAlarmShieldPopup(wxWindow* parent)
{
    // The outer size is 570 by 460. The window is created first because the page made next needs
    // it as its parent.
    Create(parent, wxSize(kShieldPageSize.x + kShieldFrameWidth, kShieldPageSize.y + kShieldFrameHeight),
           kTemplateId);
    // As a child window the page is destroyed by wxWidgets together with the popup, so nothing
    // here deletes it.
    m_page = new CDlgAlarmShiledSet(this);
    m_page->SetSize(kShieldPageLeft, kTitleHeight + 1, kShieldPageSize.x, kShieldPageSize.y - 1);
    OnMessage(alarm_shield::UM_CLOSE_CONTAINER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        EndDialog(IDCANCEL);
        return LRESULT(0);
    });
}

// The close handler holds this, so it is detached before the members and the base are torn down.
CAlarmShieldPopup::~CAlarmShieldPopup() { DetachMessages(); }

bool CAlarmShieldPopup::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    if (m_page) {
        m_page->Show();
        // The popup has no title of its own; it takes the page's label.
        SetTitleText(m_page->GetLabel());
    }
    return true;
}

void CAlarmShieldPopup::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    // The page is null until the constructor has made it, so a size event before that is passed to
    // the base alone. A client size of 570 by 460 gives the page 560 by 419, the same as in the
    // constructor.
    if (m_page && cx > kShieldFrameWidth && cy > kShieldFrameHeight)
        m_page->SetSize(kShieldPageLeft, kTitleHeight + 1, cx - kShieldFrameWidth, cy - kShieldFrameHeight - 1);
}

int RunAlarmShieldPopup(wxWindow* parent)
{
    CAlarmShieldPopup popup(parent);
    popup.CentreOnParent();
    // The popup lives on the stack: ShowModal returns after EndDialog, and popup and page go when
    // this function returns.
    return popup.ShowModal();
}
