// The file sending window: controls bound to its run, the server sessions
// of the file transfer link, targets and the device list's menu.
#include "tarvenor/devices/files/dlg_send_file_to_dev.h"
#include "tarvenor/devices/files/dev_state_images.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include "controls/skin/cx_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/devices/files/file_window_common.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace send_file_window {

constexpr int kSendFileMargin = 8;
constexpr int kSendFileGap = 6;
constexpr int kSendFileRowHeight = 26;
constexpr int kSendFileButtonWidth = 80;
constexpr int kSendFileLabelWidth = 70;
constexpr int kSendFileChoiceWidth = 120;

wxString SendFileText(int id) { return wxString(file_windows::Text(id)); }

} // namespace send_file_window

// The run is given this window as its port: it makes the decisions and calls back here for
// transfers, prompts and texts. Link messages go the other way, into the run, and each handler
// ends with Sync so the controls show the state just reached.
CDlgSendFileToDev::CDlgSendFileToDev(wxWindow* parent) : m_run(*this)
{
    Create(parent, wxSize(560, 420), kTemplateId);
    // The link gets this window's target id, so its upload and device messages reach the two
    // handlers below. It must exist before the run opens or closes a transfer, since those port
    // methods dereference m_link.
    m_link = std::make_unique<CFileTransferLink>(GetTargetId());
    CreateControls();
    OnMessage(CFileTransferLink::UM_UPLOAD_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnUploadMessage(static_cast<int>(w), static_cast<int>(l));
        Sync();
        return LRESULT(0);
    });
    OnMessage(CFileTransferLink::UM_DEVICE_MSG, [this](WPARAM w, LPARAM l, wnd::MessagePayload&) {
        m_run.OnDeviceMessage(static_cast<int>(w), static_cast<int>(l));
        Sync();
        return LRESULT(0);
    });
    // Reached by a post from the Delete key and by a send from the list menu. The selection is
    // then cleared on every item (-1) because it goes by index: once rows 1 and 2 of five are
    // deleted, a mark left on index 1 would point at the former row 3.
    OnMessage(file_windows::kDeleteSelectedCommand, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        m_run.DeleteRows(m_list->SelectedRows());
        m_list->SetItemState(-1, 0, LVIS_SELECTED);
        Sync();
        return LRESULT(0);
    });
    m_drop.Register(this, [this](int kind, int id) { AddTargets(kind, id); });
    PlaceControls();
    Sync();
}

// Closing comes before the link is released because the run closes transfers through CloseUpload
// and CloseDeviceSend, which dereference m_link. The list is unregistered while the control still
// exists; as a child window it is destroyed later, by the base class.
CDlgSendFileToDev::~CDlgSendFileToDev()
{
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
    m_run.CloseAll();
    m_link.reset();
}

void CDlgSendFileToDev::CreateControls()
{
    using send_file_window::SendFileText;
    SetTitleText(SendFileText(kTextTitle));
    m_path = new wxTextCtrl(this, IDC_PATH, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_browse = new CCxButton(this, IDC_BROWSE);
    m_browse->SetImages();
    m_browse->SetButtonText(SendFileText(kTextBrowse));
    m_typeLabel = new wxStaticText(this, IDC_TYPE_LABEL, SendFileText(kTextTypeLabel));
    m_types = new wxChoice(this, IDC_TYPES);
    // The client data holds the kind number itself, cast to a pointer, not an address: nothing is
    // allocated or freed, and SelectedKind casts it back. A new file type needs its kind attached
    // in the same way.
    m_types->Append(SendFileText(kTextPicture), reinterpret_cast<void*>(static_cast<intptr_t>(CSendFileRun::kKindPicture)));
    m_types->Append(SendFileText(kTextOtherFile), reinterpret_cast<void*>(static_cast<intptr_t>(CSendFileRun::kKindOther)));
    m_types->SetSelection(0);
    m_types->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_run.SetFileKind(SelectedKind()); });
    // SetSelection sends no wxEVT_CHOICE, so the first kind has to be passed to the run by hand.
    m_run.SetFileKind(SelectedKind());
    m_hint = new wxStaticText(this, IDC_HINT, SendFileText(kTextHint) + SendFileText(CSendFileRun::kTextPictureSize));
    m_list = new file_windows::CFileRowsList(this, IDC_DEVICES);
    // Cells are read from the run's rows on demand, so Sync has only to set the row count and
    // copies no text into the list.
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    m_list->InsertColumnEx(0, SendFileText(kTextDevice), LVCFMT_LEFT, 90);
    m_list->InsertColumnEx(1, SendFileText(kTextProgress), LVCFMT_LEFT, 70);
    m_list->InsertColumnEx(2, SendFileText(kTextState), LVCFMT_LEFT, 220);
    m_list->InsertColumnEx(3, wxString(), LVCFMT_LEFT, 0);
    m_list->EnableSort(false);
    m_list->ShowDeviceStates([this](int row) { return RowDevice(row); });
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    m_list->rightClick = [this] { OnListMenu(); };
    // Once ConfirmDeleteSelected agrees, the deletion is posted, not done here, so the rows go
    // only after the list has finished handling the key.
    m_list->deleteKey = [this](const wxKeyEvent& event) {
        if (ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_list->GetSelectedCount()))
            wnd::Post(GetTargetId(), file_windows::kDeleteSelectedCommand);
    };
    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    m_ok = new CCxButton(this, IDOK);
    m_ok->SetImages();
    m_cancel = new CCxButton(this, IDCANCEL);
    m_cancel->SetImages();
    m_cancel->SetButtonText(SendFileText(kTextClose));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
}

