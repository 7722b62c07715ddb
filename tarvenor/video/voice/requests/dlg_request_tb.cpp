// The talkback request window.
#include "tarvenor/video/voice/requests/dlg_request_tb.h"

#include "controls/base/language.h"
#include "controls/lists/column_width.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/voice/requests/dlg_request_talkback.h"
#include "tarvenor/video/voice/requests/request_tb_rules.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include <algorithm>

namespace {

constexpr int kRequestTbWidth = 560;
constexpr int kRequestTbHeight = 300;
constexpr int kRequestTbMargin = 8;
constexpr int kRequestTbButtonWidth = 72;
constexpr int kRequestTbButtonHeight = 26;
// The timer is started again after each step, so the real period is 500 ms plus the time the step
// takes.
constexpr uint32_t kRequestTbTimerMs = 500;

constexpr int kTextAccept = 39656;
constexpr int kTextReject = 39657;
constexpr int kTextQuestionTitle = 39654;
constexpr int kTextQuestionBody = 39655;
constexpr int kTextQuestionTail = 39675;

// Describes one list column. A textId other than 0 takes the heading from the language texts, and
// a width of 0 keeps the column hidden.
struct RequestColumn {
    int textId; // 0: the fixed heading
    const wchar_t* fixed;
    int width;
    const wchar_t* widest; // the widest cell it shows, or empty
};
// The position in this table is the column number, because OnInitDialog inserts the entries in
// order. Index 1 must stay kColumnDevice, and 5 and 6 must stay kColumnRelation and kColumnStatus;
// CellText is asked with the same numbers.
constexpr RequestColumn kRequestColumns[] = {
    {39649, L"", 45, L""},       {39783, L"", 60, L""},
    {1006, L"", 80, L""},        {20001, L"", 110, L"2088-08-28 08:58:58"},
    {82502, L"", 222, L""},      {0, L"Relation", 0, L""},
    {0, L"Status", 0, L""},
};

wxString RequestText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

} // namespace

CDlgRequestTB::CDlgRequestTB(wxWindow* parent, Host host) : m_host(std::move(host))
{
    Create(parent, wxSize(kRequestTbWidth, kRequestTbHeight), kTemplateId);
    // With LVS_OWNERDATA the list holds only a row count and no cell texts. After the queue
    // changes, the count has to be set and the list repainted.
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kRequestTbMargin, kTitleHeight + kRequestTbMargin),
                            wxSize(kRequestTbWidth - 2 * kRequestTbMargin, 200),
                            LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    m_openAll = new wxCheckBox(this, IDC_OPEN_ALL_VIDEO, L"开启全部视频");
    m_options = new wxButton(this, IDC_OPTIONS, L"选项", wxDefaultPosition,
                             wxSize(kRequestTbButtonWidth, kRequestTbButtonHeight));
    m_accept = new wxButton(this, IDC_ACCEPT, L"接受", wxDefaultPosition,
                            wxSize(kRequestTbButtonWidth, kRequestTbButtonHeight));
    m_reject = new wxButton(this, IDC_REJECT, L"拒绝", wxDefaultPosition,
                            wxSize(kRequestTbButtonWidth, kRequestTbButtonHeight));
    m_accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); });
    m_reject->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reject(); });
    m_options->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunOptions(); });

    // Cells are read from the shared queue whenever the list asks for them, so a row number means
    // the queue's index at that moment.
    m_list->SetOwnerDataSource([](int row, int column) { return wxString(
                                   CStaticObject<CRequestTalkbackMgr>::GetInstance()->CellText(row, column)); });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) { return OnListNotify(lParam); });
    // The accept command posted by AskAcceptRow arrives here and runs the same way as a menu
    // choice.
    OnMessage(WM_COMMAND_MSG, [this](WPARAM command, LPARAM, wnd::MessagePayload&) {
        RunCommand(static_cast<int>(command));
        return LRESULT(0);
    });
    // Gives the check box and the buttons their first positions, as they were created without any.
    PlaceControls(GetClientSize().x, GetClientSize().y);
    // The timer runs while the window exists; its step does nothing while hidden.
    SetTimer(kTimerRows, kRequestTbTimerMs);
}

