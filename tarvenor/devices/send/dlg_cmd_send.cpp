// The command and text sending window: controls, targets, sending, the
// answers, the preset menu and the display-time option.
#include "tarvenor/devices/send/dlg_cmd_send.h"

#include "controls/base/language.h"
#include "controls/dialogs/ole_drop_target.h"
#include "controls/skin/cx_button.h"
#include "controls/window/clipboard_formats.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_dev_img.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"
#include "tarvenor/devices/send/dlg_set_qvo_text.h"
#include "tarvenor/devices/send/text_limit.h"
#include "tarvenor/fleet/device_pane/dev_drag.h"
#include "tarvenor/fleet/menus/menu_fragments.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/checkbox.h>
#include <wx/dnd.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <cstring>
#include <mutex>

namespace cmd_send_window {

constexpr int kCmdSendMargin = 8;
constexpr int kCmdSendGap = 6;
constexpr int kCmdSendButtonHeight = 26;
constexpr int kCmdSendButtonWidth = 80;
constexpr int kCmdSendMenuWidth = 20;
constexpr int kCmdSendLabelHeight = 18;
constexpr int kCmdSendListWidth = 170;
constexpr int kCmdSendColumnWidth = 150;
constexpr int kCmdSendTimeHeight = 52;
constexpr int kCmdSendSecondsChars = 8;

// One check serves all windows of this class, so it is kept outside the instances. The lock covers
// replacing it and copying it.
std::mutex g_treeCheckLock;
cmd_send::TreeCheck g_treeCheck;

wxString CmdSendText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// A target list that reports its keys to the window.
class CCmdSendTargetList : public CXListCtrl {
public:
    using CXListCtrl::CXListCtrl;
    std::function<void(const wxKeyEvent&)> keyDown;

protected:
    // Delete and F5 go to the window once a handler is set and then do not reach the base list;
    // other keys keep the list's own handling.
    void OnKeyDownEvent(wxKeyEvent& event) override
    {
        const int key = event.GetKeyCode();
        if ((key == WXK_DELETE || key == WXK_F5) && keyDown) {
            keyDown(event);
            return;
        }
        CXListCtrl::OnKeyDownEvent(event);
    }
};

// The check is copied under the lock and called after the lock is released, so a slow check holds
// up nobody and one that calls SetTreeCheck does not deadlock. With no check set, a vehicle counts
// as not checked.
bool TreeChecked(int vehicleId)
{
    cmd_send::TreeCheck check;
    {
        std::lock_guard<std::mutex> guard(g_treeCheckLock);
        check = g_treeCheck;
    }
    return check && check(vehicleId);
}

} // namespace cmd_send_window

// The order matters: the controls need the created window as parent, the texts go into existing
// controls, and placing comes last. The mode, the sender and the drop target are still missing
// afterwards; SetSendMode supplies them.
CDlgCmdSend::CDlgCmdSend(wxWindow* parent)
{
    Create(parent, wxSize(560, 440), kTemplateId);
    CreateControls();
    ApplyTexts();
    BindMessages();
    PlaceControls();
}

CDlgCmdSend::~CDlgCmdSend() = default;

void CDlgCmdSend::SetTreeCheck(cmd_send::TreeCheck check)
{
    std::lock_guard<std::mutex> guard(cmd_send_window::g_treeCheckLock);
    cmd_send_window::g_treeCheck = std::move(check);
}