bool CDlgSendFileToDev::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    PlaceControls();
    Sync();
    return true;
}

void CDlgSendFileToDev::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

// Lays out from both ends: the path and type rows downwards from the title, the buttons and status
// upwards from the bottom edge, and the list takes the height between. In a client area 420 high
// the buttons start at 386 and the status row at 354, and the list runs from kTitleHeight + 72 to
// 348.
void CDlgSendFileToDev::PlaceControls()
{
    using namespace send_file_window;
    // m_cancel is the last control created, so once it is set the others exist too. A size event
    // that comes earlier returns here, before there is anything to place.
    if (!m_cancel)
        return;
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kSendFileMargin;
    int top = kTitleHeight + kSendFileMargin;
    const int shift = file_windows::CurrentEditionButtonShift();
    m_path->SetSize(kSendFileMargin, top, width - kSendFileButtonWidth - kSendFileGap - shift, kSendFileRowHeight);
    m_browse->SetSize(client.x - kSendFileMargin - kSendFileButtonWidth - shift, top, kSendFileButtonWidth, kSendFileRowHeight);
    top += kSendFileRowHeight + kSendFileGap;
    m_typeLabel->SetSize(kSendFileMargin, top + 4, kSendFileLabelWidth, kSendFileRowHeight - 4);
    m_types->SetSize(kSendFileMargin + kSendFileLabelWidth, top, kSendFileChoiceWidth, kSendFileRowHeight);
    const int hintLeft = kSendFileMargin + kSendFileLabelWidth + kSendFileChoiceWidth + kSendFileGap;
    m_hint->SetSize(hintLeft, top + 4, client.x - kSendFileMargin - hintLeft, kSendFileRowHeight - 4);
    top += kSendFileRowHeight + kSendFileGap;
    const int buttonTop = client.y - kSendFileMargin - kSendFileRowHeight;
    const int statusTop = buttonTop - kSendFileGap - kSendFileRowHeight;
    m_list->SetSize(kSendFileMargin, top, width, statusTop - kSendFileGap - top);
    // The state column takes what the device and progress columns (90 + 70) leave, less 4 pixels,
    // but at least 60: a width of 544 gives it 380.
    m_list->SetColumnWidth(2, std::max(60, width - 160 - 4));
    m_status->SetSize(kSendFileMargin, statusTop + 4, width, kSendFileRowHeight - 4);
    const int cancelLeft = client.x - kSendFileMargin - kSendFileButtonWidth - shift;
    m_cancel->SetSize(cancelLeft, buttonTop, kSendFileButtonWidth, kSendFileRowHeight);
    m_ok->SetSize(cancelLeft - kSendFileGap - kSendFileButtonWidth, buttonTop, kSendFileButtonWidth, kSendFileRowHeight);
}

// Copies the run's state to the controls, so it belongs after each change to the run. ChangeValue
// is used because, unlike SetValue, it sends no text event.
void CDlgSendFileToDev::Sync()
{
    if (!m_ok)
        return;
    m_ok->SetButtonText(send_file_window::SendFileText(m_run.OkCaption()));
    m_browse->Enable(m_run.BrowseEnabled());
    m_path->ChangeValue(wxString(m_run.Path()));
    m_status->SetLabel(wxString(m_run.Status()));
    m_list->SetRowCount(m_run.Rows().size());
}

wxString CDlgSendFileToDev::CellText(int row, int column) const
{
    // The list may ask for an index the run has already dropped, as its row count is only
    // corrected at the next Sync; such a cell is empty.
    const auto& rows = m_run.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const CSendFileRun::DeviceRow& r = rows[static_cast<size_t>(row)];
    switch (column) {
    case 0: return wxString(r.label);
    case 1: return wxString(r.progress);
    case 2: return wxString(r.state);
    case 3: return wxString(r.result);
    default: return wxString();
    }
}

int CDlgSendFileToDev::SelectedKind() const
{
    const int selection = m_types->GetSelection();
    if (selection == wxNOT_FOUND)
        return CSendFileRun::kKindNone;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_types->GetClientData(static_cast<unsigned>(selection))));
}

// ---------------------------------------------------------------- targets

void CDlgSendFileToDev::AddTargets(int kind, int id)
{
    {
        wxBusyCursor wait;
        // Online vehicles of device type 1 or 3, not in arrears.
        for (int device : file_windows::TargetDevices(kind, id, 1, 17, 17))
            AddDevice(device);
    }
    Sync();
}

