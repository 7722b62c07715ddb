// The offline-task window.
#include "tarvenor/devices/files/dlg_ofl_task.h"

#include "controls/base/language.h"
#include "controls/skin/cx_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libsvrlink/svrlink_download.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/devices/files/dlg_ofl_file.h"
#include "tarvenor/devices/files/main_device_idno.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/stattext.h>

#include <cstring>

namespace ofl_task_window {

// Shows the offline task the server holds for one device and lets the user set, copy or delete it.
// m_state keeps the device id and the task and decides which buttons work and which text a refusal
// or result gets; the window moves data between it, the controls and the library. Reading uses
// m_hQuery, while set, copy and delete share m_hCommand. Both answer through callbacks that only
// post, and OnQueryMessage and OnRequestMessage finish the work on the window's side. The buttons
// are disabled from the start of an operation until its end message.
constexpr int kTaskWidth = 560;
constexpr int kTaskHeight = 260;
constexpr int kTaskMargin = 16;
constexpr int kTaskLabelWidth = 110;
constexpr int kTaskRowHeight = 30;
const wxSize kTaskButtonSize(100, 26);

wxString TaskText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

wnd::TargetId TaskTarget(void* user)
{
    return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
}

// Passes the window's id instead of its address; TaskTarget turns it back inside the callbacks.
void* TaskUser(wnd::TargetId id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The task query: kind 1 hands a copy of the task and its file.
void TaskQueryCallback(int kind, const void* record, void* user)
{
    if (kind == 1) {
        if (record == nullptr)
            return;
        OflTaskRecord copy;
        // Copied now, because the posted message is handled after the library's callback has
        // returned.
        std::memcpy(&copy, record, sizeof(copy));
        wnd::Post(TaskTarget(user), CDlgOflTask::WM_TASK_QUERY, 1, 0, wnd::MessagePayload::Copy(copy));
        return;
    }
    wnd::Post(TaskTarget(user), CDlgOflTask::WM_TASK_QUERY, static_cast<WPARAM>(kind), 0);
}

// Requests use only the end code. Kind 1 is dropped here, and OnRequestMessage accepts just 2 and
// 3.
void TaskRequestCallback(int kind, const void*, void* user)
{
    if (kind == 1)
        return;
    wnd::Post(TaskTarget(user), CDlgOflTask::WM_REQUEST_RESULT, static_cast<WPARAM>(kind), 0);
}

} // namespace ofl_task_window

CDlgOflTask::CDlgOflTask(wxWindow* parent)
{
    using namespace ofl_task_window;
    Create(parent, wxSize(kTaskWidth, kTaskHeight), kTemplateId);
    const int labels[4] = {IDC_LABEL_FILE, IDC_LABEL_VERSION_NAME, IDC_LABEL_VERSION_NUMBER, IDC_LABEL_TIME};
    const int values[4] = {IDC_FILE_NAME, IDC_VERSION_NAME, IDC_VERSION_NUMBER, IDC_TASK_TIME};
    // Label and value i share a row. The order of m_texts must stay that of ShowTask: file name,
    // version name, version number, task time. Values get 560 - 32 - 110 = 418 pixels.
    for (int i = 0; i < 4; ++i) {
        const int top = kTitleHeight + kTaskMargin + i * kTaskRowHeight;
        new wxStaticText(this, labels[i], wxString(), wxPoint(kTaskMargin, top), wxSize(kTaskLabelWidth, 20));
        m_texts[i] = new wxStaticText(this, values[i], wxString(), wxPoint(kTaskMargin + kTaskLabelWidth, top),
                                      wxSize(kTaskWidth - 2 * kTaskMargin - kTaskLabelWidth, 20));
    }
    // The buttons have no position yet; OnInitDialog lines them up once they have their images and
    // texts. The id is captured by value, so ClickButton can serve them all.
    const auto button = [this](int id) {
        auto* b = new CCxButton(this, id, wxString(), wxDefaultPosition, kTaskButtonSize);
        b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { ClickButton(id); });
        return b;
    };
    m_copy = button(IDC_COPY);
    m_set = button(IDC_SET);
    m_getFile = button(IDC_GET_FILE);
    m_delete = button(IDC_DELETE);
    m_refresh = button(IDC_REFRESH);
    m_cancel = button(IDC_CANCEL);
    m_cancel->Hide();

