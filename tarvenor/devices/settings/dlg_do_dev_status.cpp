// The service-state waiting window.
#include "tarvenor/devices/settings/dlg_do_dev_status.h"

#include "controls/skin/cx_text_button.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/devices/settings/small_settings_rules.h"
#include "tarvenor/devices/settings/user_transparent_holder.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>

namespace {
// Sends the request as soon as the window opens and then waits, until either the holder's outcome
// message or the stop button ends it.
constexpr int kStatusWidth = 280;
constexpr int kStatusHeight = 150;
} // namespace

CDlgDoDevStatus::CDlgDoDevStatus(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kStatusWidth, kStatusHeight));
    new wxStaticText(this, IDC_WAIT_TEXT, wxString::FromUTF8("正在处理....."), RowPos(0, 40) + wxPoint(0, 4));
    m_stop = AddButton(this, IDC_STOP, wxPoint((kStatusWidth - kButtonWidth) / 2, kStatusHeight - 46));
    // The text shown depends on the posted outcome, but the window ends with IDCANCEL in either
    // case, so its return code does not tell them apart.
    OnMessage(UM_DEV_STATUS_DONE, [this](WPARAM failed, LPARAM, wnd::MessagePayload&) {
        settings_window::ShowMessage(settings_window::Text(small_settings::StatusResultTextId(static_cast<int>(failed))));
        EndDialog(IDCANCEL);
        return LRESULT(0);
    });
}

CDlgDoDevStatus::~CDlgDoDevStatus()
{
    // Only the messages are detached here; the holder belongs to the caller and is not closed.
    DetachMessages();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

void CDlgDoDevStatus::SetRequest(int state, int deviceId)
{
    m_state = state;
    m_deviceId = deviceId;
}

bool CDlgDoDevStatus::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_stop->SetButtonText(settings_window::Text(26008));
    // SetHolder and SetRequest have to come before this point. The target is set before the send,
    // so the outcome finds the window.
    if (m_holder != nullptr) {
        m_holder->SetNotify(GetTargetId(), UM_DEV_STATUS_DONE, CUserTransparentHolder::Reply::Outcome);
        m_holder->Send(m_state, m_deviceId);
    }
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, true);
    return true;
}

void CDlgDoDevStatus::OnCancel()
{
    // Stopping closes the request but leaves the holder itself to its owner.
    if (m_holder != nullptr)
        m_holder->Close();
    EndDialog(IDCANCEL);
}
