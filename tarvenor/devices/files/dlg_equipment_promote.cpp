// The equipment upgrade window: controls bound to its run, the upload and
// upgrade sessions of the file transfer link, targets and the list's menu.
#include "tarvenor/devices/files/dlg_equipment_promote.h"
#include "tarvenor/devices/files/dev_state_images.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/devices/files/upgrade_file_rules.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace promote_window {

// Runs the window that uploads an upgrade file to the server and then opens upgrade sessions for
// the listed devices. The window is the port of m_run: the run holds rows, texts and progress and
// decides each step, while the window supplies the dialogs, the device lookups and the transfer
// link. Two message streams come back from the link, one for the upload and one for the device
// session; each goes to the run and is followed by Sync. Rows keep device ids, and the model
// handle is looked up again whenever one is needed.
constexpr int kPromoteMargin = 8;
constexpr int kPromoteGap = 6;
constexpr int kPromoteRowHeight = 26;
constexpr int kPromoteButtonWidth = 80;

wxString PromoteText(int id) { return wxString(file_windows::Text(id)); }

} // namespace promote_window

// The order matters: the link needs the target id of the created window, and the controls must
// exist before they are placed and filled. m_run only gets a reference to this object here, and
// its port calls need m_link to be set.
CDlgEquipmentPromote::CDlgEquipmentPromote(wxWindow* parent) : m_run(*this)
{
    Create(parent, wxSize(600, 420), kTemplateId);
    m_link = std::make_unique<CFileTransferLink>(GetTargetId());
    CreateControls();
    OnMessage(CFileTransferLink::UM_UPLOAD_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnUploadMessage(static_cast<int>(w), static_cast<int>(l));
        Sync();
        return LRESULT(0);
    });
    // Progress and results of the device session come here, apart from the upload's messages, so
    // the run can tell which of the two stages a code belongs to.
    OnMessage(CFileTransferLink::UM_DEVICE_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnDeviceMessage(static_cast<int>(w), static_cast<int>(l));
        Sync();
        return LRESULT(0);
    });
    // Both the Delete key and the menu end here. Rows are removed by number, so the old selection
    // is dropped afterwards; otherwise it would pass to the devices that move up into those
    // numbers.
    OnMessage(file_windows::kDeleteSelectedCommand, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_run.DeleteRows(m_list->SelectedRows());
        m_list->SetItemState(-1, 0, LVIS_SELECTED);
        Sync();
        return LRESULT(0);
    });
    m_drop.Register(this, [this](int kind, int id) { RefreshList(kind, id); });
    PlaceControls();
    Sync();
}

// The list is unregistered first, while the pointer is still valid, to match the registration in
// CreateControls. The run closes its sessions before the link goes, because the port's close calls
// use m_link.
CDlgEquipmentPromote::~CDlgEquipmentPromote()
{
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
    m_run.CloseAll();
    m_link.reset();
}

void CDlgEquipmentPromote::CreateControls()
{
    using promote_window::PromoteText;
    SetTitleText(PromoteText(kTextTitle));
    m_path = new wxTextCtrl(this, IDC_PATH, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_browse = new CCxButton(this, IDC_BROWSE);
    m_browse->SetImages();
    m_browse->SetButtonText(PromoteText(kTextBrowse));
    m_info = new wxStaticText(this, IDC_INFO, wxString());
    m_info2 = new wxStaticText(this, IDC_INFO2, wxString());
    m_list = new file_windows::CFileRowsList(this, IDC_DEVICES);
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    m_list->InsertColumnEx(0, PromoteText(kTextDevice), LVCFMT_LEFT, 90);
    m_list->InsertColumnEx(1, PromoteText(kTextKind), LVCFMT_LEFT, 110);
    m_list->InsertColumnEx(2, PromoteText(kTextProgress), LVCFMT_LEFT, 70);
    m_list->InsertColumnEx(3, PromoteText(kTextState), LVCFMT_LEFT, 200);
    // Holds the mark at zero width: CellText supplies it, but the user does not see it.
    m_list->InsertColumnEx(4, wxString(), LVCFMT_LEFT, 0);
    // Rows are matched to the run by position alone, so the control must not reorder them.
    m_list->EnableSort(false);
    m_list->ShowDeviceStates([this](int row) { return RowDevice(row); });
    // Pairs with UnregisterListCtrl in the destructor; without that call the context would be left
    // with a pointer to a destroyed list.
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    m_list->rightClick = [this] { OnListMenu(); };
    // Asks first, then posts the command, so the rows are removed after the key event has ended
    // and not from within the list's own handler.
    m_list->deleteKey = [this](const wxKeyEvent& event) {
        if (ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_list->GetSelectedCount()))
            wnd::Post(GetTargetId(), file_windows::kDeleteSelectedCommand);
    };
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    m_start = new CCxButton(this, IDC_START);
    m_start->SetImages();
    m_close = new CCxButton(this, IDCANCEL);
    m_close->SetImages();
    m_close->SetButtonText(PromoteText(kTextClose));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); }, IDC_BROWSE);
    // One button both starts and stops. The run picks the action from its state, and Sync then
    // fetches the matching caption from ButtonText.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_run.OnStartStop();
        Sync();
    }, IDC_START);
}

