// The offline-file upload window.
#include "tarvenor/devices/files/dlg_ofl_file_add.h"

#include "controls/base/language.h"
#include "controls/inputs/edit_browse_ctrl.h"
#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libsvrlink/svrlink_upload.h"
#include "tarvenor/devices/files/upgrade_file_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>

#include <algorithm>
#include <wx/textctrl.h>

namespace ofl_add_window {

// Sends a local file to the server with a version name, a version number and the device's kind,
// and shows the progress in the window title. Picking a file lets the upgrade file rules propose
// both version texts, and ClickOk requires them before StartUpload opens a handle and disables the
// inputs. The library reports through AddUploadCallback, which posts to the window; OnUploadEvent
// shows the percentage, ends the dialog on success or closes the handle on failure. SetDevice must
// come before a pick or an upload, as both look the device up by the stored id.
constexpr int kAddWidth = 420;
constexpr int kAddHeight = 220;
constexpr int kAddMargin = 14;
constexpr int kAddLabelWidth = 100;
constexpr int kAddRowHeight = 34;
const wxSize kAddButtonSize(80, 26);

wxString AddText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// Both numbers fit into the message parameters, so no payload is needed. The user pointer is the
// window id that StartUpload packed.
void AddUploadCallback(int kind, int value, void* user)
{
    const auto target = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    wnd::Post(target, CDlgOflFileAdd::WM_UPLOAD_EVENT, static_cast<WPARAM>(kind), static_cast<LPARAM>(value));
}

// An unknown device gives a default kind, so StartUpload can build its record without a check of
// its own.
ofl_file::DeviceKind AddDeviceKind(long device)
{
    if (device == 0)
        return {};
    return {COMMONDEV_GetDevInt(device, 9), COMMONDEV_GetDevInt(device, 10), COMMONDEV_GetDevInt(device, 3),
            COMMONDEV_GetDevInt(device, 4)};
}

} // namespace ofl_add_window

CDlgOflFileAdd::CDlgOflFileAdd(wxWindow* parent)
{
    using namespace ofl_add_window;
    Create(parent, wxSize(kAddWidth, kAddHeight), kTemplateId);
    const int labels[3] = {IDC_LABEL_NAME, IDC_LABEL_NUMBER, IDC_LABEL_FILE};
    const int fieldLeft = kAddMargin + kAddLabelWidth;
    // The fields take the width left beside the labels: 420 - 114 - 14 = 292.
    const int fieldWidth = kAddWidth - fieldLeft - kAddMargin;
    // Rows are 34 apart. Labels sit 4 lower than their fields, which brings their text nearer the
    // middle of the 24-high edits.
    for (int i = 0; i < 3; ++i)
        new wxStaticText(this, labels[i], wxString(),
                         wxPoint(kAddMargin, kTitleHeight + kAddMargin + i * kAddRowHeight + 4),
                         wxSize(kAddLabelWidth, 20));
    m_versionName = new wxTextCtrl(this, IDC_VERSION_NAME, wxString(), wxPoint(fieldLeft, kTitleHeight + kAddMargin),
                                   wxSize(fieldWidth, 24));
    m_versionNumber = new wxTextCtrl(this, IDC_VERSION_NUMBER, wxString(),
                                     wxPoint(fieldLeft, kTitleHeight + kAddMargin + kAddRowHeight),
                                     wxSize(fieldWidth, 24));
    m_browse = new CMyEditBrowseCtrl(this, IDC_FILE, wxString(),
                                     wxPoint(fieldLeft, kTitleHeight + kAddMargin + 2 * kAddRowHeight),
                                     wxSize(fieldWidth, 24));
    const int buttonTop = kAddHeight - kAddMargin - kAddButtonSize.y;
    // OK starts at 420 - 2 * 94 = 232 and Cancel at 420 - 94 = 326, so one margin of 14 lies
    // between them.
    m_ok = new CCxButton(this, IDC_OK, wxString(), wxPoint(kAddWidth - 2 * (kAddMargin + kAddButtonSize.x), buttonTop),
                         kAddButtonSize);
    m_cancel = new CCxButton(this, IDC_CANCEL, wxString(),
                             wxPoint(kAddWidth - kAddMargin - kAddButtonSize.x, buttonTop), kAddButtonSize);
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClickOk(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(IDCANCEL); });

    OnMessage(WM_FILE_PICKED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnFilePicked();
        return LRESULT(0);
    });
    OnMessage(WM_UPLOAD_EVENT, [this](WPARAM kind, LPARAM value, wnd::MessagePayload&) {
        OnUploadEvent(static_cast<int>(kind), static_cast<int>(value));
        return LRESULT(0);
    });
}

