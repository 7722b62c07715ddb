// The login window.
#include "tarvenor/shell/login/dlg_login.h"

#include "base/log_writer.h"
#include "base/text_helpers.h"
#include "controls/combos/combo_box.h"
#include "controls/combos/mru_combo_box.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/inputs/gui_check_box.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/colorref.h"
#include "controls/skin/img_gdiplus.h"
#include "controls/skin/path_manager.h"
#include "controls/skin/theme_source.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/dialogs/dlg_logo_setup_rules.h"
#include "tarvenor/shell/login/dlg_login_set.h"
#include "tarvenor/shell/login/login_plan.h"
#include "tarvenor/shell/login/login_rules.h"
#include "tarvenor/shell/login/login_text.h"
#include "tarvenor/shell/login/secret_store.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/task_runner.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace {

// Our own ids: texts the design does not give.
constexpr int kTextNoSecretStore = 10142;
// Runs the login window from the typed fields to the hand-over to the main window. OnBtnLogin
// checks the fields, and StartLogin registers the service callback and sends the request. The
// callback posts its code to the window, where OnLoginResult saves the histories and queues the
// load plan; the plan's finish callback posts the step on which OnLoadStep hands over or fails.
// m_loggingIn marks a running attempt, and results that arrive while it is false are dropped. The
// window closes through EndWith, which also removes the service callback.
constexpr int kTextTooLong = 10143;

// Layout of the window (pixels, default edition).
constexpr int kLoginWidth = 460;
constexpr int kLoginHeight = 330;
constexpr int kLoginLabelX = 50;
constexpr int kLoginEditX = 150;
constexpr int kLoginEditWidth = 240;
constexpr int kLoginRowHeight = 24;
constexpr int kLoginFirstRowY = 90;
constexpr int kLoginRowStep = 38;
constexpr int kLoginTitleBand = 60;
constexpr int kLoginCheckWidth = 170;

// A row's top is 90 + 38 * row: the password in row 1 sits at 128, the buttons' row 4 at 242. With
// a height of 24, 14 pixels stay free between rows.
wxRect LoginRow(int row, int x, int width)
{
    return wxRect(x, kLoginFirstRowY + row * kLoginRowStep, width, kLoginRowHeight);
}

// The section, entry format and size are set before LoadHistory so that the load works with them.
// RefillList comes last, so that the drop-down shows what was loaded.
void SetupHistory(CMRUComboBox* combo, const wchar_t* section)
{
    combo->SetHistorySection(section);
    combo->SetEntryFormat(L"#%d");
    combo->SetSaveOnAdd(true);
    combo->SetRefreshOnAdd(true);
    combo->SetHistorySize(login_rules::kMaxHistory);
    combo->LoadHistory();
    combo->RefillList();
}

std::vector<std::wstring> ComboItems(const CMRUComboBox* combo)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < combo->GetItemCount(); ++i)
        items.push_back(combo->GetLBText(i).ToStdWstring());
    return items;
}

// Narrow text in the system code page, cut to fit bytes - 1.
std::string ToSystemText(const wxString& text, size_t bytes)
{
    std::vector<char> buffer(bytes, '\0');
    // A failed conversion gives an empty text, not a partly filled one.
    if (WideToAnsi(text.wc_str(), buffer.data(), static_cast<int>(bytes)) == 0)
        buffer[0] = '\0';
    // Set whatever the conversion did, so the string built from the buffer ends inside it. bytes
    // must therefore be at least 1.
    buffer[bytes - 1] = '\0';
    std::string out(buffer.data());
    // Passwords pass through this buffer too, so it is overwritten before its memory is released.
    // The returned copy is the caller's to overwrite, as StartLogin does.
    std::fill(buffer.begin(), buffer.end(), '\0');
    return out;
}

} // namespace

// Construction only makes the controls and handlers. The settings, the histories and the final
// captions follow in OnInitDialogImpl at the first show.
CDlgLogin::CDlgLogin(wxWindow* parent, LoginHost host)
    : CSkinPngDlg(parent, wxID_ANY, wxSize(kLoginWidth, kLoginHeight)), m_host(std::move(host)),
      m_planFactory(std::make_unique<LoginPlanFactory>(DefaultLoginPlanFactory())),
      m_runner(std::make_unique<CTaskRunner>()), m_edition(LoginEditionFor(LoginEditions()))
{
    SetTitle(LoginText(10115));
    m_background = std::make_unique<CImgGdiPlus>();
    m_background->LoadFromFile(wxString::FromUTF8(logo_setup_rules::LoginBackgroundPath()));
    // Without a loaded picture no skin image is set, and DrawBackground paints a themed ground
    // instead.
    if (m_background->IsLoaded())
        SetSkinImage(m_background.get());
    CreateControls();
    Bind(wxEVT_CHAR_HOOK, &CDlgLogin::OnCharHookLogin, this);
    Bind(wxEVT_BUTTON, &CDlgLogin::OnButtonClick, this);
    Bind(wxEVT_COMBOBOX, &CDlgLogin::OnUserChosen, this, IDC_USER);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgLogin::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &CDlgLogin::OnSizeEdition, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        // The overlay stays over the middle of a window dragged away.
        if (m_loading && m_loading->IsShown() && m_loadingWanted)
            m_loading->ShowCentered(this);
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { m_drag.OnButtonDown(this, event); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { m_drag.OnMouseMove(this, this, event); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { m_drag.OnButtonUp(this, this, event); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_drag.OnCaptureLost(); });
    // These two messages bring the codes of LoginCallback and FinishCallback into the window's own
    // handlers.
    OnMessage(UM_LOGIN_STATE, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnLoginResult(static_cast<int>(wParam));
        return LRESULT(0);
    });
    OnMessage(UM_LOAD_STEP, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnLoadStep(static_cast<int>(wParam));
        return LRESULT(0);
    });
}

