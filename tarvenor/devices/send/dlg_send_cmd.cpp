// The dispatch command window: controls, targets, sending, the answers and
// the log.
#include "tarvenor/devices/send/dlg_send_cmd.h"

#include "controls/base/language.h"
#include "controls/base/wide_helpers.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/skin/cx_button.h"
#include "controls/window/clipboard_formats.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/devices/send/cmd_send_rules.h"
#include "tarvenor/devices/send/dispatch_requests.h"
#include "tarvenor/devices/send/dispatch_targets.h"
#include "tarvenor/devices/send/text_limit.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/dnd.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

namespace send_cmd_window {

// Sends one typed text to the checked vehicles and shows per row how each request ends. Targets
// come from FillDeviceList or a dropped node into m_rows, which the list control draws from
// directly without a copy. SendText checks the text, SendDispatch registers a request per vehicle
// in m_answers and locks the window, and OnAnswer matches each reply to its vehicle and unlocks
// it. Code that adds or removes rows must call RefreshList afterwards, since the list knows just
// the row count it was last given. Closing hides the window and empties its targets and input.
constexpr int kSendCmdMargin = 8;
constexpr int kSendCmdGap = 6;
constexpr int kSendCmdButtonHeight = 26;
constexpr int kSendCmdButtonWidth = 80;
constexpr int kSendCmdLabelHeight = 18;
constexpr int kSendCmdListWidth = 260;
constexpr int kSendCmdColumnWidth = 100;

wxString SendCmdText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// The target list: its check boxes show the rows' check marks.
class CSendCmdTargetList : public CXListCtrl {
public:
    CSendCmdTargetList(wxWindow* parent, const dispatch::CDispatchRows& rows)
        : CXListCtrl(parent, CDlgSendCMD::IDC_TARGETS, wxDefaultPosition, wxSize(100, 100),
                     LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS),
          m_rows(rows)
    {
    }
    // Returns 1 for a checked row and 0 for an unchecked one. An index outside the rows also gives
    // 0, which covers a paint that comes before the list has the new row count.
    int GetItemDataV(int item) override
    {
        return item >= 0 && static_cast<size_t>(item) < m_rows.Size() &&
                       m_rows.Rows()[static_cast<size_t>(item)].checked
                   ? 1
                   : 0;
    }

private:
    // A reference to the dialog's rows, so a toggle there shows at the next repaint.
    const dispatch::CDispatchRows& m_rows;
};

} // namespace send_cmd_window

CDlgSendCMD::CDlgSendCMD(wxWindow* parent)
{
    Create(parent, wxSize(640, 440), kTemplateId);
    CreateControls();
    BindMessages();
    PlaceControls();
}

// Undoes the RegisterListCtrl of CreateControls while the list control still exists; the base
// class destroys the child windows later.
CDlgSendCMD::~CDlgSendCMD() { CAppUiContext::GetInstance()->UnregisterListCtrl(m_list); }

void CDlgSendCMD::CreateControls()
{
    using namespace send_cmd_window;
    m_list = new CSendCmdTargetList(this, m_rows);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                             LVS_EX_FULLROWSELECT);
    m_list->InsertColumnEx(0, SendCmdText(dispatch::kTextVehicle), LVCFMT_LEFT, kSendCmdColumnWidth);
    m_list->InsertColumnEx(1, SendCmdText(dispatch::kTextStatus), LVCFMT_LEFT, kSendCmdColumnWidth);
    // Columns 2 and 3 have zero width: they are the id and status columns named to
    // SetIdStatusColumns, not something the operator reads.
    m_list->InsertColumnEx(2, L"", LVCFMT_LEFT, 0);
    m_list->InsertColumnEx(3, L"", LVCFMT_LEFT, 0);
    m_list->SetIdStatusColumns(2, 3);
    // The list stores no cell texts (LVS_OWNERDATA) and asks CellText for each one it draws.
    m_list->SetOwnerDataSource([this](int row, int column) { return CellText(row, column); });
    m_list->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { OnTargetMenu(); });
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);

    m_logLabel = new wxStaticText(this, IDC_LOG_LABEL, L"记录窗口:");
    m_log = new wxTextCtrl(this, IDC_LOG, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
    m_inputLabel = new wxStaticText(this, IDC_INPUT_LABEL, L"发送窗口(按Enter键发送消息)");
    m_input = new wxTextCtrl(this, IDC_INPUT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // Limits what can be typed; SendText checks the length again because it can also be called
    // with a text that never passed through this control.
    send_text::KeepTextWithin(m_input, [] { return static_cast<size_t>(dispatch::kMaxChars); });
    m_ok = new CCxButton(this, IDOK);
    m_cancel = new CCxButton(this, IDCANCEL);
    m_ok->SetImages();
    m_cancel->SetImages();

    SetTitleText(SendCmdText(dispatch::kTextTitle));
    m_ok->SetButtonText(SendCmdText(dispatch::kTextOk));
    m_cancel->SetButtonText(SendCmdText(dispatch::kTextCancel));
    m_logLabel->SetLabel(SendCmdText(dispatch::kTextLogLabel));
    m_inputLabel->SetLabel(SendCmdText(dispatch::kTextInputLabel));

    // The format number must exist before the data object is built and before the drag handlers
    // compare against it.
    m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
    m_dropData = new wxDataObjectComposite;
    m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
    m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
}

void CDlgSendCMD::BindMessages()
{
    // The request number arrives in lParam and the result in the payload; OnAnswer needs both.
    OnMessage(dispatch::UM_DISPATCH_ANSWER, [this](WPARAM, LPARAM lParam, wnd::MessagePayload& payload) {
        OnAnswer(lParam, payload);
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_TARGETS && hdr->code == NM_CLICK) {
            const auto* click = reinterpret_cast<const NMListView*>(lParam);
            // The check marks live in m_rows and not in the control, so a click must toggle them
            // by hand. A click anywhere in column 0 counts, not just one on the box; other columns
            // and empty space do nothing.
            if (click->iItem >= 0 && click->iSubItem == 0)
                ToggleRow(click->iItem);
        }
        return LRESULT(0);
    });
    auto dragAnswer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Shared by enter and over: the cursor offers a copy just while the dragged data matches
        // the node format.
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    };
    OnMessage(WM_DND_DRAGENTER, dragAnswer);
    OnMessage(WM_DND_DRAGOVER, dragAnswer);
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    // DROPEX answers -1 in every case; this window reads the dropped data in WM_DND_DROP alone.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

