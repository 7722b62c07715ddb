// The alarm linkage grid page.
#include "tarvenor/alarm/linkage/dlg_linkage_alarm.h"
#include "tarvenor/alarm/linkage/linkage_window_support.h"

#include "controls/base/language.h"
#include "controls/lists/multi_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>
#include <wx/utils.h>

namespace linkage_grid {

using linkage_support::MaxSnapshotCount;
using linkage_support::PickVehicles;
using linkage_support::SecondOfDay;
using linkage_support::ShowSecondOfDay;

// Fills a grid with one vehicle's alarm links, one row per alarm type, and writes the edited rows
// back. A picked vehicle arrives as UM_VEHICLE_PICK and goes through LoadVehicle to LoadGrid,
// which reads m_entries from the store and gives each row the index of its entry. Every store
// action returns through that index: RowEntry finds the alarm type and RowLink lays the row's
// cells over the stored link. The enabled ticks take a separate path, sent by StoreShield through
// m_shield and answered later by UM_SHIELD_RESULT.
constexpr int kTextSave = 30022;
constexpr int kTextSaveCopy = 30023;
constexpr int kTextSetDefault = 30028;
constexpr int kTextLoadDefault = 30029;
constexpr int kTextTo = 27031;
constexpr int kTextFrom = 81014;
constexpr int kTextHiddenCheck = 81012;
constexpr int kTextCloseTip = 81016;
constexpr int kPickerWidth = 120;
constexpr int kLabelWidth = 40;
constexpr int kButtonWidth = 90;
constexpr int kControlHeight = 24;
constexpr int kPickerHeight = 34; // the toolkit's spin field needs this much

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

// The grid's SetCombo takes wxString lists, while the rules deliver std::wstring.
std::vector<wxString> ToChoices(const std::vector<std::wstring>& texts)
{
    return std::vector<wxString>(texts.begin(), texts.end());
}

} // namespace linkage_grid

CDlgLinkageAlarm::CDlgLinkageAlarm(wxWindow* parent, alarm_link::LinkStore store)
    : CSettingsPage(parent, kTemplateId), m_store(store), m_picker(&linkage_grid::PickVehicles),
      m_playCountChoices(alarm_link::PlayCountChoices())
{
    // The request gets this page's target and message id, so its answer comes back to the
    // UM_SHIELD_RESULT handler registered below.
    m_shield = std::make_unique<alarm_link::ShieldRequest>(GetTargetId(), UM_SHIELD_RESULT);
    CreateControls();
    ApplyTexts();
    // Handle 0 is a valid pick and empties the page; see LoadVehicle.
    OnMessage(UM_VEHICLE_PICK, [this](WPARAM, LPARAM vehicle, wnd::MessagePayload&) {
        LoadVehicle(static_cast<long>(vehicle));
        return LRESULT(0);
    });
    OnMessage(UM_SHIELD_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // The payload releases the message after this.
        const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
        // A text id of 0 means the result needs no message to the operator.
        if (const int textId = m_shield->OnResult(message))
            ShowMsgTipById(textId, L"", kMsgTipNotice);
        return LRESULT(0);
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutControls();
        // Skip lets the other size handlers run as well.
        event.Skip();
    });
}

CDlgLinkageAlarm::~CDlgLinkageAlarm() = default;

// The controls are children of this page, which destroys them, so the raw pointers need no delete.
// The captions given here are replaced by ApplyTexts, which needs the controls to exist.
void CDlgLinkageAlarm::CreateControls()
{
    m_list = new CMultiListCtrl(this, IDC_LIST);
    const auto headers = alarm_link::GridHeaders();
    for (int column = 0; column < alarm_link::kGridColumns; ++column) {
        const alarm_link::GridHeader& h = headers[column];
        std::wstring text = linkage_grid::Text(h.textId);
        // A header is joined from up to three parts: the first text, a second text and a number. A
        // zero second id or number adds nothing.
        if (h.secondTextId)
            text += linkage_grid::Text(h.secondTextId);
        if (h.number)
            text += std::to_wstring(h.number);
        m_list->InsertColumn(column, wxString(text), LVCFMT_CENTER, kColumnWidth);
    }
    m_save = new CCxTextButton(this, IDC_SAVE, L"保存");
    m_saveCopy = new CCxTextButton(this, IDC_SAVE_COPY, L"保存并复制");
    m_setDefault = new CCxTextButton(this, IDC_SET_DEFAULT, L"设为默认");
    m_loadDefault = new CCxTextButton(this, IDC_LOAD_DEFAULT, L"加载默认");
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Save(); });
    m_saveCopy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAndCopy(); });
    m_setDefault->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SetAsDefault(); });
    m_loadDefault->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadDefault(); });
    m_toLabel = new wxStaticText(this, IDC_TO_LABEL, L"至");
    m_fromLabel = new wxStaticText(this, IDC_FROM_LABEL, L"时间段");
    m_timeFrom = new wxTimePickerCtrl(this, IDC_TIME_FROM);
    m_timeTo = new wxTimePickerCtrl(this, IDC_TIME_TO);
    // The period starts as the whole day, and stays so until a loaded link brings its own.
    m_timeFrom->SetTime(0, 0, 0);
    m_timeTo->SetTime(23, 59, 59);
    m_hiddenCheck = new wxCheckBox(this, IDC_CHECK_HIDDEN, L"启用");
    m_hiddenCheck->Hide();
    // The buttons stay off until LoadVehicle gets a vehicle.
    EnableButtons(false);
}