CDlgLogin::~CDlgLogin()
{
    // Only our own registration: the main window registers its callback
    // after the hand-over, and that one must survive this window.
    if (m_callbackRegistered)
        SVRLINK_RegLoginMsg(nullptr, nullptr);
    if (m_runner) {
        // Taken away before the thread is stopped, because the callback works with a raw pointer
        // to this window.
        m_runner->SetFinishCallback(0, nullptr);
        m_runner->StopThread();
        m_runner.reset();
    }
    DetachMessages();
    // The base class outlives this class's members during destruction, so it must let go of the
    // picture before m_background deletes it.
    SetSkinImage(nullptr);
}

// The factory is read when OnLoginResult queues the plan, so a new one counts for any login that
// has not got that far.
void CDlgLogin::SetPlanFactory(const LoginPlanFactory& factory) { *m_planFactory = factory; }

void CDlgLogin::CreateControls()
{
    // The histories are editable drop-downs (created through the plain
    // combo's creation, which keeps the style as given).
    const wchar_t* labels[3] = {L"User", L"Password", L"Server"};
    const int labelIds[3] = {IDC_LABEL_USER, IDC_LABEL_PASSWORD, IDC_LABEL_SERVER};
    for (int i = 0; i < 3; ++i) {
        const wxRect row = LoginRow(i, kLoginLabelX, kLoginEditX - kLoginLabelX - 8);
        m_labels[i] = new wxStaticText(this, labelIds[i], labels[i], row.GetPosition() + wxPoint(0, 4), row.GetSize());
    }
    // Three server controls share row 2: this window's history list, the alias list and a plain
    // edit. The last two start hidden, and SetupServerChoice swaps in the one the edition uses.
    m_user = new CMRUComboBox();
    m_user->CComboBox::CreateCombo(this, IDC_USER, LoginRow(0, kLoginEditX, kLoginEditWidth), CBS_DROPDOWN);
    m_password = new wxTextCtrl(this, IDC_PASSWORD, wxString(), LoginRow(1, kLoginEditX, kLoginEditWidth).GetPosition(),
                                LoginRow(1, kLoginEditX, kLoginEditWidth).GetSize(), wxTE_PASSWORD);
    m_password->SetMaxLength(login_rules::kMaxPasswordChars);
    m_server = new CMRUComboBox();
    m_server->CComboBox::CreateCombo(this, IDC_SERVER, LoginRow(2, kLoginEditX, kLoginEditWidth), CBS_DROPDOWN);
    // Stays hidden: it only holds the remembered pairs of user and server. OnSelchangeUser looks
    // them up here and SaveCredentials rewrites them; the passwords themselves are kept in
    // secret_store.
    m_credentials = new CMRUComboBox();
    m_credentials->CComboBox::CreateCombo(this, IDC_CREDENTIALS, wxRect(0, 0, 120, 24), CBS_DROPDOWN);
    m_credentials->Hide();
    m_alias = new CComboBox(this, IDC_ALIAS, LoginRow(2, kLoginEditX, kLoginEditWidth), CBS_DROPDOWNLIST);
    m_alias->Hide();
    m_serverEdit = new wxTextCtrl(this, IDC_SERVER_EDIT, wxString(), LoginRow(2, kLoginEditX, kLoginEditWidth).GetPosition(),
                                  LoginRow(2, kLoginEditX, kLoginEditWidth).GetSize());
    m_serverEdit->Hide();
    m_portEdit = new wxTextCtrl(this, IDC_PORT, wxString(), wxPoint(0, 0), wxSize(80, 24));
    m_portEdit->Hide();
    m_focusTarget = new wxTextCtrl(this, IDC_FOCUS, wxString(), wxPoint(0, 0), wxSize(80, 24));
    m_focusTarget->Hide();

    const wxRect checks = LoginRow(3, kLoginLabelX + 50, 2 * kLoginCheckWidth);
    m_remember = new CGuiCheckBox(this, IDC_REMEMBER, "Remember password", checks.GetPosition(),
                                  wxSize(kLoginCheckWidth, kLoginRowHeight));
    m_autoLogin = new CGuiCheckBox(this, IDC_AUTO_LOGIN, "Log in automatically",
                                   checks.GetPosition() + wxPoint(kLoginCheckWidth + 10, 0),
                                   wxSize(kLoginCheckWidth, kLoginRowHeight));
    m_hint = new wxStaticText(this, IDC_HINT, wxString(), LoginRow(4, kLoginLabelX, kLoginWidth - 2 * kLoginLabelX).GetPosition() - wxPoint(0, 14),
                              wxSize(kLoginWidth - 2 * kLoginLabelX, kLoginRowHeight));

    const wxRect buttons = LoginRow(4, kLoginEditX, kLoginEditWidth);
    m_login = new CCxTextButton(this, IDC_LOGIN, "Log in", buttons.GetPosition() + wxPoint(0, 10));
    m_login->SetImages();
    m_exit = new CCxTextButton(this, IDC_EXIT, "Exit", buttons.GetPosition() + wxPoint(kLoginEditWidth / 2 + 10, 10));
    m_exit->SetImages();
    m_setting = new CCxButton(this, IDC_SETTING, wxString(), wxPoint(kLoginWidth - 90, 6));
    m_setting->SetImages(SkinImagePath("dlg_login_btn_sz.jpg"), SkinImagePath("dlg_login_btn_sz_over.jpg"));
    m_min = new CCxButton(this, IDC_MIN, wxString(), wxPoint(kLoginWidth - 60, 6));
    m_min->SetImages(SkinImagePath("login_btn_min.jpg"), SkinImagePath("login_btn_min_over.jpg"));
    m_close = new CCxButton(this, IDC_CLOSE, wxString(), wxPoint(kLoginWidth - 30, 6));
    m_close->SetImages(SkinImagePath("login_btn_close.jpg"), SkinImagePath("login_btn_close_over.jpg"));
    // Buttons without pictures still get a size that can be clicked.
    for (CCxButton* button : {m_setting, m_min, m_close}) {
        if (button->GetSize().x < 4)
            button->SetSize(wxSize(24, 20));
    }
    for (CCxButton* button : {static_cast<CCxButton*>(m_login), static_cast<CCxButton*>(m_exit)}) {
        if (button->GetSize().x < 4)
            button->SetSize(wxSize(100, 28));
    }
}