    OnMessage(WM_TASK_QUERY, [this](WPARAM kind, LPARAM, wnd::MessagePayload& payload) {
        OnQueryMessage(static_cast<int>(kind), payload);
        return LRESULT(0);
    });
    OnMessage(WM_REQUEST_RESULT, [this](WPARAM kind, LPARAM, wnd::MessagePayload&) {
        OnRequestMessage(static_cast<int>(kind));
        return LRESULT(0);
    });
}

// Ends the query and releases the command handle, whichever of them is still open; both calls do
// nothing on a null handle.
CDlgOflTask::~CDlgOflTask()
{
    CloseQuery();
    ReleaseCommand();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Keeps at most 127 characters. It must be called before the window opens, since OnInitDialog
// reads the id for the title and the first query.
void CDlgOflTask::SetDeviceIdno(const std::string& idno)
{
    m_szDeviceIdno = idno.substr(0, 127);
}

// Gives null for an id that belongs to none of the six buttons.
wxWindow* CDlgOflTask::Button(int id) const
{
    for (CCxButton* b : {m_copy, m_set, m_getFile, m_delete, m_refresh, m_cancel})
        if (b->GetId() == id)
            return b;
    return nullptr;
}

bool CDlgOflTask::OnInitDialog()
{
    using namespace ofl_task_window;
    using namespace ofl_task;
    CDlgPopupBase::OnInitDialog();
    const std::pair<int, int> labels[] = {{IDC_LABEL_FILE, kTextFileName},
                                          {IDC_LABEL_VERSION_NAME, kTextVersionName},
                                          {IDC_LABEL_VERSION_NUMBER, kTextVersionNumber},
                                          {IDC_LABEL_TIME, kTextTaskTime}};
    for (const auto& [id, text] : labels)
        FindWindow(id)->SetLabel(TaskText(text));
    const std::pair<CCxButton*, int> buttons[] = {{m_copy, kTextCopy},     {m_set, kTextSet},
                                                  {m_getFile, kTextGetFile}, {m_refresh, kTextRefresh},
                                                  {m_cancel, kTextCancel}, {m_delete, kTextDeleteTask}};
    for (const auto& [b, text] : buttons) {
        const wxRect place = b->GetRect();
        b->SetImages();
        b->SetSize(place);
        b->SetButtonText(TaskText(text));
    }
    // The hidden Cancel button is left out, so it takes no space in the row.
    CenterButtonsAtBottom(this, {m_copy, m_set, m_delete, m_getFile, m_refresh});
    ShowTitle(L"");
    // Without a vehicle neither the title nor the state's device id is set here, and QueryTask
    // returns at once if the state has no id.
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(m_szDeviceIdno.c_str());
    const long device = COMMONMGRDEV_FindDvsDeviceByIDNO(m_szDeviceIdno.c_str());
    if (vehicle != 0) {
        // A known device supplies its own id string; otherwise the id given to SetDeviceIdno is
        // used.
        const std::wstring idno = device != 0 ? COMMONDEV_GetDevStr(device, 2)
                                              : platform::AnsiToWide(m_szDeviceIdno);
        // A vehicle named Bus 7 with id 1001 gives Bus 7(1001).
        m_strTitle = COMMONVEHICLE_GetDevStr(vehicle, 1) + L"(" + idno + L")";
        m_state.SetDevice(platform::WideToAnsi(idno));
    }
    CAppUiContext::GetInstance()->BeginModalPopup(this, false, true);
    // Runs last, because it needs the id stored in the state just above.
    QueryTask();
    return true;
}

// Builds the whole title anew from m_strTitle, so an earlier status never piles up. An empty
// status leaves its dash out too.
void CDlgOflTask::ShowTitle(const std::wstring& status)
{
    m_status = status;
    std::wstring title = m_strTitle + L" - " + CLanguage::GetInstance()->GetString(ofl_task::kTextWindow);
    if (!status.empty())
        title += L" - " + status;
    SetTitleText(wxString(title));
    Refresh();
}

// The flag is only an input to the state, which decides for each button, so passing true need not
// enable them all.
void CDlgOflTask::EnableButtons(bool enabled)
{
    const ofl_task::ButtonStates states = m_state.Buttons(enabled);
    m_getFile->Enable(states.getFile);
    m_refresh->Enable(states.refresh);
    m_cancel->Enable(states.cancel);
    m_copy->Enable(states.copy);
    m_set->Enable(states.set);
    m_delete->Enable(states.deleteTask);
}

void CDlgOflTask::ShowTask()
{
    const ofl_task::Texts texts = m_state.CurrentTexts();
    m_texts[0]->SetLabel(wxString(texts.fileName));
    m_texts[1]->SetLabel(wxString(texts.versionName));
    m_texts[2]->SetLabel(wxString(texts.versionNumber));
    m_texts[3]->SetLabel(wxString(texts.taskTime));
}

// Stops the query before closing it. The null handle makes a second call do nothing.
void CDlgOflTask::CloseQuery()
{
    if (m_hQuery == nullptr)
        return;
    SVRLINK_OFLStopGetDevTask(m_hQuery);
    SVRLINK_OFLCloseGetDevTask(m_hQuery);
    m_hQuery = nullptr;
}

// Called before each new request and after a result. The null handle it leaves also makes
// OnRequestMessage ignore a result that arrives late.
void CDlgOflTask::ReleaseCommand()
{
    if (m_hCommand == nullptr)
        return;
    SVRLINK_CMDReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}

void CDlgOflTask::QueryTask()
{
    using namespace ofl_task_window;
    const std::string idno = m_state.DeviceIdno();
    if (idno.empty())
        return;
    // The open call below writes a new handle into m_hQuery, so the old one must be closed first
    // or it would be lost.
    CloseQuery();
    EnableButtons(false);
    ShowTitle(CLanguage::GetInstance()->GetString(ofl_task::kTextQuerying));
    SVRLINK_OFLOpenGetDevOflTask(&m_hQuery);
    SVRLINK_OFLSetGetDevTaskInfo(m_hQuery, idno.c_str(), ofl_file_kind::kOffline);
    // Set before the start, so that the first answer already finds its callback.
    SVRLINK_OFLSetGetDevTaskCB(m_hQuery, TaskUser(GetTargetId()), &TaskQueryCallback);
    SVRLINK_OFLStartGetDevTask(m_hQuery);
}

// Kind 1 fills the state and the labels but does not end the query, so the buttons stay disabled.
// Any other kind is the end: 3 is success, the rest count as failure.
void CDlgOflTask::OnQueryMessage(int kind, wnd::MessagePayload& payload)
{
    if (kind == 1) {
        if (std::unique_ptr<OflTaskRecord> record = payload.Take<OflTaskRecord>()) {
            // The record is freed at the end of this block, as the unique_ptr owns it.
            m_state.OnRecord(record.get(), sizeof(*record));
            ShowTask();
        }
        return;
    }
    ShowTitle(CLanguage::GetInstance()->GetString(m_state.OnQueryEnd(kind == 3)));
    // The query is a download of its own; released like the one-shot requests.
    CloseQuery();
    // Comes after OnQueryEnd, so the button states are worked out from the finished query.
    EnableButtons(true);
}

void CDlgOflTask::ClickButton(int id)
{
    switch (id) {
    case IDC_GET_FILE: OnGetFile(); break;
    case IDC_SET: OnSet(); break;
    case IDC_COPY: OnCopy(); break;
    case IDC_DELETE: OnDelete(); break;
    case IDC_REFRESH:
        // Clears the old status even when QueryTask returns at once for want of a device id.
        ShowTitle(L"");
        QueryTask();
        break;
    case IDC_CANCEL: EndDialog(IDCANCEL); break;
    default: break;
    }
}

// Only changes the state and the labels; nothing is sent to the server until OnSet.
void CDlgOflTask::OnGetFile()
{
    OflFileEntry file{};
    bool chosen = false;
    // A chooser that has been set replaces the dialog and fills the file itself.
    if (m_chooseFile) {
        chosen = m_chooseFile(this, m_state.DeviceIdno(), file);
    } else {
        CDlgOflFile dialog(this);
        dialog.SetDeviceIdno(m_state.DeviceIdno());
        chosen = RunModal(dialog) == IDOK;
        // Copied out here because the dialog ends with this block.
        file = dialog.Selected();
    }
    if (!chosen)
        return;
    m_state.ChooseFile(file);
    ShowTask();
    EnableButtons(true);
}

void CDlgOflTask::OnSet()
{
    using namespace ofl_task_window;
    // The check gives 0 when the task may be set, otherwise the id of the text that says why not.
    // It comes before anything is disabled, so a refusal leaves the window as it was.
    if (const int32_t refusal = m_state.CheckSet()) {
        ShowMsgTipById(refusal, L"", kMsgTipNotice);
        return;
    }
    ShowTitle(L"");
    EnableButtons(false);
    // The state gets the local time before Task() is read below, so the record sent is the one
    // that follows BeginRequest.
    m_state.BeginRequest(ofl_task::Request::Set, platform::GetLocalTime());
    // The library writes the new handle into m_hCommand, so the old one has to be released first.
    ReleaseCommand();
    const OflTaskInfo task = m_state.Task();
    SVRLINK_MCSetDevOflTask(&task, TaskUser(GetTargetId()), &TaskRequestCallback, &m_hCommand);
}

void CDlgOflTask::OnCopy()
{
    using namespace ofl_task_window;
    if (const int32_t refusal = m_state.CheckCopy()) {
        ShowMsgTipById(refusal, L"", kMsgTipNotice);
        return;
    }
    // A set holds each vehicle once, so a vehicle chosen twice gives one target.
    std::set<int> vehicleIds;
    if (m_chooseVehicles) {
        if (!m_chooseVehicles(this, vehicleIds))
            return;
    } else {
        CDlgDevList picker(this);
        picker.SetCheckMode(true);
        if (RunModal(picker) != IDOK)
            return;
        vehicleIds = picker.GetCheckedSet();
    }
    // Choosing nothing ends here, before the buttons are disabled, so nothing has to be undone.
    if (vehicleIds.empty())
        return;
    std::vector<std::string> ids;
    for (int vehicleId : vehicleIds) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        const char* idno = MainDeviceIdno(vehicle);
        // A std::string must not be built from a null pointer, so a vehicle without an id gives an
        // empty string. That keeps one entry per vehicle, and three vehicles make a count of 3
        // below.
        ids.push_back(idno != nullptr ? std::string(idno) : std::string());
    }
    // Kept in a member, so the buffer handed to the library outlives this method.
    m_targets = ofl_task::COflTaskState::IdnoFields(ids);
    ShowTitle(L"");
    EnableButtons(false);
    m_state.BeginRequest(ofl_task::Request::Copy, SYSTEMTIME{});
    ReleaseCommand();
    const OflTaskInfo task = m_state.Task();
    // The targets come first; the id taken from the task names the device whose task is copied.
    SVRLINK_MCCopyDevOflTask(m_targets.data(), ofl_file_kind::kOffline, static_cast<int>(ids.size()),
                             task.szDevIdno, TaskUser(GetTargetId()), &TaskRequestCallback, &m_hCommand);
}