// CloseUpload also touches the inputs and the title, so it has to run here, while the controls
// still exist.
CDlgOflFileAdd::~CDlgOflFileAdd()
{
    CloseUpload();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Cuts the id to 63 characters and looks the device up by the cut id. The file filter is set only
// for a known device.
void CDlgOflFileAdd::SetDevice(const std::string& idno)
{
    m_szDeviceIdno = idno.substr(0, 63);
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_szDeviceIdno.c_str());
    if (device != 0)
        m_browse->SetFilter(wxString(CUpgradeFileRules::GetFileFilter(COMMONDEV_GetDevInt(device, 9),
                                                                      COMMONDEV_GetDevInt(device, 10))));
}

bool CDlgOflFileAdd::OnInitDialog()
{
    using namespace ofl_add_window;
    CDlgPopupBase::OnInitDialog();
    // m_strTitle has to match the title on screen, because ShowStatus compares with it to skip
    // needless updates.
    m_strTitle = AddText(ofl_file::kTextAddWindowTitle).ToStdWstring();
    SetTitleText(wxString(m_strTitle));
    FindWindow(IDC_LABEL_NAME)->SetLabel(AddText(ofl_file::kTextVersionName));
    FindWindow(IDC_LABEL_NUMBER)->SetLabel(AddText(ofl_file::kTextVersionNumber));
    FindWindow(IDC_LABEL_FILE)->SetLabel(AddText(ofl_file::kTextFile));
    for (const auto& [b, text] : {std::pair<CCxButton*, int>{m_ok, ofl_file::kTextOk},
                                  std::pair<CCxButton*, int>{m_cancel, ofl_file::kTextCancel}}) {
        const wxRect place = b->GetRect();
        b->SetImages();
        b->SetSize(place);
        b->SetButtonText(AddText(text));
    }
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, true);
    return true;
}

void CDlgOflFileAdd::TakeControls()
{
    m_strPath = m_browse->GetValue().ToStdWstring();
    m_strVersionName = m_versionName->GetValue().ToStdWstring();
    m_strVersionNumber = m_versionNumber->GetValue().ToStdWstring();
}

// Reads the edits first, so the rules work on what is there now, and writes the two version texts
// back afterwards. With an unknown device the edits stay as they are.
void CDlgOflFileAdd::OnFilePicked()
{
    TakeControls();
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_szDeviceIdno.c_str());
    if (device == 0)
        return;
    // Only what the rules read from the file is proposed; whether it suits
    // the device is the upload's question.
    _tagUpgradeFileInfo info{};
    (void)CUpgradeFileRules::Instance().ParseUpgradeFile(COMMONDEV_GetDevInt(device, 9), COMMONDEV_GetDevInt(device, 10),
                                                        m_strPath, m_strVersionName, m_strVersionNumber, &info);
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_versionName->ChangeValue(wxString(m_strVersionName));
    m_versionNumber->ChangeValue(wxString(m_strVersionNumber));
}