void CDlgSendCMD::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgSendCMD::PlaceControls()
{
    using namespace send_cmd_window;
    // A size call can come before the controls exist. Cancel is created last, so once it is set
    // the other controls are too; a control added after it would break this test.
    if (!m_cancel)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kSendCmdMargin;
    const int bottom = client.y - kSendCmdMargin;
    const int buttonTop = bottom - kSendCmdButtonHeight;
    const int listBottom = buttonTop - kSendCmdGap;
    m_list->SetSize(kSendCmdMargin, top, kSendCmdListWidth, listBottom - top);
    // Columns 0 and 1 fill the list.
    const int inner = m_list->GetClientSize().x;
    // Column 1 takes what column 0 leaves, but at least 100: with an inner width of 260 and column
    // 0 at 100 it gets 160.
    m_list->SetColumnWidth(1, std::max(kSendCmdColumnWidth, inner - m_list->GetColumnWidth(0)));
    const int left = kSendCmdMargin + kSendCmdListWidth + kSendCmdGap;
    const int width = client.x - left - kSendCmdMargin;
    const int textArea = listBottom - top;
    // The log gets three fifths of the height left after both labels, and the input gets the rest
    // less the gap. With a textArea of 336 the log is 300 * 3 / 5 = 180 high and the input 336 -
    // 222 = 114.
    const int logHeight = (textArea - 2 * kSendCmdLabelHeight) * 3 / 5;
    m_logLabel->SetSize(left, top, width, kSendCmdLabelHeight);
    m_log->SetSize(left, top + kSendCmdLabelHeight, width, logHeight);
    const int inputLabelTop = top + kSendCmdLabelHeight + logHeight + kSendCmdGap;
    m_inputLabel->SetSize(left, inputLabelTop, width, kSendCmdLabelHeight);
    const int inputTop = inputLabelTop + kSendCmdLabelHeight;
    m_input->SetSize(left, inputTop, width, listBottom - inputTop);
    const int cancelLeft = client.x - kSendCmdMargin - kSendCmdButtonWidth;
    m_cancel->SetSize(cancelLeft, buttonTop, kSendCmdButtonWidth, kSendCmdButtonHeight);
    // In a client area 640 wide Cancel starts at 552 and OK at 552 - 6 - 80 = 466.
    m_ok->SetSize(cancelLeft - kSendCmdGap - kSendCmdButtonWidth, buttonTop, kSendCmdButtonWidth,
                  kSendCmdButtonHeight);
}

// ---------------------------------------------------------------- callers

void CDlgSendCMD::SetTargetPosition(int32_t longitude, int32_t latitude)
{
    m_longitude = longitude;
    m_latitude = latitude;
}

void CDlgSendCMD::SetRelatedAlarm(const char* alarmId)
{
    // Null clears the id, and a longer one is cut to kDispatchIdBytes - 1 bytes. SendDispatch uses
    // it in modes other than kModeGuid.
    m_alarmId = alarmId ? std::string(alarmId, strnlen(alarmId, kDispatchIdBytes - 1)) : std::string();
}