void CDlgLogin::ApplyTexts()
{
    SetTitle(LoginText(10115));
    m_login->SetButtonText(LoginText(10103));
    m_exit->SetButtonText(LoginText(10002));
    m_labels[0]->SetLabel(LoginText(10101));
    m_labels[1]->SetLabel(LoginText(10102));
    m_labels[2]->SetLabel(LoginText(10107));
    const wxString remember = LoginText(10139);
    const wxString autoLogin = LoginText(10140);
    // An empty text would leave the box without a caption, so the English label from
    // CreateControls stays in that case.
    if (!remember.empty())
        m_remember->SetLabel(remember);
    if (!autoLogin.empty())
        m_autoLogin->SetLabel(autoLogin);
}

// ShowModal and Show both initialize before the base class shows the window, so it first appears
// with its final content. Whichever runs second finds m_initDone set and changes nothing.
int CDlgLogin::ShowModal()
{
    OnInitDialogImpl();
    return CSkinPngDlg::ShowModal();
}

bool CDlgLogin::Show(bool show)
{
    if (show)
        OnInitDialogImpl();
    return CSkinPngDlg::Show(show);
}

// Fills the window once. The server choice and the histories are loaded before the first entries
// are selected, since there is nothing to select earlier. The stored password and a possible
// automatic login wait for kTimerStart, so they run from the event loop and not in the middle of
// showing the window.
bool CDlgLogin::OnInitDialogImpl()
{
    if (m_initDone)
        return true;
    m_initDone = true;
    m_port = static_cast<uint16_t>(LoginSettings().ReadIniInt(INI_ID_DIR_PORT));
    m_portEdit->ChangeValue(wxString::Format("%d", static_cast<int>(m_port)));
    ApplyTexts();
    SetupServerChoice();
    if (m_edition.histories) {
        SetupHistory(m_user, L"Pelquin-Dovrale-User");
        SetupHistory(m_credentials, L"user-psw-ip");
    }
    if (m_server->GetItemCount() > 0)
        m_server->SetCurSel(0);
    if (m_user->GetItemCount() > 0)
        m_user->SetCurSel(0);
    PlaceCaret();
    // Fields the program fills in as the window's loop starts (a user name
    // given on the command line) come first: look again after them.
    CallAfter(&CDlgLogin::PlaceCaret);
    CentreOnScreen();
    ApplyEditionLayout();
    SetTimer(kTimerStart, 1);
    return true;
}

void CDlgLogin::PlaceCaret()
{
    // The operator types next into the password once a user name stands.
    if (m_user->GetWindowText().empty())
        m_user->SetFocus();
    else
        m_password->SetFocus();
}

void CDlgLogin::OnTimerTick(uint32_t id)
{
    if (id == kTimerStart) {
        // Stopped first, so the start work runs once even if the login below shows a message and
        // further timer events are handled meanwhile.
        KillTimer(kTimerStart);
        // Without histories there are no remembered pairs, so neither a password lookup nor an
        // automatic login makes sense.
        if (!m_edition.histories)
            return;
        const bool autoLogin = LoginSettings().ReadIniInt(INI_ID_LOGIN_AUTO_LOGIN) != 0;
        if (autoLogin)
            m_autoLogin->SetCheck(1);
        // Must come before OnBtnLogin, which reads the password and server from the controls that
        // this call fills.
        OnSelchangeUser();
        if (autoLogin)
            OnBtnLogin();
        return;
    }
    if (id == kTimerHandOver && TryHandOver())
        KillTimer(kTimerHandOver);
}

