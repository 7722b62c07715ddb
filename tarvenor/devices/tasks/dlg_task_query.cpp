// The download task query window.
#include "tarvenor/devices/tasks/dlg_task_query.h"

#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "tarvenor/devices/tasks/dlg_add_task.h"
#include "tarvenor/devices/tasks/dload_task_rules.h"
#include "tarvenor/shell/services/app_ui_context.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Shows the download tasks of one vehicle page by page and lets the user add or delete them.
// Requests go out through m_link, and the answers come back as window messages handled by the
// lambdas of the constructor. A request first disables the controls through EnableControls, and
// its closing message enables them again. The list control and m_rows hold the same tasks at the
// same indexes, so both must change together. The caller sets m_nVehicleId before the window is
// shown.
constexpr int kTqWidth = 1000;
constexpr int kTqHeight = 560;
constexpr int kTqMargin = 10;
constexpr int kTqVehicleName = 1;
constexpr int kTqPlateColour = 26;
constexpr int kTqLabelBytes = 259;

// A plain function, so that InsertRow can hand its address to BuildRow as the text lookup.
std::wstring TqLang(int id) { return CLanguage::GetInstance()->GetString(id); }
wxString TqText(int id) { return wxString(TqLang(id)); }

// The heading's text id and the width in pixels of one list column.
struct TqColumn {
    int textId;
    int width;
};
// The position in this table is the column index, and BuildRow's cells use the same order. Entries
// left out would compile as zeros, so a new column needs its entry here along with a larger
// kColumnCount.
constexpr TqColumn kTqColumns[dload_task::kColumnCount] = {{82500, 50}, {1001, 80},  {10088, 70},
                                                           {82501, 80}, {82518, 80}, {84000, 120},
                                                           {84001, 120}, {82502, 120}, {82503, 160}};

// Joins the date of a picker with a fixed time of day. An invalid date leaves year, month and day
// at 0 but still sets the time.
SYSTEMTIME TqDate(const wxDateTime& t, int h, int m, int s)
{
    SYSTEMTIME out{};
    if (t.IsValid()) {
        out.wYear = static_cast<uint16_t>(t.GetYear());
        out.wMonth = static_cast<uint16_t>(t.GetMonth() + 1);
        out.wDay = static_cast<uint16_t>(t.GetDay());
    }
    out.wHour = static_cast<uint16_t>(h);
    out.wMinute = static_cast<uint16_t>(m);
    out.wSecond = static_cast<uint16_t>(s);
    return out;
}

// The record carries the device number but no plate colour, so the vehicle is looked up in the
// model. An unknown vehicle gives an empty text.
std::wstring TqPlateColour(const DloadTaskRecord& record)
{
    const std::string idno = dload_task::FieldText(record.szDevIDNO, sizeof record.szDevIDNO);
    const long vehicle = COMMONMGRVEHI_FindDevByName(platform::AnsiToWide(idno));
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, kTqPlateColour) : std::wstring();
}

} // namespace