void CDlgCmdSend::CreateControls()
{
    using namespace cmd_send_window;
    // The list is in owner-data mode: it is given a row count and asks RowText and RowImage for
    // the content. m_targets is therefore the only store of the targets, and each change to it
    // must be followed by RefreshList.
    auto* list = new CCmdSendTargetList(this, IDC_TARGETS, wxDefaultPosition, wxSize(100, 100),
                                        LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS);
    list->keyDown = [this](const wxKeyEvent& event) { OnTargetKey(event); };
    list->SetOwnerDataSource([this](int row, int) { return RowText(row); });
    send_images::FillDevStateImages(m_images);
    list->SetImageList(&m_images, LVSIL_SMALL);
    list->SetOwnerDataImageSource([this](int row) { return RowImage(row); });
    list->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent&) { OnTargetMenu(); });
    m_list = list;
    m_logLabel = new wxStaticText(this, IDC_LOG_LABEL, L"记录窗口:");
    m_log = new wxTextCtrl(this, IDC_LOG, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY);
    m_inputLabel = new wxStaticText(this, IDC_INPUT_LABEL, L"发送窗口(按Enter键发送消息)");
    m_input = new wxTextCtrl(this, IDC_INPUT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // The limit is passed as a function because m_room gets its value only later, in SetSendMode.
    send_text::KeepTextWithin(m_input, [this] { return static_cast<size_t>(m_room.bytes); });
    m_send = new CCxButton(this, IDOK);
    m_close = new CCxButton(this, IDCANCEL);
    m_menu = new CCxButton(this, IDC_MENU);
    // Stays hidden unless SetSendMode picks the text mode; PlaceControls sets width aside for it
    // only while it is shown.
    m_menu->Hide();
    m_timeGroup = new wxStaticBox(this, IDC_TIME_GROUP, wxString());
    m_showTime = new wxCheckBox(this, IDC_SHOW_TIME, L"显示时间");
    m_seconds = new wxTextCtrl(this, IDC_SECONDS, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               wxTextValidator(wxFILTER_INCLUDE_CHAR_LIST));
    // wxWidgets gives the control its own copy of the validator, so the character list has to be
    // set on that copy. It filters characters, not the form: "5-3" can still be typed and is
    // turned down by ToLong below.
    if (auto* validator = dynamic_cast<wxTextValidator*>(m_seconds->GetValidator()))
        validator->SetCharIncludes(L"-0123456789");
    // Eight characters reach 99999999 at most, which fits an int, so the cast on leaving the field
    // loses nothing.
    m_seconds->SetMaxLength(kCmdSendSecondsChars);
    m_secondsUnit = new wxStaticText(this, IDC_SECONDS_UNIT, wxString());
    // The seconds are saved when the field loses the focus, and only if the whole text is a
    // number; an empty or malformed entry leaves the setting as it was. Skip lets the control do
    // its own focus handling as well.
    m_seconds->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        long seconds = 0;
        if (m_seconds->GetValue().ToLong(&seconds))
            CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_TTS_SEND_TIME_SECOND,
                                                                         static_cast<int>(seconds));
        event.Skip();
    });
    // The setting is written first and then read back, so the check box and the enabled state of
    // the seconds follow what is stored. Setting the box from code raises no event, so this does
    // not call itself again.
    m_showTime->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(INI_ID_TTS_IS_SEND_TIME,
                                                                     m_showTime->GetValue() ? 1 : 0);
        LoadTtsTimeOption();
    });
    Bind(wxEVT_BUTTON, &CDlgCmdSend::OnCommand, this, IDC_MENU);
}

void CDlgCmdSend::BindMessages()
{
    OnMessage(cmd_send::UM_SEND_ANSWER, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        OnAnswer(payload);
        return LRESULT(0);
    });
    // Posted by PreTranslateKeyDown, so the send runs from the message loop and not inside the key
    // handling.
    OnMessage(cmd_send::UM_ENTER_SEND, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnOK();
        return LRESULT(0);
    });
    // Serves both the Delete key and the context menu. The selected rows are all collected before
    // the first is removed, because a removal shifts the indexes behind it. With rows 2 and 4
    // selected the walk starts at -1, finds 2, then 4, and ends on a negative answer.
    OnMessage(cmd_send::kDeleteSelectedCommand, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        std::vector<int> rows;
        for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list->GetNextItem(row, LVNI_SELECTED))
            rows.push_back(row);
        m_targets.RemoveRows(rows);
        RefreshList();
        return LRESULT(0);
    });
    // Entering and moving get the same answer: copy if the offered data matches the node format,
    // otherwise none. m_dropTarget is set only in text mode, so a window in data mode answers
    // none.
    auto dragAnswer = [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        const bool node = m_dropTarget && m_dropTarget->GetMatchingPair() == ClipboardDataFormat(m_nodeFormat);
        return LRESULT(node ? DROPEFFECT_COPY : DROPEFFECT_NONE);
    };
    OnMessage(WM_DND_DRAGENTER, dragAnswer);
    OnMessage(WM_DND_DRAGOVER, dragAnswer);
    OnMessage(WM_DND_DROP, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        return LRESULT(OnDrop(reinterpret_cast<const COleDropInfo*>(w)));
    });
    // By the MFC convention for OnDropEx, -1 means not handled here, so that the plain drop
    // follows.
    OnMessage(WM_DND_DROPEX, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(-1); });
    OnMessage(WM_DND_DRAGLEAVE, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

bool CDlgCmdSend::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    PlaceControls();
    m_input->SetFocus();
    return true;
}