// Changes nothing until the host says that its main window waits. Then the host is signalled first
// and the window closed after it. OnLoadStep calls this once directly, and the kTimerHandOver
// timer repeats it until it returns true.
bool CDlgLogin::TryHandOver()
{
    if (!m_host.isMainWindowWaiting || !m_host.isMainWindowWaiting())
        return false;
    if (m_host.signalLoggedIn)
        m_host.signalLoggedIn();
    EndWith(IDOK);
    return true;
}

void CDlgLogin::DrawBackground(wxDC& dc)
{
    if (m_background && m_background->IsLoaded()) {
        CSkinPngDlg::DrawBackground(dc);
        return;
    }
    // A theme without the login picture: the popup colours, a title band
    // and the window's title.
    const CPathManager& theme = ActiveTheme();
    const wxSize size = GetClientSize();
    // Editions with white texts get a dark ground they can be read on.
    const bool dark = m_edition.whiteTexts || m_edition.whiteButtonText;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(dark ? GetBackgroundColour() : ToWxColour(theme.GetPopupBkColor())));
    dc.DrawRectangle(wxRect(size));
    // The gradient comes from the theme's light colours, so a dark ground goes without it.
    if (!dark)
        theme.DrawTitleGradient(dc, wxRect(0, 0, size.x, kLoginTitleBand));
    dc.SetTextForeground(dark ? *wxWHITE : ToWxColour(theme.GetTitleTextColor()));
    wxFont font = GetFont();
    font.SetPointSize(font.GetPointSize() + 4);
    font.MakeBold();
    dc.SetFont(font);
    const wxString title = GetTitle();
    const wxSize extent = dc.GetTextExtent(title);
    // Centred in the 60-pixel band: a text 20 pixels high is drawn at y 20.
    dc.DrawText(title, kLoginLabelX, (kLoginTitleBand - extent.y) / 2);
}

void CDlgLogin::DrawExtra(wxDC& dc) { DrawEditionExtra(dc); }

void CDlgLogin::SetupServerChoice()
{
    // The alias edition leaves before the server history is loaded, so m_server stays empty there
    // and OnInitDialogImpl selects nothing in it.
    if (m_edition.server == LoginServerSource::AliasCombo) {
        CStaticObject<CMgrAppInfo>::GetInstance()->FillCombobox(m_alias);
        if (m_alias->GetCount() > 0)
            m_alias->SetSelection(0);
        m_alias->Show();
        m_server->Hide();
        m_serverEdit->Hide();
        return;
    }
    // Loaded for the plain edit as well: the hidden list supplies the edit's first text.
    SetupHistory(m_server, L"Pelquin-Dovrale-IP");
    if (m_edition.server == LoginServerSource::PlainEdit) {
        m_server->Hide();
        m_serverEdit->Show();
        // One remembered server is not offered: the edit starts empty.
        if (m_server->GetItemCount() > 1)
            m_serverEdit->ChangeValue(m_server->GetLBText(0));
    }
}

wxWindow* CDlgLogin::ServerControl() const
{
    switch (m_edition.server) {
    case LoginServerSource::AliasCombo: return m_alias;
    case LoginServerSource::PlainEdit: return m_serverEdit;
    default: return m_server;
    }
}

wxString CDlgLogin::ReadServerText() const
{
    switch (m_edition.server) {
    case LoginServerSource::AliasCombo:
        // With nothing chosen the index is wxNOT_FOUND, which GetString must not get. The empty
        // text lets CheckInputs treat this like an empty field.
        return m_alias->GetSelection() == wxNOT_FOUND ? wxString() : m_alias->GetString(m_alias->GetSelection());
    case LoginServerSource::PlainEdit: return m_serverEdit->GetValue();
    default: return m_server->GetWindowText();
    }
}

wxString CDlgLogin::GetHintText() const { return m_hint->GetLabel(); }

// The two check boxes report through the same button event as the real buttons. Other ids are
// skipped so that further handlers can see them.
void CDlgLogin::OnButtonClick(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_LOGIN: OnBtnLogin(); break;
    case IDC_EXIT:
    case IDC_CLOSE: OnBtnExit(); break;
    case IDC_MIN: OnBtnMin(); break;
    case IDC_SETTING: OnBtnSetting(); break;
    case IDC_REMEMBER: OnCheckRemember(); break;
    case IDC_AUTO_LOGIN: OnCheckAutoLogin(); break;
    default: event.Skip(); break;
    }
}

// The hook sees a key before the focused control does, so Enter works from every field, and even
// with another button focused. During a login Enter cancels, because OnBtnLogin does. Once the
// login button is disabled Enter is swallowed, while Esc still leaves the window.
void CDlgLogin::OnCharHookLogin(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        if (m_login->IsEnabled())
            OnBtnLogin();
        return;
    }
    if (key == WXK_ESCAPE) {
        OnBtnExit();
        return;
    }
    event.Skip();
}

