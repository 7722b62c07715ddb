// A conversation panel of the platform window.
#include "tarvenor/alarm/platform/dlg_chuan_platform_text.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/platform/chuan_message_view.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform.h"
#include "tarvenor/alarm/platform/dlg_chuan_platform_history.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Strip heights and button sizes in pixels. LayoutControls places the view, the history button,
// the input box and the send button from them, top to bottom.
constexpr int kChuanTitleStrip = 30;
constexpr int kChuanBottomArea = 130;
constexpr int kChuanSendStrip = 25;
constexpr int kChuanButtonWidth = 80;
constexpr int kChuanButtonHeight = 24;

std::wstring ChuanText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Passed along with the payload that owns the result, so the library gets its message back whether
// or not a panel handled it.
void ReleaseChuanSendMessage(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

// On the command manager's thread: the result goes to the panel that sent;
// a panel that is gone finds no target and the message is released here.
void OnChuanSendResult(_tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    // The user value is a target id packed by SendInput, not a panel pointer, so a result that
    // arrives after the panel is destroyed touches no dead object.
    const auto panel = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    wnd::Post(panel, CDlgChuanPlatformText::UM_CHUAN_SEND_RESULT, 0, 0,
              wnd::MessagePayload::Handle(message, &ReleaseChuanSendMessage));
}

// The input as narrow text, cut at a character boundary within 255 bytes.
std::string NarrowInput(const std::wstring& input)
{
    // The limit counts bytes after conversion, while the input is counted in characters. In a
    // double-byte code page 200 two-byte characters make 400 bytes, and the loop drops characters
    // from the end until 127 of them, 254 bytes, remain.
    std::wstring cut = input;
    std::string narrow = platform::WideToAnsi(cut);
    while (narrow.size() > chuan::kMaxInputBytes && !cut.empty()) {
        cut.pop_back();
        narrow = platform::WideToAnsi(cut);
    }
    return narrow;
}

} // namespace

// A new panel has no user yet, so the closing LayoutControls call hides the title and disables
// both buttons until SetUser binds one.
CDlgChuanPlatformText::CDlgChuanPlatformText(wxWindow* parent) : CDlgChildBase(parent, kTemplateId)
{
    m_title = new wxStaticText(this, IDC_TITLE, wxString());
    m_view = new wxTextCtrl(this, IDC_VIEW, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_view->SetFont(wxFont(wxFontInfo(9).FaceName("Tahoma")));
    m_input = new wxTextCtrl(this, IDC_INPUT, wxString());
    m_input->SetMaxLength(chuan::kInputChars);
    m_send = new CCxTextButton(this, IDC_SEND, wxString(ChuanText(chuan::kTextSend)));
    m_historyButton = new CCxTextButton(this, IDC_HISTORY, wxString(ChuanText(chuan::kTextHistory)));
    Bind(wxEVT_BUTTON, &CDlgChuanPlatformText::OnButton, this);
    // The program keeps Enter and Esc from its windows; the input box takes
    // them while it has the focus (Enter sends, Esc clears).
    m_input->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // Skip lets the text control do its own focus handling too, without which the caret may
        // not work properly.
        event.Skip();
        CAppUiContext::GetInstance()->BeginModalPopup(m_input, true, true);
    });
    m_input->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        CAppUiContext::GetInstance()->EndModalPopup(m_input);
    });
    Bind(wxEVT_SIZE, &CDlgChuanPlatformText::OnSize, this);
    OnMessage(UM_CHUAN_SEND_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Peeking leaves ownership with the payload, so OnSendResult must not release the message
        // or keep its pointer after returning.
        auto* message = static_cast<_tagMngCmdMsg*>(payload.PeekHandle());
        OnSendResult(message); // the payload releases the message afterwards
        return LRESULT(0);
    });
    LayoutControls();
}

CDlgChuanPlatformText::~CDlgChuanPlatformText()
{
    // Results still due find no target; their handles go here.
    DetachMessages();
    // The input box can still have the focus here, so its registration is ended explicitly before
    // the control goes away.
    CAppUiContext::GetInstance()->EndModalPopup(m_input);
    for (void* handle : m_pendingSends)
        SVRLINK_MCReleaseHandle(handle);
}

// The id must be stored before the layout runs, since LayoutControls derives the title strip and
// the enabled buttons from it. Text already in the view stays.
void CDlgChuanPlatformText::SetUser(int userId)
{
    m_userId = userId;
    m_title->SetLabel(wxString(L"[" + CChuanPlatformMgr::GetInstance()->GetUserName(userId) + L"]"));
    LayoutControls();
}

void CDlgChuanPlatformText::AppendMessage(const std::wstring& header, const std::wstring& body, bool own)
{
    AppendChuanMessage(m_view, header, body, own);
}

// The user is checked before the text, so an unbound panel reports the missing user even when the
// box is empty.
bool CDlgChuanPlatformText::CheckInput()
{
    if (m_userId == chuan::kNoUser) {
        ShowMsgTipById(chuan::kTextNoUser, std::wstring(), kMsgTipNotice);
        return false;
    }
    if (m_input->GetValue().empty()) {
        ShowMsgTipById(chuan::kTextEmptyInput, std::wstring(), kMsgTipNotice);
        return false;
    }
    return true;
}