void CDlgCmdSend::ApplyTexts()
{
    using cmd_send_window::CmdSendText;
    m_send->SetButtonText(CmdSendText(cmd_send::kTextSend));
    m_close->SetImages();
    m_close->SetButtonText(CmdSendText(cmd_send::kTextClose));
    m_logLabel->SetLabel(CmdSendText(cmd_send::kTextLog));
    m_inputLabel->SetLabel(CmdSendText(cmd_send::kTextInput));
    m_timeGroup->SetLabel(CmdSendText(cmd_send::kTextTimeGroup));
    m_showTime->SetLabel(CmdSendText(cmd_send::kTextShowTime));
    m_secondsUnit->SetLabel(CmdSendText(cmd_send::kTextSeconds));
    // Inserts a column on each call, unlike the label texts above, which may be set again.
    // ApplyTexts is therefore run once, from the constructor.
    m_list->InsertColumn(0, CmdSendText(cmd_send::kTextTargets), LVCFMT_LEFT, cmd_send_window::kCmdSendColumnWidth);
}

// Creates the sender for the mode and fits the window to it: text limit, title, menu button, drop
// target and time option. If there is no sender for the mode, m_mode and m_room keep their values,
// and the time option is decided from that earlier mode.
void CDlgCmdSend::SetSendMode(int mode)
{
    m_sender = CSendMsg::CreateByType(mode);
    const _tagGPSAppInfo info = CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo();
    const int textSwitch = static_cast<int>(info.ucUtf8);
    const int textLevel = static_cast<int>(info.cServerLevel);
    if (m_sender) {
        m_room = cmd_send::TextRoomOf(mode, textSwitch, textLevel);
        m_mode = mode;
        // Answers come back to this window as UM_SEND_ANSWER, which BindMessages passes to
        // OnAnswer, so this has to be set before the first send.
        m_sender->SetNotify(GetTargetId(), cmd_send::UM_SEND_ANSWER);
        if (mode == cmd_send::kModeText) {
            // The split images of the send button are not in the themes: both keep the default ones.
            m_send->SetImages();
            m_menu->SetImages();
            m_menu->Show();
            SetTitleText(cmd_send_window::CmdSendText(cmd_send::kTextTitleText));
            // Registering a format name again yields the same id, so this id agrees with that of a
            // drag source using the same name.
            m_nodeFormat = RegisterClipboardFormat(devpane::kNodeDragFormat);
            m_dropData = new wxDataObjectComposite;
            // The composite takes ownership of the custom object. OnDrop later reads the dropped
            // bytes out of it through m_dropData.
            m_dropData->Add(new wxCustomDataObject(ClipboardDataFormat(m_nodeFormat)), true);
            m_dropTarget = COleDropTargetEx::Register(this, m_dropData);
        } else {
            m_send->SetImages();
            SetTitleText(cmd_send_window::CmdSendText(cmd_send::kTextTitleData));
        }
    }
    m_timeOption = cmd_send::ShowsTimeOption(CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6(), textSwitch,
                                             textLevel, m_mode);
    if (!m_timeOption) {
        // For this run only: the file keeps the operator's choice.
        CStaticObject<CConfigPelquinINI>::GetInstance()->UpdateIniStr(INI_ID_TTS_IS_SEND_TIME, L"");
        // Nothing in this class shows these controls again, one more reason to set the mode only
        // once per window.
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_showTime, m_seconds, m_secondsUnit, m_timeGroup})
            control->Hide();
    }
    // Has to come after the update above, since it shows the setting as it now stands. Placing
    // comes last because the shown menu button and m_timeOption both change the layout.
    LoadTtsTimeOption();
    PlaceControls();
}

void CDlgCmdSend::LoadTtsTimeOption()
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    const bool on = settings->ReadIniInt(INI_ID_TTS_IS_SEND_TIME) != 0;
    m_showTime->SetValue(on);
    m_seconds->Enable(on);
    // ChangeValue sets the text without raising a text event, as an edit by the operator would.
    m_seconds->ChangeValue(wxString::Format(L"%d", settings->ReadIniInt(INI_ID_TTS_SEND_TIME_SECOND)));
}

void CDlgCmdSend::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceControls();
}