// The timer and the message hooks go first, so that neither reaches a half-destroyed window. The
// list is unregistered while it still exists, since child windows are destroyed later by the base
// class.
CDlgRequestTB::~CDlgRequestTB()
{
    KillTimer(kTimerRows);
    DetachMessages();
    if (m_registered)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

CRequestTalkbackMgr& CDlgRequestTB::Queue() const { return *CStaticObject<CRequestTalkbackMgr>::GetInstance(); }

bool CDlgRequestTB::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(RequestText(kTextQuestionTitle));
    m_accept->SetLabel(RequestText(kTextAccept));
    m_reject->SetLabel(RequestText(kTextReject));
    // The new styles are added to the present ones, so styles set elsewhere on the list survive.
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int column = 0;
    for (const RequestColumn& look : kRequestColumns) {
        const wxString heading = look.textId ? RequestText(look.textId) : wxString(look.fixed);
        // A shown column is at least as wide as its heading, whatever the
        // language, and as its widest cell.
        const int width = look.width > 0 ? std::max({look.width, list_columns::TextWidth(m_list, heading),
                                                     list_columns::TextWidth(m_list, look.widest)})
                                         : look.width;
        m_list->InsertColumnEx(column++, heading, LVCFMT_LEFT, width);
    }
    m_list->SetIdStatusColumns(kColumnRelation, kColumnStatus);
    // The registration call stands first so that it runs on every pass. Once the flag is true it
    // stays true, so a later call returning 0 does not make the destructor skip the unregistering.
    m_registered = CAppUiContext::GetInstance()->RegisterListCtrl(m_list) != 0 || m_registered;
    ApplyCtrlBackground();
    return true;
}

void CDlgRequestTB::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls(cx, cy);
}

void CDlgRequestTB::PlaceControls(int cx, int cy)
{
    // The size hook can run before the constructor has made the list, and a window without area
    // has nothing to lay out.
    if (!m_list || cx <= 0 || cy <= 0)
        return;
    const int top = kTitleHeight + kRequestTbMargin;
    // For a client height of 300 the buttons start at 300 - 8 - 26 = 266. In a very low window
    // they stop 40 below the list's top instead of moving over it.
    const int buttonsTop = std::max(top + 40, cy - kRequestTbMargin - kRequestTbButtonHeight);
    m_list->SetSize(kRequestTbMargin, top, std::max(60, cx - 2 * kRequestTbMargin),
                    std::max(30, buttonsTop - top - kRequestTbMargin));
    m_openAll->SetSize(kRequestTbMargin, buttonsTop + 4, 180, kRequestTbButtonHeight - 8);
    int x = cx - kRequestTbMargin;
    // Places the buttons from right to left. For a width of 560, reject lands at 480, accept at
    // 400 and options at 320.
    for (wxButton* button : {m_reject, m_accept, m_options}) {
        x -= kRequestTbButtonWidth;
        button->SetSize(x, buttonsTop, kRequestTbButtonWidth, kRequestTbButtonHeight);
        x -= kRequestTbMargin;
    }
}

void CDlgRequestTB::OnTimerTick(uint32_t id)
{
    if (id != kTimerRows)
        return;
    // The timer is off during the step, so a slow step cannot be entered again by its own timer.
    KillTimer(kTimerRows);
    TimerStep();
    SetTimer(kTimerRows, kRequestTbTimerMs);
}

void CDlgRequestTB::TimerStep()
{
    if (!IsShown())
        return;
    // The list's current count tells the rules what was last shown. The prompt settings are read
    // anew on each step, so a change in the settings dialog takes effect without reopening this
    // window.
    const request_tb_rules::TimerStep step =
        request_tb_rules::RunTimerStep(Queue(), m_list->GetItemCount(), request_tb_rules::ReadPromptSettings());
    if (step.rowCount)
        m_list->SetItemCount(*step.rowCount);
    if (step.repaint)
        m_list->Refresh(false);
    // The host may leave a callback unset, and calling an empty std::function would throw.
    if (step.promptFile && m_host.playPrompt)
        m_host.playPrompt(*step.promptFile);
}

// Answers one request: starts the talkback, opens the video if asked for, and then removes the
// row. Without a usable row it does nothing.
void CDlgRequestTB::Accept()
{
    const int row = request_tb_rules::AcceptRow(m_list->GetSelectionMark(), m_list->GetItemCount());
    if (row < 0)
        return;
    const bool openAll = m_openAll->GetValue();
    CRequestTalkbackMgr& queue = Queue();
    if (CRequestInfo* request = queue.FindRequestFromIndex(row)) {
        // The id is copied out because the request must not be used once DeleteRequest has removed
        // it.
        const int deviceId = request->GetDevID();
        if (m_host.startVoip)
            m_host.startVoip(deviceId);
        if (openAll)
            OpenVideoOfDevice(deviceId);
    }
    // The row is removed even if no request was found for it.
    queue.DeleteRequest(row);
    ShowRemainingRows();
}

