// The terminal upgrade window: controls bound to its run, the upload of the
// file transfer link, the notices and their local wait, targets and the
// device list's menu.
#include "tarvenor/devices/files/dlg_dev_upgrade.h"
#include "tarvenor/devices/files/dev_state_images.h"

#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

#include <cstddef>
#include <cstring>

namespace dev_upgrade_window {

// Runs the window that uploads one file to the server and then tells the listed terminals where to
// fetch it. The window is also the port of m_run: the run decides and calls back through
// OpenUpload, Notify, Tip and the like, and the window passes those calls on to the link, the
// notice sender or the model lookups. User actions and upload messages go to m_run first, and Sync
// then copies its state into the controls. Both lists draw their cells straight from the run's
// rows by index, so list order and run order must stay the same.
constexpr int kUpgradeMargin = 8;
constexpr int kUpgradeGap = 6;
constexpr int kUpgradeRowHeight = 26;
constexpr int kUpgradeButtonWidth = 80;
// The application information's download address: a narrow text from
// byte 136 up to the text-way bytes at 296.
constexpr size_t kAppAddressOffset = 136;
constexpr size_t kAppAddressEnd = 296;
// The address is read by raw byte offset, so the build must stop if the structure's layout moves.
// The room between the two offsets is 296 - 136 = 160 bytes.
static_assert(offsetof(_tagGPSAppInfo, ucUtf8) == kAppAddressEnd);
static_assert(offsetof(_tagGPSAppInfo, nWebPort) == 4);

wxString UpgradeText(int id) { return wxString(file_windows::Text(id)); }

// Gathers the server addresses that MakeFields later turns into a notice. strnlen stops at the
// first zero byte or after 160 bytes, so a field filled to its end without a terminator does not
// run on into ucUtf8, and an empty field gives an empty string.
upgrade_notice::Server NoticeServer(const _tagGPSAppInfo& info)
{
    const auto* bytes = reinterpret_cast<const char*>(&info);
    upgrade_notice::Server server;
    server.appAddress.assign(bytes + kAppAddressOffset,
                             strnlen(bytes + kAppAddressOffset, kAppAddressEnd - kAppAddressOffset));
    server.webPort = info.nWebPort;
    CMgrAppInfo* app = CStaticObject<CMgrAppInfo>::GetInstance();
    server.dirAddress = app->GetDirSvrIP(1);
    server.webUrl = app->GetWebUrl();
    return server;
}

} // namespace dev_upgrade_window

// m_run receives this object as its port while the window is still being built, so the link and
// the sender must exist before anything makes the run call back. Both get this window's target id,
// which is where the messages handled below arrive.
CDlgDevUpgrade::CDlgDevUpgrade(wxWindow* parent) : m_run(*this)
{
    Create(parent, wxSize(620, 460), kTemplateId);
    m_link = std::make_unique<CFileTransferLink>(GetTargetId());
    m_notices = std::make_unique<CUpgradeNoticeSender>(GetTargetId(), &file_windows::WaitInLocalLoop);
    CreateControls();
    OnMessage(CFileTransferLink::UM_UPLOAD_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnUploadMessage(static_cast<int>(w), static_cast<int>(l));
        Sync();
        return LRESULT(0);
    });
    // Comes in while Notify is still inside Send: the local loop keeps handling messages, and this
    // handler gives the sender the answer it waits for. There is no Sync here because the outcome
    // goes back to the run as Notify's result.
    OnMessage(CUpgradeNoticeSender::UM_NOTICE_ANSWER, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_notices->OnAnswer(static_cast<uintptr_t>(w), static_cast<int>(l));
        return LRESULT(0);
    });
    // Shared by the Delete key and the menu. The selection is cleared afterwards (-1 means every
    // item) because it is kept by row number: with rows 1 and 2 of five deleted, old rows 3 and 4
    // become 1 and 2 and would look selected.
    OnMessage(file_windows::kDeleteSelectedCommand, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_run.DeleteDevices(m_devices->SelectedRows());
        m_devices->SetItemState(-1, 0, LVIS_SELECTED);
        Sync();
        return LRESULT(0);
    });
    m_drop.Register(this, [this](int kind, int id) { RefreshList(kind, id); });
    PlaceControls();
    Sync();
}

// The upload is closed while m_link still exists, since the port's CloseUpload dereferences it.
// Resetting the link first would leave that call with a null pointer.
CDlgDevUpgrade::~CDlgDevUpgrade()
{
    m_run.CloseUpload();
    m_link.reset();
}

