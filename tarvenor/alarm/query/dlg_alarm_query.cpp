// The alarm query window.
#include "tarvenor/alarm/query/dlg_alarm_query.h"

#include "base/alarm_plugin_records.h"
#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_status_texts.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/managers/vmgr_device.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_store_records.h"
#include "tarvenor/alarm/store/alarm_type_table.h"
#include "tarvenor/fleet/pickers/dlg_dev_list.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/task_alarm_query.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

namespace {

// Pixel layout.
constexpr int kAqMargin = 10;
constexpr int kAqRowHeight = 26;
constexpr int kAqRowGap = 6;
constexpr int kAqLabelWidth = 95;
constexpr int kAqDateWidth = 130;
constexpr int kAqTimeWidth = 150;
constexpr int kAqChoiceWidth = 150;
constexpr int kAqButtonWidth = 120;
constexpr int kAqPageButtonWidth = 36;
constexpr int kAqPageListWidth = 70;
constexpr int kAqPageLabelWidth = 80;
constexpr int kAqDefaultWidth = 1200;
constexpr int kAqDefaultHeight = 600;
constexpr int kAqMinWidth = 700;
constexpr int kAqMinHeight = 450;
constexpr int kAqMaxWidth = 1600;
constexpr int kAqMaxHeight = 900;

// Model properties.
constexpr int kAqVehicleName = 1;
constexpr int kAqPlateColour = 26;
// Same value as kAqVehicleName, but a key for a different call: this one goes to
// COMMONDEV_GetDevInt, while the name and plate keys go to COMMONVEHICLE_GetDevStr. The numbers
// are not interchangeable between the two.
constexpr int kAqDeviceId = 1;
constexpr int kAqVehicleCountAll = 1;

std::wstring AqText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Takes ownership of the ids array: the unique_ptr hands it to LIBCOMMON_Release on every way out,
// including an exception while the strings are built. A null array skips the release and gives an
// empty list whatever count says. Each number ends at its first NUL or at the full width of
// szIDNO, so a field filled to the last byte is still read within its bounds.
std::vector<std::string> AqDeviceNumbers(_tagGPSDeviceIDNO* ids, int count)
{
    std::unique_ptr<_tagGPSDeviceIDNO, void (*)(void*)> owned(ids, &LIBCOMMON_Release);
    std::vector<std::string> out;
    for (int i = 0; ids && i < count; ++i)
        out.emplace_back(ids[i].szIDNO, std::find(ids[i].szIDNO, ids[i].szIDNO + sizeof(ids[i].szIDNO), '\0'));
    return out;
}

// Resolves a device number in two steps, first to the vehicle that carries it and then to the
// device on that vehicle. 0 stands for no device, so callers must be ready for it.
long AqDevice(const std::string& idno)
{
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno.c_str());
    return vehicle ? COMMONVEHICLE_GetDevice(vehicle, idno.c_str()) : 0;
}

std::wstring AqVehicleText(const std::string& idno, int property)
{
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno.c_str());
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, property) : std::wstring();
}

// Both text buffers start zeroed and are read back with their full size as the limit. A device
// that cannot be found is passed to the plug-in manager as id -1.
alarm_query::PluginTexts AqPluginTexts(const _tagGPSVehicleAlarm& record)
{
    const long device = AqDevice(alarm_query::DeviceIdno(record));
    _tagAlarmNameText name{};
    char16_t description[alarm_query::kPluginTextChars] = {};
    CAlarmPluginMgr::GetInstance()->FormatAlarmString(record, device ? COMMONDEV_GetDevInt(device, kAqDeviceId) : -1,
                                                      &name, description, alarm_query::kPluginTextChars);
    return {FieldText(name.szName, std::size(name.szName)), FieldText(description, std::size(description))};
}

// The address lookup runs just for a valid position. An invalid position and a lookup that leaves
// the address empty end the same way, with the text from FormatGPSToStrEx.
std::wstring AqPlace(const _tagGPSVehicleAlarm& record)
{
    std::wstring address;
    if (IsValidGPS(record.Gps))
        CStaticObject<CGPSAddreeParseManager>::GetInstance()->GetGPSAddress(record.Gps.nLongitude,
                                                                              record.Gps.nLatitude, address);
    return address.empty() ? FormatGPSToStrEx(record.Gps) : address;
}