bool CDlgSendFileToDev::AddDevice(int deviceId)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
    if (!device || !COMMONMGRVEHI_FindVechicleFromDevID(deviceId))
        return false;
    const bool v7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
    const bool added = m_run.AddDevice(deviceId, file_windows::DeviceLabel(deviceId, v7),
                                       COMMONDEV_GetDevInt(device, DEV_INT_TYPE));
    Sync();
    return added;
}

void CDlgSendFileToDev::Reset()
{
    m_run.Reset();
    Sync();
}

void CDlgSendFileToDev::OnListMenu()
{
    if (!m_run.BrowseEnabled())
        return;
    const int command = m_list->TrackDeleteMenu();
    if (command == file_windows::kDeleteSelectedCommand) {
        // Send runs the constructor's handler at once, so the menu and the Delete key share one
        // deletion path and its Sync. Deleting all goes straight to the run and must sync here.
        wnd::Send(GetTargetId(), file_windows::kDeleteSelectedCommand);
    } else if (command == file_windows::kDeleteAllCommand) {
        m_run.DeleteAllRows();
        Sync();
    }
}

// ---------------------------------------------------------------- the run

void CDlgSendFileToDev::OnBrowse()
{
    // The old path is dropped before the chooser opens, so cancelling leaves no file chosen, not
    // the previous one.
    m_run.ClearPath();
    Sync();
    const wxString path = file_windows::ChooseFile(this, CSendFileRun::FileFilter(SelectedKind()));
    if (!path.empty())
        m_run.ChooseFile(path.ToStdWstring());
    Sync();
}

void CDlgSendFileToDev::OnOK()
{
    const int kind = SelectedKind();
    CSendFileRun::Picture picture;
    // The picture is loaded only to learn whether it can be read and how large it is. wxLogNull
    // keeps wxWidgets from reporting a bad image itself; loaded stays false and TypeRefusal judges
    // it.
    if (kind == CSendFileRun::kKindPicture && !m_run.Path().empty()) {
        wxImage image;
        wxLogNull quiet;
        picture.loaded = image.LoadFile(wxString(m_run.Path()));
        if (picture.loaded) {
            picture.width = image.GetWidth();
            picture.height = image.GetHeight();
        }
    }
    // The result has three cases: a positive value is the text id of a tip to show, 0 lets the run
    // go on, and a negative value stops without a message. A picture with no path skips the check
    // and gives 0, so the run handles the empty path itself.
    const int refusal = m_run.Path().empty() && kind == CSendFileRun::kKindPicture ? 0
                                                                                    : CSendFileRun::TypeRefusal(kind, picture);
    if (refusal > 0)
        Tip(refusal);
    if (refusal != 0)
        return;
    m_run.SetFileKind(kind);
    m_run.OnOk();
    Sync();
}

void CDlgSendFileToDev::OnCancel()
{
    // The run decides whether the window may go. Show(false) only hides it, so the same window can
    // be shown again with its rows and link in place.
    if (m_run.OnCancel())
        Show(false);
    Sync();
}

// ---------------------------------------------------------------- the port

bool CDlgSendFileToDev::OpenUpload(const std::wstring& path)
{
    // A V7 server takes the file as an upgrade upload, with a description read from the file;
    // other versions take it as a parameter upload.
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()) {
        _tagUpgradeFileInfo info{};
        SVRLINK_GetDevUpgradeFileInfoW(path.c_str(), &info);
        return m_link->OpenUpgradeUpload(path, info);
    }
    return m_link->OpenParamUpload(path);
}

bool CDlgSendFileToDev::ServerFile(int& id, std::string& name) { return m_link->DestFile(id, name); }

void CDlgSendFileToDev::CloseUpload() { m_link->CloseUpload(); }

bool CDlgSendFileToDev::OpenDeviceSend(long device, int fileKind, int id, const std::string& name)
{
    // Rows carry the device id, not a handle, so the handle is looked up for each send. A device
    // that has disappeared since it was added, or has no IDNO, gives false without reaching the
    // link.
    const long handle = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    const char* idno = handle ? COMMONDEV_GetIDNOForChar(handle) : nullptr;
    if (!idno)
        return false;
    return m_link->OpenDeviceFile(idno, fileKind, id, name);
}

void CDlgSendFileToDev::CloseDeviceSend() { m_link->CloseDevice(); }

bool CDlgSendFileToDev::IsOnline(long device)
{
    const long handle = COMMONMGRDEV_FindDvsDeviceByID(static_cast<int>(device));
    return handle && COMMONDEV_GetDevInt(handle, DEV_INT_ONLINE) != 0;
}

bool CDlgSendFileToDev::Ask(int textId) { return file_windows::Ask(textId); }

void CDlgSendFileToDev::Tip(int textId) { file_windows::Tip(textId); }

void CDlgSendFileToDev::Message(const std::wstring& text) { file_windows::Message(text); }

std::wstring CDlgSendFileToDev::Text(int textId) { return file_windows::Text(textId); }

std::wstring CDlgSendFileToDev::ErrorText(int code) { return file_windows::ErrorText(code); }

void CDlgSendFileToDev::RestoreWindows() { file_windows::RestoreWindows(this); }

long CDlgSendFileToDev::RowDevice(int row) const
{
    const auto& rows = m_run.Rows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)].device : 0;
}