CDlgTaskQuery::CDlgTaskQuery(wxWindow* parent) : m_link(GetTargetId())
{
    // The controls must exist before the handlers below are registered, since those handlers use
    // them.
    Create(parent, wxSize(kTqWidth, kTqHeight), kTemplateId);
    BuildControls();
    LayoutControls();
    OnMessage(dload_task::UM_TASK_RECORD, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        // Take hands over ownership, so the record is freed when the handler ends; InsertRow keeps
        // its own copy. A message without a record is ignored.
        if (std::unique_ptr<DloadTaskRecord> record = payload.Take<DloadTaskRecord>())
            OnRecord(*record);
        return LRESULT(0);
    });
    OnMessage(dload_task::UM_TASK_COUNT, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        m_total = static_cast<int>(w);
        m_pageCount = dload_task::PageCount(m_total);
        // These button states hold only until the query ends, when EnableControls sets both from
        // the page count and the current page.
        if (m_pageCount > 0) {
            m_previous->Enable(false);
            m_next->Enable(true);
        }
        return LRESULT(0);
    });
    OnMessage(dload_task::UM_TASK_QUERY_END, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        // The value 1 reports a failed query, with the same text as one that could not be started.
        // The controls come back in either case.
        if (w == 1)
            Message(31091);
        EnableControls(true);
        return LRESULT(0);
    });
    OnMessage(dload_task::UM_TASK_ADDED, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnAdded(static_cast<int>(w));
        return LRESULT(0);
    });
    OnMessage(dload_task::UM_TASK_DELETED, [this](WPARAM w, LPARAM, wnd::MessagePayload&) {
        OnDeleted(static_cast<int>(w));
        return LRESULT(0);
    });
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // A negative iItem means the double click hit no row. The list id and the code are tested
        // first because only then is the larger structure behind the header known. CallAfter lets
        // the notification return before the modal add window opens.
        if (hdr != nullptr && hdr->idFrom == IDC_LIST && hdr->code == NM_DBLCLK &&
            reinterpret_cast<const NMListView*>(lParam)->iItem < 0)
            CallAfter([this] { OnAdd(); });
        return LRESULT(0);
    });
}

CDlgTaskQuery::~CDlgTaskQuery()
{
    // Messages are detached before the query is stopped, so no handler runs on a window being torn
    // down.
    DetachMessages();
    m_link.StopQuery();
    // The list is registered in OnInitDialog, so a window that was built but never shown has
    // nothing to undo.
    if (m_listRegistered)
        CAppUiContext::GetInstance()->UnregisterListCtrl(m_list);
}