// Joins three texts in a fixed order, alarm first, then status, then extra, with a comma as the
// separator. The device handle passed in may be 0 when the record's device is unknown.
std::wstring AqStatus(const _tagGPSVehicleAlarm& record)
{
    std::wstring status, alarm, extra;
    COMMON_FormatStatus2String(record.Gps, AqDevice(alarm_query::DeviceIdno(record)), status, alarm, extra, 1);
    std::wstring text = alarm;
    COMMON_AddStringStatus(text, status, L",");
    COMMON_AddStringStatus(text, extra, L",");
    return text;
}

// Fills just the date part; the clock fields stay zero and come from the time picker in
// PickedTime. wxDateTime counts months from 0 and SYSTEMTIME from 1, so March goes from 2 to 3. An
// invalid date gives an all-zero result.
SYSTEMTIME AqFromDate(const wxDateTime& date)
{
    SYSTEMTIME t{};
    if (!date.IsValid())
        return t;
    t.wYear = static_cast<uint16_t>(date.GetYear());
    t.wMonth = static_cast<uint16_t>(date.GetMonth() + 1);
    t.wDay = static_cast<uint16_t>(date.GetDay());
    return t;
}

// The inverse month shift of AqFromDate: wMonth 3 becomes 2, wxDateTime's March. The month must be
// 1 to 12, since a zeroed SYSTEMTIME would produce month -1. Milliseconds are dropped.
wxDateTime AqToDate(const SYSTEMTIME& t)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.wDay), static_cast<wxDateTime::Month>(t.wMonth - 1),
                      t.wYear, static_cast<wxDateTime::wxDateTime_t>(t.wHour),
                      static_cast<wxDateTime::wxDateTime_t>(t.wMinute),
                      static_cast<wxDateTime::wxDateTime_t>(t.wSecond));
}

// Guards g_batchHandler, which is shared by every window that uses the default environment.
std::mutex g_batchHandlerLock;
CDlgAlarmQuery::BatchHandler g_batchHandler;

} // namespace

// Replaces the handler for windows that already exist too, because the default environment looks
// it up at each batch run and not when the window is built. An empty handler disconnects batch
// handling.
void CDlgAlarmQuery::SetBatchHandler(BatchHandler handler)
{
    std::lock_guard<std::mutex> guard(g_batchHandlerLock);
    g_batchHandler = std::move(handler);
}

CDlgAlarmQuery::Environment CDlgAlarmQuery::Environment::Default()
{
    Environment env;
    env.chooseVehicles = [](wxWindow* parent) -> std::optional<std::vector<int>> {
        CDlgDevList chooser(parent);
        chooser.SetCheckMode(true);
        // Cancelling returns no value, which is different from an empty vector: OnChooseDevices
        // then keeps the earlier choice.
        if (RunModal(chooser) != IDOK)
            return std::nullopt;
        // The ids are copied out here because the chooser, a local, is destroyed when the lambda
        // returns.
        return std::vector<int>(chooser.GetCheckedSet().begin(), chooser.GetCheckedSet().end());
    };
    env.vehicleCount = [] { return COMMONMGRVEHI_GetCount(kAqVehicleCountAll); };
    env.devices.allDevices = [] {
        _tagGPSDeviceIDNO* ids = nullptr;
        int count = 0;
        COMMONMGRDEV_GetAllDev(&ids, count);
        return AqDeviceNumbers(ids, count);
    };
    env.devices.vehicleDevices = [](int vehicleId) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
        // A vehicle id that is not found contributes no device numbers and does not stop the rest
        // of the list from being built.
        if (!vehicle)
            return std::vector<std::string>();
        _tagGPSDeviceIDNO* ids = nullptr;
        int count = 0;
        COMMONMVEHICLE_GetAllDevIDNO(vehicle, &ids, count);
        return AqDeviceNumbers(ids, count);
    };
    env.alarmTypes = [] { return CAlarmDataManager::GetInstance()->GetAlarmTypeList(); };
    env.rows.vehicleName = [](const std::string& idno) { return AqVehicleText(idno, kAqVehicleName); };
    env.rows.plateColour = [](const std::string& idno) { return AqVehicleText(idno, kAqPlateColour); };
    env.rows.pluginTexts = &AqPluginTexts;
    env.rows.typeName = [](int typeKey, const std::string& idno) {
        return CAlarmDataManager::GetInstance()->GetAlarmTypeName(
            typeKey, COMMONMGRVEHI_FindVehicleFromDev(idno.c_str()));
    };
    env.rows.timeText = [](uint32_t packed) { return FormatGpsTime(_tagGPSTime(packed)); };
    env.rows.place = &AqPlace;
    env.rows.status = &AqStatus;
    env.rows.lang = &AqText;
    env.markHandled = [](const _tagGPSVehicleAlarm& record) {
        CAlarmDataManager::GetInstance()->UpdateAlarmState(AlarmIdKey::Of(record), CAlarmDataManager::kFlagHandled);
    };
    env.errorText = [](int code) { return GETErrorString(code); };
    env.pageSize = [] {
        return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_CHUAN_ALARM_COUNT);
    };
    env.showPlate = [] { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0; };
    env.handleBatch = [](wxWindow* parent, const std::vector<_tagGPSVehicleAlarm>& records) {
        // The handler is copied under the lock and called after the lock is released. It runs a
        // modal window, and holding the mutex that long would block SetBatchHandler, or deadlock
        // if it were called from the same thread.
        BatchHandler handler;
        {
            std::lock_guard<std::mutex> guard(g_batchHandlerLock);
            handler = g_batchHandler;
        }
        if (!handler) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgAlarmQuery: no batch handling is connected");
            // 0 tells OnBatchHandle that nothing was handled, so the page is not queried again.
            return 0;
        }
        return handler(parent, records);
    };
    return env;
}

