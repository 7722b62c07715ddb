// The SMS number and state dialog.
#include "tarvenor/devices/send/dlg_dev_send_msg_mod_num.h"

#include "base/module_path.h"
#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "tarvenor/devices/send/sms_dialog_rules.h"
#include "tarvenor/devices/send/sms_format_legend.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstring>

namespace send_msg_mod_num_window {

// Sends one vehicle's terminal a single SMS in one of two modes, where the mode decides whether a
// number or a state kind is entered. SetTarget and m_nMode have to be set before the dialog opens,
// because OnInitDialog takes the title, the mode and the proposed number from them. NumberInputsOf
// rules which inputs show and how the receipt box stands, both at opening and when the user
// switches the mode. OnOK checks the inputs, builds the message and hands it to the library; a
// refusal on the way shows a notice and leaves the dialog open.
constexpr int kMnWidth = 400;
constexpr int kMnHeight = 300;
constexpr int kMnMargin = 12;
constexpr int kMnLabelWidth = 130;
constexpr int kMnEditWidth = 210;
constexpr int kMnRow = 32;
constexpr int kMnLineHeight = 24;
constexpr int kMnButtonWidth = 80;
constexpr int kMnButtonHeight = 26;
// These words are data as well as labels: OnOK passes the selected string itself to the check and
// the message builder. Translating or rewording them would change what is sent.
constexpr const wchar_t* kMnStateKinds[] = {L"VIDEO", L"3G"};

wxString MnText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace send_msg_mod_num_window

CDlgDevSendMsgModNum::CDlgDevSendMsgModNum(wxWindow* parent)
{
    using namespace send_msg_mod_num_window;
    Create(parent, wxSize(kMnWidth, kMnHeight), kTemplateId);
    m_typeLabel = new wxStaticText(this, IDC_TYPE_LABEL, MnText(61003));
    m_typeCombo = new wxChoice(this, IDC_TYPE);
    m_typeCombo->Append(MnText(61011));
    m_typeCombo->Append(MnText(61012));
    // Passes false so that switching modes does not overwrite a number the user has typed.
    m_typeCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_nMode = m_typeCombo->GetSelection();
        ShowModeInputs(false);
    });
    m_numberLabel = new wxStaticText(this, IDC_NUMBER_LABEL, MnText(61004));
    m_number = new wxTextCtrl(this, IDC_NUMBER, wxString());
    m_stateLabel = new wxStaticText(this, IDC_STATE_LABEL, MnText(61033));
    m_stateKind = new wxChoice(this, IDC_STATE_KIND);
    for (const wchar_t* kind : kMnStateKinds)
        m_stateKind->Append(kind);
    // A kind is selected from the start, so the state mode has a value even if the user never
    // opens this choice.
    m_stateKind->SetSelection(0);
    m_receipt = new wxCheckBox(this, IDC_RECEIPT, MnText(61006));
    m_phoneLabel = new wxStaticText(this, IDC_PHONE_LABEL, MnText(61005));
    m_phone = new wxTextCtrl(this, IDC_PHONE, wxString());
    m_phone->SetMaxLength(sms_dlg::kPhoneChars);
    m_instructions = new CCxButton(this, IDC_INSTRUCTIONS);
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    for (CCxButton* button : {m_instructions, m_ok, m_cancel})
        button->SetImages();
    m_ok->SetButtonText(MnText(10001));
    m_cancel->SetButtonText(MnText(10003));
    m_instructions->SetButtonText(MnText(61028));
    m_instructions->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        const std::wstring path = sms_dlg::InstructionsPath(
            platform::Utf8ToWide(GetModuleDir()), CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile());
        wxLaunchDefaultApplication(wxString(path));
    });

    const int left = kMnMargin;
    const int editLeft = left + kMnLabelWidth + kMnMargin;
    int y = kTitleHeight + kMnMargin;
    auto line = [&](wxWindow* label, wxWindow* edit) {
        label->SetSize(left, y + 4, kMnLabelWidth, 18);
        edit->SetSize(editLeft, y, kMnEditWidth, kMnLineHeight);
    };
    line(m_typeLabel, m_typeCombo);
    y += kMnRow;
    // The number and the state kind share one place: one is shown.
    line(m_numberLabel, m_number);
    line(m_stateLabel, m_stateKind);
    y += kMnRow;
    m_receipt->SetSize(left, y, kMnLabelWidth + kMnEditWidth, 20);
    y += kMnRow;
    line(m_phoneLabel, m_phone);
    y += kMnRow + 4;
    m_legend = sms_legend::CreateLegend(this);
    sms_legend::PlaceLegend(m_legend, left, y, (kMnLabelWidth + kMnMargin + kMnEditWidth) / 2, 22);
    // Normally 300 - 12 - 26 = 262; edition 12 raises OK and Cancel to 257. The instructions
    // button computes its own top and stays at 262.
    int buttonTop = kMnHeight - kMnMargin - kMnButtonHeight;
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(12))
        buttonTop -= 5;
    m_cancel->SetSize(kMnWidth - kMnMargin - kMnButtonWidth, buttonTop, kMnButtonWidth, kMnButtonHeight);
    m_ok->SetSize(kMnWidth - 2 * (kMnMargin + kMnButtonWidth), buttonTop, kMnButtonWidth, kMnButtonHeight);
    m_instructions->SetSize(left, kMnHeight - kMnMargin - kMnButtonHeight, kMnButtonWidth + 20, kMnButtonHeight);
}