// The event is not skipped, so the default handling does not run and OnBtnExit alone decides how
// the window ends and what the host is told.
void CDlgLogin::OnCloseWindow(wxCloseEvent&) { OnBtnExit(); }

void CDlgLogin::OnUserChosen(wxCommandEvent& event)
{
    OnSelchangeUser();
    event.Skip();
}

// Brings the password, server and remember box in line with the chosen user. It runs after a
// choice in the list and once from the start timer; without a selection the fields stay as they
// are.
void CDlgLogin::OnSelchangeUser()
{
    const int selected = m_user->GetCurSel();
    if (selected < 0)
        return;
    m_userName = m_user->GetLBText(selected);
    const auto found = login_rules::FindCredentials(ComboItems(m_credentials), m_userName.ToStdWstring());
    if (!found) {
        // The password is cleared too, as it would otherwise be the previous user's under a new
        // name.
        m_remember->SetCheck(0);
        m_password->Clear();
        return;
    }
    std::wstring password;
    // Only an unavailable store is reported. For any other result the field takes what the lookup
    // left in password, which starts out empty.
    if (secret_store::Lookup(found->server, found->user, password) == SecretResult::Unavailable)
        m_hint->SetLabel(LoginText(kTextNoSecretStore));
    m_password->ChangeValue(password);
    // The control has its own copy by now, so this one is overwritten.
    std::fill(password.begin(), password.end(), L'\0');
    // A server that the list does not hold leaves the current selection alone.
    const int index = m_server->FindStringExact(-1, found->server);
    if (index != CB_ERR)
        m_server->SetCurSel(index);
    if (m_edition.server == LoginServerSource::AliasCombo) {
        const int alias = m_alias->FindString(found->server, true);
        if (alias != wxNOT_FOUND)
            m_alias->SetSelection(alias);
    }
    m_remember->SetCheck(1);
    m_remember->Refresh();
}

void CDlgLogin::OnCheckRemember()
{
    // The box has toggled already: its state before the click is the opposite.
    const login_rules::CheckPair before{m_remember->m_bCheck == 0, m_autoLogin->m_bCheck != 0};
    // The rule gets the pair from before the click and returns both new states. Only the other box
    // is written back, since the clicked one already shows its new state. With m_bCheck now 1,
    // before.remember is false.
    const login_rules::CheckPair after = login_rules::ClickRemember(before);
    m_autoLogin->SetCheck(after.autoLogin ? 1 : 0);
    m_autoLogin->Refresh();
}

// The mirror of OnCheckRemember: here the automatic login is the clicked box, so its state is the
// one turned back, and the remember box follows the rule.
void CDlgLogin::OnCheckAutoLogin()
{
    const login_rules::CheckPair before{m_remember->m_bCheck != 0, m_autoLogin->m_bCheck == 0};
    const login_rules::CheckPair after = login_rules::ClickAutoLogin(before);
    m_remember->SetCheck(after.remember ? 1 : 0);
    m_remember->Refresh();
}

void CDlgLogin::OnBtnMin() { Iconize(true); }

// The server text goes to the dialog and back directly, while the port is read again from the
// settings afterwards. Any result other than IDOK leaves both as they were.
void CDlgLogin::OnBtnSetting()
{
    CDlgLoginSet settings(this);
    settings.SetServerText(ReadServerText());
    if (RunModal(settings) != IDOK)
        return;
    m_port = static_cast<uint16_t>(LoginSettings().ReadIniInt(INI_ID_DIR_PORT));
    m_portEdit->ChangeValue(wxString::Format("%d", static_cast<int>(m_port)));
    // The text goes back into the server control of this edition.
    switch (m_edition.server) {
    case LoginServerSource::PlainEdit: m_serverEdit->ChangeValue(settings.GetServerText()); break;
    case LoginServerSource::HistoryList: m_server->SetWindowText(settings.GetServerText()); break;
    case LoginServerSource::AliasCombo: {
        // A drop list shows only its own entries.
        const int alias = m_alias->FindString(settings.GetServerText(), true);
        if (alias != wxNOT_FOUND)
            m_alias->SetSelection(alias);
        break;
    }
    }
}

// One button does two jobs: during a login it cancels, otherwise it checks the fields and starts.
// CheckInputs gets the texts as typed; user and server are trimmed afterwards, the password is
// not.
void CDlgLogin::OnBtnLogin()
{
    wxBusyCursor wait;
    if (m_loggingIn) {
        CancelLogin();
        return;
    }
    const std::wstring user = m_user->GetWindowText().ToStdWstring();
    std::wstring password = m_password->GetValue().ToStdWstring();
    const std::wstring server = ReadServerText().ToStdWstring();
    const login_rules::InputCheck check = login_rules::CheckInputs(user, password, server);
    // This copy served the check only. StartLogin reads the field again.
    std::fill(password.begin(), password.end(), L'\0');
    // A length error brings the allowed maximum for a formatted message, any other error a text
    // id. No length error and text id 0 mean that the input is accepted.
    if (check.lengthMessage || check.textId != 0) {
        if (check.lengthMessage)
            ShowMessage(COMMON_AfxFormatStringInt(LoginText(kTextTooLong).wc_str(), static_cast<int>(check.maxChars)));
        else
            ShowMessage(LoginText(check.textId));
        switch (check.focus) {
        case login_rules::InputField::User:
            if (check.lengthMessage)
                m_user->SetFocus();
            else
                m_focusTarget->SetFocus();
            break;
        case login_rules::InputField::Password: m_password->SetFocus(); break;
        case login_rules::InputField::Server: ServerControl()->SetFocus(); break;
        default: break;
        }
        return;
    }
    // The later steps use these two copies and not the fields, so what is saved after the login is
    // what was sent.
    m_userName = login_rules::Trim(user);
    m_serverText = login_rules::Trim(server);
    StartLogin();
}