CDlgAlarmQuery::CDlgAlarmQuery(wxWindow* parent, Environment environment) : m_env(std::move(environment))
{
    SetResizable(true);
    Create(parent, wxSize(kAqDefaultWidth, kAqDefaultHeight), kTemplateId);
    SetSizeHints(wxSize(kAqMinWidth, kAqMinHeight), wxSize(kAqMaxWidth, kAqMaxHeight));
    // The page size is read once here and stays fixed for the life of the window, so the offsets
    // in StartQuery and the page count in PollQuery agree. A changed setting shows up in the next
    // window that is built. Without a source, 200 is the value that gets clamped.
    m_pageSize = alarm_query::ClampPageSize(m_env.pageSize ? m_env.pageSize() : 200);
    BuildControls();
    LayoutControls();
}

// The timer goes first so that no poll can follow, then the list is unregistered if OnInitDialog
// registered it. A task that is still running is stopped before it is destroyed, the same order
// EndQuery uses.
CDlgAlarmQuery::~CDlgAlarmQuery()
{
    KillTimer(TIMER_QUERY);
    if (m_listRegistered)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
    if (m_task)
        m_task->Stop();
    m_task.reset();
}

// The controls are children of this window, which destroys them, so the members are plain pointers
// that must not be deleted. The captions given here are placeholders until ApplyTexts sets the
// language's own. m_export has to stay the last control created, because LayoutControls takes it
// as the sign that all the others exist.
void CDlgAlarmQuery::BuildControls()
{
    m_list = new CResSearchList(this, IDC_LIST, wxDefaultPosition, wxDefaultSize, LVS_REPORT | LVS_SHOWSELALWAYS);
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list->SetClickTogglesCheck(true);
    // Row i stays record i: the list is not re-sorted.
    m_list->EnableSort(false);
    m_deviceButton = new CCxTextButton(this, IDC_DEVICE_BUTTON, L"选择车辆");
    m_deviceLabel = new wxStaticText(this, IDC_DEVICE_LABEL, wxString());
    m_beginLabel = new wxStaticText(this, IDC_BEGIN_LABEL, L"开始时间");
    m_endLabel = new wxStaticText(this, IDC_END_LABEL, L"结束时间");
    m_typeLabel = new wxStaticText(this, IDC_TYPE_LABEL, L"报警类型");
    m_stateLabel = new wxStaticText(this, IDC_STATE_LABEL, L"处理状态");
    m_beginDate = new wxDatePickerCtrl(this, IDC_BEGIN_DATE);
    m_beginTime = new wxTimePickerCtrl(this, IDC_BEGIN_TIME);
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE);
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME);
    m_state = new wxChoice(this, IDC_STATE);
    m_type = new wxChoice(this, IDC_TYPE);
    m_query = new CCxTextButton(this, IDC_QUERY, L"查询");
    m_first = new CCxTextButton(this, IDC_FIRST, L"|<");
    m_previous = new CCxTextButton(this, IDC_PREVIOUS, L"<");
    m_next = new CCxTextButton(this, IDC_NEXT, L">");
    m_last = new CCxTextButton(this, IDC_LAST, L">|");
    m_pageList = new wxChoice(this, IDC_PAGE_LIST);
    m_pageLabel = new wxStaticText(this, IDC_PAGE_LABEL, L" 0 / 0");
    m_selectAll = new CCxTextButton(this, IDC_SELECT_ALL, L"全选");
    m_invert = new CCxTextButton(this, IDC_INVERT, L"反选");
    m_batch = new CCxTextButton(this, IDC_BATCH, L"批量处理");
    m_export = new CCxTextButton(this, IDC_EXPORT, L"导出");
    for (CCxTextButton* button : {m_deviceButton, m_query, m_first, m_previous, m_next, m_last, m_selectAll, m_invert,
                                  m_batch, m_export})
        button->Bind(wxEVT_BUTTON, &CDlgAlarmQuery::OnButton, this);
    // The page list may hold just a section of the pages, so the entry's position is added to the
    // section's first page: with m_pageFirst 40, the third entry (selection 2) means page index
    // 42. m_pageFirst is read when the event arrives, not when it is bound. Setting the selection
    // from code raises no wxEVT_CHOICE, so ShowPages does not start a query through this handler.
    m_pageList->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnPageChosen(m_pageFirst + event.GetSelection()); });
}