void CDlgLinkageAlarm::ApplyTexts()
{
    m_save->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextSave)));
    m_loadDefault->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextLoadDefault)));
    m_saveCopy->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextSaveCopy)));
    m_setDefault->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextSetDefault)));
    m_toLabel->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextTo)));
    m_fromLabel->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextFrom)));
    m_hiddenCheck->SetLabel(wxString(linkage_grid::Text(linkage_grid::kTextHiddenCheck)));
}

// Places the controls from right to left in the band above the grid. With a client width of 1000,
// right starts at 995, the load button covers 905 to 995 and the next control ends at 900.
void CDlgLinkageAlarm::LayoutControls()
{
    if (!m_list)
        return;
    const wxSize client = GetClientSize();
    // The max keeps the height from going negative when the page is lower than the band.
    m_list->SetSize(0, kBandHeight, client.x, std::max(0, client.y - kBandHeight));
    int right = client.x - kButtonGap;
    const auto place = [&](wxWindow* window, int width) {
        right -= width;
        // Time pickers are taller than the rest, and both are centred in the 40 pixel band: a
        // picker starts at y 3, a button or label at y 8.
        const int height = dynamic_cast<wxTimePickerCtrl*>(window) ? linkage_grid::kPickerHeight : linkage_grid::kControlHeight;
        window->SetSize(right, (kBandHeight - height) / 2, width, height);
        right -= kButtonGap;
    };
    // The order here is the screen order reversed: the control placed first ends up furthest
    // right.
    for (wxWindow* button : {static_cast<wxWindow*>(m_loadDefault), static_cast<wxWindow*>(m_setDefault),
                             static_cast<wxWindow*>(m_saveCopy), static_cast<wxWindow*>(m_save)})
        place(button, linkage_grid::kButtonWidth);
    place(m_timeTo, linkage_grid::kPickerWidth);
    place(m_toLabel, linkage_grid::kLabelWidth);
    place(m_timeFrom, linkage_grid::kPickerWidth);
    place(m_fromLabel, linkage_grid::kLabelWidth);
}

CCxTextButton* CDlgLinkageAlarm::GetButton(int id) const
{
    switch (id) {
    case IDC_SAVE: return m_save;
    case IDC_SAVE_COPY: return m_saveCopy;
    case IDC_SET_DEFAULT: return m_setDefault;
    case IDC_LOAD_DEFAULT: return m_loadDefault;
    default: return nullptr;
    }
}

void CDlgLinkageAlarm::EnableButtons(bool enable)
{
    for (CCxTextButton* button : {m_save, m_saveCopy, m_setDefault, m_loadDefault})
        button->Enable(enable);
}

// Handle 0 means no vehicle: the device id becomes -1, the buttons go off and LoadGrid leaves the
// grid empty.
void CDlgLinkageAlarm::LoadVehicle(long vehicle)
{
    m_vehicle = vehicle;
    m_deviceId = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, 1) : -1;
    EnableButtons(vehicle != 0);
    LoadGrid();
}