void CDlgLogin::StartLogin()
{
    // Registered before the request, so that an early answer is not lost. The user value is the
    // window's target id, not a pointer, and LoginCallback posts to it.
    SVRLINK_RegLoginMsg(reinterpret_cast<void*>(static_cast<intptr_t>(GetTargetId())), &CDlgLogin::LoginCallback);
    m_callbackRegistered = true;
    // Both clocks start here, but LogTiming restarts only m_loginTick. With 2 seconds of login and
    // 3 of loading, the log shows 2000 for the login and 5000 for a finished load, but 3000 for a
    // failed one.
    m_loginTick = m_loadTick = platform::GetTickCount();

    CMgrAppInfo& appInfo = *CStaticObject<CMgrAppInfo>::GetInstance();
    // The service gets this translated address, while the settings and histories keep the server
    // as it was typed.
    const std::wstring address = appInfo.FalseIP2TrueIP(m_serverText.wc_str());
    const std::string addressText = ToSystemText(address, 100);
    const std::string userText = ToSystemText(m_userName, 256);
    std::string passwordText = ToSystemText(m_password->GetValue(), 512);
    const int started = SVRLINK_LoginDirSvr(addressText.c_str(), m_port, "", userText.c_str(), passwordText.c_str(), 1);
    std::fill(passwordText.begin(), passwordText.end(), '\0');

    // Stored when an attempt starts, so the server is kept even if the login fails. The histories
    // wait for a good result.
    LoginSettings().WriteIniStr(INI_ID_SERVER_IP, m_serverText.ToStdWstring());
    std::wstring password = m_password->GetValue().ToStdWstring();
    appInfo.SetLoginInfo(address.c_str(), m_port, L"", m_userName.wc_str(), password.c_str(), m_serverText.wc_str());
    std::fill(password.begin(), password.end(), L'\0');

    m_loggingIn = true;
    m_state = State::LoggingIn;
    m_lastMessage.clear();
    EnableInputs(false);
    // Must follow EnableInputs, which may just have disabled the field that had the focus.
    KeepKeyboard();
    ShowLoading(true);
    // Looked at only now because FailLogin does nothing unless m_loggingIn is set, and because it
    // undoes the disabled inputs and the overlay set up above.
    if (started != 0)
        FailLogin(LoginText(login_rules::ResultTextId(1)));
}

// Ends the attempt without a message. The callback is removed before the logout, so the logout
// cannot report back here. OnLoginResult disables the login button before it queues the load plan,
// so neither a click nor Enter gets here while the plan runs.
void CDlgLogin::CancelLogin()
{
    ShowLoading(false);
    UnregisterCallback();
    SVRLINK_LogoutDirSvr();
    m_loggingIn = false;
    m_state = State::Idle;
    EnableInputs(true);
    m_login->Enable(true);
}

// The login button is not in the list, because it has to stay usable for cancelling. Instead its
// caption changes with the state, unless the edition keeps it.
void CDlgLogin::EnableInputs(bool enable)
{
    for (wxWindow* window : {static_cast<wxWindow*>(m_setting), static_cast<wxWindow*>(m_user),
                             static_cast<wxWindow*>(m_focusTarget), static_cast<wxWindow*>(m_password),
                             static_cast<wxWindow*>(m_server), static_cast<wxWindow*>(m_portEdit),
                             static_cast<wxWindow*>(m_alias), static_cast<wxWindow*>(m_serverEdit)})
        window->Enable(enable);
    if (!m_edition.keepLoginCaption)
        m_login->SetButtonText(LoginText(enable ? 10103 : 10003));
    m_login->Refresh();
}

void CDlgLogin::ShowMessage(const wxString& text)
{
    m_lastMessage = text;
    ShowMsgTip(text.ToStdWstring(), std::wstring(), kMsgTipNotice);
}

// Ends a running attempt with a message. The first call clears m_loggingIn, so a second one for
// the same attempt returns at once and the operator sees one message. The message comes last, when
// the inputs already work again.
void CDlgLogin::FailLogin(const wxString& text)
{
    if (!m_loggingIn)
        return;
    ShowLoading(false);
    SVRLINK_LogoutDirSvr();
    m_loggingIn = false;
    m_state = State::Idle;
    EnableInputs(true);
    m_login->Enable(true);
    ShowMessage(text);
}