bool CDlgAlarmQuery::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* button : {m_deviceButton, m_query, m_first, m_previous, m_next, m_last, m_selectAll, m_invert,
                                  m_batch, m_export})
        button->SetImages();
    ApplyTexts();
    InitColumns();
    const SYSTEMTIME now = platform::GetLocalTime();
    // Each moment is written to both of its pickers, but PickedTime later takes the date from one
    // and the clock time from the other. The default range is the whole current day.
    m_beginDate->SetValue(AqToDate(alarm_query::DayBegin(now)));
    m_beginTime->SetValue(AqToDate(alarm_query::DayBegin(now)));
    m_endDate->SetValue(AqToDate(alarm_query::DayEnd(now)));
    m_endTime->SetValue(AqToDate(alarm_query::DayEnd(now)));
    ShowPages(alarm_query::PageView{});
    // EnableControls leaves the export button alone, so after this point its state changes through
    // ShowPages.
    m_export->Enable(false);
    // The flag keeps a repeated initialisation from registering the list twice, and tells the
    // destructor whether there is a registration to undo.
    if (!m_listRegistered && m_list)
        m_listRegistered = CAppUiContext::GetInstance()->RegisterListCtrl(m_list) != 0;
    LayoutControls();
    return true;
}

void CDlgAlarmQuery::ApplyTexts()
{
    SetTitleText(AqText(alarm_query::kTextTitle));
    m_query->SetLabel(AqText(alarm_query::kTextQuery));
    m_selectAll->SetLabel(AqText(alarm_query::kTextSelectAll));
    m_invert->SetLabel(AqText(alarm_query::kTextInvert));
    m_batch->SetLabel(AqText(alarm_query::kTextBatch));
    m_export->SetLabel(AqText(alarm_query::kTextExport));
    m_beginLabel->SetLabel(AqText(alarm_query::kTextBegin));
    m_endLabel->SetLabel(AqText(alarm_query::kTextEnd));
    m_typeLabel->SetLabel(AqText(alarm_query::kTextType));
    m_deviceButton->SetLabel(AqText(alarm_query::kTextDeviceButton));
    m_stateLabel->SetLabel(AqText(alarm_query::kTextState));
    m_deviceLabel->SetLabel(alarm_query::DeviceLabel(m_vehicles, AqText(alarm_query::kTextVehicles), AqText(alarm_query::kTextAll)));

    // The choices are emptied before filling, so running this again does not double the entries.
    // Clearing also drops the selection, which is why entry 0 is selected again afterwards.
    m_state->Clear();
    // The client data is an integer stored in the pointer's bits, not an address: it must not be
    // dereferenced or freed. OnQueryButton turns it back with the reverse casts.
    for (const alarm_query::Choice& choice : alarm_query::StateChoices(&AqText))
        m_state->Append(choice.text, reinterpret_cast<void*>(static_cast<intptr_t>(choice.itemData)));
    m_state->SetSelection(0);
    m_type->Clear();
    const std::vector<_tagAlarmTypeName> types = m_env.alarmTypes ? m_env.alarmTypes()
                                                                  : std::vector<_tagAlarmTypeName>();
    for (const alarm_query::Choice& choice : alarm_query::TypeChoices(types, AqText(alarm_query::kTextAllTypes)))
        m_type->Append(choice.text, reinterpret_cast<void*>(static_cast<intptr_t>(choice.itemData)));
    m_type->SetSelection(0);
}

