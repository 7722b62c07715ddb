// The download task entry window.
#include "tarvenor/devices/tasks/dlg_add_task.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "platform/local_clock.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <cstring>

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

namespace {

// Gathers the fields of one download task and packs them into m_record. The constructor creates
// and places the controls, and OnInitDialog fills them from the vehicle named by m_nVehicleId, so
// the caller must set that member after construction and before the window is shown. OnOK checks
// the time span, builds the record and closes the window. OnSelectDevices fills m_extraVehicles
// and then goes through OnOK itself, with m_lastRefusal telling it whether the span was turned
// down.
constexpr int kAtWidth = 430;
constexpr int kAtHeight = 420;
constexpr int kAtMargin = 14;
constexpr int kAtLabelWidth = 100;
constexpr int kAtFieldWidth = 290;
constexpr int kAtRow = 30;
constexpr int kAtVehicleName = 1;
constexpr int kAtChannelCount = 2;

wxString AtText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// An invalid date gives an all-zero SYSTEMTIME. wxDateTime counts months from 0 and SYSTEMTIME
// from 1, hence the added 1: January comes as 0 and is stored as 1.
SYSTEMTIME AtFromDateTime(const wxDateTime& t)
{
    SYSTEMTIME s{};
    if (!t.IsValid())
        return s;
    s.wYear = static_cast<uint16_t>(t.GetYear());
    s.wMonth = static_cast<uint16_t>(t.GetMonth() + 1);
    s.wDay = static_cast<uint16_t>(t.GetDay());
    s.wHour = static_cast<uint16_t>(t.GetHour());
    s.wMinute = static_cast<uint16_t>(t.GetMinute());
    s.wSecond = static_cast<uint16_t>(t.GetSecond());
    return s;
}

// Today's date is only a carrier here, since a time picker edits the time alone.
wxDateTime AtTimeOfDay(int h, int m, int s)
{
    wxDateTime t = wxDateTime::Today();
    t.SetHour(static_cast<wxDateTime::wxDateTime_t>(h));
    t.SetMinute(static_cast<wxDateTime::wxDateTime_t>(m));
    t.SetSecond(static_cast<wxDateTime::wxDateTime_t>(s));
    return t;
}

} // namespace

CDlgAddTask::CDlgAddTask(wxWindow* parent, VehicleChooser chooser) : m_chooser(std::move(chooser))
{
    // The record is zeroed as raw bytes, so DloadTaskRecord must stay a plain structure without
    // members that own memory.
    std::memset(&m_record, 0, sizeof m_record);
    if (!m_chooser) {
        // Without a chooser from the caller, the vehicle picker runs modally in check mode.
        // Closing it other than with OK gives nullopt, which OnSelectDevices treats like an empty
        // choice.
        m_chooser = [](wxWindow* owner) -> std::optional<std::vector<int>> {
            CDlgDevList picker(owner);
            picker.SetCheckMode(true);
            if (RunModal(picker) != IDOK)
                return std::nullopt;
            return std::vector<int>(picker.GetCheckedSet().begin(), picker.GetCheckedSet().end());
        };
    }
    // The window has to exist before BuildControls makes children of it, and PlaceControls
    // dereferences the controls that BuildControls stored.
    Create(parent, wxSize(kAtWidth, kAtHeight), kTemplateId);
    BuildControls();
    PlaceControls();
}

CDlgAddTask::~CDlgAddTask() = default;

void CDlgAddTask::BuildControls()
{
    // Labels are collected in creation order. PlaceControls and OnInitDialog address them by that
    // position, so a label added or moved here needs the same change in both.
    auto label = [this](int id) {
        auto* text = new wxStaticText(this, id, wxString());
        m_labels.push_back(text);
        return text;
    };
    label(1570);
    m_label = new wxTextCtrl(this, IDC_LABEL);
    m_label->SetMaxLength(dload_task::kMaxTextChars);
    label(1033);
    m_day = new wxDatePickerCtrl(this, IDC_DAY);
    label(1228);
    m_begin = new wxTimePickerCtrl(this, IDC_BEGIN);
    label(1229);
    m_end = new wxTimePickerCtrl(this, IDC_END);
    label(1230);
    m_recordType = new wxChoice(this, IDC_RECORD_TYPE);
    m_alarmLabel = label(IDC_ALARM_LABEL);
    m_alarmTypes = new wxCheckListBox(this, IDC_ALARM_TYPES);
    label(1577);
    m_remark = new wxTextCtrl(this, IDC_REMARK);
    m_remark->SetMaxLength(dload_task::kMaxTextChars);
    // The channel label is kept out of m_labels, so it does not shift the positions used there;
    // OnInitDialog sets its text separately.
    m_channelLabel = new wxStaticText(this, IDC_CHANNEL_LABEL, wxString());
    m_channel = new wxChoice(this, IDC_CHANNEL);
    // The channel pair stays hidden, yet OnOK still reads the choice. With the selection left at
    // entry 0, the task covers all channels.
    m_channelLabel->Hide();
    m_channel->Hide();
    m_ok = new CCxTextButton(this, IDC_OK, L"OK");
    m_cancel = new CCxTextButton(this, IDC_CANCEL, L"Cancel");
    m_selectDevices = new CCxTextButton(this, IDC_SELECT_DEVICES, L"...");
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    m_selectDevices->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectDevices(); });
    m_recordType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateAlarmTypes(); });
}

