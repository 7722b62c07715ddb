/*
 * Lets the operator tick vehicles and sends one parameter file to their main devices through the
 * server. The selection window either appends the ticked devices to a caller's set and tells the
 * owner, or has the plug-in write a working file and opens the list window on its own set. In the
 * list window, button presses and session messages go to m_rules, which answers with actions that
 * Run carries out before repainting. An upload yields a server file number and name, and an apply
 * session then uses them for one row at a time. Plug-in, device set and files must be set before
 * DoModal.
 */
#include "tarvenor/devices/params/dlg_paramer_mut_conf.h"
#include "tarvenor/devices/files/dev_state_images.h"

#include "controls/lists/list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/devices/params/param_temp_file.h"
#include "tarvenor/fleet/pickers/dlg_dev_tree.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <cstring>
#include <set>

namespace {

enum MutConfText : int {
    kMutTextSelectTitle = 11001,
    kMutTextOk = 10001,
    kMutTextCancel = 10003,
    kMutTextVehicle = 39907,
    kMutTextType = 39904,
    kMutTextState = 39909,
    kMutTextMobile = 69429,
    kMutTextDelete = 26007,
    kMutTextClear = 39912,
    kMutTextSelect = 60020,
    kMutTextModified = 60029,
    kMutTextAll = 60030,
    kMutTextCloseUploading = 60017,
    kMutTextCloseApplying = 60018,
};

const wchar_t* const kMutSuccess = L"SUCCESS";

// The static inside the function is built on first use, so a runner can be set before other
// globals exist. An empty runner makes OnOK open the real list window.
CDlgPrarmerConfDevSel::ListRunner& MutConfRunner()
{
    static CDlgPrarmerConfDevSel::ListRunner runner;
    return runner;
}

std::wstring MutText(int id) { return deskbase::LangText(id); }

long VehicleOfDevice(int deviceId) { return COMMONMGRVEHI_FindVechicleFromDevID(deviceId); }

// An unknown device, or one without an identifier, gives an empty string instead of null, so
// callers can use c_str() directly.
std::string DeviceIdnoOf(int deviceId)
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId);
    const char* idno = device ? COMMONDEV_GetIDNOForChar(device) : nullptr;
    return idno ? std::string(idno) : std::string();
}

} // namespace

// ---- Selection.

void CDlgPrarmerConfDevSel::SetListRunner(ListRunner runner) { MutConfRunner() = std::move(runner); }

CDlgPrarmerConfDevSel::CDlgPrarmerConfDevSel(wxWindow* parent)
{
    Create(parent, wxSize(320, 460), kTemplateId);
}

CDlgPrarmerConfDevSel::~CDlgPrarmerConfDevSel() = default;

// One non-empty path is enough to create the working copy; with both empty, the members stay as
// they were.
void CDlgPrarmerConfDevSel::SetParamFiles(const std::wstring& fetchedFile, const std::wstring& savedFile)
{
    if (fetchedFile.empty() && savedFile.empty())
        return;
    // The working copy starts empty: the plug-in writes all its parameters into it.
    m_workingCopy = param_files::MakeTempFile();
    m_savedFile = savedFile;
}

// A non-null set switches OnOK to appending there. Only the pointer is kept, so the vector must
// outlive this window.
void CDlgPrarmerConfDevSel::SetOutsideSet(std::vector<int>* set, wnd::TargetId owner)
{
    m_outsideSet = set;
    m_owner = owner;
}

bool CDlgPrarmerConfDevSel::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(wxString(MutText(kMutTextSelectTitle)));
    const wxSize client = GetClientSize();
    m_tree = new CDlgDevTree(this, nullptr, true);
    m_tree->SetSize(4, kTitleHeight + 2, client.x - 8, client.y - kTitleHeight - 40);
    auto* ok = new CCxTextButton(this, wxID_OK, MutText(kMutTextOk), wxPoint(client.x - 190, client.y - 32),
                                 wxSize(88, 24));
    auto* cancel = new CCxTextButton(this, wxID_CANCEL, MutText(kMutTextCancel), wxPoint(client.x - 96, client.y - 32),
                                     wxSize(88, 24));
    for (CCxTextButton* button : {ok, cancel})
        button->SetImages();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    return true;
}

// Maps ticked vehicles to the ids of their main devices. A vehicle that can't be found or has no
// main device is left out, so three ticks may give two ids. The std::set yields them in ascending
// vehicle id order.
std::vector<int> CDlgPrarmerConfDevSel::TickedDevices() const
{
    std::vector<int> devices;
    if (!m_tree)
        return devices;
    std::set<int> vehicles;
    m_tree->GetCheckedVehicles(vehicles);
    for (int vehicleId : vehicles) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_MAIN) : 0;
        if (device)
            devices.push_back(COMMONDEV_GetDevInt(device, DEV_INT_ID));
    }
    return devices;
}