void CDlgAlarmQuery::InitColumns()
{
    ListCtrlDeleteAllColumns(m_list);
    // The plate setting is read when the columns are built, so a later change has no effect on
    // columns already in place. Without a source the setting counts as off.
    const std::vector<alarm_query::ColumnLayout> columns = alarm_query::Columns(m_env.showPlate && m_env.showPlate());
    for (size_t i = 0; i < columns.size(); ++i) {
        const alarm_query::ColumnLayout& column = columns[i];
        // A text id of 0 marks a column whose heading is the fixed text in its layout, not a
        // language entry.
        const std::wstring heading = column.textId ? AqText(column.textId) : std::wstring(column.heading);
        m_list->InsertColumnEx(static_cast<int>(i), heading, column.centred ? LVCFMT_CENTER : LVCFMT_LEFT,
                               column.width, -1);
    }
    m_list->SetIdStatusColumns(alarm_query::kColRelation, alarm_query::kColRowStatus);
}

void CDlgAlarmQuery::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

// Safe to call before the controls exist: a size event that arrives during Create finds m_export
// null and returns. Rows are laid from the top with a step of 32 pixels (26 high plus a gap of 6),
// the bottom row is anchored to the client height, and the list takes what is left between them.
void CDlgAlarmQuery::LayoutControls()
{
    if (!m_export)
        return;
    const wxSize client = GetClientSize();
    int x = kAqMargin;
    int y = kTitleHeight + kAqMargin;
    // Captures x and y by reference: each call places one control and moves x past it, so the
    // order of the calls is the order on screen. Starting a new row means resetting x and moving y
    // by hand.
    auto place = [&](wxWindow* w, int width) {
        w->SetSize(x, y, width, kAqRowHeight);
        x += width + kAqRowGap;
    };
    place(m_deviceButton, kAqButtonWidth);
    place(m_deviceLabel, kAqLabelWidth + 40);
    place(m_beginLabel, kAqLabelWidth);
    place(m_beginDate, kAqDateWidth);
    place(m_beginTime, kAqTimeWidth);
    place(m_endLabel, kAqLabelWidth);
    place(m_endDate, kAqDateWidth);
    place(m_endTime, kAqTimeWidth);
    x = kAqMargin;
    y += kAqRowHeight + kAqRowGap;
    place(m_typeLabel, kAqLabelWidth);
    place(m_type, kAqChoiceWidth + 60);
    place(m_stateLabel, kAqLabelWidth);
    place(m_state, kAqChoiceWidth);
    place(m_query, kAqButtonWidth);
    y += kAqRowHeight + kAqRowGap;
    const int bottom = client.y - kAqMargin - kAqRowHeight;
    // With a client height of 600 the bottom row starts at 564 and the list ends 6 pixels above
    // it, at 558. The lower limit of 0 keeps a very small window from producing a negative size.
    m_list->SetSize(kAqMargin, y, std::max(0, client.x - 2 * kAqMargin), std::max(0, bottom - kAqRowGap - y));
    x = kAqMargin;
    y = bottom;
    place(m_selectAll, kAqButtonWidth);
    place(m_invert, kAqButtonWidth);
    place(m_batch, kAqButtonWidth);
    place(m_export, kAqButtonWidth);
    // Aligns the paging group to the right. It takes 4 * 42 + 70 + 80 + 12 = 330 pixels, so at a
    // client width of 1200 it starts at 860. The four buttons on the left end at x = 514, and the
    // maximum keeps the group from sliding over them in a narrow window.
    x = std::max(x, client.x - kAqMargin - 4 * (kAqPageButtonWidth + kAqRowGap) - kAqPageListWidth -
                        kAqPageLabelWidth - 2 * kAqRowGap);
    place(m_first, kAqPageButtonWidth);
    place(m_previous, kAqPageButtonWidth);
    place(m_pageList, kAqPageListWidth);
    place(m_pageLabel, kAqPageLabelWidth);
    place(m_next, kAqPageButtonWidth);
    place(m_last, kAqPageButtonWidth);
    Refresh();
}

void CDlgAlarmQuery::OnCancel()
{
    // Closing hides the window; a running query goes on.
    Hide();
}

CCxTextButton* CDlgAlarmQuery::GetButton(int id) const
{
    switch (id) {
    case IDC_DEVICE_BUTTON: return m_deviceButton;
    case IDC_QUERY: return m_query;
    case IDC_FIRST: return m_first;
    case IDC_PREVIOUS: return m_previous;
    case IDC_NEXT: return m_next;
    case IDC_LAST: return m_last;
    case IDC_SELECT_ALL: return m_selectAll;
    case IDC_INVERT: return m_invert;
    case IDC_BATCH: return m_batch;
    case IDC_EXPORT: return m_export;
    default: return nullptr;
    }
}