// Lays the window out from top to bottom with y as the running position: five rows of 30, the
// taller alarm list, the remark, then the buttons.
void CDlgAddTask::PlaceControls()
{
    int y = kTitleHeight + 10;
    const int fieldX = kAtMargin + kAtLabelWidth;
    wxWindow* fields[] = {m_label, m_day, m_begin, m_end, m_recordType};
    for (size_t i = 0; i < std::size(fields); ++i, y += kAtRow) {
        m_labels[i]->SetSize(kAtMargin, y + 4, kAtLabelWidth - 6, 20);
        fields[i]->SetSize(fieldX, y, kAtFieldWidth, 26);
    }
    m_alarmLabel->SetSize(kAtMargin, y + 4, kAtLabelWidth - 6, 20);
    m_alarmTypes->SetSize(fieldX, y, kAtFieldWidth, 110);
    y += 116;
    // The remark label was the last one added to m_labels, which is why back() finds it.
    m_labels.back()->SetSize(kAtMargin, y + 4, kAtLabelWidth - 6, 20);
    m_remark->SetSize(fieldX, y, kAtFieldWidth, 26);
    m_channelLabel->SetSize(kAtMargin, y + kAtRow, kAtLabelWidth, 20);
    m_channel->SetSize(fieldX, y + kAtRow, kAtFieldWidth, 26);
    y += kAtRow + 14;
    const wxSize button(90, 28);
    m_selectDevices->SetSize(kAtMargin, y, 130, button.y);
    // The two buttons are placed from the right edge: OK starts at 430 - 14 - 180 - 10 = 226 and
    // ends at 316, Cancel starts at 326, leaving a gap of 10.
    m_ok->SetSize(kAtWidth - kAtMargin - 2 * button.x - 10, y, button.x, button.y);
    m_cancel->SetSize(kAtWidth - kAtMargin - button.x, y, button.x, button.y);
}

bool CDlgAddTask::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // One text id for each entry of m_labels, in the order BuildControls made them: label, day,
    // begin, end, record type, alarm types, remark.
    const int labelIds[] = {82501, 82517, 84000, 84001, 82518, 34003, 82503};
    for (size_t i = 0; i < m_labels.size() && i < std::size(labelIds); ++i)
        m_labels[i]->SetLabel(AtText(labelIds[i]));
    m_channelLabel->SetLabel(AtText(10004));
    m_cancel->SetButtonText(AtText(10003));
    m_ok->SetButtonText(AtText(10001));
    // Text 30023 means "Save and copy" here; the chooser's own text names it.
    m_selectDevices->SetButtonText(AtText(10015));
    for (CCxTextButton* b : {m_ok, m_cancel, m_selectDevices})
        b->SetImages();
    // Appended in table order, because OnOK maps check box i back to entry i of the same table.
    for (const dload_task::AlarmTypeItem& item : dload_task::AlarmTypeItems())
        m_alarmTypes->Append(AtText(item.textId));
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_nVehicleId);
    if (vehicle)
        SetTitleText(wxString::Format("%s - %s - %s", AtText(10034),
                                      wxString(COMMONVEHICLE_GetDevStr(vehicle, kAtVehicleName)), AtText(16126)));
    // The number itself travels in the client data pointer. wxChoice does not own untyped client
    // data, so nothing is freed.
    m_channel->Append(AtText(27082), reinterpret_cast<void*>(static_cast<intptr_t>(kDloadTaskAllChannels)));
    const int channels = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, kAtChannelCount) : 0;
    // Shown numbers start at 1 and stored ones at 0: four channels give the entries 1 to 4 with
    // the data 0 to 3. An unknown vehicle has a count of 0 and leaves just the entry for all
    // channels.
    for (int n = 1; n <= channels; ++n)
        m_channel->Append(wxString::Format("%s%d", AtText(10004), n), reinterpret_cast<void*>(static_cast<intptr_t>(n - 1)));
    m_channel->SetSelection(0);
    // Record types start at 1, so the selection index is one less than the type; readers must use
    // the client data, not the index.
    for (int type = 1; type <= dload_task::kRecordTypeCount; ++type)
        m_recordType->Append(AtText(dload_task::RecordTypeTextId(type)),
                             reinterpret_cast<void*>(static_cast<intptr_t>(type)));
    m_recordType->SetSelection(0);
    m_day->SetValue(wxDateTime::Now());
    m_begin->SetValue(AtTimeOfDay(0, 0, 0));
    m_end->SetValue(AtTimeOfDay(23, 59, 59));
    // SetSelection from code raises no wxEVT_CHOICE, so the alarm list has to be brought in line
    // by hand.
    UpdateAlarmTypes();
    ApplyCtrlBackground();
    return true;
}