void CDlgPrarmerConfDevSel::OnOK()
{
    const std::vector<int> ticked = TickedDevices();
    if (m_outsideSet) {
        param_mut::AppendDevices(*m_outsideSet, ticked, true);
        // The append comes before the message because the list window's handler copies the shared
        // set when it arrives. Nothing is sent when no device was ticked.
        if (!ticked.empty() && m_owner != wnd::TargetId{})
            wnd::Send(m_owner, CDlgParamerMutConf::UM_DEVSET_CHANGED, reinterpret_cast<WPARAM>(m_outsideSet), 0);
        EndDialog(IDOK);
        return;
    }
    param_mut::AppendDevices(m_ownSet, ticked, false);
    // Returning without EndDialog keeps the window open, so the operator can still tick something.
    if (m_ownSet.empty())
        return;
    // The tests run left to right: a plug-in must exist, then it writes the working copy, then its
    // active page is asked for. A zero from either call keeps the window open.
    if (!m_plugin || m_plugin->SaveLocalCfgFile(m_workingCopy, 1) == 0 || m_plugin->ActivePage() == 0)
        return;
    // This window ends first and the list is parented on GetParent(), but the list works on
    // m_ownSet by pointer. This object must therefore stay alive until the list's DoModal returns.
    EndDialog(IDOK);
    if (MutConfRunner()) {
        MutConfRunner()(*this, m_ownSet);
        return;
    }
    CDlgParamerMutConf list(GetParent());
    list.SetPlugin(m_plugin);
    list.SetDeviceSet(&m_ownSet);
    list.SetParamFiles(m_workingCopy, m_savedFile);
    list.DoModal();
}

// Cancelling drops the working copy made in SetParamFiles. m_savedFile is left alone because its
// path came from the caller.
void CDlgPrarmerConfDevSel::OnCancel()
{
    param_files::DeleteAndClear(m_workingCopy);
    EndDialog(IDCANCEL);
}

// ---- List.

CDlgParamerMutConf::CDlgParamerMutConf(wxWindow* parent)
{
    Create(parent, wxSize(900, 480), kTemplateId);
    OnMessage(UM_PARAM_UPLOAD, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        // A message posted by a callback can still be queued when its session has been stopped.
        // With no session open it is dropped and the rules don't see it.
        if (m_uploadSession)
            Run(m_rules.OnUpload(static_cast<int>(wParam), static_cast<int>(lParam)));
        return LRESULT(0);
    });
    OnMessage(UM_PARAM_APPLY, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        if (m_applySession)
            Run(m_rules.OnApply(static_cast<int>(wParam), static_cast<int>(lParam)));
        return LRESULT(0);
    });
    // The new devices are read from *m_set, not from the message's parameters. The rules get the
    // whole set first and are then told that it changed.
    OnMessage(UM_DEVSET_CHANGED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        if (m_set)
            m_rules.DeviceSet() = *m_set;
        m_rules.DevicesChanged();
        Refresh();
        return LRESULT(0);
    });
}

// Both sessions hold this object as their callback's user pointer, so they have to be closed
// before it goes away.
CDlgParamerMutConf::~CDlgParamerMutConf()
{
    StopUpload();
    StopApply();
}

void CDlgParamerMutConf::SetParamFiles(const std::wstring& workingFile, const std::wstring& savedFile)
{
    m_workingFile = workingFile;
    m_savedFile = savedFile;
}