void CDlgDevUpgrade::CreateControls()
{
    using dev_upgrade_window::UpgradeText;
    SetTitleText(UpgradeText(kTextTitle));
    m_path = new wxTextCtrl(this, IDC_PATH, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_browse = new CCxButton(this, IDC_BROWSE);
    m_browse->SetImages();
    m_browse->SetButtonText(UpgradeText(kTextBrowse));
    m_devices = new file_windows::CFileRowsList(this, IDC_DEVICES);
    m_devices->SetOwnerDataSource([this](int row, int column) { return DeviceCell(row, column); });
    m_devices->ShowDeviceStates([this](int row) { return RowDevice(row); });
    m_devices->InsertColumnEx(0, UpgradeText(kTextDevice), LVCFMT_LEFT, 150);
    m_devices->InsertColumnEx(1, UpgradeText(kTextState), LVCFMT_LEFT, 200);
    // Zero width keeps the mark out of sight, while DeviceCell still answers for the column.
    m_devices->InsertColumnEx(2, wxString(), LVCFMT_LEFT, 0);
    // A row number is used directly as an index into the run's devices, so sorting in the control
    // would make cells, state images and deletions point at the wrong device.
    m_devices->EnableSort(false);
    m_devices->rightClick = [this] { OnListMenu(); };
    // The button test comes first, so no question is asked while the run has its buttons off. The
    // deletion is posted rather than done here, which lets the key event finish before the rows
    // change.
    m_devices->deleteKey = [this](const wxKeyEvent& event) {
        if (m_run.ButtonsEnabled() && ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_devices->GetSelectedCount()))
            wnd::Post(GetTargetId(), file_windows::kDeleteSelectedCommand);
    };
    m_files = new CXListCtrl(this, IDC_FILES, wxDefaultPosition, wxSize(100, 100),
                             LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    m_files->SetOwnerDataSource([this](int row, int column) { return FileCell(row, column); });
    m_files->InsertColumnEx(0, UpgradeText(kTextFileName), LVCFMT_LEFT, 300);
    m_files->InsertColumnEx(1, UpgradeText(kTextVersion), LVCFMT_LEFT, 100);
    m_files->InsertColumnEx(2, UpgradeText(kTextUploadState), LVCFMT_LEFT, 90);
    m_files->InsertColumnEx(3, UpgradeText(kTextPath), LVCFMT_LEFT, 0);
    m_files->EnableSort(false);
    // Skip lets the list do its own handling of the click, and CallAfter reads the selection only
    // once that is over; read at once, it could still be the old row. GetNextItem gives -1 when
    // nothing is selected, and the run's choice then stays as it was.
    m_files->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        CallAfter([this] {
            const int row = m_files->GetNextItem(-1, LVNI_SELECTED);
            if (row >= 0) {
                m_run.SelectFile(row);
                Sync();
            }
        });
    });
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    m_ok = new CCxButton(this, IDOK);
    m_ok->SetImages();
    m_close = new CCxButton(this, IDCANCEL);
    m_close->SetImages();
    m_close->SetButtonText(UpgradeText(kTextClose));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChooseFile(); }, IDC_BROWSE);
}

bool CDlgDevUpgrade::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    PlaceControls();
    Sync();
    return true;
}

void CDlgDevUpgrade::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgDevUpgrade::PlaceControls()
{
    using namespace dev_upgrade_window;
    // m_close is the last control CreateControls makes, so once it is set all the others exist
    // too. A size event that comes earlier is ignored, and the constructor places the controls
    // itself afterwards.
    if (!m_close)
        return;
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kUpgradeMargin;
    int top = kTitleHeight + kUpgradeMargin;
    // The path box takes what the button leaves. In a client area 620 wide, width is 604, the box
    // is 518 wide and ends at 526, and the button starts at 532, one gap further on.
    m_path->SetSize(kUpgradeMargin, top, width - kUpgradeButtonWidth - kUpgradeGap, kUpgradeRowHeight);
    m_browse->SetSize(client.x - kUpgradeMargin - kUpgradeButtonWidth, top, kUpgradeButtonWidth, kUpgradeRowHeight);
    top += kUpgradeRowHeight + kUpgradeGap;
    const int buttonTop = client.y - kUpgradeMargin - kUpgradeRowHeight;
    const int statusTop = buttonTop - kUpgradeGap - kUpgradeRowHeight;
    const int listsHeight = statusTop - kUpgradeGap - top;
    // The devices get three fifths of the height and the files the rest less one gap: 300 pixels
    // give 180 and 114.
    const int devicesHeight = listsHeight * 3 / 5;
    m_devices->SetSize(kUpgradeMargin, top, width, devicesHeight);
    // The state column fills what the 150 pixel device column leaves, less 4 spare pixels, and is
    // at least 60 wide. A width of 604 gives 450.
    m_devices->SetColumnWidth(1, std::max(60, width - 150 - 4));
    m_files->SetSize(kUpgradeMargin, top + devicesHeight + kUpgradeGap, width, listsHeight - devicesHeight - kUpgradeGap);
    m_status->SetSize(kUpgradeMargin, statusTop + 4, width, kUpgradeRowHeight - 4);
    const int closeLeft = client.x - kUpgradeMargin - kUpgradeButtonWidth;
    m_close->SetSize(closeLeft, buttonTop, kUpgradeButtonWidth, kUpgradeRowHeight);
    m_ok->SetSize(closeLeft - kUpgradeGap - kUpgradeButtonWidth, buttonTop, kUpgradeButtonWidth, kUpgradeRowHeight);
}

