// The alarm-centre settings window: the tab container and its title.
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"

#include "controls/base/language.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"

#include <wx/notebook.h>

namespace {
const wxSize kSetupSize(640, 460);
std::wstring SetupText(int id) { return CLanguage::GetInstance()->GetString(id); }
} // namespace

CDlgAlarm32Setup::CDlgAlarm32Setup(wxWindow* parent, CPluginAlarmFandolo& link, std::function<void()> restartConnect)
    : m_link(link)
{
    Create(parent, kSetupSize, kTemplateId);
    // The tabs fill what the title bar and a border on each side leave over: the width loses two
    // borders, the height two borders and the title.
    m_tabs = new wxNotebook(this, wxID_ANY, wxPoint(kBorder, kTitleHeight + kBorder),
                            wxSize(kSetupSize.x - 2 * kBorder, kSetupSize.y - kTitleHeight - 2 * kBorder));
    // The server page runs this after an accepted Apply. The callback is captured by value because
    // it is called long after the constructor's parameter is gone.
    m_server = new CDlgAlarm32SetupAPI(m_tabs, link, [this, restartConnect] {
        UpdateTitle();
        if (restartConnect)
            restartConnect();
    });
    m_receive = new CDlgAlarm32SetupA(m_tabs, link);
    m_forward = new CDlgAlarm32SetupB(m_tabs, link);
    m_tabs->AddPage(m_server, SetupText(30126), true);
    m_tabs->AddPage(m_receive, SetupText(30107));
    m_tabs->AddPage(m_forward, SetupText(30111));
    // Lets other windows have the title rebuilt by message, without holding a pointer to this
    // class.
    OnMessage(UM_UPDATE_TITLE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        UpdateTitle();
        return LRESULT(0);
    });
}

// The notebook and its pages are child windows that wxWidgets destroys with their parent, so the
// raw pointers must not be deleted here.
CDlgAlarm32Setup::~CDlgAlarm32Setup() = default;

bool CDlgAlarm32Setup::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    UpdateTitle();
    return true;
}

void CDlgAlarm32Setup::UpdateTitle()
{
    // The view is filled from the link on each call, so the title follows the current state and
    // not the one at opening.
    alarm32_setup_rules::ServerView view;
    view.linkUp = m_link.IsLinkUp() != 0;
    view.ip = m_link.ServerIp();
    view.port = m_link.ServerPort();
    view.user = m_link.UserName();
    SetTitleText(alarm32_setup_rules::Title(view, &SetupText));
}