CDlgDevSendMsgModNum::~CDlgDevSendMsgModNum() = default;

// Only stores the values. The title and the number field are filled in OnInitDialog, so a call
// after opening would not update them.
void CDlgDevSendMsgModNum::SetTarget(int vehicleId, const std::wstring& user, const std::wstring& password)
{
    m_vehicleId = vehicleId;
    m_user = user;
    m_password = password;
}

// The title becomes the command text, a dash and the vehicle's name; for an unknown vehicle it
// ends at the dash. Setting the selection raises no choice event, so ShowModeInputs is called
// directly, with true to propose the number.
bool CDlgDevSendMsgModNum::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    std::wstring title = send_msg_mod_num_window::MnText(sms_cmd::kTextTitle).ToStdWstring() + L"-";
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId))
        title += COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    SetTitleText(title);
    m_typeCombo->SetSelection(m_nMode);
    ShowModeInputs(true);
    return true;
}

// The receipt box is set again at each mode change, so a tick the user made before is replaced by
// the mode's default. When the box is disabled its value still counts, because OnOK reads it
// either way.
void CDlgDevSendMsgModNum::ShowModeInputs(bool fillNumber)
{
    const sms_dlg::NumberInputs inputs = sms_dlg::NumberInputsOf(m_nMode);
    m_numberLabel->Show(inputs.number);
    m_number->Show(inputs.number);
    m_stateLabel->Show(inputs.stateKind);
    m_stateKind->Show(inputs.stateKind);
    m_receipt->SetValue(inputs.receiptChecked);
    m_receipt->Enable(inputs.receiptEnabled);
    // The vehicle's present main IDNO is proposed only at opening, and only in a mode that shows
    // the number field.
    if (inputs.number && fillNumber)
        if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId))
            m_number->ChangeValue(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO));
}

void CDlgDevSendMsgModNum::OnOK()
{
    sms_dlg::NumberInputsEntered inputs;
    inputs.mode = m_typeCombo->GetSelection();
    inputs.number = m_number->GetValue().ToStdWstring();
    // GetSelection gives -1 when nothing is selected, and GetString must not be called with that
    // index, so the kind is then left empty for CheckNumberSend to judge.
    const int kind = m_stateKind->GetSelection();
    inputs.stateKind = kind >= 0 ? m_stateKind->GetString(static_cast<unsigned>(kind)).ToStdWstring() : L"";
    inputs.receipt = m_receipt->GetValue();
    inputs.phone = m_phone->GetValue().ToStdWstring();
    if (const int refusal = sms_dlg::CheckNumberSend(inputs)) {
        ShowMsgTipById(refusal, L"", kMsgTipNotice);
        return;
    }
    // Looked up again because the vehicle may have left the model while the dialog was open.
    // Without a SIM number there is nowhere to send the message, so both cases give the same
    // notice.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    if (!vehicle || COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM).empty()) {
        ShowMsgTipById(sms_cmd::kTextNoSim, L"", kMsgTipNotice);
        return;
    }
    // The result carries either a refusal, which is the id of the text to show, or a message with
    // its kind and text.
    const sms_cmd::Built built = sms_dlg::BuildNumber(m_user, m_password, inputs);
    if (built.refusal) {
        ShowMsgTipById(built.refusal, L"", kMsgTipNotice);
        return;
    }
    if (built.message)
        if (const _tagGPSDevInfo* record = COMMONVEHICLE_GetDeviceInfo(vehicle)) {
            // The record's fields need not end in a terminator.
            const std::string idno(record->szIDNO, strnlen(record->szIDNO, sizeof record->szIDNO));
            // strnlen stops at the field's size, so a field filled to its last byte yields all its
            // characters and nothing beyond. The string copy also adds the terminator that the
            // call below needs.
            const std::string sim(record->szSIM, strnlen(record->szSIM, sizeof record->szSIM));
            // Zero means the library accepted the message. The converted text is a temporary that
            // lives until the call returns, so its pointer is valid throughout.
            if (SVRLINK_MCSendSMSEx(idno.c_str(), built.message->kind, sim.c_str(),
                                    platform::WideToAnsi(built.message->text).c_str()) != 0) {
                // Refused (no login): the dialog stays for another try.
                ShowMsgTipById(sms_cmd::kTextSendFailed, L"", kMsgTipNotice);
                return;
            }
        }
    EndDialog(IDOK);
}