void CDlgSendCMD::SetMode(int mode) { m_mode = mode; }

void CDlgSendCMD::FillDeviceList(const std::vector<mapcontainer::SendCmdTarget>& targets)
{
    std::vector<std::pair<int32_t, std::wstring>> rows;
    rows.reserve(targets.size());
    for (const mapcontainer::SendCmdTarget& target : targets) {
        std::u16string name(target.name, std::char_traits<char16_t>::length(target.name) < 32
                                             ? std::char_traits<char16_t>::length(target.name)
                                             : 31);
        rows.emplace_back(target.vehicleId, platform::Utf16ToWide(name));
    }
    m_rows.Fill(rows);
    RefreshList();
}

void CDlgSendCMD::CentreAndShow()
{
    CentreOnParent();
    Show(true);
    Raise();
}

// ---------------------------------------------------------------- targets

void CDlgSendCMD::AddTargets(int kind, int id)
{
    {
        // The inner block ends the busy cursor before the list is refreshed.
        wxBusyCursor wait;
        dispatch::AddTargets(m_rows, kind, id);
    }
    RefreshList();
}

// Returns 0 when there is nothing to read and 1 once the drop was passed on to AddTargets.
int32_t CDlgSendCMD::OnDrop(const COleDropInfo* info)
{
    if (!info || !m_dropData)
        return 0;
    const auto* custom =
        dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    // Data in another format than the node's goes on as kind 0 and id 0.
    if (!custom) {
        AddTargets(0, 0);
        return 1;
    }
    return DropBytes(custom->GetData(), custom->GetSize());
}

int32_t CDlgSendCMD::DropBytes(const void* data, size_t size)
{
    // The data holds two 32-bit integers, the kind and then the id: 3 and 57 mean the vehicle with
    // id 57. Data that is null or shorter than 8 bytes leaves both at 0. The copy by memcpy avoids
    // reading integers from an address that may not be aligned for them.
    int32_t values[2] = {0, 0};
    if (data && size >= sizeof values)
        std::memcpy(values, data, sizeof values);
    AddTargets(values[0], values[1]);
    return 1;
}

void CDlgSendCMD::ToggleRow(int row)
{
    m_rows.Toggle(row);
    // The row count is unchanged, so repainting this one row is enough and RefreshList is not
    // needed.
    m_list->RedrawItems(row, row);
}

void CDlgSendCMD::RefreshList()
{
    // The count comes first, so that the repaint asks for rows that exist.
    m_list->SetItemCount(static_cast<int>(m_rows.Size()));
    m_list->InvalidateList();
}

wxString CDlgSendCMD::CellText(int row, int column) const
{
    // The list may ask for a row that has just been removed; it gets an empty text.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.Size())
        return wxString();
    const dispatch::Row& r = m_rows.Rows()[static_cast<size_t>(row)];
    switch (column) {
    case 0: return wxString(r.name);
    // A status is kept as a text id and translated when drawn; 0 means no state yet and shows
    // blank.
    case 1: return r.statusId ? send_cmd_window::SendCmdText(r.statusId) : wxString();
    case 2: return wxString::Format(L"%d", r.vehicleId);
    default: return wxString();
    }
}

void CDlgSendCMD::OnTargetMenu()
{
    if (m_list->GetItemCount() == 0)
        return;
    CMenuManager menu;
    menu.CreatePopup();
    // Deleting works on the highlighted rows, which are independent of the check marks.
    if (m_list->GetSelectedCount() > 0) {
        menu.AddItem(dispatch::kDeleteSelectedCommand,
                     send_cmd_window::SendCmdText(dispatch::kTextDeleteSelected).ToStdWstring());
        menu.AddSeparator();
    }
    menu.AddItem(dispatch::kDeleteAllCommand, send_cmd_window::SendCmdText(dispatch::kTextDeleteAll).ToStdWstring());
    const int command = menu.TrackAtCursor(this);
    if (command == dispatch::kDeleteSelectedCommand) {
        // The indexes are collected first and removed in one call, because removing rows one at a
        // time would shift the indexes still to be read.
        std::vector<int> rows;
        for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        m_rows.RemoveRows(rows);
        RefreshList();
    } else if (command == dispatch::kDeleteAllCommand) {
        m_rows.Clear();
        RefreshList();
    }
}

// ---------------------------------------------------------------- sending

void CDlgSendCMD::OnOK() { SendText(m_input->GetValue().ToStdWstring()); }

