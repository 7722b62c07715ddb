// The platform messaging popup.
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/model/common_dev_img.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_history.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_text.h"

#include <wx/imaglist.h>

namespace {

constexpr int kChuanMargin = 5;
constexpr int kChuanTreeWidth = 200;
constexpr int kChuanPanelLeft = 210;
constexpr int kChuanPanelBottom = 20;
constexpr int kChuanWidth = 760;
constexpr int kChuanHeight = 520;

} // namespace

CDlgChuanPlatform::CDlgChuanPlatform(wxWindow* parent)
{
    SetResizable(true);
    Create(parent, wxSize(kChuanWidth, kChuanHeight), kTemplateId);
    SetTitleText(wxString(CLanguage::GetInstance()->GetString(chuan::kTextTitle)));
    m_tree = new CTreeCtrl(this, IDC_TREE);
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->idFrom != IDC_TREE)
            return LRESULT(0);
        if (header->code == TVN_SELCHANGEDW)
            OnSelectionChanged();
        // A double click only selects: the expand and collapse is stopped.
        return LRESULT(header->code == NM_DBLCLK ? 1 : 0);
    });
    OnMessage(UM_CHUAN_SEND_TEXT, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnSendText();
        return LRESULT(0);
    });
    OnMessage(UM_CHUAN_TOGGLE_HISTORY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnToggleHistory();
        return LRESULT(0);
    });
    OnMessage(UM_CHUAN_REMOVE_PANEL, [this](WPARAM panel, LPARAM, wnd::MessagePayload&) {
        RemovePanel(reinterpret_cast<CDlgChuanPlatformText*>(panel));
        return LRESULT(0);
    });
    OnMessage(CChuanPlatformMgr::UM_CHUAN_DIRECTORY, [](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (std::unique_ptr<chuan::Directory> directory = payload.Take<chuan::Directory>())
            CChuanPlatformMgr::GetInstance()->ApplyDownload(std::move(*directory));
        return LRESULT(0);
    });
}

CDlgChuanPlatform::~CDlgChuanPlatform() { Teardown(); }

bool CDlgChuanPlatform::Destroy()
{
    Teardown();
    return CDlgPopupBase::Destroy();
}

void CDlgChuanPlatform::EnsureInit()
{
    if (!m_initDone)
        Initialise();
}

bool CDlgChuanPlatform::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    EnsureInit();
    return true;
}

void CDlgChuanPlatform::Initialise()
{
    m_initDone = true;
    m_spare = new CDlgChuanPlatformText(this);
    m_spare->Hide();
    m_images = std::make_unique<wxImageList>(18, 16, true);
    COMMONDEVIMG_InitChuanTreeImgList(*m_images);
    m_tree->SetImageList(m_images.get(), TVSIL_NORMAL);
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    mgr->SetWindow(this);
    mgr->StartWork(GetTargetId());
    // A directory kept from an earlier window fills the tree at once.
    if (!mgr->GetDirectory().users.empty())
        mgr->RebuildTree(*m_tree);
    LayoutPanels();
}

void CDlgChuanPlatform::Teardown()
{
    if (m_tornDown || !m_initDone)
        return;
    m_tornDown = true;
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    mgr->StopWork();
    if (mgr->GetWindow() == this)
        mgr->SetWindow(nullptr);
    mgr->ClearChatPanels();
    if (m_spare) {
        m_spare->Destroy();
        m_spare = nullptr;
    }
    m_tree->SetImageList(nullptr, TVSIL_NORMAL);
}

// Enter outside the input box does not close the window.
void CDlgChuanPlatform::OnOK() {}

void CDlgChuanPlatform::OnCancel()
{
    // Closing hides; the window lives as long as the main window.
    Hide();
}

// ------------------------------------------------------------ manager calls

void CDlgChuanPlatform::RebuildTree()
{
    CChuanPlatformMgr::GetInstance()->RebuildTree(*m_tree);
    if (HTREEITEM root = m_tree->GetRootItem())
        m_tree->SelectItem(root);
}

void CDlgChuanPlatform::UpdateUserItem(int userId) { CChuanPlatformMgr::GetInstance()->UpdateUserItem(*m_tree, userId); }

void CDlgChuanPlatform::UpdateCompanyItemText(int companyId)
{
    CChuanPlatformMgr::GetInstance()->UpdateCompanyItemText(*m_tree, companyId);
}

void CDlgChuanPlatform::ShowMessage(const _tagChuanMessage& message)
{
    if (!m_initDone)
        return;
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    CDlgChuanPlatformText* panel = mgr->GetChatPanel(message.nSender);
    if (!panel) {
        PromoteSpare(message.nSender);
        panel = mgr->GetChatPanel(message.nSender);
    }
    if (panel)
        panel->AppendMessage(mgr->FormatMessageHeader(message), mgr->FormatMessageBody(message), false);
}

