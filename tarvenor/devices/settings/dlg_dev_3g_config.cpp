// The data-flow settings window.
#include "tarvenor/devices/settings/dlg_dev_3g_config.h"

#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/devices/settings/dlg_3g_flow_adjust.h"
#include "tarvenor/devices/settings/net_flow_link.h"
#include "tarvenor/devices/settings/net_flow_rules.h"
#include "tarvenor/devices/settings/settings_window_parts.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Three request and answer pairs share this window, each with its own handle and message id:
// StartRead and OnRead, OnOK and OnSet, OnClear and OnCleared. m_record links them: OnRead fills
// it, ShowRecord and PaintWarnings draw from it, and OnOK lays the inputs over it before sending.
// SetBusy(true) locks the inputs for the first read, a write or a clear, and SetBusy(false)
// reopens them as the monitoring choice allows. SetDevice has to be called before OnInitDialog,
// which starts the read.
constexpr int kFlowWidth = 560;
constexpr int kFlowHeight = 330;
constexpr int kFlowLeftEditX = 140;
constexpr int kFlowRightLabelX = 290;
constexpr int kFlowRightEditX = 430;
constexpr int kFlowEditWidth = 80;
constexpr int kFlowLabelWidth = 122;

// Edit ids in member order.
constexpr int kFlowEditIds[10] = {1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009, 0};

// A label's fixed data. The constructor creates the control without text and OnInitDialog finds it
// again by id to set the text, so an id may not be used twice in the window.
struct FlowLabel {
    int id;
    int textId;
    int row;
    int x;
    int width;
};
// Five captions for the left column, three for the right, then the units, each 4 pixels past its
// edit: 140 + 80 + 4 = 224 on the left, 430 + 80 + 4 = 514 on the right. Rows 3 and 4 on the right
// have no caption here because the check boxes carry their own text.
constexpr FlowLabel kFlowLabels[] = {
    {1273, 68008, 0, settings_window::kLabelX, kFlowLabelWidth},
    {1274, 68010, 1, settings_window::kLabelX, kFlowLabelWidth},
    {1275, 68011, 2, settings_window::kLabelX, kFlowLabelWidth},
    {1261, 68013, 3, settings_window::kLabelX, kFlowLabelWidth},
    {1280, 68019, 4, settings_window::kLabelX, kFlowLabelWidth},
    {1276, 68015, 0, kFlowRightLabelX, kFlowLabelWidth},
    {1279, 68005, 1, kFlowRightLabelX, kFlowLabelWidth},
    {1278, 68017, 2, kFlowRightLabelX, kFlowLabelWidth},
    {1288, 68009, 0, kFlowLeftEditX + kFlowEditWidth + 4, 20},
    {1289, 68009, 1, kFlowLeftEditX + kFlowEditWidth + 4, 20},
    {1290, 68009, 2, kFlowLeftEditX + kFlowEditWidth + 4, 20},
    {1284, 68029, 3, kFlowLeftEditX + kFlowEditWidth + 4, 20},
    {1292, 68009, 0, kFlowRightEditX + kFlowEditWidth + 4, 20},
    {1294, 68009, 1, kFlowRightEditX + kFlowEditWidth + 4, 20},
    {1285, 68028, 2, kFlowRightEditX + kFlowEditWidth + 4, 20},
};

wxString FlowAmount(float value) { return wxString::Format("%0.2f", static_cast<double>(value)); }

wxColour FlowWarningColour(net_flow::Warning warning)
{
    switch (warning) {
    case net_flow::Warning::Over: return wxColour(255, 0, 0);
    case net_flow::Warning::Near: return wxColour(184, 134, 11);
    // The system text colour also takes back the red or amber left by an earlier record.
    default: return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    }
}

} // namespace