// Copies the run's whole state into the controls, so it has to follow every call that may change
// the run. It can be called repeatedly: ChangeValue sends no text event, unlike SetValue.
void CDlgDevUpgrade::Sync()
{
    // The controls filled below are all created before m_ok, so this one test covers them.
    if (!m_ok)
        return;
    m_ok->SetButtonText(dev_upgrade_window::UpgradeText(m_run.OkCaption()));
    m_ok->Enable(m_run.OkEnabled());
    m_browse->Enable(m_run.ButtonsEnabled());
    m_path->ChangeValue(wxString(m_run.Path()));
    m_status->SetLabel(wxString(m_run.Status()));
    m_devices->SetRowCount(m_run.Devices().size());
    m_files->SetItemCount(static_cast<int>(m_run.Files().size()));
    // The cells are fetched on drawing, so a changed state or version shows only after a repaint,
    // even when the count is the same.
    m_files->InvalidateList();
}

wxString CDlgDevUpgrade::DeviceCell(int row, int column) const
{
    const auto& rows = m_run.Devices();
    // The list may ask for a row the run has just removed, so the index is checked against the
    // current rows and a stale one gives an empty cell.
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const CDevUpgradeRun::DeviceRow& r = rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return wxString(r.label);
    case 1: return wxString(r.state);
    case 2: return wxString(r.mark);
    default: return wxString();
    }
}

wxString CDlgDevUpgrade::FileCell(int row, int column) const
{
    const auto& rows = m_run.Files();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const CDevUpgradeRun::FileRow& r = rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return wxString(r.name);
    case 1: return wxString(r.version);
    // The file row keeps its state as a text id, unlike the device row, whose state is ready text.
    case 2: return dev_upgrade_window::UpgradeText(r.state);
    case 3: return wxString(r.path);
    default: return wxString();
    }
}

// ---------------------------------------------------------------- targets

void CDlgDevUpgrade::RefreshList(int kind, int id)
{
    {
        // The inner block ends the busy cursor before the final Sync.
        wxBusyCursor wait;
        for (int deviceId : file_windows::TargetDevices(kind, id, 1, 17, 17)) {
            // Wider targets take the terminals of the server-side upgrade only.
            const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
            // A single device (kind 3) skips the protocol test and is left to AddDevice. For the
            // other kinds an unknown id gives handle 0 and is dropped before any property is read
            // from it.
            if (kind == 3 || (device && COMMONDEV_GetDevInt(device, DEV_INT_IS_PROTOCOL6)))
                AddDevice(deviceId);
        }
    }
    Sync();
}

// Takes only a device that is known, belongs to a vehicle, is online and has no mobile style set.
// The run has the last word, and its answer is returned; a false from the earlier tests leaves the
// run untouched.
bool CDlgDevUpgrade::AddDevice(int deviceId)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
    if (!device || !COMMONMGRVEHI_FindVechicleFromDevID(deviceId))
        return false;
    if (!COMMONDEV_GetDevInt(device, DEV_INT_ONLINE) || COMMONDEV_GetDevInt(device, DEV_INT_MOBILE_STYLE))
        return false;
    const bool added =
        m_run.AddDevice(deviceId, file_windows::DeviceLabel(deviceId, true), COMMONDEV_GetDevInt(device, DEV_INT_TYPE));
    Sync();
    return added;
}

void CDlgDevUpgrade::ResetForShow()
{
    m_run.ResetForShow();
    Sync();
}