// Rebuilds all rows from the store, so cell edits and ticks not yet stored are lost. m_vehicle,
// m_deviceId and m_loadDefaults must be set before the call.
void CDlgLinkageAlarm::LoadGrid()
{
    // The rows go before the entries because they hold indexes into m_entries.
    m_list->DeleteAllItems();
    m_entries.clear();
    if (!m_vehicle)
        return;
    // The sound list is read anew on each load and must be ready before FillRow, which offers it
    // in the combo and looks up the selected file in it.
    m_soundChoices = alarm_link::SoundChoices(AlarmWavFiles());
    m_entries = m_store.LoadEntries(m_deviceId);
    bool anyRead = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const _tagAlarmLinkInfo& entry = m_entries[i];
        // Each entry goes on top: the grid shows the entries in reverse order.
        m_list->InsertItem(0, wxString(alarm_link::EntryName(entry)));
        // The index ties the row to its entry whatever its position. With three entries, row 0
        // ends up with index 2 and row 2 with index 0.
        m_list->SetItemUserData(0, static_cast<int>(i));
        // Each read starts from the link of the entry before, so a field that a read leaves alone
        // keeps that value.
        _tagArmActionLink link = m_link;
        if (m_loadDefaults) {
            m_store.ReadDefaultLink(entry, link);
        } else {
            m_store.ReadDevLink(entry, m_deviceId, link);
        }
        m_link = link;
        anyRead = true;
        FillRow(0, link.item, true);
    }
    // The page has one pair of pickers for all rows. They show the period of the entry read last,
    // which is the top row.
    if (anyRead) {
        linkage_grid::ShowSecondOfDay(m_timeFrom, m_link.nBeginSecond);
        linkage_grid::ShowSecondOfDay(m_timeTo, m_link.nEndSecond);
    }
    // The ticks are set last, from the operator's shield and not from the links: a type found in
    // the shield is unticked. This holds for loaded defaults too.
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const _tagAlarmLinkInfo* entry = RowEntry(row);
        m_list->SetCheckbox(row, alarm_link::kColEnabled, entry && !shield->FindAlarmType(entry->nAlarmType) ? 1 : 0);
    }
}

// Writes an item's values into the cells and sets what each cell accepts. The choice lists must be
// filled already.
void CDlgLinkageAlarm::FillRow(int row, const _tagArmActionItemEx& item, bool enabled)
{
    const alarm_link::GridRow cells = alarm_link::RowFromItem(item, m_soundChoices, enabled);
    const int maxCount = linkage_grid::MaxSnapshotCount();
    // Column 0 holds the alarm name, which LoadGrid set when it inserted the row.
    for (int column = 1; column < alarm_link::kGridColumns; ++column) {
        if (alarm_link::IsCheckColumn(column)) {
            m_list->SetCheckbox(row, column, cells.check[column]);
            continue;
        }
        m_list->SetItemText(row, column, wxString(cells.text[column]));
    }
    const auto edit = [&](int column, int low, int high, const std::wstring& tip) {
        m_list->SetEditRange(row, column, low, high, true);
        m_list->SetItemTip(row, column, wxString(tip));
    };
    // The upper limit comes from a setting, so the tip is built from it: a limit of 5 gives "1~5".
    edit(alarm_link::kColSnapshotCount, 1, maxCount, L"1~" + std::to_wstring(maxCount));
    edit(alarm_link::kColSnapshotInterval, alarm_link::kIntervalMin, alarm_link::kIntervalMax, L"1~30s");
    edit(alarm_link::kColRecordSeconds, alarm_link::kRecordMin, alarm_link::kRecordMax, L"30~1800s");
    edit(alarm_link::kColCloseSeconds, 0, alarm_link::kCloseMax, L"0~1800s," + linkage_grid::Text(linkage_grid::kTextCloseTip));
    std::vector<wxString> sounds = linkage_grid::ToChoices(m_soundChoices);
    // The combo opens on the entry that matches the cell's text, so the text must be set before or
    // come from the same cells, as here.
    m_list->SetCombo(row, alarm_link::kColSoundFile, true, &sounds, 10,
                     alarm_link::FindChoice(m_soundChoices, cells.text[alarm_link::kColSoundFile]));
    std::vector<wxString> counts = linkage_grid::ToChoices(m_playCountChoices);
    m_list->SetCombo(row, alarm_link::kColPlayCount, true, &counts, 10,
                     alarm_link::FindChoice(m_playCountChoices, cells.text[alarm_link::kColPlayCount]));
}

// Returns null for a row outside the grid or an index outside m_entries. The pointer goes into
// m_entries and is good only until the next LoadGrid.
const _tagAlarmLinkInfo* CDlgLinkageAlarm::RowEntry(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    const int index = m_list->GetItemUserData(row);
    return index >= 0 && static_cast<size_t>(index) < m_entries.size() ? &m_entries[index] : nullptr;
}

alarm_link::GridRow CDlgLinkageAlarm::ReadRow(int row) const
{
    alarm_link::GridRow cells;
    // Every column is read both as a tick and as text, so the result has the same shape as the row
    // built by RowFromItem.
    for (int column = 0; column < alarm_link::kGridColumns; ++column) {
        cells.check[column] = m_list->GetCheckbox(row, column);
        cells.text[column] = m_list->GetItemText(row, column).ToStdWstring();
    }
    return cells;
}

