// The vehicle rename window.
#include "tarvenor/devices/settings/dlg_dev_rename.h"

#include "base/fleet_records.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/code_page.h"
#include "tarvenor/devices/settings/dev_rename_rules.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Renames a vehicle in two halves: OnOK checks the typed name and sends it through m_holder, and
// OnRenameResult takes the reply while the window is still open. Between them only m_newName and
// m_vehicleId carry the request, so the vehicle is looked up again by its id in each half. A zero
// result updates the model's record and tells the device pane; any other leaves both alone. The
// vehicle id has to be set before OnInitDialog, which closes the window when it finds no vehicle.
constexpr int kRenameWidth = 360;
constexpr int kRenameHeight = 230;
constexpr int kRenameEditX = 120;
constexpr int kRenameEditWidth = 210;

// The server's version decides both the wording of the name labels and the form of the payload.
bool RenameServerV7() { return CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7(); }

} // namespace

CDlgDevReName::CDlgDevReName(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kRenameWidth, kRenameHeight));
    // The position in the array is the row, so this order has to match the rows 0, 1 and 2 of the
    // edits below.
    const int labels[3] = {IDC_LABEL_NAME, IDC_LABEL_IDNO, IDC_LABEL_NEW};
    for (int row = 0; row < 3; ++row)
        AddLabel(this, labels[row], row, kLabelX, kRenameEditX - kLabelX - 6);
    m_name = AddEdit(this, IDC_NAME, 0, kRenameEditX, kRenameEditWidth, wxTE_READONLY);
    m_idno = AddEdit(this, IDC_IDNO, 1, kRenameEditX, kRenameEditWidth, wxTE_READONLY);
    m_newNameEdit = AddEdit(this, IDC_NEW_NAME, 2, kRenameEditX, kRenameEditWidth);
    // The limit counts characters, while the name is sent as UTF-8, where one character can take
    // several bytes.
    m_newNameEdit->SetMaxLength(rename_rules::kMaxNameChars);
    m_ok = AddButton(this, IDOK, wxPoint(kRenameWidth / 2 - kButtonWidth - 8, kRenameHeight - 46));
    m_cancel = AddButton(this, IDCANCEL, wxPoint(kRenameWidth / 2 + 8, kRenameHeight - 46));
    // The result travels as an unsigned word, and the two casts bring back its sign: 0xFFFFFFFF
    // becomes -1.
    OnMessage(UM_RENAME_RESULT, [this](WPARAM result, LPARAM, wnd::MessagePayload&) {
        return OnRenameResult(static_cast<int32_t>(static_cast<uint32_t>(result)));
    });
}

CDlgDevReName::~CDlgDevReName()
{
    // Detaching comes first, so that nothing reaches the handlers while the request is being
    // closed.
    DetachMessages();
    m_holder.Close();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

bool CDlgDevReName::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    // The present and the new name share one label text; they differ only by row and by which edit
    // is read-only.
    const wxString nameLabel = Text(rename_rules::NameLabelTextId(RenameServerV7()));
    FindWindow(IDC_LABEL_NAME)->SetLabel(nameLabel);
    FindWindow(IDC_LABEL_NEW)->SetLabel(nameLabel);
    FindWindow(IDC_LABEL_IDNO)->SetLabel(Text(39783));
    m_ok->SetButtonText(Text(10035));
    m_cancel->SetButtonText(Text(10002));
    SetTitleText(Text(84800));
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    if (vehicle == 0) {
        EndDialog(IDCANCEL);
        return true;
    }
    const wxString name(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME));
    m_name->ChangeValue(name);
    m_idno->ChangeValue(wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO)));
    // The new name starts as the present one, so a small correction needs no retyping.
    m_newNameEdit->ChangeValue(name);
    m_newNameEdit->SetFocus();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlgDevReName::OnOK()
{
    // Kept in a member because the reply comes after this method has returned, and OnRenameResult
    // stores this very text.
    m_newName = m_newNameEdit->GetValue().ToStdWstring();
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId);
    const std::wstring current = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
    const std::string utf8 = platform::WideToUtf8(m_newName);
    // An empty name is not looked up; CheckNewName gets it with taken as false. The lookup takes
    // UTF-8, unlike the checks.
    const bool taken = !m_newName.empty() && COMMONMGRVEHI_FindDevByVehicleIDNO(utf8.c_str()) != 0;
    // The answer is 0 for a usable name, or else the id of the text that explains the refusal.
    const int refusal = rename_rules::CheckNewName(m_newName, current, taken);
    if (refusal != 0) {
        settings_window::ShowMessage(settings_window::Text(refusal));
        return;
    }
    rename_rules::Payload payload;
    if (!rename_rules::BuildPayload(RenameServerV7(), m_vehicleId, utf8, payload))
        return;
    // The notification is set before the bytes are sent, so the reply already has its target.
    m_holder.SetNotify(GetTargetId(), UM_RENAME_RESULT, CUserTransparentHolder::Reply::FirstWord);
    m_holder.SendBytes(payload.data(), payload.size());
}

LRESULT CDlgDevReName::OnRenameResult(int32_t result)
{
    using settings_window::Text;
    if (result != 0) {
        settings_window::ShowMessage(Text(84802));
        return 0;
    }
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_vehicleId)) {
        if (const _tagGPSDevInfo* info = COMMONVEHICLE_GetDeviceInfo(vehicle)) {
            // The model's record is read-only here, so a copy is changed and handed back whole;
            // every field but the name keeps its value.
            _tagGPSDevInfo record = *info;
            rename_rules::StoreName(record.szName, platform::WideToUtf8(m_newName));
            COMMONVEHICLE_SetDevInfo(vehicle, &record);
        }
        // Read back from the model rather than taken from the edit, so the field shows the name as
        // it was stored.
        m_name->ChangeValue(wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME)));
        // The pane can be absent. It gets only the vehicle's id and is told after the model has
        // the new name.
        if (CDlgPaneDev* pane = CurrentDevicePane())
            wnd::Post(pane->GetTargetId(), panedev::UM_VEHICLE_NAME_CHANGED, 0, m_vehicleId);
    }
    settings_window::ShowMessage(Text(84801));
    return 0;
}

void CDlgDevReName::OnCancel()
{
    m_holder.Close();
    EndDialog(IDCANCEL);
}