bool CDlgParamerMutConf::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(wxString(MutText(60014)));
    const wxSize client = GetClientSize();
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(4, kTitleHeight + 30),
                            wxSize(client.x - 8, client.y - kTitleHeight - 100));
    // Sorting stays off because list item i stands for m_rules.Rows()[i]; Refresh and OnDelete
    // rely on the two indexes being equal.
    m_list->EnableSort(false);
    if (m_stateImages.GetImageCount() == 0)
        file_windows::InitDevStateImages(m_stateImages);
    m_list->SetImageList(&m_stateImages, LVSIL_SMALL);
    // A text id of 0 gives a blank heading. The fifth column also starts at width 0, although
    // Refresh writes the success text into it.
    const int columns[][2] = {{kMutTextVehicle, 90}, {kMutTextType, 110}, {60007, 100}, {kMutTextState, 570}, {0, 0}};
    for (int i = 0; i < 5; ++i)
        m_list->InsertColumnEx(i, columns[i][0] ? wxString(MutText(columns[i][0])) : wxString(), LVCFMT_LEFT,
                               columns[i][1]);
    // wxRB_GROUP starts the radio group that the next button joins, so ticking one clears the
    // other.
    m_modified = new wxRadioButton(this, IDC_MODIFIED, MutText(kMutTextModified), wxPoint(8, kTitleHeight + 4),
                                   wxDefaultSize, wxRB_GROUP);
    m_all = new wxRadioButton(this, IDC_ALL, MutText(kMutTextAll), wxPoint(260, kTitleHeight + 4));
    m_modified->SetValue(false);
    m_all->SetValue(false);
    m_modified->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetMode(param_mut::Mode::Modified); });
    m_all->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetMode(param_mut::Mode::All); });
    const int y = client.y - 32;
    auto makeButton = [&](int id, int text, int x) {
        auto* button = new CCxTextButton(this, id, MutText(text), wxPoint(x, y), wxSize(96, 24));
        button->SetImages();
        return button;
    };
    m_delete = makeButton(IDC_DELETE, kMutTextDelete, 8);
    m_clear = makeButton(IDC_CLEAR, kMutTextClear, 110);
    m_select = makeButton(IDC_SELECT, kMutTextSelect, 212);
    m_configure = makeButton(IDC_CONFIGURE, 60007, client.x - 206);
    m_close = makeButton(wxID_CANCEL, kMutTextCancel, client.x - 104);
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxPoint(8, y - 24), wxSize(client.x - 16, 18));
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    m_select->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectDevices(); });
    m_configure->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnConfigure(); });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });

    // The plug-in writes the saved file here, and whether that worked is passed to Open before the
    // rules are asked if the modified mode is available. Without a plug-in it counts as not saved,
    // and without a set the list opens empty.
    const bool saved = m_plugin && m_plugin->SaveLocalCfgFile(m_savedFile, 1) != 0;
    m_rules.Open(m_set ? *m_set : std::vector<int>{}, saved);
    if (m_rules.ModifiedUnavailable()) {
        m_modified->Enable(false);
        m_all->SetValue(true);
    }
    Refresh();
    return true;
}

// Choosing the modified mode has the plug-in write the saved file again. SetValue raises no radio
// event in wxWidgets, so ticking the button here doesn't call this method a second time.
void CDlgParamerMutConf::SetMode(param_mut::Mode mode)
{
    m_rules.SetMode(mode);
    if (mode == param_mut::Mode::Modified && m_plugin)
        m_plugin->SaveLocalCfgFile(m_savedFile, 1);
    (mode == param_mut::Mode::Modified ? m_modified : m_all)->SetValue(true);
}

// Copies the rules' set back to the caller's vector, the reverse of the copy taken in OnInitDialog
// and in the device set message.
void CDlgParamerMutConf::SyncSet()
{
    if (m_set)
        *m_set = m_rules.DeviceSet();
}

// The same button starts and stops the work; the rules choose which from their state.
void CDlgParamerMutConf::OnConfigure()
{
    Run(m_rules.Configure());
}

// Carries out the actions strictly in the order given, and that order matters. TakeDestName reads
// from the open upload session, so it has to come before StopUpload, which clears the session, and
// before StartApply, which sends the number and name.
void CDlgParamerMutConf::Run(const param_mut::Actions& actions)
{
    using param_mut::Action;
    for (const Action& action : actions) {
        switch (action.kind) {
        case Action::SaveFile:
            if (m_plugin)
                m_plugin->SaveLocalCfgFile(
                    static_cast<param_mut::File>(action.value) == param_mut::File::Saved ? m_savedFile : m_workingFile, 1);
            break;
        case Action::StartUpload: StartUpload(static_cast<param_mut::File>(action.value)); break;
        case Action::StopUpload: StopUpload(); break;
        case Action::TakeDestName:
            if (m_uploadSession) {
                // The buffer is zeroed and strnlen stops at its 260 bytes, so the copy stays
                // inside it even if the name fills it without a terminator.
                char name[260] = {};
                SVRLINK_ULGetDestFileName(m_uploadSession, &m_serverFileNumber, name);
                m_serverFileName.assign(name, strnlen(name, sizeof name));
            }
            break;
        case Action::StartApply: StartApply(action.value); break;
        case Action::StopApply: StopApply(); break;
        case Action::Message: ShowMsgTip(MutText(action.value), L"", kMsgTipNotice); break;
        case Action::ErrorMessage: ShowMsgTip(IDIRErrorString(action.value), L"", kMsgTipNotice); break;
        case Action::ServerErrorMessage: ShowMsgTip(GETErrorString(action.value), L"", kMsgTipNotice); break;
        case Action::RestoreWindows:
            if (IsIconized())
                Iconize(false);
            break;
        }
    }
    // One repaint follows the whole batch, also when the list of actions was empty.
    Refresh();
}