// Goes from the device id to the device, to its DEV_STR_IDNO text, to the vehicle and to the
// vehicle's id. If a lookup finds nothing, vehicleId stays 0 and no video is opened.
void CDlgRequestTB::OpenVideoOfDevice(int deviceId)
{
    if (!m_host.openVehicleVideo)
        return;
    int vehicleId = 0;
    if (const long device = COMMONMGRDEV_FindDvsDeviceByID(deviceId)) {
        // The vehicle lookup takes a narrow string. The converted text is kept in a local so that
        // c_str() stays valid during the call.
        const std::string idno = platform::WideToAnsi(COMMONDEV_GetDevStr(device, DEV_STR_IDNO));
        if (const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno.c_str()))
            vehicleId = COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID);
    }
    if (vehicleId == 0)
        return;
    const int stream = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DRAGMAINSTREAM);
    m_host.openVehicleVideo(vehicleId, -1, stream);
}

// Collects the whole selection before deleting anything, since each deletion shifts the rows
// behind it. RejectRows returns the rows from highest to lowest: with 1 and 3 selected, 3 goes
// first and 1 still names the same request.
void CDlgRequestTB::Reject()
{
    std::vector<int> selected;
    // Starting from -1 includes row 0 in the search, and a negative result ends it.
    for (int item = m_list->GetNextItem(-1, LVNI_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, LVNI_SELECTED))
        selected.push_back(item);
    CRequestTalkbackMgr& queue = Queue();
    for (const int row : request_tb_rules::RejectRows(std::move(selected), m_list->GetItemCount()))
        queue.DeleteRequest(row);
    ShowRemainingRows();
}

void CDlgRequestTB::ShowRemainingRows()
{
    const int count = Queue().GetAllCount();
    m_list->SetItemCount(count);
    m_list->Refresh(false);
    // Nothing left to answer: the window goes as Cancel takes it away; the
    // next request brings it back.
    if (count == 0 && IsShown())
        OnCancel();
}

// Shared by the row menu and the posted command; other command numbers are ignored.
void CDlgRequestTB::RunCommand(int command)
{
    if (command == kCmdAccept)
        Accept();
    else if (command == kCmdReject)
        Reject();
}

// The row only supplies the device name for the question. The accept itself goes through Accept,
// which picks its row from the list's selection mark at that time.
void CDlgRequestTB::AskAcceptRow(int row)
{
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    wchar_t device[128] = {};
    // The size is passed in characters, not bytes: 128 here.
    m_list->GetItemText(row, kColumnDevice, device, static_cast<int>(sizeof device / sizeof device[0]));
    const std::wstring question = L"[" + std::wstring(device) + L"] " +
                                  CLanguage::GetInstance()->GetString(kTextQuestionBody) + L".\r\n\r\n" +
                                  CLanguage::GetInstance()->GetString(kTextQuestionTail) + L"\r\n";
    const int answer =
        ShowMsgTip(question, CLanguage::GetInstance()->GetString(kTextQuestionTitle), kMsgTipQuestion);
    // Any answer but IDCANCEL counts as yes. Posting the command lets the list's double-click
    // notification finish before Accept removes rows from that list.
    if (answer != IDCANCEL)
        wnd::Post(GetTargetId(), WM_COMMAND_MSG, static_cast<WPARAM>(kCmdAccept), 0);
}

LRESULT CDlgRequestTB::OnListNotify(LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications from the list itself may be read as NMListView below; others can carry a
    // different structure.
    if (!header || header->hwndFrom != m_list)
        return 0;
    const auto* nm = reinterpret_cast<NMListView*>(lParam);
    // A click on the empty area below the rows gives the item -1 and is ignored.
    const bool onRow = nm->iItem >= 0 && nm->iItem < m_list->GetItemCount();
    if (header->code == NM_DBLCLK && onRow)
        AskAcceptRow(nm->iItem);
    else if (header->code == NM_RCLICK && onRow)
        ShowRowMenu();
    return 0;
}

void CDlgRequestTB::ShowRowMenu()
{
    CMenuManager menu;
    menu.CreatePopup();
    menu.AddItem(kCmdAccept, CLanguage::GetInstance()->GetString(kTextAccept));
    menu.AddItem(kCmdReject, CLanguage::GetInstance()->GetString(kTextReject));
    // A result of 0 means that nothing was chosen, so the command is skipped.
    if (const int chosen = menu.TrackAtCursor(this))
        RunCommand(chosen);
}

void CDlgRequestTB::RunOptions()
{
    // A callback from the host replaces the built-in dialog completely.
    if (m_host.runOptions) {
        m_host.runOptions(this);
        return;
    }
    CDlgRequestTalkback options(this);
    CAppUiContext* context = CAppUiContext::GetInstance();
    // The begin and end calls must enclose RunModal as a pair, and the end call must come while
    // the dialog object is still alive.
    context->BeginModalPopup(&options, true, true);
    RunModal(options);
    context->EndModalPopup(&options);
}