wxChoice* CDlgAlarmQuery::GetChoice(int id) const
{
    switch (id) {
    case IDC_STATE: return m_state;
    case IDC_TYPE: return m_type;
    case IDC_PAGE_LIST: return m_pageList;
    default: return nullptr;
    }
}

wxDatePickerCtrl* CDlgAlarmQuery::GetDate(int id) const
{
    return id == IDC_BEGIN_DATE ? m_beginDate : id == IDC_END_DATE ? m_endDate : nullptr;
}

wxTimePickerCtrl* CDlgAlarmQuery::GetTime(int id) const
{
    return id == IDC_BEGIN_TIME ? m_beginTime : id == IDC_END_TIME ? m_endTime : nullptr;
}

wxStaticText* CDlgAlarmQuery::GetLabel(int id) const
{
    return id == IDC_DEVICE_LABEL ? m_deviceLabel : id == IDC_PAGE_LABEL ? m_pageLabel : nullptr;
}

void CDlgAlarmQuery::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_DEVICE_BUTTON: OnChooseDevices(); break;
    case IDC_QUERY: OnQueryButton(); break;
    case IDC_FIRST: OnPageMove(alarm_query::PageMove::kFirst); break;
    case IDC_PREVIOUS: OnPageMove(alarm_query::PageMove::kPrevious); break;
    case IDC_NEXT: OnPageMove(alarm_query::PageMove::kNext); break;
    case IDC_LAST: OnPageMove(alarm_query::PageMove::kLast); break;
    case IDC_SELECT_ALL: SelectAll(); break;
    case IDC_INVERT: InvertSelection(); break;
    case IDC_BATCH: OnBatchHandle(); break;
    case IDC_EXPORT: OnExport(); break;
    default: event.Skip(); break;
    }
}

void CDlgAlarmQuery::OnChooseDevices()
{
    if (!m_env.chooseVehicles)
        return;
    const std::optional<std::vector<int>> picked = m_env.chooseVehicles(this);
    if (!picked)
        return;
    // The new choice affects the next press of the query button. Paging goes on with the device
    // list built for the last query.
    m_vehicles = alarm_query::ChosenVehicles(*picked, m_env.vehicleCount ? m_env.vehicleCount() : 0);
    m_deviceLabel->SetLabel(alarm_query::DeviceLabel(m_vehicles, AqText(alarm_query::kTextVehicles), AqText(alarm_query::kTextAll)));
}

// Joins the date of one picker with the clock time of another. The pointers from GetDate and
// GetTime are used unchecked, so dateId and timeId must be one of the begin or end ids those
// getters know.
SYSTEMTIME CDlgAlarmQuery::PickedTime(int dateId, int timeId) const
{
    SYSTEMTIME date = AqFromDate(GetDate(dateId)->GetValue());
    SYSTEMTIME time{};
    int hour = 0, minute = 0, second = 0;
    GetTime(timeId)->GetTime(&hour, &minute, &second);
    time.wHour = static_cast<uint16_t>(hour);
    time.wMinute = static_cast<uint16_t>(minute);
    time.wSecond = static_cast<uint16_t>(second);
    return alarm_query::Combine(date, time);
}

void CDlgAlarmQuery::OnQueryButton()
{
    // A task exists exactly while a query runs, so it decides what the button does. The timer is
    // stopped before EndQuery drops the task, so no further poll is pending for it.
    if (m_task) {
        m_query->Enable(false);
        KillTimer(TIMER_QUERY);
        EndQuery();
        return;
    }
    const SYSTEMTIME begin = PickedTime(IDC_BEGIN_DATE, IDC_BEGIN_TIME);
    const SYSTEMTIME end = PickedTime(IDC_END_DATE, IDC_END_TIME);
    // CheckQuery answers with the id of the text that explains the refusal, or 0 when the query
    // may run. Nothing is stored before this point, so a refused query leaves the values used for
    // paging intact.
    if (const int refusal = alarm_query::CheckQuery(m_vehicles, begin, end)) {
        ShowMessage(AqText(refusal));
        return;
    }
    // The range, devices and types are kept as members so that turning pages repeats the same
    // question, even if the user has changed the pickers or choices since.
    m_begin = begin;
    m_end = end;
    m_devices = alarm_query::BuildDeviceList(m_vehicles, m_env.devices);
    // The keys of all type entries are collected in list order, because BuildTypeItems needs the
    // whole list next to the chosen key. The same order lets the selection index be used directly
    // on keys.
    std::vector<int> keys;
    for (unsigned i = 0; i < m_type->GetCount(); ++i)
        keys.push_back(static_cast<int>(reinterpret_cast<intptr_t>(m_type->GetClientData(i))));
    const int typeSel = m_type->GetSelection();
    const int stateSel = m_state->GetSelection();
    // wxChoice reports a missing selection as -1. It must not be used as an index, so the type
    // falls back to 0 and the state to -1.
    const int chosenType = typeSel >= 0 ? keys[static_cast<size_t>(typeSel)] : 0;
    const int state = stateSel >= 0 ? static_cast<int>(reinterpret_cast<intptr_t>(m_state->GetClientData(
                                          static_cast<unsigned>(stateSel))))
                                    : -1;
    m_types = alarm_query::BuildTypeItems(chosenType, state, keys);
    StartQuery(0);
}