void CDlgTaskQuery::BuildControls()
{
    // Positions in m_labels follow creation order: start date, end date, state, label, then the
    // two texts above and below the list. LayoutControls and OnInitDialog rely on it.
    auto label = [this](int id) { m_labels.push_back(new wxStaticText(this, id, wxString())); };
    label(1228);
    m_startDate = new wxDatePickerCtrl(this, IDC_START_DATE);
    label(1229);
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE);
    label(1569);
    m_state = new wxChoice(this, IDC_STATE);
    label(1570);
    m_label = new wxTextCtrl(this, IDC_LABEL);
    m_query = new CCxTextButton(this, IDC_QUERY, L"Query");
    m_add = new CCxTextButton(this, IDC_ADD, L"Add");
    m_delete = new CCxTextButton(this, IDC_DELETE, L"Delete");
    m_previous = new CCxTextButton(this, IDC_PREVIOUS, L"<");
    m_next = new CCxTextButton(this, IDC_NEXT, L">");
    m_list = new CXListCtrl(this, IDC_LIST, wxPoint(kTqMargin, kTitleHeight + 80), wxSize(400, 300),
                            LVS_REPORT | LVS_SHOWSELALWAYS);
    label(1572);
    label(1573);
    m_query->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnQueryButton(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevious(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    // At construction: a week back at 00:00:00 until today.
    m_startDate->SetValue(wxDateTime::Today() - wxTimeSpan::Seconds(604800));
    m_endDate->SetValue(wxDateTime::Today());
}

void CDlgTaskQuery::LayoutControls()
{
    const int y = kTitleHeight + 10;
    int x = kTqMargin;
    // Places a control and moves x past it with a gap of 6: the first label starts at 10 with a
    // width of 70, so the start date begins at 86. The dy of 4 lowers label texts to line up with
    // the fields.
    auto place = [&](wxWindow* w, int width, int dy = 0) {
        w->SetSize(x, y + dy, width, 26);
        x += width + 6;
    };
    place(m_labels[0], 70, 4);
    place(m_startDate, 120);
    place(m_labels[1], 70, 4);
    place(m_endDate, 120);
    place(m_labels[2], 60, 4);
    place(m_state, 100);
    place(m_labels[3], 50, 4);
    place(m_label, 120);
    place(m_query, 80);
    const int y2 = y + 36;
    m_add->SetSize(kTqMargin, y2, 80, 26);
    m_delete->SetSize(kTqMargin + 86, y2, 80, 26);
    m_labels[4]->SetSize(kTqMargin + 180, y2 + 4, 200, 20);
    m_previous->SetSize(kTqWidth - kTqMargin - 2 * 110 - 6, y2, 110, 26);
    m_next->SetSize(kTqWidth - kTqMargin - 110, y2, 110, 26);
    const int listTop = y2 + 34;
    // The list ends 40 above the bottom edge, at 520, which leaves 10 before the text line at 530.
    m_list->SetSize(kTqMargin, listTop, kTqWidth - 2 * kTqMargin, kTqHeight - listTop - 40);
    m_labels[5]->SetSize(kTqMargin, kTqHeight - 30, 400, 20);
}

bool CDlgTaskQuery::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* b : {m_query, m_add, m_delete, m_previous, m_next})
        b->SetImages();
    m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const bool showPlate = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    // With the setting off, column 2 gets the width 0 instead of being left out, so the later
    // columns keep their indexes and InsertRow needs no special case.
    for (int c = 0; c < dload_task::kColumnCount; ++c)
        m_list->InsertColumnEx(c, TqText(kTqColumns[c].textId), LVCFMT_CENTER,
                               c == 2 && !showPlate ? 0 : kTqColumns[c].width);
    CAppUiContext::GetInstance()->RegisterListCtrl(m_list);
    m_listRegistered = true;
    // Each entry carries its state value as client data, which RunQuery reads back; the index is
    // not the value.
    for (const dload_task::StateItem& item : dload_task::StateItems())
        m_state->Append(TqText(item.textId), reinterpret_cast<void*>(static_cast<intptr_t>(item.value)));
    m_state->SetSelection(0);
    const int labelIds[] = {84000, 84001, 82505, 82501, 82504, 82506};
    // The loop is bounded by m_labels alone, so labelIds needs an entry for each label
    // BuildControls makes.
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->SetLabel(TqText(labelIds[i]));
    m_add->SetButtonText(TqText(10034));
    m_query->SetButtonText(TqText(65006));
    m_previous->SetButtonText(TqText(37012));
    m_next->SetButtonText(TqText(37011));
    m_delete->SetButtonText(TqText(10036));
    if (const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_nVehicleId))
        SetTitleText(wxString(COMMONVEHICLE_GetDevStr(vehicle, kTqVehicleName)) + " - " + TqText(16126));
    m_previous->Enable(false);
    m_next->Enable(false);
    ApplyCtrlBackground();
    return true;
}

// Gives nullptr for an id that is not one of the five buttons.
CCxTextButton* CDlgTaskQuery::GetButton(int id) const
{
    switch (id) {
    case IDC_PREVIOUS: return m_previous;
    case IDC_NEXT: return m_next;
    case IDC_QUERY: return m_query;
    case IDC_ADD: return m_add;
    case IDC_DELETE: return m_delete;
    default: return nullptr;
    }
}

// Insert and Delete act on tasks only while the list has the focus, so the label field keeps them
// for editing. The actions are deferred with CallAfter, so no modal window opens inside the key
// handler.
bool CDlgTaskQuery::PreTranslateKeyDown(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (FindFocus() == m_list && key == WXK_INSERT) {
        CallAfter([this] { OnAdd(); });
        return true;
    }
    if (FindFocus() == m_list && key == WXK_DELETE) {
        CallAfter([this] { OnDelete(); });
        return true;
    }
    // Enter and Escape reach the focused control, never the dialog's close.
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE) {
        // Skip is not a const method, hence the cast.
        const_cast<wxKeyEvent&>(event).Skip();
        return true;
    }
    return false;
}

void CDlgTaskQuery::Message(int textId)
{
    m_lastMessage = textId;
    ShowMsgTipById(textId, std::wstring(), kMsgTipNotice);
}