void CDlgCmdSend::PlaceControls()
{
    using namespace cmd_send_window;
    // A size change can arrive while the window is being created. m_seconds is among the last
    // controls made, so while it is null there is nothing to place yet.
    if (!m_seconds)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + kCmdSendMargin;
    const int bottom = client.y - kCmdSendMargin;
    const int buttonTop = bottom - kCmdSendButtonHeight;
    const int left = kCmdSendMargin + kCmdSendListWidth + kCmdSendGap;
    // With a client width of 560 the right-hand column starts at 8 + 170 + 6 = 184 and is 560 -
    // 184 - 8 = 368 wide.
    const int width = client.x - left - kCmdSendMargin;
    const int textArea = buttonTop - kCmdSendGap - top;
    // The log gets three fifths of the height left after both labels; the input takes the rest
    // less one gap. A text area of 336 leaves 300, so the log is 180 high and the input 114.
    // Rounding falls to the input, whose height is taken from its bottom edge.
    const int logHeight = (textArea - 2 * kCmdSendLabelHeight) * 3 / 5;
    m_logLabel->SetSize(left, top, width, kCmdSendLabelHeight);
    m_log->SetSize(left, top + kCmdSendLabelHeight, width, logHeight);
    const int inputLabelTop = top + kCmdSendLabelHeight + logHeight + kCmdSendGap;
    m_inputLabel->SetSize(left, inputLabelTop, width, kCmdSendLabelHeight);
    const int inputTop = inputLabelTop + kCmdSendLabelHeight;
    const int inputBottom = buttonTop - kCmdSendGap;
    m_input->SetSize(left, inputTop, width, inputBottom - inputTop);
    // The list reaches down to the time option, or to the input's bottom without it.
    const int listBottom = m_timeOption ? inputBottom - kCmdSendTimeHeight - kCmdSendGap : inputBottom;
    m_list->SetSize(kCmdSendMargin, top, kCmdSendListWidth, listBottom - top);
    const int timeTop = inputBottom - kCmdSendTimeHeight;
    m_timeGroup->SetSize(kCmdSendMargin, timeTop, kCmdSendListWidth, kCmdSendTimeHeight);
    m_showTime->SetSize(kCmdSendMargin + 6, timeTop + 20, 96, 26);
    m_seconds->SetSize(kCmdSendMargin + 104, timeTop + 20, 36, 26);
    m_secondsUnit->SetSize(kCmdSendMargin + 142, timeTop + 24, kCmdSendListWidth - 146, 18);
    const int closeLeft = client.x - kCmdSendMargin - kCmdSendButtonWidth;
    m_close->SetSize(closeLeft, buttonTop, kCmdSendButtonWidth, kCmdSendButtonHeight);
    // The menu button sits at the send button's right edge.
    const int menuWidth = m_menu->IsShown() ? kCmdSendMenuWidth : 0;
    // Placed from the right. With a client width of 560 the close button starts at 472; the send
    // button starts at 366 with the menu button at 446, or at 386 without it.
    const int sendLeft = closeLeft - kCmdSendGap - menuWidth - kCmdSendButtonWidth;
    m_send->SetSize(sendLeft, buttonTop, kCmdSendButtonWidth, kCmdSendButtonHeight);
    m_menu->SetSize(sendLeft + kCmdSendButtonWidth, buttonTop, kCmdSendMenuWidth, kCmdSendButtonHeight);
}

// ---------------------------------------------------------------- targets

void CDlgCmdSend::OnTargetChanged(int kind, int value)
{
    {
        // The inner block ends the busy cursor before the list is redrawn, so it covers only the
        // gathering of the targets.
        wxBusyCursor wait;
        cmd_send::AddTargetsOf(m_targets, m_mode, kind, value, &cmd_send_window::TreeChecked);
    }
    RefreshList();
}

// Carries the state of m_targets over to the list: the row count, the count in the column header
// and a redraw. The redraw is asked for explicitly because the rows can differ while their number
// is the same.
void CDlgCmdSend::RefreshList()
{
    const std::vector<int32_t>& rows = m_targets.Rows();
    m_list->SetItemCount(static_cast<int>(rows.size()));
    if (m_list->GetColumnCount() > 0) {
        LVColumn column;
        // The mask names only the text, so the width and alignment given on insertion stay.
        column.mask = LVCF_TEXT;
        column.text = cmd_send::TargetHeader(cmd_send_window::CmdSendText(cmd_send::kTextTargets).ToStdWstring(),
                                             rows.size());
        m_list->SetColumn(0, column);
    }
    m_list->InvalidateList();
}

