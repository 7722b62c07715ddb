// The correction of this month's data-flow use.
#include "tarvenor/devices/settings/dlg_3g_flow_adjust.h"

#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "tarvenor/devices/settings/net_flow_link.h"
#include "tarvenor/devices/settings/net_flow_rules.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
// Runs one correction as a request and its answer: OnOK checks the typed figure and sends it with
// this window as the target, and OnAdjusted takes the answer and closes the window. m_handle ties
// the two together, since a non-null handle makes the next OnOK a cancel instead of a send. The
// device and the month's use have to be set before the window is initialised, because OnInitDialog
// shows the figure.
constexpr int kAdjustWidth = 320;
constexpr int kAdjustHeight = 160;
constexpr int kAdjustEditX = 120;
} // namespace

CDlg3gFlowManualAdjust::CDlg3gFlowManualAdjust(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kAdjustWidth, kAdjustHeight));
    AddLabel(this, IDC_LABEL, 0, kLabelX, kAdjustEditX - kLabelX - 6);
    m_value = AddEdit(this, IDC_VALUE, 0, kAdjustEditX, 120);
    AddLabel(this, IDC_UNIT, 0, kAdjustEditX + 126, 30);
    m_ok = AddButton(this, IDOK, wxPoint(kAdjustWidth / 2 - kButtonWidth - 8, kAdjustHeight - 46));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(kAdjustWidth / 2 + 8, kAdjustHeight - 46));
    // TakeHandle passes the answer on to OnAdjusted, which has to release it.
    OnMessage(UM_FLOW_ADJUST_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnAdjusted(net_flow_link::TakeMessage(payload.TakeHandle()));
    });
}

CDlg3gFlowManualAdjust::~CDlg3gFlowManualAdjust()
{
    // The handler captures this, so it is detached before the members it uses go away.
    DetachMessages();
    net_flow_link::ReleaseHandle(m_handle);
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

wxString CDlg3gFlowManualAdjust::GetValueText() const { return m_value->GetValue(); }

bool CDlg3gFlowManualAdjust::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    SetTitleText(Text(68036));
    m_ok->SetButtonText(Text(68033));
    m_cancel->SetButtonText(Text(10002));
    FindWindow(IDC_LABEL)->SetLabel(Text(68010));
    FindWindow(IDC_UNIT)->SetLabel(Text(68009));
    m_value->ChangeValue(wxString::Format("%0.2f", static_cast<double>(m_monthUsed)));
    m_value->SetInsertionPointEnd();
    m_value->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlg3gFlowManualAdjust::OnOK()
{
    using settings_window::Text;
    // The check also runs on a cancelling press; the edit is disabled while a request is pending,
    // so the text that passed before is still there.
    const std::optional<int> value = net_flow::CheckCorrection(m_value->GetValue().ToStdWstring());
    if (!value) {
        settings_window::ShowMessage(
            wxString(COMMON_AfxFormatStringInt2(Text(68035).wc_str(), 0, net_flow::kLimitMax)));
        return;
    }
    if (m_handle != nullptr) {
        // A second press cancels the pending correction.
        m_ok->SetButtonText(Text(68033));
        m_value->Enable(true);
        net_flow_link::ReleaseHandle(m_handle);
        return;
    }
    m_value->Enable(false);
    m_ok->SetButtonText(Text(68034));
    // Without a device, or when the model has no id text, an empty string is sent along.
    const char* idno = m_device ? COMMONDEV_GetIDNOForChar(m_device) : nullptr;
    net_flow_link::Adjust(idno ? idno : "", *value, GetTargetId(), UM_FLOW_ADJUST_RESULT, &m_handle);
}

LRESULT CDlg3gFlowManualAdjust::OnAdjusted(_tagMngCmdMsg* message)
{
    if (message == nullptr)
        return 0;
    // Copied out first, because the message may not be read after ReleaseMessage.
    const int result = message->nResult;
    net_flow_link::ReleaseMessage(message);
    net_flow_link::ReleaseHandle(m_handle);
    m_adjusted = false;
    m_value->Enable(true);
    if (result == 0)
        m_adjusted = true;
    settings_window::ShowMessage(settings_window::Text(result == 0 ? 68031 : 68032));
    // A failed correction closes with IDOK too, so the caller has to ask IsAdjusted as well as the
    // return code.
    EndDialog(IDOK);
    return 0;
}
