// The minutes window: serial-port data to the terminal.
#include "tarvenor/devices/settings/dlg_devia_time_setup.h"

#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_command.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/devices/settings/small_settings_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cstring>

namespace {

// Sends one command at a time and waits for its answer: OnSend turns the typed minutes into port
// data, the library calls OnMinutesSent, and the posted message brings the answer to
// OnPortDataResult. m_handle marks the waiting time; it is set by OnSend and cleared by
// ReleaseHandle. SetDeviceIdno must be called before sending, because the command is addressed
// with m_idno.
constexpr int kMinutesWidth = 320;
constexpr int kMinutesHeight = 170;
constexpr int kMinutesEditX = 130;
constexpr int kMinutesPort = 1;

void OnMinutesSent(_tagMngCmdMsg* message, void* user)
{
    // The payload carries the release function along with the message, so an answer that no window
    // takes can still be freed.
    wnd::MessagePayload payload = wnd::MessagePayload::Handle(
        message, [](void* handle) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(handle)); });
    // The user pointer holds the window's target id and not its address, so a closed window is
    // never dereferenced here.
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user)), CDlgDeviaTimeSetup::UM_PORTDATA_RESULT,
              0, 0, std::move(payload));
}

} // namespace

CDlgDeviaTimeSetup::CDlgDeviaTimeSetup(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kMinutesWidth, kMinutesHeight));
    AddLabel(this, IDC_LABEL, 0, kLabelX, kMinutesEditX - kLabelX - 6);
    m_minutes = AddEdit(this, IDC_MINUTES, 0, kMinutesEditX, 60);
    m_minutes->SetValidator(wxTextValidator(wxFILTER_DIGITS));
    // Two digits still allow 0 and 61 to 99, so the typed text is checked again when it is sent.
    m_minutes->SetMaxLength(2);
    m_minutes->ChangeValue("10");
    new wxStaticText(this, wxID_ANY, "(1-60)", RowPos(0, kMinutesEditX + 68) + wxPoint(0, 4));
    m_send = AddButton(this, IDC_SEND, wxPoint(kMinutesWidth / 2 - kButtonWidth - 8, kMinutesHeight - 46));
    m_cancel = AddButton(this, IDC_CANCEL, wxPoint(kMinutesWidth / 2 + 8, kMinutesHeight - 46));
    m_send->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    // TakeHandle passes the message on to OnPortDataResult, which then has to release it.
    OnMessage(UM_PORTDATA_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnPortDataResult(payload.TakeHandle());
    });
}

CDlgDeviaTimeSetup::~CDlgDeviaTimeSetup()
{
    // The handlers go before the handle, so no answer is processed while the window is being taken
    // down.
    DetachMessages();
    ReleaseHandle();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

void CDlgDeviaTimeSetup::SetDeviceIdno(const std::string& idno)
{
    // Clearing first and copying at most 259 of the 260 bytes keeps the text terminated; a longer
    // one is cut.
    std::memset(m_idno, 0, sizeof m_idno);
    std::strncpy(m_idno, idno.c_str(), sizeof m_idno - 1);
}

bool CDlgDeviaTimeSetup::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(Text(82404));
    m_send->SetButtonText(Text(10001));
    m_cancel->SetButtonText(Text(10003));
    FindWindow(IDC_LABEL)->SetLabel(Text(82405));
    m_minutes->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

// OK takes the same path as the send button, so the window stays open until the answer has come.
void CDlgDeviaTimeSetup::OnOK() { OnSend(); }

void CDlgDeviaTimeSetup::OnSend()
{
    const std::optional<std::string> data = small_settings::MinutesPortData(m_minutes->GetValue().ToStdWstring());
    if (!data) {
        settings_window::ShowMessage(settings_window::Text(10528));
        return;
    }
    // While a command waits for its answer, further clicks do nothing.
    if (m_handle != nullptr)
        return;
    // Starts as null, so if the call hands out no handle, m_handle stays null and another try is
    // possible.
    SVRLINK_MCHANDLE handle = nullptr;
    SVRLINK_MCTransparentPortData(m_idno, kMinutesPort, data->data(), static_cast<int>(data->size()),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId())), &OnMinutesSent,
                                  &handle);
    m_handle = handle;
}

LRESULT CDlgDeviaTimeSetup::OnPortDataResult(void* handle)
{
    auto* message = static_cast<_tagMngCmdMsg*>(handle);
    if (message == nullptr)
        return 0;
    // The result is copied out first, because the message must not be read after its release.
    const int result = message->nResult;
    SVRLINK_MCReleaseMsg(message);
    ReleaseHandle();
    settings_window::ShowMessage(settings_window::Text(small_settings::PortDataResultTextId(result)));
    // The window ends with IDOK whatever the result was; only the text shown before tells them
    // apart.
    EndDialog(IDOK);
    return 0;
}

void CDlgDeviaTimeSetup::ReleaseHandle()
{
    if (m_handle != nullptr) {
        SVRLINK_MCReleaseHandle(m_handle);
        // Setting it to null lets the destructor call this again after an answer without a second
        // release.
        m_handle = nullptr;
    }
}