void CDlgParamerMutConf::StartUpload(param_mut::File file)
{
    // Closing the previous session first keeps at most one upload open.
    StopUpload();
    const std::wstring& path = file == param_mut::File::Saved ? m_savedFile : m_workingFile;
    SVRLINK_ULHANDLE session = nullptr;
    if (SVRLINK_ULOpenDevParamFileW(&session, path.c_str()) != 0 || !session) {
        wnd::Post(GetTargetId(), UM_PARAM_UPLOAD, 1, 1);
        return;
    }
    m_uploadSession = session;
    // The callback is set before the start so that the first progress message isn't missed.
    SVRLINK_ULSetUploadMsgCB(session, this, &CDlgParamerMutConf::OnUploadMsg);
    // The session is kept on a failed start, so the posted message passes the handler's test.
    // Posting also delays the rules' answer until the Run that called this has finished its own
    // actions.
    if (SVRLINK_ULStartUpload(session) != 0)
        wnd::Post(GetTargetId(), UM_PARAM_UPLOAD, 1, 1);
}

void CDlgParamerMutConf::StartApply(int row)
{
    StopApply();
    const std::vector<param_mut::Row>& rows = m_rules.Rows();
    // A row outside the list starts nothing, though the previous apply is already stopped by then.
    // With three rows, 2 is the last one accepted.
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    const std::string idno = DeviceIdnoOf(rows[static_cast<size_t>(row)].deviceId);
    SVRLINK_DEVSENDHANDLE session = nullptr;
    if (SVRLINK_ULOpenSetDevCfg(&session, idno.c_str(), m_serverFileNumber, m_serverFileName.c_str()) != 0 ||
        !session) {
        // Handled as the row's failure, after this step's actions.
        CallAfter([this] { Run(m_rules.ApplyNotStarted(1)); });
        return;
    }
    m_applySession = session;
    SVRLINK_ULSetSetDCfgMsgCB(session, this, &CDlgParamerMutConf::OnApplyMsg);
    SVRLINK_ULStartSetDevCfg(session);
}

// Stops, closes and then clears the handle. A call without a session does nothing, which
// StartUpload and the destructor rely on.
void CDlgParamerMutConf::StopUpload()
{
    if (!m_uploadSession)
        return;
    SVRLINK_ULStopUpload(m_uploadSession);
    SVRLINK_ULCloseUpload(m_uploadSession);
    m_uploadSession = nullptr;
}

void CDlgParamerMutConf::StopApply()
{
    if (!m_applySession)
        return;
    SVRLINK_ULStopSetDevCfg(m_applySession);
    SVRLINK_ULCloseSetDevCfg(m_applySession);
    m_applySession = nullptr;
}

// Touches neither the rules nor the controls: the two numbers travel as WPARAM and LPARAM and are
// handled in the window's message loop.
void CDlgParamerMutConf::OnUploadMsg(int kind, int code, void* user)
{
    if (auto* self = static_cast<CDlgParamerMutConf*>(user))
        wnd::Post(self->GetTargetId(), UM_PARAM_UPLOAD, static_cast<WPARAM>(kind), code);
}

// Posts a different message from the upload's, so each kind is checked against its own session.
void CDlgParamerMutConf::OnApplyMsg(int kind, int code, void* user)
{
    if (auto* self = static_cast<CDlgParamerMutConf*>(user))
        wnd::Post(self->GetTargetId(), UM_PARAM_APPLY, static_cast<WPARAM>(kind), code);
}

// Rebuilds the name, icon, type and item data only. Percent, state and success stay blank until
// Refresh runs, so callers follow up with it.
void CDlgParamerMutConf::FillRows()
{
    m_list->DeleteAllItems();
    int index = 0;
    for (const param_mut::Row& row : m_rules.Rows()) {
        const long vehicle = VehicleOfDevice(row.deviceId);
        // A device without a vehicle shows its number as the name, such as "57", and gets 0 as
        // item data.
        const std::wstring name = vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::to_wstring(row.deviceId);
        m_list->InsertItem(index, wxString(name), file_windows::VehicleStateIcon(vehicle));
        std::wstring type;
        // These two flags are tested before the mobile one, so a vehicle with both kinds shows
        // "VORU". With none of them the cell stays empty.
        if (vehicle && (COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VORU) != 0 ||
                        COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_VEHICLE_STYLE) != 0))
            type = L"VORU";
        else if (vehicle && COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ANY_MOBILE_STYLE) != 0)
            type = MutText(kMutTextMobile);
        m_list->SetItemText(index, 1, wxString(type));
        m_list->SetItemData(index, vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : 0);
        ++index;
    }
}