// Does what a user's choice would do, including the update that the event handler would otherwise
// make.
void CDlgAddTask::SelectRecordType(int index)
{
    m_recordType->SetSelection(index);
    UpdateAlarmTypes();
}

// Enables the alarm list and its label only for a record type they apply to; no selection counts
// as type 0. Ticks already set are left as they are.
void CDlgAddTask::UpdateAlarmTypes()
{
    const int sel = m_recordType->GetSelection();
    const int type = sel >= 0 ? static_cast<int>(reinterpret_cast<intptr_t>(m_recordType->GetClientData(
                                    static_cast<unsigned>(sel))))
                              : 0;
    const bool enable = dload_task::AlarmTypesApply(type);
    m_alarmTypes->Enable(enable);
    m_alarmLabel->Enable(enable);
}

bool CDlgAddTask::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // Neither Enter nor Escape closes the window.
    const int key = event.GetKeyCode();
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
}

void CDlgAddTask::OnOK()
{
    // Reset first, because OnSelectDevices reads this value after the call to learn whether the
    // span was refused.
    m_lastRefusal = 0;
    // The edits refuse more than 128 characters on entry; a text set from
    // code is checked here.
    if (m_label->GetValue().length() > static_cast<size_t>(dload_task::kMaxTextChars) ||
        m_remark->GetValue().length() > static_cast<size_t>(dload_task::kMaxTextChars))
        return;
    dload_task::TaskInput input;
    input.day = AtFromDateTime(m_day->GetValue());
    input.beginTime = AtFromDateTime(m_begin->GetValue());
    input.endTime = AtFromDateTime(m_end->GetValue());
    // Both ends take their date from the one day field, so a span cannot run past midnight: 22:00
    // to 02:00 has its end before its begin.
    const SYSTEMTIME begin = dload_task::DayWithTime(input.day, input.beginTime);
    const SYSTEMTIME end = dload_task::DayWithTime(input.day, input.endTime);
    switch (dload_task::CheckSpan(begin, end, platform::GetLocalTime())) {
    case dload_task::SpanCheck::InPast:
        m_lastRefusal = 27116;
        ShowMsgTipById(27116, std::wstring(), kMsgTipNotice);
        // The focus goes to the day field, and the window stays open with its entries kept.
        m_day->SetFocus();
        return;
    case dload_task::SpanCheck::NotOrdered:
        m_lastRefusal = 27029;
        ShowMsgTipById(27029, std::wstring(), kMsgTipNotice);
        return;
    case dload_task::SpanCheck::Ok: break;
    }
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_nVehicleId)) {
        const char* idno = COMMONVEHICLE_GetVehicleIDNOForChar(vehicle);
        input.idno = idno ? idno : "";
        const int channelSel = m_channel->GetSelection();
        input.channel = channelSel >= 0 ? static_cast<int32_t>(reinterpret_cast<intptr_t>(
                                              m_channel->GetClientData(static_cast<unsigned>(channelSel))))
                                        : kDloadTaskAllChannels;
        const int typeSel = m_recordType->GetSelection();
        input.recordType = typeSel >= 0 ? static_cast<int32_t>(reinterpret_cast<intptr_t>(
                                              m_recordType->GetClientData(static_cast<unsigned>(typeSel))))
                                        : 1;
        input.label = m_label->GetValue().ToStdWstring();
        input.remark = m_remark->GetValue().ToStdWstring();
        // Box i stands for items[i], as filled in OnInitDialog; the bits of the ticked boxes are
        // combined into one mask.
        const auto& items = dload_task::AlarmTypeItems();
        for (unsigned i = 0; i < m_alarmTypes->GetCount() && i < items.size(); ++i)
            if (m_alarmTypes->IsChecked(i))
                input.alarmBits |= items[i].bit;
        m_record = dload_task::BuildRecord(input);
    }
    EndDialog(IDOK);
}

void CDlgAddTask::OnSelectDevices()
{
    // The list names this window's vehicle first, then the further ones.
    m_extraVehicles.clear();
    std::vector<int> others;
    if (std::optional<std::vector<int>> picked = m_chooser(this)) {
        // The window's own vehicle is dropped from the picks and put in front afterwards. For
        // vehicle 7 and the picks 3, 7 and 9, the list becomes 7, 3, 9.
        for (int id : *picked)
            if (id != m_nVehicleId)
                others.push_back(id);
    }
    // A cancelled chooser, or a pick of this vehicle alone, returns to the window without closing
    // it.
    if (others.empty())
        return;
    m_extraVehicles.push_back(m_nVehicleId);
    m_extraVehicles.insert(m_extraVehicles.end(), others.begin(), others.end());
    OnOK();
    // After a refused span the window is still open. Clearing the list keeps a later press of
    // plain OK from adding the task to these vehicles as well.
    if (m_lastRefusal != 0)
        m_extraVehicles.clear();
}