void CDlgDevUpgrade::OnListMenu()
{
    if (!m_run.ButtonsEnabled())
        return;
    const int command = m_devices->TrackDeleteMenu();
    // Send runs the shared delete handler before it returns, whereas the Delete key posts the same
    // command. Closing the menu without a choice matches neither branch and changes nothing.
    if (command == file_windows::kDeleteSelectedCommand) {
        wnd::Send(GetTargetId(), file_windows::kDeleteSelectedCommand);
    } else if (command == file_windows::kDeleteAllCommand) {
        m_run.DeleteAllDevices();
        Sync();
    }
}

// ---------------------------------------------------------------- the run

void CDlgDevUpgrade::OnChooseFile()
{
    m_path->ChangeValue(wxString());
    // The filter is pairs of label and pattern split by bars, closed by a double bar.
    const wxString path = file_windows::ChooseFile(this, L"Upgrade(*.*)|*.*||");
    if (path.empty())
        return;
    m_run.ChooseFile(path.ToStdWstring());
    Sync();
}

// The base handler is not called, so the window stays open to show each device's result.
void CDlgDevUpgrade::OnOK()
{
    m_run.NotifyAll();
    Sync();
}

// An open upload is closed only after the user agrees; a refusal leaves both window and upload as
// they were. The window is hidden, not destroyed, so it can be shown again.
void CDlgDevUpgrade::OnCancel()
{
    if (m_run.UploadOpen()) {
        if (!file_windows::Ask(kTextAskStop))
            return;
        m_run.CloseUpload();
    }
    Show(false);
    Sync();
}

// ---------------------------------------------------------------- the port

bool CDlgDevUpgrade::OpenUpload(const std::wstring& path)
{
    // File type 0: the only entry of the hidden type choice.
    return m_link->OpenMd5Upload(path, 0);
}

bool CDlgDevUpgrade::ServerFile(int& id, std::string& name) { return m_link->DestFile(id, name); }

void CDlgDevUpgrade::CloseUpload() { m_link->CloseUpload(); }

// Turns a device id into its vehicle's state. A device without a vehicle is reported as None,
// apart from Offline, so the run can treat the two differently.
CDevUpgradeRun::Vehicle CDlgDevUpgrade::VehicleOf(long device)
{
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(static_cast<int>(device));
    if (!vehicle)
        return CDevUpgradeRun::Vehicle::None;
    return COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ONLINE) ? CDevUpgradeRun::Vehicle::Online
                                                              : CDevUpgradeRun::Vehicle::Offline;
}

bool CDlgDevUpgrade::Notify(long device, const std::wstring& fileName)
{
    // The row shows "sending" and the buttons are off while the answer is awaited.
    Sync();
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(static_cast<int>(device));
    // The notice is addressed to the vehicle's main device, which need not be the listed one. A
    // missing vehicle gives target 0, then a null idno, and the notice counts as failed without
    // being sent.
    const long target = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
    const char* idno = target ? COMMONDEV_GetIDNOForChar(target) : nullptr;
    if (!idno)
        return false;
    const _tagGPSAppInfo info = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const upgrade_notice::Fields fields =
        upgrade_notice::MakeFields(fileName, dev_upgrade_window::NoticeServer(info),
                                   settings->ReadIniStr(INI_ID_DEV_USER_DEFAULT), settings->ReadIniStr(INI_ID_DEV_UPGRADE_PWD));
    // The way depends on the server's text bytes and its level; the cast keeps the level within 0
    // to 255 even if the field is signed.
    const upgrade_notice::Way way = upgrade_notice::ChooseWay(info.ucUtf8, static_cast<uint8_t>(info.cServerLevel));
    // Copies the characters, because Send handles other messages while it waits and the model's
    // pointer should not be relied on for that long.
    const std::string idnoText(idno);
    // Blocks until an answer comes or m_answerLimit runs out. Any result but Delivered is a
    // failure to the run.
    return m_notices->Send(idnoText, upgrade_notice::BuildXml(fields), way, m_answerLimit) ==
           CUpgradeNoticeSender::Result::Delivered;
}

void CDlgDevUpgrade::Tip(int textId) { file_windows::Tip(textId); }

void CDlgDevUpgrade::Message(const std::wstring& text) { file_windows::Message(text); }

std::wstring CDlgDevUpgrade::Text(int textId) { return file_windows::Text(textId); }

std::wstring CDlgDevUpgrade::ErrorText(int code) { return file_windows::ErrorText(code); }

void CDlgDevUpgrade::RestoreWindows() { file_windows::RestoreWindows(this); }

// Feeds the state images. Zero stands for no device, so a row past the end is not mistaken for a
// real one.
long CDlgDevUpgrade::RowDevice(int row) const
{
    const auto& rows = m_run.Devices();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)].device : 0;
}
