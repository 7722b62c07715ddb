// The device fence editor window.
#include "tarvenor/fleet/fences/dlg_dev_fence_info.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/layout_helpers.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/dialogs/dlg_time_rangle_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

namespace {

// Edits one fence record and sends it to one or more devices. The owner calls SetRecord before
// showing the window, and OnInitDialog copies the record into the controls. OnOK reads and checks
// the input, applies it to a copy, works out the target devices and starts the request. Its
// callback only posts a message; OnRequestResult then closes the window with IDOK on success or
// leaves it open for another try. m_handle is set while a request is pending, and this bars a
// second one.
constexpr int kInfoWidth = 560;
constexpr int kInfoHeight = 520;
constexpr int kInfoRowHeight = 24;
constexpr int kInfoLabelWidth = 100;
constexpr int kInfoTipLabelWidth = 120;
const wxSize kInfoButtonSize(100, 28);

// Entry i is the id of m_edits[i]. Even entries up to 4 are speeds, odd ones their prompts, and 6
// is the parking delay; ReadInput and OnInitDialog rely on this order.
constexpr int kInfoEditIds[7] = {CDlgDevFenceInfo::IDC_MAX_SPEED, CDlgDevFenceInfo::IDC_OVER_SPEED_TIP,
                             CDlgDevFenceInfo::IDC_WARN_SPEED, CDlgDevFenceInfo::IDC_WARN_TIP,
                             CDlgDevFenceInfo::IDC_MIN_SPEED, CDlgDevFenceInfo::IDC_LOW_SPEED_TIP,
                             CDlgDevFenceInfo::IDC_PARK_DELAY};

wxString InfoText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

// The picker needs a full date, so a fixed day is used and only the time counts. 86399, the last
// second of a day, stands for 23:59:59.
wxDateTime InfoTimeValue(int32_t seconds)
{
    const time_range_rules::TimeOfDay t = time_range_rules::SplitSeconds(static_cast<uint32_t>(seconds));
    wxDateTime value(1, wxDateTime::Jan, 2000);
    value.SetHour(static_cast<wxDateTime::wxDateTime_t>(t.hour));
    value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(t.minute));
    value.SetSecond(static_cast<wxDateTime::wxDateTime_t>(t.second));
    return value;
}

// The reverse of InfoTimeValue: a picker at 07:30:00 gives 7 * 3600 + 30 * 60 = 27000.
int32_t InfoPickerSeconds(const wxTimePickerCtrl* picker)
{
    time_range_rules::TimeOfDay t;
    picker->GetTime(&t.hour, &t.minute, &t.second);
    return static_cast<int32_t>(time_range_rules::ToSeconds(t));
}

// Cancel returns nullopt, while OK with nothing checked returns an empty set. OnOK handles them
// differently: the first goes back to the editor without a word, the second goes on to the check
// for target ids.
std::optional<std::set<int>> InfoPickWithDeviceList(wxWindow* parent)
{
    CDlgDevList dlg(parent);
    dlg.SetCheckMode(true);
    if (RunModal(dlg) != IDOK)
        return std::nullopt;
    return dlg.GetCheckedSet();
}

// One picker is shared by all editors. As a function-local static it is built on first use, and
// while it is empty OnOK falls back to the device list dialog.
CDlgDevFenceInfo::VehiclePicker& InfoVehiclePicker()
{
    static CDlgDevFenceInfo::VehiclePicker picker;
    return picker;
}

} // namespace

void CDlgDevFenceInfo::SetVehiclePicker(VehiclePicker picker)
{
    InfoVehiclePicker() = std::move(picker);
}