// Rows hold device ids, and the vehicle and the device are looked up anew on each call. No model
// handle is kept between draws, and a device whose vehicle is no longer found shows an empty text.
wxString CDlgCmdSend::RowText(int row) const
{
    const std::vector<int32_t>& rows = m_targets.Rows();
    // The list may still ask for a row that has just been removed, as its count is corrected only
    // by RefreshList.
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return wxString();
    const int deviceId = rows[static_cast<size_t>(row)];
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    if (!vehicle)
        return wxString();
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, deviceId);
    // A vehicle that does not return this device still gets its label, with an empty device
    // number.
    const std::wstring idno = device ? COMMONDEV_GetDevStr(device, DEV_STR_IDNO) : std::wstring();
    return wxString(cmd_send::TargetRowText(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_TREE_LABEL), idno,
                                            CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7()));
}

// Follows the same lookup as RowText; -1 stands for no icon when the row, the vehicle or the
// device is not found.
int CDlgCmdSend::RowImage(int row) const
{
    const std::vector<int32_t>& rows = m_targets.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size())
        return -1;
    const int deviceId = rows[static_cast<size_t>(row)];
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, deviceId) : 0;
    return device ? COMMONDEVIMG_GetDevIconEx(device) : -1;
}

int32_t CDlgCmdSend::OnDrop(const COleDropInfo* info)
{
    // m_dropData exists only in text mode, so in data mode a drop is answered with 0, not taken.
    if (!info || !m_dropData)
        return 0;
    const auto* custom =
        dynamic_cast<const wxCustomDataObject*>(m_dropData->GetObject(m_dropData->GetReceivedFormat()));
    if (!custom) {
        OnTargetChanged(0, 0);
        return 1;
    }
    return DropBytes(custom->GetData(), custom->GetSize());
}

// The data is two 32-bit integers, the kind and then the value: 2 and 7 add the targets of group
// 7. With fewer than 8 bytes both stay 0, so half a record is not used, and bytes after the eighth
// are ignored. The copy avoids reading through a pointer that may not be aligned.
int32_t CDlgCmdSend::DropBytes(const void* data, size_t size)
{
    int32_t values[2] = {0, 0};
    if (data && size >= sizeof values)
        std::memcpy(values, data, sizeof values);
    OnTargetChanged(values[0], values[1]);
    return 1;
}

// The list forwards only F5 and Delete. F5 just redraws, which fetches texts and icons from the
// model again; Delete removes rows once confirmed.
void CDlgCmdSend::OnTargetKey(const wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F5) {
        m_list->InvalidateList();
        return;
    }
    // Posted, so the rows are removed after the list has finished handling the key.
    if (ConfirmDeleteSelected(WXK_DELETE, event.ShiftDown(), m_list->GetSelectedCount()))
        wnd::Post(GetTargetId(), cmd_send::kDeleteSelectedCommand);
}

void CDlgCmdSend::OnTargetMenu()
{
    if (m_list->GetItemCount() == 0)
        return;
    CMenuManager menu;
    menu.CreatePopup();
    // Without a selection only the deletion of all rows is offered.
    if (m_list->GetSelectedCount() > 0) {
        menu.AddItem(cmd_send::kDeleteSelectedCommand,
                     cmd_send_window::CmdSendText(cmd_send::kTextDeleteSelected).ToStdWstring());
        menu.AddSeparator();
    }
    menu.AddItem(cmd_send::kDeleteAllCommand, cmd_send_window::CmdSendText(cmd_send::kTextDeleteAll).ToStdWstring());
    const int command = menu.TrackAtCursor(this);
    if (command == cmd_send::kDeleteSelectedCommand) {
        // Goes through the same handler as the Delete key, but without that key's confirmation
        // step. Closing the menu without a choice matches neither branch and changes nothing.
        wnd::Send(GetTargetId(), cmd_send::kDeleteSelectedCommand);
    } else if (command == cmd_send::kDeleteAllCommand) {
        m_targets.Clear();
        RefreshList();
    }
}

// ---------------------------------------------------------------- sending

void CDlgCmdSend::OnOK() { Send(m_input->GetValue().ToStdWstring(), true); }

