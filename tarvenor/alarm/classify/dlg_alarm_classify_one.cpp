// One class panel of the alarm class window.
#include "tarvenor/alarm/classify/dlg_alarm_classify_one.h"

#include "base/log_writer.h"
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/jt808panel_event.h"
#include "controls/base/language.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "controls/window/notify_record.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/classify/dlg_alarm_select_type.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/fleet_windows.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/panel.h>
#include <wx/textctrl.h>

#include <mutex>

namespace {

constexpr int kClassifyVehicleWidth = 110;
constexpr int kClassifyCountWidth = 45;

// Guards g_classifyPicker, which all class panels share. It is held just long enough to store or
// copy the picker.
std::mutex g_classifyPickerLock;
CDlgAlarmClassifyOne::TypePicker g_classifyPicker;

wxString ClassifyText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
CConfigPelquinINI& ClassifySettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

void ClassifyPlaceBox(wxWindow* window, const alarm_classify::Box& box)
{
    window->SetSize(box.x, box.y, std::max(1, box.width), std::max(1, box.height));
}

} // namespace

// ------------------------------------------------------------ device list

CXListCtrlClassity::CXListCtrlClassity(CDlgAlarmClassifyOne* owner, CAlarmClassifyManager& classes, int cls)
    : CXListCtrl(owner, CDlgAlarmClassifyOne::IDC_DEVICE_LIST, wxDefaultPosition, wxDefaultSize,
                 LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS),
      m_owner(owner), m_classes(classes), m_class(cls)
{
    // A row number is a position in the manager's device map, so the list must show the devices in
    // exactly that order.
    EnableSort(false);
}

// The check marks live in the manager and are read from there on request, so the list holds no
// copy that could go out of date.
int CXListCtrlClassity::GetItemDataV(int item) { return m_classes.GetDeviceFlag(m_class, item); }

void CXListCtrlClassity::OnKeyDownEvent(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F5) {
        Refresh(false);
        return;
    }
    CXListCtrl::OnKeyDownEvent(event);
}

void CXListCtrlClassity::OnHeaderItemClick(int index)
{
    // Column 0 holds the check box in the header; clicks on the alarm count header do nothing.
    if (index == 0)
        m_owner->ToggleAllRows();
}

// ------------------------------------------------------------------ panel

void CDlgAlarmClassifyOne::SetTypePicker(TypePicker picker)
{
    // Replaces the type dialog for all panels from their next change on. An empty picker brings
    // CDlgAlarmSelectType back.
    std::lock_guard<std::mutex> guard(g_classifyPickerLock);
    g_classifyPicker = std::move(picker);
}