void CDlgParamerMutConf::Refresh()
{
    // The message handlers are bound in the constructor, so this can be called before OnInitDialog
    // has made the controls.
    if (!m_list)
        return;
    const std::vector<param_mut::Row>& rows = m_rules.Rows();
    // Only the counts are compared. A set that changed but kept its size isn't noticed here and
    // needs an explicit FillRows.
    if (m_list->GetItemCount() != static_cast<int>(rows.size()))
        FillRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const param_mut::Row& row = rows[i];
        const int item = static_cast<int>(i);
        // A negative percent means there is nothing to show; 0 still appears as "0%".
        m_list->SetItemText(item, 2, row.percent < 0 ? wxString() : wxString::Format("%d%%", row.percent));
        std::wstring state;
        switch (row.state) {
        case param_mut::Row::Waiting: state = MutText(param_mut::kTextWaiting); break;
        case param_mut::Row::Applying: state = MutText(param_mut::kTextApplying); break;
        case param_mut::Row::Applied: state = MutText(param_mut::kTextApplied); break;
        case param_mut::Row::Stopped: state = MutText(param_mut::kTextStopped); break;
        case param_mut::Row::Failed: state = GETErrorString(row.error); break;
        }
        m_list->SetItemText(item, 3, wxString(state));
        m_list->SetItemText(item, 4, row.success ? wxString(kMutSuccess) : wxString());
    }
    m_configure->SetButtonText(wxString(MutText(m_rules.ButtonRunning() ? param_mut::kTextStopped
                                                                         : param_mut::kTextConfigure)));
    const bool enable = m_rules.ControlsEnabled();
    // The configure and close buttons are not in this group, so a running job can still be stopped
    // or left.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_select, m_delete, m_clear, m_all})
        control->Enable(enable);
    // Handled apart from the others because it must stay disabled while the modified mode is
    // unavailable, even when they are enabled again.
    m_modified->Enable(enable && !m_rules.ModifiedUnavailable());
    std::wstring status;
    if (m_rules.StatusText() != 0)
        status = MutText(m_rules.StatusText());
    // Text and percent are independent: text id 0 with percent 45 gives just "45%", and a negative
    // percent adds nothing.
    if (m_rules.StatusPercent() >= 0)
        status += std::to_wstring(m_rules.StatusPercent()) + L"%";
    m_status->SetLabel(wxString(status));
}

void CDlgParamerMutConf::OnDelete()
{
    std::vector<int> selected;
    // The whole selection is collected before anything is removed, since removing a row would
    // shift the indexes after it.
    for (int item = m_list->GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list->GetNextItem(item, LVNI_SELECTED))
        selected.push_back(item);
    m_rules.DeleteRows(selected);
    SyncSet();
    FillRows();
    Refresh();
}

void CDlgParamerMutConf::OnClear()
{
    m_rules.Clear();
    SyncSet();
    FillRows();
    Refresh();
}

void CDlgParamerMutConf::OnSelectDevices()
{
    // The picker appends to *m_set and its message makes the rules copy that set, so rows deleted
    // here must be gone from it first or they would come back.
    SyncSet();
    std::vector<int> scratch;
    std::vector<int>& set = m_set ? *m_set : scratch;
    CDlgPrarmerConfDevSel selection(this);
    selection.SetOutsideSet(&set, GetTargetId());
    // The picker sends its message before it ends, and the rules are told the outcome afterwards;
    // anything but IDOK counts as cancelled.
    m_rules.SecondSelectionEnded(selection.DoModal() == IDOK);
}

void CDlgParamerMutConf::OnCancel()
{
    if (m_uploadSession) {
        // Any answer other than 1 leaves the window open and the upload running.
        if (ShowMsgTip(MutText(kMutTextCloseUploading), L"", kMsgTipQuestion) != 1)
            return;
        // While a session runs, this acts as a press of the configure button, so the stop goes
        // through the rules and their row states instead of closing the session behind them.
        Run(m_rules.Configure());
    } else if (m_applySession) {
        if (ShowMsgTip(MutText(kMutTextCloseApplying), L"", kMsgTipQuestion) != 1)
            return;
        Run(m_rules.Configure());
    } else {
        param_files::DeleteAndClear(m_workingFile);
    }
    EndDialog(IDCANCEL);
}