CDlgDev3gConfig::CDlgDev3gConfig(wxWindow* parent)
{
    using namespace settings_window;
    Create(parent, wxSize(kFlowWidth, kFlowHeight));
    for (const FlowLabel& label : kFlowLabels)
        AddLabel(this, label.id, label.row, label.x, label.width);
    const wxPoint editSpots[9] = {RowPos(0, kFlowLeftEditX),  RowPos(1, kFlowLeftEditX),  RowPos(2, kFlowLeftEditX),
                                  RowPos(3, kFlowLeftEditX),  RowPos(0, kFlowRightEditX), RowPos(1, kFlowRightEditX),
                                  RowPos(2, kFlowRightEditX), RowPos(3, kFlowRightEditX), RowPos(4, kFlowRightEditX)};
    // Nine controls for ten slots: m_edits[9] stays null, so a loop over the edits has to stop at
    // 9. The positions and kFlowEditIds go by the same index.
    for (int i = 0; i < 9; ++i) {
        // The first four show figures that ShowRecord works out or copies; the operator types only
        // in 4 to 8.
        const bool readOnly = i < 4;
        m_edits[i] = new wxTextCtrl(this, kFlowEditIds[i], wxString(), editSpots[i], wxSize(kFlowEditWidth, kRowHeight),
                                    readOnly ? wxTE_READONLY : 0);
    }
    m_monitor = new wxChoice(this, IDC_MONITOR, RowPos(4, kFlowLeftEditX), wxSize(kFlowEditWidth + 24, kRowHeight));
    m_monitor->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyMonitoringRule(); });
    m_dayWarning = new wxCheckBox(this, IDC_DAY_WARNING, wxString(), RowPos(3, kFlowRightLabelX) + wxPoint(0, 3),
                                  wxSize(kFlowLabelWidth + 14, kRowHeight - 4));
    m_monthWarning = new wxCheckBox(this, IDC_MONTH_WARNING, wxString(), RowPos(4, kFlowRightLabelX) + wxPoint(0, 3),
                                    wxSize(kFlowLabelWidth + 14, kRowHeight - 4));
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), RowPos(5, kLabelX) + wxPoint(0, 6),
                                wxSize(kFlowWidth - 2 * kLabelX, kRowHeight));
    const int ids[5] = {IDC_CLEAR, IDC_ADJUST, IDOK, IDC_REFRESH, IDCANCEL};
    const int buttonY = kFlowHeight - 46;
    for (int i = 0; i < 5; ++i) {
        // Clear and adjust share places with OK and refresh: indexes 0 and 2 both land at x = 280
        // - 150 = 130, 1 and 3 at 235, and cancel alone at 340. Showing the hidden pair would
        // cover the other two unless those move.
        const int slot = i < 2 ? i : i - 2;
        m_buttons[i] = AddButton(this, ids[i], wxPoint(kFlowWidth / 2 - 150 + slot * 105, buttonY), 100);
    }
    m_buttons[0]->Hide();
    m_buttons[1]->Hide();
    m_buttons[0]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    m_buttons[1]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdjust(); });
    // A read still under way is dropped first, so m_readHandle holds one request at a time. The
    // inputs are not locked here, and a good answer replaces what they show.
    m_buttons[3]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        net_flow_link::ReleaseHandle(m_readHandle);
        StartRead();
    });
    const wxDateTime now = wxDateTime::Now();
    // wxDateTime counts months from 0, so January needs the + 1 to become 1.
    SetToday(now.GetYear(), static_cast<int>(now.GetMonth()) + 1, now.GetDay());
    OnMessage(UM_FLOW_READ_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnRead(net_flow_link::TakeMessage(payload.TakeHandle()));
    });
    OnMessage(UM_FLOW_SET_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnSet(net_flow_link::TakeMessage(payload.TakeHandle()));
    });
    OnMessage(UM_FLOW_CLEAR_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        return OnCleared(net_flow_link::TakeMessage(payload.TakeHandle()));
    });
}