CDlgAlarmClassifyOne::CDlgAlarmClassifyOne(wxWindow* parent, int cls, alarm_classify::CClassifyState& state,
                                           wnd::TargetId owner, CAlarmClassifyManager* classes,
                                           CAlarmDataManager* alarms)
    : CDlgChildBase(parent, kTemplateId), m_class(cls), m_state(state), m_owner(owner),
      m_classes(classes ? *classes : *CAlarmClassifyManager::GetInstance()),
      m_alarms(alarms ? *alarms : *CAlarmDataManager::GetInstance())
{
    m_change = new CCxLongTextButton(this, IDC_CHANGE, wxString());
    m_change->SetImages();
    m_change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChange(); });

    m_text = new wxTextCtrl(this, IDC_TEXT, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // A multi-line text has no length limit of its own in the toolkit.
    m_text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        // Cuts typed and pasted text alike to its first 150 characters. ChangeValue sends no text
        // event, so this handler does not call itself, and the caret is put back at the end
        // because replacing the value moves it.
        const wxString value = m_text->GetValue();
        if (value.length() > static_cast<size_t>(alarm_classify::kMaxTextChars)) {
            m_text->ChangeValue(value.Left(alarm_classify::kMaxTextChars));
            m_text->SetInsertionPointEnd();
        }
        event.Skip();
    });
    // While the text has the focus Enter belongs to the panel, not to a dialog.
    m_text->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        CAppUiContext::GetInstance()->BeginModalPopup(m_text, true, false);
        event.Skip();
    });
    // Undoes the BeginModalPopup of the focus handler; the two must stay paired.
    m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        CAppUiContext::GetInstance()->EndModalPopup(m_text);
        event.Skip();
    });

    m_list = new CXListCtrlClassity(this, m_classes, m_class);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                             LVS_EX_FULLROWSELECT);
    m_list->InsertColumnEx(0, ClassifyText(alarm_classify::kTextVehicle), LVCFMT_CENTER, kClassifyVehicleWidth);
    m_list->InsertColumnEx(1, ClassifyText(alarm_classify::kTextAlarmCount), LVCFMT_CENTER, kClassifyCountWidth);
    m_list->ShowHeaderCheckBox(true);
    // The list stores no cell texts and asks the manager when it needs one. RefreshList therefore
    // has to set just the row count and repaint.
    m_list->SetOwnerDataSource([this](int row, int column) {
        return wxString(m_classes.GetDeviceCellText(m_class, row, column));
    });
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);

    m_tts = CSendMsg::CreateByType(CSendMsg::kTypeText);
    // CreateByType may give nothing; SendTts then does nothing and the rest of the panel works as
    // usual.
    if (m_tts)
        m_tts->SetNotify(GetTargetId(), alarm_classify::UM_CLASSIFY_TTS_RESULT);

    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->idFrom == IDC_DEVICE_LIST && hdr->code == NM_CLICK) {
            const auto* click = reinterpret_cast<const NMListView*>(lParam);
            // A click below the last row comes with item -1 and is ignored. Clicks on the count
            // column leave the check mark alone.
            if (click->iItem >= 0 && click->iSubItem == 0)
                ToggleRow(click->iItem);
        }
        return LRESULT(0);
    });
    // Posted by the class window when Enter is pressed with the focus inside this panel.
    OnMessage(alarm_classify::UM_CLASSIFY_ENTER, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnEnter();
        return LRESULT(0);
    });
    OnMessage(alarm_classify::UM_CLASSIFY_TTS_RESULT, [](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Nobody reads the answers here: the server result goes back at once.
        payload.Reset();
        return LRESULT(0);
    });
    // Reaches this target through the handler that EnsurePanelWindow binds to the host window.
    OnMessage(alarm_classify::kPanelResult, [this](WPARAM, LPARAM flags, wnd::MessagePayload&) {
        OnPanelResult(static_cast<intptr_t>(flags));
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutControls();
        event.Skip();
    });
    LayoutControls();
}

CDlgAlarmClassifyOne::~CDlgAlarmClassifyOne()
{
    // Messages are cut off first, so that no Enter or panel answer runs against members that are
    // already released.
    DetachMessages();
    // The sender was given this panel as its notify target, so it goes while the panel still
    // exists.
    m_tts.reset();
    // The text may still have the focus here, in which case its kill-focus handler has not ended
    // the popup state.
    CAppUiContext::GetInstance()->EndModalPopup(m_text);
    CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
    if (m_loading)
        m_loading->Destroy();
    // The handle is 0 when no batch was handed over from this panel or the window could not be
    // made.
    if (m_panel != 0)
        Dll_DestroyWindow(m_panel);
}

void CDlgAlarmClassifyOne::LayoutControls()
{
    const wxSize client = GetClientSize();
    const alarm_classify::PanelLayout layout = alarm_classify::LayoutPanel(client.x, client.y);
    ClassifyPlaceBox(m_change, layout.changeButton);
    ClassifyPlaceBox(m_list, layout.list);
    ClassifyPlaceBox(m_text, layout.text);
    // The JT808 window takes the list and the text box while it is shown.
    if (m_panelHost)
        ClassifyPlaceBox(m_panelHost, {layout.list.x, layout.list.y, layout.list.width,
                               layout.text.y + layout.text.height - layout.list.y});
}

void CDlgAlarmClassifyOne::LoadTitleAndText()
{
    const wxString title(m_classes.GetClassName(m_class));
    m_change->SetButtonText(title);
    m_change->SetLabel(title);
    m_change->Refresh();
    // The text is saved per class under the same index that SaveText writes. Because OnChange also
    // ends here, text typed but not yet entered gives way to the saved one. ChangeValue keeps the
    // length handler from running.
    m_text->ChangeValue(wxString(ClassifySettings().ReadIniStrEx(INI_ID_ALARM_DEAL_TEXT, m_class)));
}

