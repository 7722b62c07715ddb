// The login settings window.
#include "tarvenor/shell/login/dlg_login_set.h"

#include "controls/combos/mru_combo_box.h"
#include "controls/skin/cx_text_button.h"
#include "tarvenor/shell/login/login_text.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// Builds the settings window at fixed positions, fills it from the stored settings and the
// edition, and writes the settings back on OK. The server address takes its own path: the caller
// puts it in with SetServerText before the window is initialised and reads it with GetServerText
// afterwards, and OnOK does not write it to the settings. The constructor makes the controls for
// every edition, and OnInitDialog hides those an edition does not use, so OnOK can read them
// without null checks. The port text goes through login_set_rules, which needs no window.
constexpr int kSetWidth = 340;
constexpr int kSetHeight = 200;
constexpr int kSetLabelX = 20;
constexpr int kSetEditX = 120;
constexpr int kSetEditWidth = 190;
constexpr int kSetRowHeight = 24;
constexpr int kSetFirstRowY = 50;
constexpr int kSetRowStep = 34;
constexpr int kTextBadPort = 61000;

// Row 0 starts at y 50 and the rows are 34 apart, so row 1 is at 50 + 1 * 34 = 84.
wxPoint SetRowPos(int row, int x) { return wxPoint(x, kSetFirstRowY + row * kSetRowStep); }

} // namespace

namespace login_set_rules {

// Skips blanks, takes at most one sign, then reads digits up to the first other character: "
// -12ab" gives -12 and "+80" gives 80. Text without a number gives 0, so a caller cannot tell it
// from a typed "0".
long LeadingNumber(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Stops before value can overflow a 32-bit long: it is at most 100000000 when a digit is
        // added, so it never passes 1000000009. For longer input the result is therefore only "too
        // large", not the typed number.
        if (value > 100000000L)
            break; // far out of any port's range already
    }
    return negative ? -value : value;
}

std::optional<int> ValidPort(const std::wstring& text)
{
    const long port = LeadingNumber(text);
    // The range is checked on the long, before the cast to int. Empty text reads as 0 and is
    // refused, as is 65536, while "80x" passes as 80.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<int>(port);
}

} // namespace login_set_rules

CDlgLoginSet::CDlgLoginSet(wxWindow* parent)
{
    Create(parent, wxSize(kSetWidth, kSetHeight));
    // The order is both the row on screen and the index into m_labels, which OnInitDialog uses to
    // set texts and hide rows. Keep the two in step.
    const int labelIds[4] = {IDC_LABEL_SERVER, IDC_LABEL_PORT, IDC_LABEL_WEB_PORT, IDC_LABEL_WEB_GIS};
    for (int i = 0; i < 4; ++i)
        m_labels[i] = new wxStaticText(this, labelIds[i], wxString(), SetRowPos(i, kSetLabelX) + wxPoint(0, 4),
                                       wxSize(kSetEditX - kSetLabelX - 6, kSetRowHeight));
    // Made in two steps: the object first, then its window. The CComboBox:: prefix calls the base
    // class's CreateCombo even if CMRUComboBox has one of its own.
    m_serverCombo = new CMRUComboBox();
    m_serverCombo->CComboBox::CreateCombo(this, IDC_SERVER, wxRect(SetRowPos(0, kSetEditX), wxSize(kSetEditWidth, kSetRowHeight)),
                               CBS_DROPDOWN);
    // One local validator serves both port fields, because wxWidgets gives each control its own
    // copy. It filters the characters typed, not the range, which ValidPort checks on OK.
    const wxTextValidator digits(wxFILTER_DIGITS);
    m_port = new wxTextCtrl(this, IDC_PORT, wxString(), SetRowPos(1, kSetEditX), wxSize(kSetEditWidth, kSetRowHeight),
                            0, digits);
    m_webPort = new wxTextCtrl(this, IDC_WEB_PORT, wxString(), SetRowPos(2, kSetEditX),
                               wxSize(kSetEditWidth, kSetRowHeight), 0, digits);
    m_webGis = new wxTextCtrl(this, IDC_WEB_GIS, wxString(), SetRowPos(3, kSetEditX),
                              wxSize(kSetEditWidth, kSetRowHeight));
    m_ok = new CCxTextButton(this, IDOK, "OK", wxPoint(kSetWidth / 2 - 110, kSetHeight - 50));
    m_ok->SetImages();
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel", wxPoint(kSetWidth / 2 + 10, kSetHeight - 50));
    m_cancel->SetImages();
    for (CCxTextButton* button : {m_ok, m_cancel}) {
        // A button still narrower than 4 pixels after SetImages gets a fixed 100 by 28, so that it
        // can be seen and clicked.
        if (button->GetSize().x < 4)
            button->SetSize(wxSize(100, 28));
    }
}