CDlgDevFenceInfo::CDlgDevFenceInfo(wxWindow* parent)
{
    std::memset(&m_record, 0, sizeof m_record);
    Create(parent, wxSize(kInfoWidth, kInfoHeight), kTemplateId);
    int y = kTitleHeight + 14;
    new wxStaticText(this, IDC_AREA_LABEL, wxString(), wxPoint(20, y + 4), wxSize(kInfoLabelWidth, kInfoRowHeight));
    m_area = new wxChoice(this, IDC_AREA, wxPoint(125, y), wxSize(320, kInfoRowHeight + 4));

    // Three alarm groups, each with none, inside and outside.
    const int groupIds[3] = {IDC_AREA_GROUP, IDC_SPEED_GROUP, IDC_PARK_GROUP};
    // Tops and heights belong together: the boxes span y + 38 to 90, 100 to 252 and 262 to 346,
    // which leaves gaps of 10 pixels. A change to one height means moving the tops below it.
    const int groupTops[3] = {y + 38, y + 100, y + 262};
    const int groupHeights[3] = {52, 152, 84};
    for (int group = 0; group < 3; ++group) {
        new wxStaticBox(this, groupIds[group], wxString(), wxPoint(14, groupTops[group]),
                        wxSize(kInfoWidth - 28, groupHeights[group]));
        for (int kind = 0; kind < 3; ++kind) {
            // Ids run on by group and kind, so speed outside is 1510 + 1 * 3 + 2 = 1515.
            // wxRB_GROUP on the first button of each row starts a new exclusive set; without it a
            // choice in one group would clear the others.
            m_radios[group][kind] =
                new wxRadioButton(this, IDC_RADIO_FIRST + group * 3 + kind, wxString(),
                                  wxPoint(34 + kind * 130, groupTops[group] + 22), wxSize(120, kInfoRowHeight),
                                  kind == 0 ? wxRB_GROUP : 0);
        }
    }
    // Speed rows: label, edit, unit on the left; prompt label and edit on the right.
    const int leftLabels[3] = {IDC_MAX_LABEL, IDC_WARN_LABEL, IDC_MIN_LABEL};
    const int rightLabels[3] = {IDC_OVER_TIP_LABEL, IDC_WARN_TIP_LABEL, IDC_LOW_TIP_LABEL};
    for (int row = 0; row < 3; ++row) {
        // Rows start 54, 86 and 118 pixels below the top of the speed box, under its radio
        // buttons; the last one ends at 142 of 152.
        const int rowY = groupTops[kGroupSpeed] + 54 + row * 32;
        new wxStaticText(this, leftLabels[row], wxString(), wxPoint(30, rowY + 4),
                         wxSize(kInfoLabelWidth, kInfoRowHeight));
        m_edits[row * 2] =
            new wxTextCtrl(this, kInfoEditIds[row * 2], wxString(), wxPoint(135, rowY), wxSize(70, kInfoRowHeight));
        new wxStaticText(this, IDC_UNIT_FIRST + row, wxString(), wxPoint(210, rowY + 4), wxSize(45, kInfoRowHeight));
        new wxStaticText(this, rightLabels[row], wxString(), wxPoint(256, rowY + 4),
                         wxSize(kInfoTipLabelWidth, kInfoRowHeight));
        m_edits[row * 2 + 1] = new wxTextCtrl(this, kInfoEditIds[row * 2 + 1], wxString(), wxPoint(380, rowY),
                                              wxSize(156, kInfoRowHeight));
        // One less than the field size leaves room for the terminating null. The size of the
        // overspeed field sets the limit for all three prompts.
        m_edits[row * 2 + 1]->SetMaxLength(sizeof(_tagGPSDevFence::szOverSpeedTip) - 1);
    }
    const int delayY = groupTops[kGroupPark] + 52;
    new wxStaticText(this, IDC_DELAY_LABEL, wxString(), wxPoint(30, delayY + 4),
                     wxSize(kInfoLabelWidth, kInfoRowHeight));
    m_edits[6] = new wxTextCtrl(this, IDC_PARK_DELAY, wxString(), wxPoint(135, delayY), wxSize(70, kInfoRowHeight));
    new wxStaticText(this, IDC_DELAY_UNIT, wxString(), wxPoint(210, delayY + 4), wxSize(200, kInfoRowHeight));

    const int timeY = groupTops[kGroupPark] + groupHeights[kGroupPark] + 14;
    new wxStaticText(this, IDC_TIME_LABEL, wxString(), wxPoint(20, timeY + 4), wxSize(kInfoLabelWidth, kInfoRowHeight));
    m_start = new wxTimePickerCtrl(this, IDC_START, InfoTimeValue(0), wxPoint(125, timeY));
    // The native width of a time picker varies by platform, so the controls to its right are
    // placed from the measured size.
    const int toX = 125 + m_start->GetSize().x + 8;
    new wxStaticText(this, IDC_TIME_TO, wxString(), wxPoint(toX, timeY + 4), wxSize(30, kInfoRowHeight));
    m_end = new wxTimePickerCtrl(this, IDC_END, InfoTimeValue(86399), wxPoint(toX + 38, timeY));

    m_hidden = new CCxTextButton(this, IDC_HIDDEN, "Default");
    m_hidden->Hide(); // no action
    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");
    OnMessage(dev_fence_rules::UM_FENCE_REQUEST_RESULT, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnRequestResult(static_cast<int>(w));
        return LRESULT(0);
    });
}