bool CDlgEquipmentPromote::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    PlaceControls();
    Sync();
    return true;
}

void CDlgEquipmentPromote::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgEquipmentPromote::PlaceControls()
{
    using namespace promote_window;
    // Sizing can begin before CreateControls has run. m_close is created last, so when it is set
    // every control placed below exists.
    if (!m_close)
        return;
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kPromoteMargin;
    int top = kTitleHeight + kPromoteMargin;
    // The edition's shift moves both right-hand buttons left, and the path box shrinks by the same
    // amount to keep the gap. In a client area 600 wide with shift 10, the box is 488 wide and
    // ends at 496, and the button starts at 502.
    const int shift = file_windows::CurrentEditionButtonShift();
    m_path->SetSize(kPromoteMargin, top, width - kPromoteButtonWidth - kPromoteGap - shift, kPromoteRowHeight);
    m_browse->SetSize(client.x - kPromoteMargin - kPromoteButtonWidth - shift, top, kPromoteButtonWidth, kPromoteRowHeight);
    top += kPromoteRowHeight + kPromoteGap;
    m_info->SetSize(kPromoteMargin, top, width / 2, kPromoteRowHeight - 6);
    // Taking the remainder instead of a second half gives an odd pixel to the right label: a width
    // of 585 splits into 292 and 293.
    m_info2->SetSize(kPromoteMargin + width / 2, top, width - width / 2, kPromoteRowHeight - 6);
    top += kPromoteRowHeight;
    const int buttonTop = client.y - kPromoteMargin - kPromoteRowHeight;
    const int statusTop = buttonTop - kPromoteGap - kPromoteRowHeight;
    m_list->SetSize(kPromoteMargin, top, width, statusTop - kPromoteGap - top);
    // The 270 is the sum of the first three columns, 90 + 110 + 70, so it must change with them. A
    // width of 584 leaves 310 for the state, and a narrow window still gets 60.
    m_list->SetColumnWidth(3, std::max(60, width - 270 - 4));
    m_status->SetSize(kPromoteMargin, statusTop + 4, width, kPromoteRowHeight - 4);
    const int closeLeft = client.x - kPromoteMargin - kPromoteButtonWidth - shift;
    m_close->SetSize(closeLeft, buttonTop, kPromoteButtonWidth, kPromoteRowHeight);
    m_start->SetSize(closeLeft - kPromoteGap - kPromoteButtonWidth, buttonTop, kPromoteButtonWidth, kPromoteRowHeight);
}

// Brings the controls in line with the run and is called after each step that may change it. The
// test on m_start is enough, as the other controls filled here are created before it.
void CDlgEquipmentPromote::Sync()
{
    if (!m_start)
        return;
    m_start->SetButtonText(promote_window::PromoteText(m_run.ButtonText()));
    m_browse->Enable(m_run.BrowseEnabled());
    m_path->ChangeValue(wxString(m_run.Path()));
    m_info->SetLabel(wxString(m_run.Info()));
    m_info2->SetLabel(wxString(m_run.Info2()));
    m_status->SetLabel(wxString(m_run.Status()));
    m_list->SetRowCount(m_run.Rows().size());
}

wxString CDlgEquipmentPromote::CellText(int row, int column) const
{
    const auto& rows = m_run.Rows();
    // The list asks by number while the run may already hold fewer rows, so a number out of range
    // gives empty text.
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const CPromoteRun::DeviceRow& r = rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return wxString(r.label);
    case 1: return wxString(L"Device");
    case 2: return wxString(r.progress);
    case 3: return wxString(r.state);
    case 4: return wxString(r.mark);
    default: return wxString();
    }
}

// ---------------------------------------------------------------- targets

void CDlgEquipmentPromote::RefreshList(int kind, int id)
{
    {
        // The busy cursor lasts only for this block. No device is filtered out here; AddDevice
        // hands each one to the run, which accepts or refuses it.
        wxBusyCursor wait;
        for (int device : file_windows::TargetDevices(kind, id, 1, 17, 17))
            AddDevice(device);
    }
    Sync();
}

// Collects the facts about a device and leaves the decision to the run. An unknown device, or one
// without a vehicle, is still passed on with exists false and no properties read, so the run sees
// that case as well.
bool CDlgEquipmentPromote::AddDevice(int deviceId)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
    CPromoteRun::Device d;
    d.id = deviceId;
    d.exists = device != 0 && COMMONMGRVEHI_FindVechicleFromDevID(deviceId) != 0;
    if (d.exists) {
        // The form of the label depends on whether the server is a V7 one.
        d.label = file_windows::DeviceLabel(deviceId, CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7());
        d.type = COMMONDEV_GetDevInt(device, DEV_INT_TYPE);
        d.online = COMMONDEV_GetDevInt(device, DEV_INT_ONLINE) != 0;
        d.excluded = COMMONDEV_GetDevInt(device, DEV_INT_MOBILE_STYLE) != 0;
        d.binKind = COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_16) != 0;
    }
    const bool added = m_run.AddDevice(d);
    Sync();
    return added;
}