// Follows the same steps as OnCopy, with this device as the single target, hence the count of 1.
void CDlgOflTask::OnDelete()
{
    using namespace ofl_task_window;
    if (const int32_t refusal = m_state.CheckDelete()) {
        ShowMsgTipById(refusal, L"", kMsgTipNotice);
        return;
    }
    m_targets = ofl_task::COflTaskState::IdnoFields({m_state.DeviceIdno()});
    ShowTitle(L"");
    EnableButtons(false);
    m_state.BeginRequest(ofl_task::Request::Delete, SYSTEMTIME{});
    ReleaseCommand();
    SVRLINK_MCDelDevOflTask(m_targets.data(), 1, TaskUser(GetTargetId()), &TaskRequestCallback, &m_hCommand);
}

void CDlgOflTask::OnRequestMessage(int kind)
{
    // Drops a result whose handle has already been released, and codes other than 2 and 3, so the
    // buttons change only for a request that is still open.
    if (m_hCommand == nullptr || (kind != 2 && kind != 3))
        return;
    // Has to come before ShowTask and EnableButtons, which both read the state that it updates.
    const int32_t message = m_state.OnRequestEnd(kind == 3);
    ShowTask();
    EnableButtons(true);
    // Released before the tip is shown, so the finished handle is gone whatever the user does
    // next.
    ReleaseCommand();
    ShowMsgTipById(message, L"", kMsgTipNotice);
}