CDlgDevFenceInfo::~CDlgDevFenceInfo()
{
    // Detaching comes first so that no posted result is handled during teardown. EndModalPopup is
    // the counterpart of BeginModalPopup in OnInitDialog.
    DetachMessages();
    ReleaseHandle();
    CAppUiContext::GetInstance()->EndModalPopup(this);
}

// Looks the id up in kInfoEditIds, whose positions match m_edits; an id that is not an edit gives
// null.
wxTextCtrl* CDlgDevFenceInfo::GetEdit(int id) const
{
    for (int i = 0; i < 7; ++i) {
        if (kInfoEditIds[i] == id)
            return m_edits[i];
    }
    return nullptr;
}

bool CDlgDevFenceInfo::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_start->SetValue(InfoTimeValue(0));
    m_end->SetValue(InfoTimeValue(86399));

    // Markers first, then lines, each by name with its id.
    CVMgrMyMapInfomation* store = CStaticObject<CVMgrMyMapInfomation>::GetInstance();
    m_area->Clear();
    // Cleared together with the combo, because entry i of the one must stay the id of entry i of
    // the other. Every Append below therefore has its push_back, and the combo must not be sorted.
    m_areaIds.clear();
    _tagGPSMapMarker* markers = nullptr;
    int markerCount = 0;
    store->GetAllMyMapMarker(&markers, markerCount);
    for (int i = 0; i < markerCount && markers != nullptr; ++i) {
        m_area->Append(store->GetMarkerName(markers[i]));
        m_areaIds.push_back(markers[i].nID);
    }
    // The store hands over an array that the caller releases, here once its names and ids have
    // been copied out. The lines below follow the same pattern.
    if (markers != nullptr)
        LIBCOMMON_Release(markers);
    _tagGPSMapLine* lines = nullptr;
    int lineCount = 0;
    store->GetAllMyMapLine(&lines, lineCount);
    for (int i = 0; i < lineCount && lines != nullptr; ++i) {
        m_area->Append(store->GetMarkerName(lines[i].marker));
        m_areaIds.push_back(lines[i].marker.nID);
    }
    if (lines != nullptr)
        LIBCOMMON_Release(lines);
    // If the record's area is not among the entries, nothing gets selected and ReadInput reports
    // that no area was chosen.
    for (size_t i = 0; i < m_areaIds.size(); ++i) {
        if (m_areaIds[i] == m_record.nAreaID)
            m_area->SetSelection(static_cast<int>(i));
    }

    const int32_t kinds[3] = {m_record.nAreaAlarm, m_record.nSpeedAlarm, m_record.nParkAlarm};
    for (int group = 0; group < 3; ++group) {
        // The value is used as an array index, so anything outside 0 to 2 selects no button
        // instead of reading past m_radios.
        if (kinds[group] >= 0 && kinds[group] <= 2)
            m_radios[group][kinds[group]]->SetValue(true);
    }
    const std::wstring edits[7] = {
        std::to_wstring(m_record.nMaxSpeed),
        dev_fence_rules::PromptText(m_record.szOverSpeedTip, sizeof m_record.szOverSpeedTip),
        std::to_wstring(m_record.nWarnSpeed),
        dev_fence_rules::PromptText(m_record.szWarnSpeedTip, sizeof m_record.szWarnSpeedTip),
        std::to_wstring(m_record.nMinSpeed),
        dev_fence_rules::PromptText(m_record.szLowSpeedTip, sizeof m_record.szLowSpeedTip),
        std::to_wstring(dev_fence_rules::InitialParkDelay(m_record.nParkDelay)),
    };
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    for (int i = 0; i < 7; ++i)
        m_edits[i]->ChangeValue(edits[i]);
    // Only a fence that already has a device brings its own times; a new one keeps the whole day
    // set at the top of this method.
    if (!dev_fence_rules::DeviceIdno(m_record).empty()) {
        m_start->SetValue(InfoTimeValue(m_record.nBeginSecond));
        m_end->SetValue(InfoTimeValue(m_record.nEndSecond));
    }

    const std::pair<int, int> texts[] = {
        {IDC_AREA_LABEL, 70200}, {IDC_AREA_GROUP, 70201},  {IDC_SPEED_GROUP, 30035}, {IDC_MAX_LABEL, 31112},
        {IDC_UNIT_FIRST, 70205}, {IDC_UNIT_FIRST + 1, 70205}, {IDC_UNIT_FIRST + 2, 70205},
        {IDC_OVER_TIP_LABEL, 70207}, {IDC_WARN_LABEL, 70206}, {IDC_WARN_TIP_LABEL, 70208},
        {IDC_MIN_LABEL, 31111},  {IDC_LOW_TIP_LABEL, 70209}, {IDC_PARK_GROUP, 70210}, {IDC_DELAY_LABEL, 70211},
        {IDC_DELAY_UNIT, 70212}, {IDC_TIME_LABEL, 70213},  {IDC_TIME_TO, 70214},
    };
    // Most of these labels have no member pointer, so they are found by id; an id without a window
    // is skipped.
    for (const auto& [id, textId] : texts) {
        if (wxWindow* control = FindWindow(id))
            control->SetLabel(InfoText(textId));
    }
    const int radioTexts[3] = {70202, 70203, 70204};
    for (auto& group : m_radios) {
        for (int kind = 0; kind < 3; ++kind)
            group[kind]->SetLabel(InfoText(radioTexts[kind]));
    }
    const std::pair<CCxTextButton*, int> buttons[] = {{m_hidden, 30023}, {m_ok, 30022}, {m_cancel, 10003}};
    for (const auto& [button, textId] : buttons) {
        button->SetImages();
        if (button->GetSize().x < 4)
            button->SetSize(kInfoButtonSize);
        button->SetButtonText(InfoText(textId));
    }
    // Centering uses the button sizes, so it has to follow SetImages and the fallback size above.
    CenterButtonsAtBottom(this, {m_ok, m_cancel});
    SetTitleText(dev_fence_rules::EditorTitle(m_record));
    ApplyCtrlBackground();
    CAppUiContext::GetInstance()->BeginModalPopup(this, true, true);
    return true;
}