// Only the version texts are checked here. A path that cannot be read shows up in StartUpload,
// when the start fails.
void CDlgOflFileAdd::ClickOk()
{
    TakeControls();
    if (m_strVersionName.empty() || m_strVersionNumber.empty()) {
        ShowMsgTipById(ofl_file::kTextNeedVersions, L"", kMsgTipNotice);
        return;
    }
    StartUpload();
}

// Cancel is left out on purpose of the list: it stays usable during an upload, and the destructor
// then closes the handle.
void CDlgOflFileAdd::EnableInputs(bool enabled)
{
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_versionName, m_versionNumber, m_ok, m_browse})
        w->Enable(enabled);
}

void CDlgOflFileAdd::ShowStatus(const std::wstring& status)
{
    const std::wstring title =
        ofl_file::AddTitle(CLanguage::GetInstance()->GetString(ofl_file::kTextAddTitle), status);
    // Progress can repeat the same percentage; an unchanged title is not set again.
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    SetTitleText(wxString(title));
}

void CDlgOflFileAdd::StartUpload()
{
    using namespace ofl_add_window;
    // Comes first because it enables the inputs and clears the status, which the next two lines
    // set the other way.
    CloseUpload();
    ShowStatus(L"...");
    EnableInputs(false);
    m_progress.Restart();
    SVRLINK_ULOpenFile2SvrMD5Ex(&m_hUpload);
    // No handle means that no event will ever come, so the inputs are enabled and the failure
    // shown here.
    if (m_hUpload == nullptr) {
        EnableInputs(true);
        ShowStatus(CLanguage::GetInstance()->GetString(ofl_file::kTextUploadFailed));
        return;
    }
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_szDeviceIdno.c_str());
    std::wstring path = m_strPath;
    const OflFileInfo info = ofl_file::UploadInfo(path, m_strVersionNumber, m_strVersionName, AddDeviceKind(device));
    std::replace(path.begin(), path.end(), L'\\', L'/');
    SVRLINK_ULSetFileInfoMD5ExW(m_hUpload, path.c_str(), &info);
    // The callback is set before the start, so no early event is lost.
    SVRLINK_ULSetUploadMsgCB(m_hUpload, reinterpret_cast<void*>(static_cast<uintptr_t>(GetTargetId())),
                             &AddUploadCallback);
    if (SVRLINK_ULStartUpload(m_hUpload) != 0) {
        // A file that cannot be read never reports: say so at once.
        CloseUpload();
        // Has to follow CloseUpload, which would clear this text.
        ShowStatus(CLanguage::GetInstance()->GetString(ofl_file::kTextUploadFailed));
    }
}

// The way back to an idle window. Inputs and title are reset even without a handle, so it can be
// called at any time while the controls exist.
void CDlgOflFileAdd::CloseUpload()
{
    if (m_hUpload != nullptr) {
        SVRLINK_ULCloseUpload(m_hUpload);
        m_hUpload = nullptr;
    }
    EnableInputs(true);
    ShowStatus(L"");
}

void CDlgOflFileAdd::OnUploadEvent(int kind, int value)
{
    // An event posted before CloseUpload can still arrive after it; without a handle it is
    // dropped.
    if (m_hUpload == nullptr)
        return;
    switch (kind) {
    case 3:
        // The throttle may skip a percentage. The two end events below do not pass through it, so
        // they are not lost.
        if (m_progress.Pass())
            ShowStatus(std::to_wstring(value) + L"%");
        break;
    case 2:
        // The handle is left to the destructor, since CloseUpload would clear this text.
        ShowStatus(CLanguage::GetInstance()->GetString(ofl_file::kTextUploaded));
        EnableInputs(true);
        EndDialog(IDOK);
        break;
    case 1:
        // The window stays open with its inputs enabled, so the user can try again. The failure
        // text is set after the close for the same reason as in StartUpload.
        CloseUpload();
        ShowStatus(CLanguage::GetInstance()->GetString(ofl_file::kTextUploadFailed));
        break;
    default: break;
    }
}