void CDlgLogin::LogTiming(const char* what, uint32_t since)
{
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    const uint32_t now = platform::GetTickCount();
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgLogin::OnMsgLogin %s time:%d", what,
                      static_cast<int>(now - since));
    // Restarts the login clock whichever start time was passed, so the next measurement from
    // m_loginTick covers only the following phase.
    m_loginTick = now;
}

// Code 0 is success, and code 2 is passed over while the attempt goes on. Any other code ends the
// attempt with the text that ResultTextId gives for it.
void CDlgLogin::OnLoginResult(int code)
{
    if (!m_loggingIn || code == 2)
        return;
    if (code != 0) {
        if (code == 3)
            m_user->SetFocus();
        FailLogin(LoginText(login_rules::ResultTextId(code)));
        return;
    }
    LogTiming("login", m_loginTick);
    // From here on the attempt can only be left, not cancelled. If the login button held the
    // focus, KeepKeyboard moves it to the exit button.
    m_login->Enable(false);
    KeepKeyboard();
    CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(SVRLINK_GetSvrVersion());
    if (m_host.postLoginDone)
        m_host.postLoginDone();
    // SaveLoginHistory tells the host the user and server as well, so the host learns them in both
    // branches.
    if (m_edition.histories) {
        SaveCredentials();
        SaveLoginHistory();
    } else if (m_host.setLoginUser) {
        // No histories in the alias edition, but other windows still read
        // who logged in where.
        m_host.setLoginUser(m_userName, m_serverText);
    }
    m_state = State::Loading;
    // The plan gets this window as a raw pointer, which is why the destructor clears the finish
    // callback and stops the runner before anything else of the window goes.
    QueueLoginPlan(*m_runner, reinterpret_cast<intptr_t>(this), &CDlgLogin::FinishCallback, *m_planFactory);
}

// Old pairs for this user and server are removed first, and a new one is added only if the box is
// ticked and the store took the password. An unticked box or a failed store therefore leaves no
// pair to offer at the next start.
void CDlgLogin::SaveCredentials()
{
    // Adding to a history refills its list: the typed texts stay as they are.
    const wxString typedUser = m_user->GetWindowText();
    const wxString typedServer = m_server->GetWindowText();
    m_user->AddEntry(m_userName);
    m_user->SetWindowText(typedUser);

    const std::wstring user = m_userName.ToStdWstring();
    const std::wstring server = m_serverText.ToStdWstring();
    // Taken before the removal below, because it later tells whether this pair was remembered and
    // its password has to be cleared.
    const std::vector<int> stale = login_rules::MatchingEntries(ComboItems(m_credentials), user, server);
    bool removed = false;
    if (const CRecentFileList* history = m_credentials->GetHistory()) {
        // The list shows the history's entries in order; remove from the end.
        for (int i = history->GetSize() - 1; i >= 0; --i) {
            const std::wstring& entry = (*history)[i];
            // Only the part after the last '/' is parsed: "a/b/entry" gives "entry", and an entry
            // without a '/' is used whole.
            const size_t slash = entry.find_last_of(L'/');
            const std::wstring shown = slash == std::wstring::npos ? entry : entry.substr(slash + 1);
            const auto parsed = login_rules::ParseCredentials(shown);
            if (parsed && parsed->user == user && parsed->server == server) {
                // Removing entry 3 moves only the entries behind it, so the lower indexes still to
                // be visited stay valid.
                m_credentials->RemoveEntry(i);
                removed = true;
            }
        }
    }
    if (removed || !stale.empty()) {
        m_credentials->SaveHistory();
        m_credentials->RefillList();
    }
    if (m_remember->m_bCheck != 0) {
        std::wstring password = m_password->GetValue().ToStdWstring();
        // The password goes to the store before the pair is listed. The other way round, a failed
        // store would leave a pair that ticks the remember box but brings no password.
        const SecretResult stored = secret_store::Store(server, user, password);
        std::fill(password.begin(), password.end(), L'\0');
        if (stored == SecretResult::Ok) {
            m_credentials->AddEntry(login_rules::FormatCredentials(user, server));
        } else {
            m_hint->SetLabel(LoginText(kTextNoSecretStore));
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgLogin::SaveCredentials no secret store answered");
        }
        if (m_autoLogin->m_bCheck != 0)
            LoginSettings().WriteIniInt(INI_ID_LOGIN_AUTO_LOGIN, 1);
    } else if (!stale.empty()) {
        // With the box unticked, a password remembered earlier for this pair leaves the store
        // together with its entry.
        secret_store::Clear(server, user);
    }
    m_server->AddEntry(m_serverText);
    m_server->SetWindowText(typedServer);
}

void CDlgLogin::SaveLoginHistory()
{
    const int index = m_server->FindPrefix(-1, m_serverText);
    if (index != CB_ERR) {
        m_server->Delete(static_cast<unsigned>(index));
        m_server->Insert(m_serverText, 0);
        m_server->SetCurSel(0);
    }
    if (m_host.setLoginUser)
        m_host.setLoginUser(m_userName, m_serverText);
    LoginSettings().WriteIniStr(INI_ID_OVX_LONGINNAME, m_userName.ToStdWstring());
    LoginSettings().WriteIniStr(INI_ID_DIR_SVR, m_serverText.ToStdWstring());
    // Written for both states, so an unticked box turns off the automatic login that OnTimerTick
    // reads at the next start.
    LoginSettings().WriteIniInt(INI_ID_LOGIN_AUTO_LOGIN, m_autoLogin->m_bCheck != 0 ? 1 : 0);
}