dev_fence_rules::EditorInput CDlgDevFenceInfo::ReadInput() const
{
    dev_fence_rules::EditorInput in;
    const int chosen = m_area->GetSelection();
    // No selection is -1 and fails the check, which leaves areaId at 0 with areaChosen false.
    in.areaChosen = chosen >= 0 && static_cast<size_t>(chosen) < m_areaIds.size();
    in.areaId = in.areaChosen ? m_areaIds[static_cast<size_t>(chosen)] : 0;
    // Maps each group to its field in the order of the kGroup values. The position of the pressed
    // button is the stored alarm kind: 0 none, 1 inside, 2 outside. A group with no button pressed
    // keeps the default of EditorInput.
    int32_t* kinds[3] = {&in.areaAlarm, &in.speedAlarm, &in.parkAlarm};
    for (int group = 0; group < 3; ++group) {
        for (int kind = 0; kind < 3; ++kind) {
            if (m_radios[group][kind]->GetValue())
                *kinds[group] = kind;
        }
    }
    // The numbers stay as typed text here, and OnOK runs CheckInput on them before ApplyInput uses
    // them.
    in.maxSpeed = m_edits[0]->GetValue().ToStdWstring();
    in.minSpeed = m_edits[4]->GetValue().ToStdWstring();
    in.parkDelay = m_edits[6]->GetValue().ToStdWstring();
    in.beginSecond = InfoPickerSeconds(m_start);
    in.endSecond = InfoPickerSeconds(m_end);
    return in;
}

void CDlgDevFenceInfo::ShowText(int textId)
{
    // Stored before the message is shown, so GetLastTextId already names the text while it is on
    // screen.
    m_lastTextId = textId;
    ShowMsgTipById(textId, std::wstring(), kMsgTipNotice);
}

void CDlgDevFenceInfo::EnableInputs(bool enable)
{
    m_ok->Enable(enable);
    m_cancel->Enable(enable);
    m_hidden->Enable(enable);
    m_area->Enable(enable);
    for (auto& group : m_radios) {
        for (wxRadioButton* radio : group)
            radio->Enable(enable);
    }
    for (wxTextCtrl* edit : m_edits)
        edit->Enable(enable);
}