// Called on each timer tick of the class window and after a batch has marked alarms. A changed
// device count resets the row count; with the same count the alarm numbers may still differ, so
// the list is repainted, but just when it is on screen.
void CDlgAlarmClassifyOne::RefreshList()
{
    const int count = m_classes.GetDeviceCount(m_class);
    if (count != m_list->GetItemCount()) {
        // The scroll position is read before the count changes and then kept as far as possible:
        // with top row 40 and 30 devices left, row 29 is brought into view.
        const int top = m_list->GetTopIndex();
        m_list->SetItemCount(count);
        if (count > 0)
            m_list->EnsureVisible(std::min(top, count - 1), false);
        m_list->Refresh(false);
    } else if (IsShownOnScreen()) {
        m_list->Refresh(false);
    }
}

void CDlgAlarmClassifyOne::EnableChangeButton(bool enable)
{
    m_change->Enable(enable);
    m_change->Refresh();
}

void CDlgAlarmClassifyOne::ToggleRow(int row)
{
    const int was = m_classes.GetDeviceFlag(m_class, row);
    m_classes.SetDeviceFlag(m_class, row, was ? 0 : 1);
    // Unticking one row means that not all are ticked any more, so the header mark goes too.
    // Ticking the last open row does not set the header mark.
    if (was)
        m_list->SetHeaderCheck(false);
    m_list->RedrawItems(row, row);
}

void CDlgAlarmClassifyOne::ToggleAllRows()
{
    // The header's own mark decides, not the rows: with three of five devices ticked and the
    // header clear, a click ticks all five, and the next click clears them.
    const bool check = !m_list->GetHeaderCheck();
    m_list->SetHeaderCheck(check);
    m_classes.SetAllDeviceFlags(m_class, check ? 1 : 0);
    m_list->Refresh(false);
    if (CHeaderCtrl* header = m_list->GetHeaderCtrl())
        header->Refresh(false);
}

void CDlgAlarmClassifyOne::OnChange()
{
    // The button of class 4 shows its caption but has no type to pick.
    if (!alarm_classify::ChangeButtonActs(m_class))
        return;
    TypePicker picker;
    {
        // The picker is copied and then run with the lock released, so an open dialog does not
        // block SetTypePicker, and a picker may itself call it.
        std::lock_guard<std::mutex> guard(g_classifyPickerLock);
        picker = g_classifyPicker;
    }
    if (!picker)
        picker = &CDlgAlarmSelectType::Pick;
    // The result is not needed: after a cancelled pick, reloading the caption below shows the same
    // type again.
    m_classes.SelectClassType(m_class, [this, &picker](const std::map<int, _tagAlarmTypeName>& types,
                                                       const std::set<int>& others, int current) {
        return picker(this, types, others, current);
    });
    LoadTitleAndText();
}

void CDlgAlarmClassifyOne::OnEnter()
{
    // Read at each Enter, so a click on the TTS check box, which writes this setting, counts from
    // the next Enter on.
    const bool sendTts = ClassifySettings().ReadIniInt(INI_ID_ALARM_DEAL_SEND_TTS) != 0;
    // The panel itself is the set of steps that RunEnter calls back. The batch is a member because
    // its records are needed again when the answer arrives in OnPanelResult, long after this call
    // has returned.
    alarm_classify::RunEnter(m_state, m_text->GetValue().ToStdWstring(), sendTts, *this, m_batch);
}

void CDlgAlarmClassifyOne::SaveText(const std::wstring& text)
{
    ClassifySettings().WriteIniStrEx(INI_ID_ALARM_DEAL_TEXT, m_class, text);
}

void CDlgAlarmClassifyOne::SendTts(const std::wstring& text)
{
    std::map<std::string, long> devices;
    // With no ticked device nothing is sent, and RunEnter goes on to the batch regardless.
    if (!m_tts || m_classes.CollectCheckedDevices(m_class, devices) <= 0)
        return;
    std::set<std::string> idnos;
    for (const auto& [number, device] : devices)
        idnos.insert(number);
    m_tts->SetText(text);
    m_tts->SendToIdnos(idnos);
}