CDlgDev3gConfig::~CDlgDev3gConfig()
{
    // The three handlers capture this, so they are detached before the handles and members go.
    DetachMessages();
    net_flow_link::ReleaseHandle(m_setHandle);
    net_flow_link::ReleaseHandle(m_clearHandle);
    net_flow_link::ReleaseHandle(m_readHandle);
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

void CDlgDev3gConfig::SetToday(int year, int month, int day)
{
    m_year = year;
    m_month = month;
    m_day = day;
}

wxString CDlgDev3gConfig::GetStatusText() const { return m_status->GetLabel(); }

// An empty string stands for both no device and a device without an id text, so callers need no
// null check.
std::string CDlgDev3gConfig::Idno() const
{
    const char* idno = m_device ? COMMONDEV_GetIDNOForChar(m_device) : nullptr;
    return idno ? std::string(idno) : std::string();
}

bool CDlgDev3gConfig::OnInitDialog()
{
    using settings_window::Text;
    CDlgPopupBase::OnInitDialog();
    for (const FlowLabel& label : kFlowLabels)
        FindWindow(label.id)->SetLabel(Text(label.textId));
    m_dayWarning->SetLabel(Text(68038));
    m_monthWarning->SetLabel(Text(68039));
    const int buttonTexts[5] = {68021, 68020, 60007, 39818, 10002};
    for (int i = 0; i < 5; ++i)
        m_buttons[i]->SetButtonText(Text(buttonTexts[i]));
    wxString title = Text(68001);
    const int deviceId = m_device ? COMMONDEV_GetDevInt(m_device, 1) : 0;
    // The vehicle is looked up by the device's id, not by its handle; when none is found the title
    // stays without a name.
    if (const long vehicle = m_device ? COMMONMGRVEHI_FindVechicleFromDevID(deviceId) : 0)
        title += " - " + wxString(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME_DEV_IDNO, m_device));
    SetTitleText(title);
    // The order of these two items carries meaning: index 0 is monitoring off and index 1 is on.
    // ShowRecord, OnOK and ApplyMonitoringRule all rely on it.
    m_monitor->Append(Text(61023));
    m_monitor->Append(Text(61022));
    m_monitor->SetSelection(1);
    // Locked before the read starts, because OnRead is what unlocks; locking afterwards could undo
    // an answer already handled.
    SetBusy(true);
    StartRead();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

void CDlgDev3gConfig::StartRead()
{
    m_status->SetLabel(settings_window::Text(68024));
    net_flow_link::Read(Idno(), GetTargetId(), UM_FLOW_READ_RESULT, &m_readHandle);
}

void CDlgDev3gConfig::SetBusy(bool busy)
{
    m_busy = busy;
    for (int id : {IDC_MONTH_LIMIT, IDC_SETTLEMENT, IDC_DAY_THRESHOLD, IDC_MONTH_THRESHOLD})
        FindWindow(id)->Enable(!busy);
    m_monitor->Enable(!busy);
    // Only clear, adjust and OK follow the busy state. Refresh and cancel stay usable, so a failed
    // read can be repeated or the window closed.
    for (int i = 0; i < 3; ++i)
        m_buttons[i]->Enable(!busy);
    if (busy) {
        // The same seven controls as in ApplyMonitoringRule, including the day limit and the check
        // boxes that the first loop leaves out. A new input that depends on monitoring belongs in
        // both lists.
        for (int id : {IDC_SETTLEMENT, IDC_MONTH_LIMIT, IDC_DAY_LIMIT, IDC_DAY_WARNING, IDC_DAY_THRESHOLD,
                       IDC_MONTH_WARNING, IDC_MONTH_THRESHOLD})
            FindWindow(id)->Enable(false);
        return;
    }
    // The first loop enabled its edits without regard to monitoring, so the rule has the last
    // word.
    ApplyMonitoringRule();
}

void CDlgDev3gConfig::ApplyMonitoringRule()
{
    // With nothing selected GetSelection gives -1, which counts as off. The choice itself is
    // disabled while busy, so an operator's selection cannot lift the lock.
    const bool on = m_monitor->GetSelection() > 0;
    for (int id : {IDC_SETTLEMENT, IDC_MONTH_LIMIT, IDC_DAY_LIMIT, IDC_DAY_WARNING, IDC_DAY_THRESHOLD,
                   IDC_MONTH_WARNING, IDC_MONTH_THRESHOLD})
        FindWindow(id)->Enable(on);
}

void CDlgDev3gConfig::ShowRecord()
{
    const _tagNetFlowParam& r = m_record;
    m_edits[0]->ChangeValue(FlowAmount(r.fDayUsed));
    m_edits[1]->ChangeValue(FlowAmount(r.fMonthUsed));
    // Goes below zero once the limit is passed: limit 100 and use 120.5 show -20.50.
    m_edits[2]->ChangeValue(FlowAmount(r.fMonthLimit - r.fMonthUsed));
    // DaysToSettlement is asked only for a day from 1 to 31; for other values the field stays
    // blank.
    if (r.nSettlementDay >= 1 && r.nSettlementDay <= 31)
        m_edits[3]->ChangeValue(wxString::Format("%d", net_flow::DaysToSettlement(m_year, m_month, m_day, r.nSettlementDay)));
    else
        m_edits[3]->ChangeValue(wxString());
    // The cast drops the fraction, so 500.75 shows as 500. OnOK later reads these texts, not the
    // record's floats.
    m_edits[4]->ChangeValue(wxString::Format("%d", static_cast<int>(r.fMonthLimit)));
    m_edits[5]->ChangeValue(wxString::Format("%d", static_cast<int>(r.fDayLimit)));
    m_edits[6]->ChangeValue(wxString::Format("%d", r.nSettlementDay));
    m_edits[7]->ChangeValue(wxString::Format("%d", r.nDayThreshold));
    m_edits[8]->ChangeValue(wxString::Format("%d", r.nMonthThreshold));
    m_dayWarning->SetValue(r.nDayWarning != 0);
    m_monthWarning->SetValue(r.nMonthWarning != 0);
    // SetSelection sends no wxEVT_CHOICE, so the enabling rule does not run by itself and the
    // caller has to see to it.
    m_monitor->SetSelection(r.nMonitor != 0 ? 1 : 0);
    PaintWarnings();
}

void CDlgDev3gConfig::PaintWarnings()
{
    const _tagNetFlowParam& r = m_record;
    const bool on = r.nMonitor != 0;
    m_edits[0]->SetForegroundColour(
        FlowWarningColour(net_flow::UseWarning(on, r.fDayUsed, r.fDayLimit, r.nDayWarning != 0, r.nDayThreshold)));
    // One colour for two fields: the remainder is derived from the month's use and warns together
    // with it.
    const wxColour month = FlowWarningColour(
        net_flow::UseWarning(on, r.fMonthUsed, r.fMonthLimit, r.nMonthWarning != 0, r.nMonthThreshold));
    m_edits[1]->SetForegroundColour(month);
    m_edits[2]->SetForegroundColour(month);
    // A new foreground colour may not show until the control is painted again.
    for (int i = 0; i < 3; ++i)
        m_edits[i]->Refresh();
}

LRESULT CDlgDev3gConfig::OnRead(_tagMngCmdMsg* message)
{
    if (message == nullptr)
        return 0;
    const int result = message->nResult;
    // Read while the message is still held, because the address in nValue[0] may not be used after
    // ReleaseMessage. A failed result skips the read altogether.
    const auto record = result == 0 ? ReadNetFlowParam(reinterpret_cast<const void*>(message->nValue[0]),
                                                       message->nValue[0] ? sizeof(_tagNetFlowParam) : 0)
                                    : std::nullopt;
    net_flow_link::ReleaseMessage(message);
    net_flow_link::ReleaseHandle(m_readHandle);
    if (!record) {
        // An answer that reports success but yields no record has no error code of its own, so 102
        // is used for the text.
        m_status->SetLabel(settings_window::Text(68023) + wxString(GETErrorString(result != 0 ? result : 102)));
        // The window stays locked after a failed read, so OK cannot send values that were not read
        // from the device.
        SetBusy(true);
        return 0;
    }
    m_record = *record;
    // Comes before SetBusy(false), which enables the inputs by the monitoring choice that
    // ShowRecord has just set.
    ShowRecord();
    SetBusy(false);
    m_status->SetLabel(settings_window::Text(68022));
    ApplyMonitoringRule();
    return 0;
}

void CDlgDev3gConfig::OnOK()
{
    net_flow::FlowInputs in;
    in.monitoring = m_monitor->GetSelection() > 0 ? 1 : 0;
    in.dayWarning = m_dayWarning->GetValue();
    in.monthWarning = m_monthWarning->GetValue();
    in.settlementDay = m_edits[6]->GetValue().ToStdWstring();
    in.monthLimit = m_edits[4]->GetValue().ToStdWstring();
    in.dayLimit = m_edits[5]->GetValue().ToStdWstring();
    in.dayThreshold = m_edits[7]->GetValue().ToStdWstring();
    in.monthThreshold = m_edits[8]->GetValue().ToStdWstring();
    const net_flow::InputCheck check = net_flow::CheckInputs(in);
    // A textId of 0 means that the inputs passed. Otherwise the focus goes to the failing control
    // before the message, and nothing has been sent or changed yet.
    if (check.textId != 0) {
        if (wxWindow* failing = FindWindow(check.controlId))
            failing->SetFocus();
        settings_window::ShowMessage(settings_window::Text(check.textId));
        return;
    }
    // The last record is the base for the entered values. From here m_record holds what is being
    // sent, and ShowRecord below redraws the remainder, days and colours from it.
    m_record = net_flow::FillRecord(m_record, in);
    SetBusy(true);
    m_buttons[2]->SetButtonText(settings_window::Text(60012));
    net_flow_link::ReleaseHandle(m_setHandle);
    net_flow_link::Set(Idno(), m_record, GetTargetId(), UM_FLOW_SET_RESULT, &m_setHandle);
    ShowRecord();
}

LRESULT CDlgDev3gConfig::OnSet(_tagMngCmdMsg* message)
{
    if (message == nullptr)
        return 0;
    const int result = message->nResult;
    net_flow_link::ReleaseMessage(message);
    net_flow_link::ReleaseHandle(m_setHandle);
    // Puts back the text that OnOK replaced while the write was under way; it has to match the one
    // set in OnInitDialog.
    m_buttons[2]->SetButtonText(settings_window::Text(60007));
    SetBusy(false);
    m_status->SetLabel(result != 0 ? settings_window::Text(68026) + wxString(GETErrorString(result))
                                   : settings_window::Text(68025));
    return 0;
}

void CDlgDev3gConfig::OnClear()
{
    // Stays locked until OnCleared, the only place that reopens the window after a clear.
    SetBusy(true);
    net_flow_link::ReleaseHandle(m_clearHandle);
    net_flow_link::Clear(Idno(), GetTargetId(), UM_FLOW_CLEAR_RESULT, &m_clearHandle);
}

LRESULT CDlgDev3gConfig::OnCleared(_tagMngCmdMsg* message)
{
    net_flow_link::ReleaseMessage(message);
    net_flow_link::ReleaseHandle(m_clearHandle);
    // The window reopens whatever the answer says, and the figures stay as shown until the next
    // read.
    SetBusy(false);
    return 0;
}

void CDlgDev3gConfig::OnAdjust()
{
    // Lives on the stack past RunModal, which is why the entered text can still be fetched after
    // it has closed.
    CDlg3gFlowManualAdjust adjust(this);
    adjust.SetDevice(m_device);
    adjust.SetMonthUsed(m_record.fMonthUsed);
    // IDOK alone only says that an answer came; IsAdjusted says that it was a success.
    if (RunModal(adjust) != IDOK || !adjust.IsAdjusted())
        return;
    const wxString entered = adjust.GetValueText();
    double value = 0;
    // ToCDouble takes a point as the decimal mark whatever the locale.
    entered.ToCDouble(&value);
    m_edits[1]->ChangeValue(entered);
    // Limit 500 and an entry of 120.75 show 379.25. Only the two fields change; m_record keeps the
    // use last read.
    m_edits[2]->ChangeValue(FlowAmount(m_record.fMonthLimit - static_cast<float>(value)));
}

// Nothing is called off here: requests still pending are released by the destructor.
void CDlgDev3gConfig::OnCancel() { EndDialog(IDCANCEL); }