void CDlgSendCMD::SendText(const std::wstring& text)
{
    // The refusal is itself the id of the message to show. Just the too-long text has a place for
    // a number, the limit, so it is formatted separately. A refused text stays in the input for
    // correction.
    if (const std::optional<int> refusal = dispatch::SendRefusal(text.size(), m_rows.Size())) {
        if (*refusal == dispatch::kTextTooLong)
            ShowMsgTip(COMMON_AfxFormatStringInt(CLanguage::GetInstance()->GetString(*refusal).c_str(),
                                                 dispatch::kMaxChars),
                       L"", kMsgTipNotice);
        else
            ShowMsgTipById(*refusal, L"", kMsgTipNotice);
        return;
    }
    SendDispatch(text);
    // After the checks the text is cleared and logged once, however many vehicles it went to;
    // failures of single vehicles show in their rows.
    m_input->Clear();
    AppendLog(text);
}

void CDlgSendCMD::SendDispatch(const std::wstring& text)
{
    // Starts a new round of requests, so it must precede the first Register below.
    m_answers.Begin();
    _tagDispatchCommand command = dispatch::MakeDispatchCommand(m_longitude, m_latitude, text);
    for (dispatch::Row& row : m_rows.Rows()) {
        // Reset for unchecked rows too, so that no state from an earlier send remains in the list.
        row.statusId = 0;
        if (!row.checked)
            continue;
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(row.vehicleId);
        // A vehicle that can no longer be found is skipped and its state stays blank.
        if (!vehicle)
            continue;
        // One command is reused for all rows and just its id changes: a fresh GUID per vehicle in
        // kModeGuid, otherwise the same alarm id for each.
        dispatch::SetDispatchId(command, m_mode == dispatch::kModeGuid
                                             ? platform::WideToUtf8(MakeGuidTextW())
                                             : m_alarmId);
        // Registering ties the request number to the vehicle, and OnAnswer later finds the row
        // through it. It comes before the send, which needs the number.
        const uint32_t request = m_answers.Register(row.vehicleId);
        const char* main = COMMONVEHICLE_GetMainDevIDNO(vehicle);
        const std::string idno = main ? main : "";
        if (dispatch::SendRequest(GetTargetId(), request, idno, command) != 0) {
            // Refused by the library (no login, a bad id): no answer will come.
            m_answers.Take(request);
            row.statusId = dispatch::kTextFailed;
            continue;
        }
        row.statusId = dispatch::kTextSending;
    }
    // Only an answer re-enables the window, so it waits only when a request went out.
    EnableControls(m_answers.Outstanding() == 0);
    m_list->InvalidateList();
}

void CDlgSendCMD::OnAnswer(LPARAM request, wnd::MessagePayload& payload)
{
    const std::optional<dispatch::Answer> answer = dispatch::TakeAnswer(static_cast<uint32_t>(request), payload);
    if (answer) {
        // Take yields nothing for a request that is not registered, and no row changes then.
        if (const std::optional<int32_t> vehicle = m_answers.Take(answer->request)) {
            // The row is found by vehicle id and not by index, since rows may have been removed
            // after the request went out. Result 0 means success.
            m_rows.SetStatusOf(*vehicle, answer->result == 0 ? dispatch::kTextSucceeded : dispatch::kTextFailed);
            m_list->InvalidateList();
        }
    }
    // Runs for matched and unmatched answers alike. With three requests out, the first answer
    // already unlocks the window, and the other two still set their rows when they come.
    EnableControls(true);
}

// The input stays enabled, so the operator can go on typing during a send; PreTranslateKeyDown
// therefore has to test the OK button itself.
void CDlgSendCMD::EnableControls(bool enable)
{
    m_list->Enable(enable);
    m_ok->Enable(enable);
    m_cancel->Enable(enable);
}

void CDlgSendCMD::AppendLog(const std::wstring& text)
{
    SYSTEMTIME now = platform::GetLocalTime();
    // The rules build the whole new log from the old text, its line count, the time and the sent
    // text.
    const std::wstring log = cmd_send::AppendLogEntry(m_log->GetValue().ToStdWstring(), m_log->GetNumberOfLines(),
                                                      FormatSystemTime(now), text);
    // ChangeValue replaces the text without raising a text event; the log is then scrolled to its
    // end so the newest entry is in view.
    m_log->ChangeValue(wxString(log));
    m_log->ShowPosition(m_log->GetLastPosition());
}

// Makes Enter send from the multi-line input, where it would otherwise insert a line break.
bool CDlgSendCMD::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() == m_input) {
        if (m_ok->IsEnabled())
            OnOK();
        // The key is consumed even while OK is disabled, so Enter during a send neither sends
        // again nor adds an empty line.
        return true;
    }
    return false;
}

// Hides the window instead of ending it, as the same instance is shown again later. The log, the
// mode, the alarm id and the position are kept, so a caller must set the last three anew when they
// no longer fit.
void CDlgSendCMD::OnCancel()
{
    m_input->Clear();
    m_rows.Clear();
    RefreshList();
    Show(false);
}
