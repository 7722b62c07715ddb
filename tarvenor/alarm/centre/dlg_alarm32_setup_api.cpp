// The server page of the alarm-centre settings: address, port, account and
// the live link state.
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"

#include "controls/base/language.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup_rules.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/login/dlg_login_set.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <optional>

namespace {
std::wstring ServerPageText(int id) { return CLanguage::GetInstance()->GetString(id); }
constexpr int kServerStateMs = 1000;
constexpr int kTextBadPort = 61000; // "The port must be a number from 1 to 65535."
} // namespace

CDlgAlarm32SetupAPI::CDlgAlarm32SetupAPI(wxWindow* parent, CPluginAlarmFandolo& link, std::function<void()> changed)
    : CMessageWindowT<wxPanel>(parent, kTemplateId), m_link(link), m_changed(std::move(changed))
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    // The edit is returned through a reference to the member pointer, so each call both builds a
    // row and sets the member. Label and edit fill the two grid columns in the order they are
    // added.
    auto addRow = [&](int labelId, int textId, wxTextCtrl*& edit, int editId, long style, int maxLength) {
        grid->Add(new wxStaticText(this, labelId, ServerPageText(textId)), 0, wxALIGN_CENTER_VERTICAL);
        edit = new wxTextCtrl(this, editId, wxString(), wxDefaultPosition, wxDefaultSize, style);
        edit->SetMaxLength(maxLength);
        grid->Add(edit, 1, wxEXPAND);
    };
    addRow(IDC_LABEL_SERVER, 10107, m_server, IDC_SERVER, 0, 20);
    addRow(IDC_LABEL_PORT, 61026, m_port, IDC_PORT, 0, 5);
    // The filter only limits typing to digits; five digits can still exceed the port range, for
    // example 70000, so Apply checks the value again.
    m_port->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    addRow(IDC_LABEL_USER, 10101, m_user, IDC_USER, 0, 16);
    // The password is masked and never shown anywhere else.
    addRow(IDC_LABEL_PASSWORD, 10102, m_password, IDC_PASSWORD, wxTE_PASSWORD, 16);
    auto* apply = new wxButton(this, IDC_APPLY, ServerPageText(39011));
    m_state = new wxTextCtrl(this, IDC_STATE, wxString(), wxDefaultPosition, wxSize(-1, 80),
                             wxTE_MULTILINE | wxTE_READONLY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxEXPAND | wxALL, 12);
    column->Add(apply, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT, 12);
    column->Add(m_state, 1, wxEXPAND | wxALL, 12);
    SetSizer(column);

    // ChangeValue fills the fields without sending text events, unlike SetValue.
    m_server->ChangeValue(m_link.ServerIp());
    m_port->ChangeValue(std::to_wstring(m_link.ServerPort()));
    m_user->ChangeValue(m_link.UserName());
    m_password->ChangeValue(m_link.Password());
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    UpdateState();
    SetTimer(kStateTimer, kServerStateMs, [this] {
        // The link is polled once a second, but the box is rebuilt only when the state differs
        // from the one last shown. IsLinkUp is reduced to 0 or 1 first, since another non-zero
        // value would never equal m_shownLinkUp.
        if ((m_link.IsLinkUp() != 0 ? 1 : 0) != m_shownLinkUp)
            UpdateState();
    });
}

void CDlgAlarm32SetupAPI::Apply()
{
    // The port is checked before anything is stored, so a bad one leaves the link's settings and
    // connection as they were.
    const std::optional<int> port = login_set_rules::ValidPort(m_port->GetValue().ToStdWstring());
    if (!port) {
        ShowMsgTipById(kTextBadPort, std::wstring(), kMsgTipNotice);
        return;
    }
    // A false result ends here: the link is not disconnected and the connect timer is not
    // restarted.
    if (!m_link.SaveServer(m_server->GetValue().ToStdWstring(), *port,
                           m_user->GetValue().ToStdWstring(), m_password->GetValue().ToStdWstring()))
        return;
    // The old connection is dropped before the state box is rebuilt and the callback runs, so box
    // and title show the state after the disconnect, and the restarted timer comes last.
    m_link.Disconnect();
    UpdateState();
    if (m_changed)
        m_changed();
}

void CDlgAlarm32SetupAPI::UpdateState()
{
    alarm32_setup_rules::ServerView view;
    view.linkUp = m_link.IsLinkUp() != 0;
    view.ip = m_link.ServerIp();
    view.port = m_link.ServerPort();
    view.user = m_link.UserName();
    view.passwordSessionOnly = m_link.PasswordSessionOnly();
    // Remembered for the timer's comparison; it starts at -1, which matches neither state, until
    // the first call sets it.
    m_shownLinkUp = view.linkUp ? 1 : 0;
    const unsigned colour = alarm32_setup_rules::StateColour(view.linkUp);
    // The colour is packed with red in the lowest byte, then green, then blue: 0x0000FF gives red
    // 255 and the others 0.
    m_state->SetForegroundColour(wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    m_state->ChangeValue(alarm32_setup_rules::StateText(view, &ServerPageText));
    m_state->Refresh();
}