int CDlgAlarmClassifyOne::CollectAlarms(std::vector<_tagGPSVehicleAlarm>& out)
{
    return m_classes.CollectCheckedAlarms(m_class, out);
}

// Makes the JT808 window on the first batch and keeps it for later ones. If creation fails the
// host stays, so the next Enter tries again with the same host.
bool CDlgAlarmClassifyOne::EnsurePanelWindow()
{
    if (m_panel == 0) {
        if (!m_panelHost) {
            m_panelHost = new wxPanel(this, wxID_ANY);
            // Stays hidden until ShowBusy, so a failed creation does not cover the list.
            m_panelHost->Hide();
            // The JT808 window tells its parent by an event of its own.
            m_panelHost->Bind(JT808_EVT_PANEL_MESSAGE, [this](Jt808PanelEvent& event) {
                // Other events of the JT808 window are dropped here; the result alone is passed on
                // to this panel's message handler.
                if (event.GetMessage() == alarm_classify::kPanelResult)
                    wnd::Send(GetTargetId(), event.GetMessage(), event.GetWParam(), event.GetLParam());
            });
            // LayoutControls passes over the host while it is null, so the new host gets its place
            // here instead of at the next resize.
            LayoutControls();
        }
        Dll_CreateWindow(m_panelHost, &m_panel, alarm_classify::kPanelPageAlarmHandling);
        // A handle still 0 after the call is the sign of failure; RunBatch then ends with
        // kNoWindow before anything has been disabled.
        if (m_panel == 0) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgAlarmClassifyOne: no alarm handling panel for class %d",
                              m_class);
            return false;
        }
        // Sent once for each window made, ahead of the alarms and text of its first batch.
        DLL_WindowMsg(m_panel, alarm_classify::kPanelInit, 0, 0);
    }
    return true;
}

void CDlgAlarmClassifyOne::ShowBusy()
{
    // The ticked rows must not change while their batch runs. OnPanelResult enables the list
    // again.
    m_list->Enable(false);
    // The host exists here because RunBatch calls ShowBusy after EnsurePanelWindow has succeeded.
    m_panelHost->Show();
    m_panelHost->Raise();
    // Made at the first batch and then reused; OnPanelResult hides it without destroying it.
    if (!m_loading)
        m_loading = new CDlgLoading(m_list);
    m_loading->ShowLoading(true, m_list);
    // Tells the class window to set this class's busy bit, which disables the change buttons.
    // OnPanelResult posts the matching 0.
    if (!wnd::Post(m_owner, alarm_classify::UM_CLASSIFY_BUSY, 1, m_class))
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgAlarmClassifyOne: the class window missed a batch start");
}

void CDlgAlarmClassifyOne::SendToPanel(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    DLL_WindowMsg(m_panel, msg, wParam, lParam);
}

void CDlgAlarmClassifyOne::OnPanelResult(intptr_t flags)
{
    // One answer stands for the whole batch. Flags 0 give an empty list, so no alarm is updated
    // and the event pane is left as it is.
    const std::vector<const _tagGPSVehicleAlarm*> marked = alarm_classify::AlarmsToMark(m_batch, flags);
    // The marked pointers lead into m_batch, which must not change inside this loop.
    for (const _tagGPSVehicleAlarm* record : marked)
        m_alarms.UpdateAlarmState(AlarmIdKey::Of(*record), static_cast<int>(flags));
    if (!marked.empty()) {
        CDlgPaneEvent::MarkAlarmListDirty(CurrentEventPane());
        // Brings the list up to date at once instead of at the next timer tick.
        RefreshList();
    }
    // From here on everything ShowBusy did is undone, for flags 0 as well; otherwise the list
    // would stay disabled and covered.
    if (m_panelHost)
        m_panelHost->Hide();
    m_list->SetHeaderCheck(false);
    m_list->Enable(true);
    m_list->Refresh(false);
    if (m_loading)
        m_loading->HideLoading();
    // Clears this class's busy bit; the change buttons come back when no other class has a batch
    // running.
    if (!wnd::Post(m_owner, alarm_classify::UM_CLASSIFY_BUSY, 0, m_class))
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgAlarmClassifyOne: the class window missed a batch end");
}