void CDlgDevFenceInfo::OnOK()
{
    if (m_handle != nullptr)
        return;
    const dev_fence_rules::EditorInput input = ReadInput();
    // CheckInput returns 0 for valid input, otherwise the id of the text that tells the operator
    // what was refused.
    if (const int refused = dev_fence_rules::CheckInput(input)) {
        ShowText(refused);
        return;
    }
    // Changes go to a copy, so cancelling the picker or ending up with no target device leaves
    // m_record untouched.
    _tagGPSDevFence record = m_record;
    dev_fence_rules::ApplyInput(record, input);
    // The editor is locked before the picker opens and stays locked until the result arrives. Each
    // early return below must unlock it.
    EnableInputs(false);

    std::vector<std::string> picked;
    // Only a fence without a device asks for vehicles; an existing one is addressed through the id
    // in its own record.
    if (dev_fence_rules::DeviceIdno(record).empty()) {
        const std::optional<std::set<int>> vehicles =
            InfoVehiclePicker() ? InfoVehiclePicker()(this) : InfoPickWithDeviceList(this);
        if (!vehicles) {
            EnableInputs(true);
            return;
        }
        for (int vehicleId : *vehicles) {
            const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
            // A vehicle id that finds no device gives 0 and is skipped, so fewer ids may be sent
            // than vehicles were picked.
            if (vehicle != 0)
                picked.push_back(platform::WideToAnsi(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_IDNO)));
        }
    }
    // Covers both no vehicle checked and no picked vehicle with a device, and sends nothing in
    // either case.
    const std::vector<char> ids = dev_fence_rules::TargetIds(record, picked);
    if (ids.empty()) {
        ShowText(dev_fence_rules::kTextNoVehicle);
        EnableInputs(true);
        return;
    }
    // Stored before the call because the request gets the address of m_record, a member that
    // outlives this method, and because GetRecord must return what was sent.
    m_record = record;
    // The ids lie end to end in slots as wide as szDevIDNO. If a slot were 32 bytes, a buffer of
    // 96 bytes would hold 96 / 32 = 3 ids.
    const int count = static_cast<int>(ids.size() / sizeof(record.szDevIDNO));
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_MCSetDevFence(&m_record, ids.data(), count,
                              reinterpret_cast<void *>(static_cast<intptr_t>(GetTargetId())),
                              &CDlgDevFenceInfo::OnSetCallback, &handle) != 0 ||
        handle == nullptr) {
        ShowText(dev_fence_rules::kTextRequestFailed);
        EnableInputs(true);
        return;
    }
    // Set only once the request has started. The result is posted, so OnRequestResult runs after
    // this method has returned and finds the handle.
    m_handle = handle;
}

// Receives the target id packed into the user pointer and uses no editor object. Only kinds 2 and
// 3 end the request and are passed on.
void CDlgDevFenceInfo::OnSetCallback(int kind, const void*, void* user)
{
    if (kind != 2 && kind != 3)
        return;
    wnd::Post(static_cast<wnd::TargetId>(reinterpret_cast<intptr_t>(user)), dev_fence_rules::UM_FENCE_REQUEST_RESULT,
              static_cast<WPARAM>(kind), 0);
}

void CDlgDevFenceInfo::OnRequestResult(int kind)
{
    // OnCancel may have released the request while its result was still queued; such a result is
    // dropped here.
    if (m_handle == nullptr)
        return;
    ReleaseHandle();
    EnableInputs(true);
    if (kind == 3) {
        ShowText(dev_fence_rules::kTextRequestDone);
        // IDOK tells the list window to take over the record or, for a new fence, to reload. A
        // failure keeps the window open with its input enabled again.
        EndDialog(IDOK);
    } else {
        ShowText(dev_fence_rules::kTextRequestFailed);
    }
}

void CDlgDevFenceInfo::OnCancel()
{
    // Released before the window closes, so a result posted later finds no handle and cannot end
    // the dialog a second time.
    ReleaseHandle();
    EndDialog(IDCANCEL);
}

// Called on result, on cancel and from the destructor; resetting the handle to null keeps it from
// being released twice.
void CDlgDevFenceInfo::ReleaseHandle()
{
    if (m_handle != nullptr) {
        SVRLINK_CMDReleaseHandle(m_handle);
        m_handle = nullptr;
    }
}