// Callers must make sure that no task is running, because assigning m_task would destroy the old
// one without the Stop that EndQuery gives it. The time range, devices and types must already be
// set by OnQueryButton.
void CDlgAlarmQuery::StartQuery(int page)
{
    m_page = page;
    m_task = std::make_unique<CTaskAlarmQuery>();
    ClearRows();
    // The paging is given as a record offset and a count: page 2 at 200 records a page asks for
    // 200 records from offset 400.
    m_task->SetPaging(page * m_pageSize, m_pageSize);
    // The slots are handed over as one contiguous block through the address of the first. An empty
    // vector has no front element, hence the null pointer with a count of 0.
    m_task->SetDeviceIdnos(m_devices.empty() ? nullptr : m_devices.front().data(), static_cast<int>(m_devices.size()));
    m_task->SetAlarmTypes(m_types.data(), static_cast<int>(m_types.size()));
    m_task->SetTimeRange(m_begin, m_end);
    m_task->Start();
    EnableControls(false);
    m_query->SetLabel(AqText(alarm_query::kTextStop));
    // EnableControls does not touch the query button. It has to stay usable during the query,
    // since it is now the stop button.
    m_query->Enable(true);
    SetTimer(TIMER_QUERY, kFirstPollMs);
}

void CDlgAlarmQuery::OnTimerTick(uint32_t id)
{
    if (id != TIMER_QUERY) {
        CDlgPopupBase::OnTimerTick(id);
        return;
    }
    // The timer is used as a single shot: it is stopped at each tick, and PollQuery sets it again
    // only if the task is still working.
    KillTimer(TIMER_QUERY);
    PollQuery();
}

void CDlgAlarmQuery::PollQuery()
{
    if (!m_task)
        return;
    if (!m_task->IsDone()) {
        SetTimer(TIMER_QUERY, kNextPollMs);
        return;
    }
    // A failure leaves m_total and m_pages as the last successful answer set them. The rows were
    // already cleared by StartQuery, but if there were pages before, EndQuery enables the paging
    // buttons again.
    if (m_task->IsFailed()) {
        ShowMessage(m_env.errorText ? m_env.errorText(m_task->GetErrorCode()) : std::wstring());
    } else {
        const CTaskAlarmQuery::PageInfo info = m_task->GetPageInfo();
        int32_t total = 0;
        // The total is the first four bytes of the page info. Copying the bytes avoids reading the
        // buffer through a pointer of another type, and a negative total is treated as 0.
        std::memcpy(&total, info.data(), sizeof(total));
        m_total = std::max<int32_t>(total, 0);
        // ShowPages sets m_pages and AddRows fills the list, and both must come before EndQuery:
        // its EnableControls looks at the page count and the row count, and it destroys the task
        // that supplied the alarms.
        ShowPages(alarm_query::MakePageView(m_total, m_pageSize, m_page));
        AddRows(m_task->GetAlarms());
    }
    EndQuery();
}

// The common end of a finished, failed or stopped query. The task is dropped first, so IsQuerying
// is false and paging is accepted again by the time the controls come back.
void CDlgAlarmQuery::EndQuery()
{
    if (m_task) {
        m_task->Stop();
        m_task.reset();
    }
    EnableControls(true);
    m_query->SetLabel(AqText(alarm_query::kTextQuery));
    m_query->Enable(true);
}

void CDlgAlarmQuery::EnableControls(bool enable)
{
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_beginDate, m_beginTime, m_endDate, m_endTime,
                                                        m_deviceButton, m_type, m_state})
        w->Enable(enable);
    // Enabling is conditional: paging needs at least one known page and the row buttons need at
    // least one row. After a stopped query the list is empty, so the row buttons stay off while
    // paging may come back.
    const bool navigation = enable && m_pages > 0;
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_first, m_previous, m_next, m_last, m_pageList})
        w->Enable(navigation);
    const bool rows = enable && m_list->GetItemCount() > 0;
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_selectAll, m_invert, m_batch})
        w->Enable(rows);
}