void CDlgChuanPlatform::RemovePanel(CDlgChuanPlatformText* panel)
{
    if (!panel || panel == m_spare)
        return;
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    mgr->ForgetChatPanel(panel);
    const bool shown = panel->IsShown();
    if (shown && panel->IsHistoryShown())
        Widen(-chuan::kHistoryWidth);
    panel->Destroy();
    if (shown && m_spare) {
        m_spare->Show();
        LayoutPanels();
    }
}

// ------------------------------------------------------------ selection

void CDlgChuanPlatform::SelectUserItem(int userId)
{
    if (userId == chuan::kNoUser)
        return;
    if (HTREEITEM item = CChuanPlatformMgr::GetInstance()->GetUserItem(userId))
        m_tree->SelectItem(item);
}

CDlgChuanPlatformText* CDlgChuanPlatform::GetShownPanel() const
{
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    if (CDlgChuanPlatformText* panel = mgr->GetSelectedChatPanel(); panel && panel->IsShown())
        return panel;
    return m_spare && m_spare->IsShown() ? m_spare : nullptr;
}

void CDlgChuanPlatform::OnSelectionChanged()
{
    HTREEITEM item = m_tree->GetSelectedItem();
    if (!item)
        return;
    while (HTREEITEM child = m_tree->GetChildItem(item))
        item = child;
    const int userId = static_cast<int>(m_tree->GetItemData(item));
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    CDlgChuanPlatformText* previous = mgr->GetSelectedChatPanel();
    if (previous && !previous->IsShown())
        previous = nullptr;
    const bool previousHistory = previous && previous->IsHistoryShown();
    if (mgr->GetUnreadCount(userId) > 0) {
        if (!mgr->GetChatPanel(userId))
            PromoteSpare(userId);
        mgr->ShowUnread(userId);
    }
    CDlgChuanPlatformText* panel = mgr->GetChatPanel(userId);
    if (panel) {
        if (previous && previous != panel)
            previous->Hide();
        m_spare->Hide();
        panel->Show();
    } else {
        if (previous)
            previous->Hide();
        m_spare->Show();
        m_spare->SetUser(userId);
    }
    if (userId != chuan::kNoUser)
        mgr->SetSelectedUser(userId);
    const bool history = panel && panel->IsHistoryShown();
    if (history != previousHistory)
        Widen(history ? chuan::kHistoryWidth : -chuan::kHistoryWidth);
    LayoutPanels();
}

void CDlgChuanPlatform::PromoteSpare(int userId)
{
    CDlgChuanPlatformText* old = m_spare;
    old->SetUser(userId);
    m_spare = new CDlgChuanPlatformText(this);
    m_spare->Hide();
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    mgr->AddChatPanel(userId, old);
    mgr->SetSelectedUser(userId);
    LayoutPanels();
}

CDlgChuanPlatformText* CDlgChuanPlatform::PanelForSelected()
{
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    CDlgChuanPlatformText* panel = mgr->GetSelectedChatPanel();
    if (!panel && mgr->GetSelectedUser() != chuan::kNoUser) {
        const bool spareShown = m_spare->IsShown();
        PromoteSpare(mgr->GetSelectedUser());
        panel = mgr->GetSelectedChatPanel();
        if (panel && spareShown)
            panel->Show(); // the promoted spare stays on screen
    }
    return panel;
}

void CDlgChuanPlatform::OnSendText()
{
    if (CDlgChuanPlatformText* panel = PanelForSelected())
        panel->SendInput();
}

void CDlgChuanPlatform::OnToggleHistory()
{
    CDlgChuanPlatformText* panel = PanelForSelected();
    if (!panel)
        return;
    const bool open = !panel->IsHistoryShown();
    Widen(open ? chuan::kHistoryWidth : -chuan::kHistoryWidth);
    panel->ShowHistory(open);
    LayoutPanels();
}

void CDlgChuanPlatform::Widen(int delta)
{
    const wxSize size = GetSize();
    SetSize(std::max(kChuanPanelLeft + 100, size.x + delta), size.y);
}

// ------------------------------------------------------------ layout and keys

void CDlgChuanPlatform::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutPanels();
}

void CDlgChuanPlatform::LayoutPanels()
{
    if (!m_tree)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kChuanMargin;
    m_tree->SetSize(kChuanMargin, top, kChuanTreeWidth, std::max(10, client.y - top - kChuanMargin));
    const wxRect panelRect(kChuanPanelLeft, top, std::max(10, client.x - kChuanPanelLeft - kChuanMargin),
                           std::max(10, client.y - top - kChuanPanelBottom));
    if (CDlgChuanPlatformText* panel = GetShownPanel())
        panel->SetSize(panelRect);
    if (m_spare && !m_spare->IsShown())
        m_spare->SetSize(panelRect);
}

bool CDlgChuanPlatform::PreTranslateKeyDown(const wxKeyEvent& event)
{
    wxWindow* focus = wxWindow::FindFocus();
    CDlgChuanPlatformText* panel = GetShownPanel();
    if (panel && panel->IsInput(focus))
        return panel->OnInputKey(event.GetKeyCode());
    return false;
}