CDlgLoginSet::~CDlgLoginSet() = default;

bool CDlgLoginSet::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // The web port row is hidden, yet its field is still filled below, because OnOK writes it
    // back. Left empty, it would store 0 over the saved port.
    m_labels[2]->Hide();
    m_webPort->Hide();
    m_labels[0]->SetLabel(LoginText(10107));
    SetTitleText(LoginText(37023));
    m_labels[1]->SetLabel(LoginText(10115) + LoginText(61026));
    m_labels[2]->SetLabel("Web " + LoginText(61026));
    m_labels[3]->SetLabel("WebGIS");
    m_ok->SetButtonText(LoginText(10001));
    m_cancel->SetButtonText(LoginText(10003));

    CConfigPelquinINI& settings = LoginSettings();
    // ChangeValue sets the text without sending a text event, which SetValue would do.
    m_port->ChangeValue(wxString::Format("%d", settings.ReadIniInt(INI_ID_DIR_PORT)));
    m_webPort->ChangeValue(wxString::Format("%d", settings.ReadIniInt(INI_ID_WEB_PORT)));
    m_webGis->ChangeValue(settings.ReadIniStr(INI_ID_WEB_GIS));

    const CVersionsMgr& editions = LoginEditions();
    // Without edition 10 the web-map field is only hidden. It keeps the loaded address, so OK
    // writes the same value back.
    if (editions.IsVersions(10) == 0) {
        m_labels[3]->Hide();
        m_webGis->Hide();
    }
    // Sub-edition 0 must be tested before edition 18 as a whole, or the next branch would hide the
    // server combo here too.
    if (editions.IsVersions(18, 0) != 0) {
        m_serverCombo->SetHistorySection(L"Pelquin-Dovrale-IP");
        m_serverCombo->SetEntryFormat(L"#%d");
        m_serverCombo->SetSaveOnAdd(true);
        m_serverCombo->SetRefreshOnAdd(true);
        m_serverCombo->SetHistorySize(30);
        m_serverCombo->LoadHistory();
        m_serverCombo->RefillList();
        const int index = m_serverCombo->FindPrefix(-1, m_server);
        // An address that is not in the history is still shown as plain text, so the one the
        // caller passed in is not lost.
        if (index != CB_ERR)
            m_serverCombo->SetCurSel(index);
        else
            m_serverCombo->SetWindowText(m_server);
    } else if (editions.IsVersions(18) != 0 || editions.IsVersions(3, 0) != 0) {
        // Hidden, but it keeps the given text: OK hands it back unchanged.
        m_labels[0]->Hide();
        m_serverCombo->Hide();
        m_serverCombo->SetWindowText(m_server);
    } else {
        m_serverCombo->SetWindowText(m_server);
    }
    return true;
}

void CDlgLoginSet::ReadControls() { m_server = m_serverCombo->GetWindowText(); }

void CDlgLoginSet::OnOK()
{
    // Runs before the port check, so m_server holds the entered server even when the port is
    // refused and the window stays open.
    ReadControls();
    const std::optional<int> port = login_set_rules::ValidPort(m_port->GetValue().ToStdWstring());
    // A refused port returns before the first write, so the settings are either all written or
    // left as they were.
    if (!port) {
        m_lastMessage = LoginText(kTextBadPort);
        ShowMsgTipById(kTextBadPort, std::wstring(), kMsgTipNotice);
        return;
    }
    CConfigPelquinINI& settings = LoginSettings();
    settings.WriteIniInt(INI_ID_DIR_PORT, *port);
    settings.WriteIniInt(INI_ID_WEB_PORT, static_cast<int>(login_set_rules::LeadingNumber(m_webPort->GetValue().ToStdWstring())));
    settings.WriteIniStr(INI_ID_WEB_GIS, m_webGis->GetValue().ToStdWstring());
    EndDialog(IDOK);
}