void CDlgAlarmQuery::ShowPages(const alarm_query::PageView& view)
{
    m_pages = view.pages;
    m_pageList->Clear();
    for (const std::wstring& item : view.items)
        m_pageList->Append(item);
    m_pageFirst = view.firstListed;
    // The selected page is an absolute index and the list may start later, so the difference is
    // the entry: page 45 in a list that starts at 40 is entry 5. A negative value means that no
    // page is selected.
    if (view.selected >= 0)
        m_pageList->SetSelection(view.selected - view.firstListed);
    m_pageLabel->SetLabel(view.label);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_first, m_previous, m_next, m_last, m_pageList})
        w->Enable(view.navigation);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_selectAll, m_invert, m_batch, m_export})
        w->Enable(view.rowActions);
}

// The list and m_records are emptied together, because a row number is used as an index into
// m_records.
void CDlgAlarmQuery::ClearRows()
{
    m_list->RemoveAllRows();
    m_records.clear();
}

void CDlgAlarmQuery::AddRows(const std::vector<_tagGPSVehicleAlarm>& records)
{
    m_list->Freeze();
    for (const _tagGPSVehicleAlarm& record : records) {
        // A record that yields no cells gets neither a row nor an entry in m_records, so the page
        // can show fewer rows than the server sent.
        const std::optional<alarm_query::RowCells> cells = alarm_query::MakeRow(record, m_env.rows);
        if (!cells)
            continue;
        const int row = m_list->AddRow((*cells)[0], false);
        if (row < 0)
            continue;
        for (int column = 1; column < alarm_query::kColumnCount; ++column)
            m_list->SetItemText(row, column, (*cells)[static_cast<size_t>(column)]);
        // The record goes in at the index AddRow reported, not simply at the end, so the two stay
        // in step wherever the row lands. If a fourth row lands at 1, the records at 1 and 2 move
        // to 2 and 3, just as the rows do.
        m_records.insert(m_records.begin() + row, record);
        if (alarm_query::IsHandled(record) && m_env.markHandled)
            m_env.markHandled(record);
    }
    m_list->Thaw();
}

void CDlgAlarmQuery::OnPageMove(alarm_query::PageMove move)
{
    // A page move during a query would replace the running task, so it is ignored. MovePage gives
    // no value when there is nowhere to go, and then no query starts.
    if (m_task)
        return;
    if (const std::optional<int> page = alarm_query::MovePage(move, m_page, m_pages))
        StartQuery(*page);
}

void CDlgAlarmQuery::OnPageChosen(int page)
{
    // Rejects the -1 that a list without a selection can yield and any index past the last page.
    // Choosing the page already shown does not query it again.
    if (m_task || page < 0 || page >= m_pages || page == m_page)
        return;
    StartQuery(page);
}

// Works on the rows in the list, which are those of the loaded page. Ticks do not carry over to
// another page, since each query clears the rows.
void CDlgAlarmQuery::SelectAll()
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetRowChecked(i, true);
}

void CDlgAlarmQuery::InvertSelection()
{
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetRowChecked(i, !m_list->IsRowChecked(i));
}

void CDlgAlarmQuery::OnBatchHandle()
{
    std::vector<bool> ticked;
    // One flag for each record, in row order, so that BatchRecords can match the two by index. The
    // result is a separate vector, so it stays valid even if the rows are cleared while the
    // handler runs.
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i)
        ticked.push_back(m_list->IsRowChecked(i));
    const std::vector<_tagGPSVehicleAlarm> records = alarm_query::BatchRecords(m_records, ticked);
    if (records.empty()) {
        ShowMessage(AqText(alarm_query::kTextNoneToHandle));
        return;
    }
    const int reported = m_env.handleBatch ? m_env.handleBatch(this, records) : 0;
    // A non-zero result means that something was handled, so the same page is fetched again to
    // show the new states. The task is checked because a query may have begun while the handler's
    // window was open.
    if (reported != 0 && !m_task)
        StartQuery(m_page);
}

void CDlgAlarmQuery::OnExport()
{
    // The list control itself is the source, so an export covers the loaded page and not the full
    // result of the query.
    ExportListToExcel(AqText(alarm_query::kTextExportName), m_list, AqText(alarm_query::kTextExportName));
}

void CDlgAlarmQuery::ShowMessage(const std::wstring& text)
{
    // Kept before the tip is shown, so that GetLastMessage already returns the text while the tip
    // is open.
    m_lastMessage = text;
    ShowMsgTip(text, L"", kMsgTipNotice);
}