// Starts from the stored link so that fields without a grid column keep their values, then lays
// the cells over it. The result tells whether the stored link could be read. The link is filled
// either way, except for a row without an entry, which leaves it untouched.
bool CDlgLinkageAlarm::RowLink(int row, _tagArmActionLink& link) const
{
    const _tagAlarmLinkInfo* entry = RowEntry(row);
    if (!entry)
        return false;
    link = _tagArmActionLink{};
    const bool read = m_store.ReadDevLink(*entry, m_deviceId, link);
    // The ids are set after the read, so the link names this vehicle and alarm type whatever the
    // read delivered.
    link.nVehicleID = m_deviceId;
    link.nAlarmType = entry->nAlarmType;
    alarm_link::ReadRowIntoItem(ReadRow(row), link.item);
    return read;
}

// Stores each row for the shown vehicle and then the shield. The armed period is the one in the
// stored link; the pickers are not read here.
void CDlgLinkageAlarm::Save()
{
    if (!m_vehicle)
        return;
    {
        // The block ends the busy cursor before the message appears.
        wxBusyCursor wait;
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            _tagArmActionLink link{};
            RowLink(row, link);
            if (const _tagAlarmLinkInfo* entry = RowEntry(row))
                m_store.StoreLinks(*entry, {link});
        }
        StoreShield();
    }
    ShowMsgTipById(alarm_link::kTextSaved, L"", kMsgTipNotice);
}

// Stores the rows for the picked vehicles; the shield is not sent. A cancelled picker or an empty
// choice changes nothing.
void CDlgLinkageAlarm::SaveAndCopy()
{
    std::vector<int> vehicleIds;
    if (!m_picker || !m_picker(vehicleIds) || vehicleIds.empty())
        return;
    {
        wxBusyCursor wait;
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            _tagArmActionLink link{};
            // The first row whose stored link cannot be read ends the copying, and rows copied
            // before it stay stored. A true result also proves that RowEntry is not null below.
            if (!RowLink(row, link))
                break;
            m_store.StoreLinks(*RowEntry(row), alarm_link::CopiesFor(link, vehicleIds));
        }
    }
    ShowMsgTipById(alarm_link::kTextSaved, L"", kMsgTipNotice);
}

int CDlgLinkageAlarm::PeriodSecond(bool end) const { return linkage_grid::SecondOfDay(end ? m_timeTo : m_timeFrom); }

// Stores each row as its alarm type's default. Unlike Save, it takes the period from the pickers
// and applies it to all rows.
void CDlgLinkageAlarm::SetAsDefault()
{
    if (!m_vehicle)
        return;
    EnableButtons(false);
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        _tagArmActionLink link{};
        RowLink(row, link);
        const int begin = PeriodSecond(false);
        const int end = PeriodSecond(true);
        // Equal times pass, but a period over midnight is refused: 22:00 to 06:00 gives 79200 and
        // 21600. The pickers are the same for all rows, so a bad period stops at the first row,
        // before anything is stored.
        if (end < begin) {
            ShowMsgTipById(alarm_link::kTextBadPeriod, L"", kMsgTipNotice);
            m_timeTo->SetFocus();
            // This early return must switch the buttons back on itself.
            EnableButtons(true);
            return;
        }
        link.nTimeEnable = 1;
        link.nBeginSecond = begin;
        link.nEndSecond = end;
        m_store.StoreDefault(*RowEntry(row), link);
    }
    EnableButtons(true);
}

// Shows the defaults in the grid without storing them; they reach the vehicle only through a later
// Save.
void CDlgLinkageAlarm::LoadDefault()
{
    EnableButtons(false);
    // The flag is set for this one load only, so the next LoadVehicle reads the vehicle's own
    // links again.
    m_loadDefaults = true;
    LoadGrid();
    m_loadDefaults = false;
    EnableButtons(m_vehicle != 0);
}

// Collects each alarm type with its tick and hands the list to ShieldTypes, which makes the shield
// from it.
void CDlgLinkageAlarm::StoreShield()
{
    std::vector<std::pair<int32_t, bool>> rows;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (const _tagAlarmLinkInfo* entry = RowEntry(row))
            rows.emplace_back(entry->nAlarmType, m_list->GetCheckbox(row, alarm_link::kColEnabled) == 1);
    // A false result is a request that could not be sent, reported at once. The outcome of a sent
    // one comes later as UM_SHIELD_RESULT.
    if (!m_shield->Send(alarm_link::ShieldTypes(rows)))
        ShowMsgTipById(alarm_link::kTextShieldFailed, L"", kMsgTipNotice);
}