// Also records the busy state that OnAdd and OnDelete test. The paging buttons do not follow the
// argument but the page position.
void CDlgTaskQuery::EnableControls(bool enable)
{
    m_busy = !enable;
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_startDate, m_endDate, m_state, m_label, m_query, m_add,
                                                        m_delete})
        w->Enable(enable);
    const dload_task::PageButtons buttons = dload_task::PagingButtons(m_pageCount, m_page);
    m_previous->Enable(buttons.previous);
    m_next->Enable(buttons.next);
}

// Empties both halves of the list state; a row left in just one of them would make OnDelete pick
// the wrong task.
void CDlgTaskQuery::ClearRows()
{
    m_list->DeleteAllItems();
    m_rows.clear();
}

void CDlgTaskQuery::OnQueryButton()
{
    // The start counts from 00:00:00 and the end until 23:59:59, so the same day in both fields
    // covers that whole day.
    const SYSTEMTIME start = TqDate(m_startDate->GetValue(), 0, 0, 0);
    const SYSTEMTIME end = TqDate(m_endDate->GetValue(), 23, 59, 59);
    if (dload_task::CompareDates(start, end) > 0) {
        Message(27029);
        return;
    }
    // A new search starts again at the first page, which is page 0.
    m_pageOffset = 0;
    m_page = 0;
    m_number = 0;
    ClearRows();
    RunQuery();
}

void CDlgTaskQuery::OnPrevious()
{
    if (m_page <= 0)
        return;
    --m_page;
    m_pageOffset = dload_task::PageOffset(m_page);
    ClearRows();
    RunQuery();
}

void CDlgTaskQuery::OnNext()
{
    if (m_page >= m_pageCount)
        return;
    ++m_page;
    m_pageOffset = dload_task::PageOffset(m_page);
    ClearRows();
    RunQuery();
}

// Runs the query for the current page. The filters are read from the controls on each run, so a
// page change uses what the fields hold at that moment. Callers clear the rows and set the page
// offset beforehand.
void CDlgTaskQuery::RunQuery()
{
    EnableControls(false);
    // Row numbers continue across pages: with an offset of 50, the first record that arrives is
    // numbered 51, as OnRecord counts up before inserting.
    m_number = dload_task::PageOffset(m_page);
    m_rowsOfPage = 0;
    // The previous query is stopped before a new one starts, so that its records do not mix with
    // the new page.
    m_link.StopQuery();
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(m_nVehicleId);
    if (!vehicle)
        return; // the controls stay disabled
    const char* idno = COMMONVEHICLE_GetVehicleIDNOForChar(vehicle);
    std::string label = platform::WideToAnsi(m_label->GetValue().ToStdWstring());
    // The limit counts bytes, so it is applied after the conversion, where one character may take
    // more than one byte.
    if (label.size() > static_cast<size_t>(kTqLabelBytes))
        label.resize(static_cast<size_t>(kTqLabelBytes));
    const int sel = m_state->GetSelection();
    // Without a selection the state is sent as -1.
    const int32_t state =
        sel >= 0 ? static_cast<int32_t>(reinterpret_cast<intptr_t>(m_state->GetClientData(static_cast<unsigned>(sel))))
                 : -1;
    if (!m_link.StartQuery(idno ? idno : "", m_pageOffset, state, label, TqDate(m_startDate->GetValue(), 0, 0, 0),
                           TqDate(m_endDate->GetValue(), 23, 59, 59))) {
        Message(31091);
        EnableControls(true);
    }
}

// Puts a record into the list control and into m_rows at the same index. The index is clamped to 0
// up to the row count, where the row count itself means appending.
void CDlgTaskQuery::InsertRow(int index, const DloadTaskRecord& record, int number)
{
    const dload_task::RowTexts row = dload_task::BuildRow(record, number, TqPlateColour(record), &TqLang);
    index = std::clamp(index, 0, static_cast<int>(m_rows.size()));
    const int item = m_list->InsertItem(index, row.cells[0]);
    for (int c = 1; c < dload_task::kColumnCount; ++c)
        m_list->SetItemText(item, c, row.cells[static_cast<size_t>(c)]);
    m_rows.insert(m_rows.begin() + index, record);
}