// Shared by OnOK and the preset menu, so a preset passes the same checks as typed text. A refusal
// returns before anything is sent, logged or cleared, and the typed text stays for correction.
void CDlgCmdSend::Send(const std::wstring& text, bool clearInput)
{
    if (const std::optional<int> refusal = cmd_send::SendRefusal(text, m_room, m_targets.Rows().size())) {
        // Only this refusal has a place for a number, the byte limit of the current mode; the
        // others are shown by their id alone.
        if (*refusal == cmd_send::kTextTooLong)
            ShowMsgTip(COMMON_AfxFormatStringInt(CLanguage::GetInstance()->GetString(*refusal).c_str(), m_room.bytes),
                       L"", kMsgTipNotice);
        else
            ShowMsgTipById(*refusal, L"", kMsgTipNotice);
        m_input->SetFocus();
        return;
    }
    if (m_sender) {
        // The sender keeps the text for the send that follows, so it has to be set first.
        m_sender->SetText(text);
        m_sender->SendToDevices(m_targets.Rows());
    }
    // The callers here pass a string of their own, not the control's content, so the log line
    // below still has the text after the input is emptied.
    if (clearInput)
        m_input->Clear();
    AppendResultLine(text);
    // In text mode the next send is possible at once. In data mode the buttons stay disabled until
    // OnAnswer.
    if (m_sender && m_mode == cmd_send::kModeData) {
        // Only an answer ends the wait: a refused or unsent command has none.
        if (m_sender->AwaitsAnswer())
            SetWaiting(true);
        else
            AppendResultLine(GETErrorString(m_sender->LastRefusal()));
    }
    m_input->SetFocus();
}

// Enables the buttons again on each answer, even if its result text is empty and adds no log line.
void CDlgCmdSend::OnAnswer(wnd::MessagePayload& payload)
{
    if (m_sender)
        AppendResultLine(m_sender->GetResultText(payload));
    SetWaiting(false);
}

// Disabling the send button also stops the Enter key, because PreTranslateKeyDown tests that
// button.
void CDlgCmdSend::SetWaiting(bool waiting)
{
    m_send->Enable(!waiting);
    m_close->Enable(!waiting);
}

void CDlgCmdSend::AppendResultLine(const std::wstring& text)
{
    if (text.empty())
        return;
    SYSTEMTIME now = platform::GetLocalTime();
    // The entry is not appended to the control: the whole log is read, passed on with its line
    // count, and replaced by the text that comes back.
    const std::wstring log = cmd_send::AppendLogEntry(m_log->GetValue().ToStdWstring(), m_log->GetNumberOfLines(),
                                                      FormatSystemTime(now), text);
    m_log->ChangeValue(wxString(log));
    // Replacing the text can move the view away from the end, so the newest entry is scrolled into
    // sight.
    m_log->ShowPosition(m_log->GetLastPosition());
}

// Both Enter keys are reported as handled even when nothing is sent, so Enter does not put a line
// break into the multi-line input.
bool CDlgCmdSend::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER)
        return false;
    // The button is tested first, so an Enter pressed during a wait does not reach m_enterPace and
    // cannot count against the next one.
    if (m_send->IsEnabled() && m_enterPace.Take(platform::GetTickCount()))
        wnd::Post(GetTargetId(), cmd_send::UM_ENTER_SEND);
    return true;
}

void CDlgCmdSend::OnCommand(wxCommandEvent& event)
{
    if (event.GetId() == IDC_MENU)
        OnPresetMenu();
}

void CDlgCmdSend::OnPresetMenu()
{
    CMenuManager menu;
    menu.CreatePopup();
    menu_fragments::BuildTtsPresetMenu(menu, menu_fragments::Current());
    // The rectangle is relative to this window, as is the point given to TrackAt, so the menu
    // opens at the button's lower left corner.
    const wxRect button = m_menu->GetRect();
    const int command = menu.TrackAt(this, wxPoint(button.GetLeft(), button.GetBottom()));
    if (const std::optional<int> index = cmd_send::PresetIndex(command)) {
        // The stored text is sent at once; false leaves alone whatever the operator has typed in
        // the input.
        Send(CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniStrEx(INI_ID_TTS, *index), false);
    } else if (command == cmd_send::kPresetEditCommand) {
        CDlgSetQvoText editor(this);
        RunModal(editor);
    }
}

// ---------------------------------------------------------------- showing

bool CDlgCmdSend::Show(bool show)
{
    // Hiding drops the targets, so the next use starts with an empty list. Showing leaves them
    // alone, which lets a caller add targets before the window appears.
    const bool changed = CDlgPopupBase::Show(show);
    if (!show) {
        m_targets.Clear();
        RefreshList();
    }
    return changed;
}

// Closing only hides the window. The log and the input are emptied here and the targets by Show,
// while the mode and the sender stay, so it can be shown again without SetSendMode.
void CDlgCmdSend::OnCancel()
{
    m_log->Clear();
    m_input->Clear();
    Show(false);
}