// Handles the two steps that FinishCallback posts: 0 when all tasks succeeded, 2 when at least one
// failed. A step that arrives after the attempt has ended is ignored.
void CDlgLogin::OnLoadStep(int step)
{
    if (!m_loggingIn)
        return;
    if (step == 0) {
        m_runner->StopThread();
        LogTiming("load finished", m_loadTick);
        // m_loggingIn stays set while the window waits for the hand-over, so leaving at this point
        // still logs out and reports false to the host.
        m_state = State::HandingOver;
        if (m_host.onLoginFinished)
            m_host.onLoginFinished(true);
        // The main window usually waits already: hand over now. Otherwise
        // poll until it does.
        if (!TryHandOver())
            SetTimer(kTimerHandOver, 100);
        return;
    }
    if (step == 2) {
        m_runner->StopThread();
        FailLogin(LoginText(10124));
        m_login->Enable(true);
        LogTiming("load failed", m_loginTick);
    }
}

// Serves the exit and close buttons, Esc and the window's close event. A running attempt is logged
// out first, with the callback already removed. The host hears false in any case, even if no login
// was started.
void CDlgLogin::OnBtnExit()
{
    if (m_loggingIn) {
        UnregisterCallback();
        SVRLINK_LogoutDirSvr();
        m_loggingIn = false;
    }
    if (m_host.onLoginFinished)
        m_host.onLoginFinished(false);
    EndWith(IDCANCEL);
}

void CDlgLogin::KeepKeyboard()
{
    // A field disabled under the caret leaves nothing focused, and the keys
    // then reach no window: Enter (cancel) and Esc (exit) would be lost.
    const wxWindow* focus = FindFocus();
    // An enabled control of this window keeps the focus, so the caret does not jump without need.
    if (focus && focus->IsEnabled() && wxGetTopLevelParent(const_cast<wxWindow*>(focus)) == this)
        return;
    // The first usable button in this order wins: the login button while it can cancel, and the
    // exit button once a good result has disabled it.
    for (wxWindow* button : {static_cast<wxWindow*>(m_login), static_cast<wxWindow*>(m_exit),
                             static_cast<wxWindow*>(m_close)}) {
        if (button->IsShown() && button->IsEnabled()) {
            button->SetFocus();
            return;
        }
    }
}

void CDlgLogin::ShowLoading(bool show)
{
    // Records what is wanted apart from what is visible, and is set before anything is shown or
    // hidden. The show and move handlers use it to tell a late show from a wanted one.
    m_loadingWanted = show;
    if (!show) {
        if (m_loading && m_loading->IsShown())
            m_loading->HideLoading();
        return;
    }
    // Made at the first login and kept for later ones, so the show handler is bound only once.
    if (!m_loading) {
        m_loading = new CDlgLoading(this);
        m_loading->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            // The toolkit may complete a first show only once the window's
            // frame is known, after the login has ended: hide it again.
            if (event.IsShown() && !m_loadingWanted)
                CallAfter([this] { ShowLoading(false); });
        });
    }
    // Shown without taking the keyboard: Enter (cancel) and Esc (exit) stay
    // the login window's while it waits.
    if (!m_loading->IsShown())
        m_loading->ShowWithoutActivating();
    m_loading->ShowCentered(this);
}

// Acts only on a registration made by this window and only once. EndWith and the destructor can
// therefore run after OnBtnExit without removing a callback that someone else has registered
// since.
void CDlgLogin::UnregisterCallback()
{
    if (!m_callbackRegistered)
        return;
    SVRLINK_RegLoginMsg(nullptr, nullptr);
    m_callbackRegistered = false;
}

// Closes the window the way it was opened. A modal one ends its loop with the code; a modeless one
// stores the code and is only hidden, not destroyed. The callback goes first, which leaves the
// registration free for the main window.
void CDlgLogin::EndWith(int code)
{
    ShowLoading(false);
    UnregisterCallback();
    if (IsModal()) {
        EndModal(code);
    } else {
        SetReturnCode(code);
        Hide();
    }
}

// Uses no member of the window: the code travels as a message, and OnLoginResult does the work
// when the window handles it.
void CDlgLogin::LoginCallback(int code, void* user)
{
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user)), UM_LOGIN_STATE,
              static_cast<WPARAM>(code), 0);
}

void CDlgLogin::FinishCallback(int32_t failures, intptr_t user)
{
    auto* self = reinterpret_cast<CDlgLogin*>(user);
    // Cleared here, so one plan reports once. The runner itself is stopped later, by OnLoadStep
    // when it handles the message.
    self->m_runner->SetFinishCallback(0, nullptr);
    // Any number of failures becomes step 2: one failed task out of many fails the whole login.
    wnd::Post(self->GetTargetId(), UM_LOAD_STEP, failures != 0 ? 2 : 0, 0);
}