// Enter and the send button do not call this directly: they post a request to the parent window.
// The checks are repeated here because the input may have changed by then.
bool CDlgChuanPlatformText::SendInput()
{
    if (!CheckInput())
        return false;
    const std::wstring input = m_input->GetValue().ToStdWstring();
    const std::string narrow = NarrowInput(input);
    SVRLINK_MCHANDLE handle = nullptr;
    void* user = reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId()));
    const int code = SVRLINK_MCSendUserText(m_userId, narrow.c_str(), 0, 0, user, &OnChuanSendResult, &handle);
    // Kept so that the destructor can release it if no result comes; OnSendResult finds it again
    // through the message's hCommand.
    if (handle)
        m_pendingSends.insert(handle);
    SYSTEMTIME now = platform::GetLocalTime();
    // The echo is built from the narrow text, not from the input, so the view shows what was
    // passed on after any cut or character lost in conversion.
    AppendMessage(CChuanPlatformMgr::GetInstance()->GetUserName(m_userId) + FormatSystemTime(now) + L"\r\n",
                  chuan::OwnMessageBody(platform::AnsiToWide(narrow)), true);
    // A command that was not queued gets no result: its failure shows now.
    if (code != 0)
        AppendMessage(std::wstring(chuan::kSendFailed) + L"\r\n", chuan::OwnMessageBody(GETErrorString(code)), true);
    // The box is emptied after a failed send as well; the text then remains only in the echo
    // above.
    m_input->Clear();
    m_input->SetFocus();
    return code == 0;
}

// Success adds nothing to the view, because SendInput has already echoed the text; only a failure
// is written.
void CDlgChuanPlatformText::OnSendResult(_tagMngCmdMsg* message)
{
    if (!message)
        return;
    if (message->nResult != 0)
        AppendMessage(std::wstring(chuan::kSendFailed) + L"\r\n", chuan::OwnMessageBody(GETErrorString(message->nResult)),
                      true);
    // Erase tells whether the handle was still pending, so each one is released once, and a handle
    // not in the set is left alone.
    if (m_pendingSends.erase(message->hCommand))
        SVRLINK_MCReleaseHandle(message->hCommand);
}

bool CDlgChuanPlatformText::IsInput(const wxWindow* window) const { return window && window == m_input; }

bool CDlgChuanPlatformText::OnInputKey(int keyCode)
{
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) {
        // The empty test comes first so that Enter in an empty box stays silent, whereas the send
        // button shows a notice through CheckInput.
        if (!m_input->GetValue().empty() && CheckInput())
            wnd::Post(wnd::TargetOf(GetParent()), CDlgChuanPlatform::UM_CHUAN_SEND_TEXT);
        return true; // an empty box swallows it
    }
    if (keyCode == WXK_ESCAPE) {
        m_input->SelectAll();
        m_input->Clear();
        return true;
    }
    return false;
}

void CDlgChuanPlatformText::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_SEND:
        if (CheckInput())
            wnd::Post(wnd::TargetOf(GetParent()), CDlgChuanPlatform::UM_CHUAN_SEND_TEXT);
        break;
    case IDC_HISTORY:
        wnd::Post(wnd::TargetOf(GetParent()), CDlgChuanPlatform::UM_CHUAN_TOGGLE_HISTORY);
        break;
    default:
        // Button events travel up from child windows, so ids that are not this panel's are passed
        // on.
        event.Skip();
        break;
    }
}

// The pane is created on the first opening only. Closing hides it, so the same object and its
// state return next time, and hiding a pane that was never opened creates nothing.
void CDlgChuanPlatformText::ShowHistory(bool show)
{
    m_historyShown = show;
    if (show && !m_history)
        m_history = new CDlgChuanPlatformHistory(this);
    if (m_history) {
        m_history->Show(show);
        if (show)
            m_history->Raise();
    }
    LayoutControls();
}

void CDlgChuanPlatformText::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutControls();
}

void CDlgChuanPlatformText::LayoutControls()
{
    const wxSize client = GetClientSize();
    // The history pane takes its width from the panel's right side; the floor of 0 covers a panel
    // narrower than the pane.
    const int width = std::max(0, client.x - (m_historyShown ? chuan::kHistoryWidth : 0));
    const int height = client.y;
    const bool bound = m_userId != chuan::kNoUser;
    m_title->Show(bound);
    m_send->Enable(bound);
    m_historyButton->Enable(bound);
    const int top = bound ? kChuanTitleStrip : 0;
    if (bound)
        m_title->SetSize(5, 7, width - 10, kChuanTitleStrip - 10);
    // For a bound panel 400 high the view runs from 30 to 270, the history button starts at 272,
    // the input box spans 298 to 375 and the send button starts at 376.
    const int viewBottom = std::max(top, height - kChuanBottomArea);
    m_view->SetSize(0, top, width, viewBottom - top);
    m_historyButton->SetSize(width - kChuanButtonWidth, viewBottom + 2, kChuanButtonWidth, kChuanButtonHeight);
    const int inputTop = viewBottom + kChuanButtonHeight + 4;
    // In a very low panel the difference turns negative, so the box keeps a height of at least 10.
    m_input->SetSize(0, inputTop, width, std::max(10, height - kChuanSendStrip - inputTop));
    m_send->SetSize(width - kChuanButtonWidth, height - kChuanSendStrip + 1, kChuanButtonWidth, kChuanButtonHeight - 1);
    if (m_history && m_historyShown)
        m_history->SetSize(width, 0, chuan::kHistoryWidth, height);
}