// Records are added in order of arrival; m_rowsOfPage is the next free index on this page.
void CDlgTaskQuery::OnRecord(const DloadTaskRecord& record)
{
    ++m_number;
    InsertRow(m_rowsOfPage, record, m_number);
    ++m_rowsOfPage;
}

void CDlgTaskQuery::OnAdd()
{
    // Insert and a double click also lead here, past the disabled button, so the busy state is
    // tested again.
    if (m_busy)
        return;
    CDlgAddTask add(this);
    add.m_nVehicleId = m_nVehicleId;
    if (m_addHook)
        m_addHook(add);
    if (RunModal(add) != IDOK)
        return;
    // Kept until the answer comes, because UM_TASK_ADDED brings only a code and OnAdded needs the
    // record for the new row.
    m_pending = add.m_record;
    std::vector<std::string> more;
    // Entry 0 is this window's own vehicle, already covered by m_pending, so the loop starts at 1.
    // Vehicles the model does not know are passed over.
    for (size_t i = 1; i < add.m_extraVehicles.size(); ++i) {
        const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(add.m_extraVehicles[i]);
        const char* idno = vehicle ? COMMONVEHICLE_GetVehicleIDNOForChar(vehicle) : nullptr;
        if (idno != nullptr)
            more.emplace_back(idno);
    }
    EnableControls(false);
    if (!m_link.Add(dload_task::BuildBatch(m_pending, more))) {
        Message(69515);
        EnableControls(true);
    }
}

// Code 3 means stored and 2 refused; other codes, or an answer while no add is running, change
// nothing.
void CDlgTaskQuery::OnAdded(int code)
{
    if (!m_link.IsAdding() || (code != 2 && code != 3))
        return;
    Message(code == 3 ? 69514 : 69515);
    EnableControls(true);
    m_link.ReleaseAdd();
    // A refused add stored nothing, so the list stays as it was.
    if (code == 3)
        InsertRow(static_cast<int>(m_rows.size()), m_pending, static_cast<int>(m_rows.size()) + 1);
}

void CDlgTaskQuery::OnDelete()
{
    if (m_busy)
        return;
    // Takes the first selected row; its index is valid for m_rows too.
    const int item = m_list->GetNextItem(-1, LVNI_SELECTED);
    if (item < 0 || item >= static_cast<int>(m_rows.size())) {
        Message(82516);
        return;
    }
    m_deletedRow = item;
    // A row without a stored task id has nothing the request could name, so it is refused before
    // anything is sent.
    if (m_rows[static_cast<size_t>(item)].nTaskId == kDloadTaskUnstored) {
        Message(69515);
        return;
    }
    EnableControls(false);
    if (!m_link.Delete(m_rows[static_cast<size_t>(item)].nTaskId)) {
        Message(69515);
        EnableControls(true);
    }
}

// Uses the same codes as OnAdded. The row index comes from m_deletedRow, which OnDelete set, since
// the answer does not name the task.
void CDlgTaskQuery::OnDeleted(int code)
{
    if (!m_link.IsDeleting() || (code != 2 && code != 3))
        return;
    Message(code == 3 ? 69514 : 69515);
    EnableControls(true);
    m_link.ReleaseDelete();
    // A refused delete removed nothing, so the row stays.
    if (code == 3 && m_deletedRow >= 0 && m_deletedRow < static_cast<int>(m_rows.size())) {
        --m_number;
        // The row leaves the control and m_rows together. The rows below move up but keep the
        // numbers already printed in them.
        m_list->DeleteItem(m_deletedRow);
        m_rows.erase(m_rows.begin() + m_deletedRow);
    }
    m_deletedRow = -1;
}