void CDlgEquipmentPromote::ResetForShow()
{
    m_run.ResetForShow();
    Sync();
}

int CDlgEquipmentPromote::WarnIfBusy() { return m_run.WarnIfBusy(); }

void CDlgEquipmentPromote::OnListMenu()
{
    // The menu follows the browse button: while the run does not allow a new file, rows cannot be
    // deleted from here either.
    if (!m_run.BrowseEnabled())
        return;
    const int command = m_list->TrackDeleteMenu();
    if (command == file_windows::kDeleteSelectedCommand) {
        // Send completes the deletion before returning, through the same handler the key uses.
        // Deleting all needs no selection, so it goes to the run directly.
        wnd::Send(GetTargetId(), file_windows::kDeleteSelectedCommand);
    } else if (command == file_windows::kDeleteAllCommand) {
        m_run.DeleteAllRows();
        Sync();
    }
}

// ---------------------------------------------------------------- the run

void CDlgEquipmentPromote::OnChooseFile()
{
    // The first row stands for the whole list: its protocol and factory choose the file filter and
    // the parsing rules. With no rows, or a first device the model no longer knows, there is
    // nothing to choose by and no dialog opens.
    if (m_run.Rows().empty())
        return;
    const long device = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(m_run.Rows().front().device));
    if (!device)
        return;
    const int type = COMMONDEV_GetDevInt(device, DEV_INT_TYPE);
    const int protocol = COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL);
    const int factory = COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE);
    const wxString path = file_windows::ChooseFile(this, CUpgradeFileRules::GetFileFilter(protocol, factory));
    if (path.empty())
        return;
    CPromoteRun::ParsedFile parsed;
    // Only a result of exactly 1 counts as accepted. The same call fills the version name, version
    // number and file information.
    parsed.accepted = CUpgradeFileRules::Instance().ParseUpgradeFile(protocol, factory, path.ToStdWstring(),
                                                                      parsed.versionName, parsed.versionNumber,
                                                                      &parsed.info) == 1;
    // A file that failed parsing is passed on too, with accepted false, so the run decides what
    // happens to it.
    m_run.ChooseFile(path.ToStdWstring(), parsed, type, COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_13) != 0);
    Sync();
}

// The run decides whether the window may close, and a false keeps it open. Sync follows in both
// cases, because the attempt itself may have changed the run.
void CDlgEquipmentPromote::OnCancel()
{
    if (m_run.OnCancel())
        Show(false);
    Sync();
}

// ---------------------------------------------------------------- the port

bool CDlgEquipmentPromote::OpenUpload(const std::wstring& path, const _tagUpgradeFileInfo& info)
{
    return m_link->OpenUpgradeUpload(path, info);
}

bool CDlgEquipmentPromote::ServerFile(int& id, std::string& name) { return m_link->DestFile(id, name); }

void CDlgEquipmentPromote::CloseUpload() { m_link->CloseUpload(); }

bool CDlgEquipmentPromote::OpenDeviceUpgrade(long device, const _tagUpgradeFileInfo& info, int id,
                                             const std::string& name)
{
    // The link addresses a device by its idno text, not by the id kept in the row. A device that
    // is gone from the model, or has no such text, gives false and no session is opened.
    const long handle = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    const char* idno = handle ? COMMONDEV_GetDevIDNOForChar(handle) : nullptr;
    if (!idno)
        return false;
    return m_link->OpenDeviceUpgrade(idno, info, id, name);
}

void CDlgEquipmentPromote::CloseDeviceUpgrade() { m_link->CloseDevice(); }

// Reads the model anew at each call, so a device that dropped out since it was listed is noticed.
// One that is no longer known counts as offline.
bool CDlgEquipmentPromote::IsOnline(long device)
{
    const long handle = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    return handle && COMMONDEV_GetDevInt(handle, DEV_INT_ONLINE) != 0;
}

bool CDlgEquipmentPromote::Ask(int textId) { return file_windows::Ask(textId); }

void CDlgEquipmentPromote::Tip(int textId) { file_windows::Tip(textId); }

void CDlgEquipmentPromote::TipWithCaption(int textId, int captionId) { file_windows::TipWithCaption(textId, captionId); }

void CDlgEquipmentPromote::Message(const std::wstring& text) { file_windows::Message(text); }

std::wstring CDlgEquipmentPromote::Text(int textId) { return file_windows::Text(textId); }

std::wstring CDlgEquipmentPromote::ErrorText(int code) { return file_windows::ErrorText(code); }

void CDlgEquipmentPromote::RestoreWindows() { file_windows::RestoreWindows(this); }

// Gives the state images their device id, or 0 when the row is outside the run's list.
long CDlgEquipmentPromote::RowDevice(int row) const
{
    const auto& rows = m_run.Rows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)].device : 0;
}
