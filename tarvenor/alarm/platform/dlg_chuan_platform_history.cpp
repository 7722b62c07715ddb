// The history pane of a platform conversation.
#include "tarvenor/alarm/platform/dlg_chuan_platform_history.h"
#include "tarvenor/alarm/query/page_window.h"

#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/platform/chuan_message_view.h"
#include "tarvenor/alarm/platform/chuan_platform_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/task_alarm_query.h"

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr char kHistoryDevice[] = "@@NOTIFY_EVENT@@";
constexpr int kHistoryRowHeight = 24;
constexpr int kHistoryGap = 4;

std::wstring HistoryText(int id) { return CLanguage::GetInstance()->GetString(id); }

SYSTEMTIME HistoryDateTime(const wxDatePickerCtrl* date, const wxTimePickerCtrl* time)
{
    SYSTEMTIME out{};
    const wxDateTime day = date->GetValue();
    if (day.IsValid()) {
        out.wYear = static_cast<uint16_t>(day.GetYear());
        out.wMonth = static_cast<uint16_t>(day.GetMonth() + 1);
        out.wDay = static_cast<uint16_t>(day.GetDay());
    }
    int hour = 0, minute = 0, second = 0;
    time->GetTime(&hour, &minute, &second);
    out.wHour = static_cast<uint16_t>(hour);
    out.wMinute = static_cast<uint16_t>(minute);
    out.wSecond = static_cast<uint16_t>(second);
    return out;
}

} // namespace

CDlgChuanPlatformHistory::CDlgChuanPlatformHistory(wxWindow* parent) : CDlgChildBase(parent, kTemplateId)
{
    auto* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    m_pageSize = chuan::ClampPageSize(settings->ReadIniInt(INI_ID_CHUAN_TEXT_COUNT));
    m_extraRows = chuan::ClampExtraRows(settings->ReadIniInt(INI_ID_CHUAN_ADDEND_COUNT));

    m_result = new wxTextCtrl(this, IDC_RESULT, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    const wxDateTime today = wxDateTime::Today();
    m_labelBegin = new wxStaticText(this, IDC_LABEL_BEGIN, wxString(HistoryText(chuan::kTextHistoryBegin)));
    m_beginDate = new wxDatePickerCtrl(this, IDC_BEGIN_DATE, today - wxTimeSpan::Seconds(604800));
    m_beginTime = new wxTimePickerCtrl(this, IDC_BEGIN_TIME, today);
    m_labelEnd = new wxStaticText(this, IDC_LABEL_END, wxString(HistoryText(chuan::kTextHistoryEnd)));
    m_endDate = new wxDatePickerCtrl(this, IDC_END_DATE, today);
    wxDateTime endOfDay = today;
    endOfDay.SetHour(23).SetMinute(59).SetSecond(59);
    m_endTime = new wxTimePickerCtrl(this, IDC_END_TIME, endOfDay);
    m_query = new CCxTextButton(this, IDC_QUERY, wxString(HistoryText(chuan::kTextQuery)));
    m_first = new CCxTextButton(this, IDC_FIRST, L"|<");
    m_previous = new CCxTextButton(this, IDC_PREVIOUS, L"<");
    m_next = new CCxTextButton(this, IDC_NEXT, L">");
    m_last = new CCxTextButton(this, IDC_LAST, L">|");
    m_pageList = new wxChoice(this, IDC_PAGES);
    m_pageLabel = new wxStaticText(this, IDC_PAGE_LABEL, wxString(chuan::PageLabel(0, 0)));
    Bind(wxEVT_BUTTON, &CDlgChuanPlatformHistory::OnButton, this);
    m_pageList->Bind(wxEVT_CHOICE, &CDlgChuanPlatformHistory::OnPageChoice, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayoutControls();
    });
    LayoutControls();
}

CDlgChuanPlatformHistory::~CDlgChuanPlatformHistory()
{
    DetachMessages();
    if (m_task)
        m_task->Stop();
}

CCxTextButton* CDlgChuanPlatformHistory::GetButton(int id) const
{
    switch (id) {
    case IDC_QUERY: return m_query;
    case IDC_FIRST: return m_first;
    case IDC_PREVIOUS: return m_previous;
    case IDC_NEXT: return m_next;
    case IDC_LAST: return m_last;
    default: return nullptr;
    }
}

void CDlgChuanPlatformHistory::SetRange(const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    const auto set = [](wxDatePickerCtrl* date, wxTimePickerCtrl* time, const SYSTEMTIME& t) {
        date->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(t.wDay), static_cast<wxDateTime::Month>(t.wMonth - 1),
                                  static_cast<int>(t.wYear)));
        time->SetTime(t.wHour, t.wMinute, t.wSecond);
    };
    set(m_beginDate, m_beginTime, begin);
    set(m_endDate, m_endTime, end);
}

void CDlgChuanPlatformHistory::OnQueryButton()
{
    if (m_task) {
        EndQuery();
        return;
    }
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    m_loginUser = mgr->GetLoginUserId();
    m_selectedUser = mgr->GetSelectedUser();
    m_begin = HistoryDateTime(m_beginDate, m_beginTime);
    m_end = HistoryDateTime(m_endDate, m_endTime);
    m_page = 0;
    StartQuery();
}

void CDlgChuanPlatformHistory::GoToPage(int page)
{
    if (m_task || page == m_page || page < 0 || page >= m_pages)
        return;
    m_page = page;
    StartQuery();
}

void CDlgChuanPlatformHistory::StartQuery()
{
    m_result->Clear();
    m_task = std::make_unique<CTaskAlarmQuery>();
    const chuan::PageRows rows = chuan::RowsOfPage(m_page, m_pageSize, m_extraRows);
    m_task->SetPaging(rows.firstRow, rows.rowCount);
    char device[32] = {};
    std::memcpy(device, kHistoryDevice, sizeof(kHistoryDevice));
    m_task->SetDeviceIdnos(device, 1);
    const std::vector<chuan::HistoryItem> items = chuan::HistoryItems(m_loginUser, m_selectedUser);
    static_assert(sizeof(chuan::HistoryItem) == 28);
    m_task->SetAlarmTypes(items.data(), static_cast<int>(items.size()));
    m_task->SetTimeRange(m_begin, m_end);
    m_task->Start();
    m_query->SetLabel(wxString(HistoryText(chuan::kTextQuery)));
    EnablePaging(false);
    SetTimer(kTimerQuery, 300);
}

void CDlgChuanPlatformHistory::OnTimerTick(uint32_t id)
{
    if (id != kTimerQuery)
        return;
    KillTimer(kTimerQuery);
    if (!m_task)
        return;
    if (!m_task->IsDone()) {
        SetTimer(kTimerQuery, 200);
        return;
    }
    m_query->Enable(false);
    if (m_task->IsFailed()) {
        const int code = m_task->GetErrorCode();
        EndQuery();
        ShowMsgTip(GETErrorString(code), std::wstring(), kMsgTipNotice);
        return;
    }
    const CTaskAlarmQuery::PageInfo info = m_task->GetPageInfo();
    uint32_t total = 0;
    std::memcpy(&total, info.data(), sizeof(total));
    UpdatePageList(total);
    CChuanPlatformMgr* mgr = CChuanPlatformMgr::GetInstance();
    for (const _tagGPSVehicleAlarm& alarm : m_task->GetAlarms()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&alarm);
        const bool own = alarm.nParam1 == m_loginUser;
        AppendChuanMessage(m_result, mgr->FormatAlarmHeader(bytes, sizeof(alarm)),
                           mgr->FormatAlarmBody(bytes, sizeof(alarm)), own);
    }
    EndQuery();
}

void CDlgChuanPlatformHistory::EndQuery()
{
    KillTimer(kTimerQuery);
    if (m_task) {
        m_task->Stop();
        m_task.reset();
    }
    m_query->Enable(true);
    m_query->SetLabel(wxString(HistoryText(chuan::kTextQuery)));
    EnablePaging(true);
}

void CDlgChuanPlatformHistory::UpdatePageList(int64_t total)
{
    m_pages = chuan::PageCount(total, m_pageSize);
    if (m_pages == 0) {
        m_pageList->Clear();
        m_pageLabel->SetLabel(wxString(chuan::PageLabel(0, 0)));
        return;
    }
    const alarm_query::PageWindow listed = alarm_query::ListedPages(m_page, m_pages);
    m_pageList->Clear();
    for (int i = 0; i < listed.count; ++i)
        m_pageList->Append(wxString::Format("%d", listed.first + i + 1));
    m_pageFirst = listed.first;
    m_pageList->SetSelection(std::clamp(m_page, 0, m_pages - 1) - listed.first);
    m_pageLabel->SetLabel(wxString(chuan::PageLabel(m_page, m_pages)));
}

void CDlgChuanPlatformHistory::EnablePaging(bool enable)
{
    for (wxWindow* w : {static_cast<wxWindow*>(m_first), static_cast<wxWindow*>(m_previous),
                        static_cast<wxWindow*>(m_next), static_cast<wxWindow*>(m_last),
                        static_cast<wxWindow*>(m_pageList)})
        w->Enable(enable);
}

void CDlgChuanPlatformHistory::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == IDC_QUERY) {
        OnQueryButton();
        return;
    }
    chuan::PageStep step;
    switch (event.GetId()) {
    case IDC_FIRST: step = chuan::PageStep::First; break;
    case IDC_PREVIOUS: step = chuan::PageStep::Previous; break;
    case IDC_NEXT: step = chuan::PageStep::Next; break;
    case IDC_LAST: step = chuan::PageStep::Last; break;
    default: event.Skip(); return;
    }
    if (m_task)
        return;
    if (const std::optional<int> page = chuan::StepPage(step, m_page, m_pages))
        GoToPage(*page);
}

void CDlgChuanPlatformHistory::OnPageChoice(wxCommandEvent& event)
{
    const int page = m_pageFirst + event.GetSelection();
    if (m_task) {
        // The list still shows the run around the page before the query.
        const int index = m_page - m_pageFirst;
        m_pageList->SetSelection(index >= 0 && index < static_cast<int>(m_pageList->GetCount()) ? index : wxNOT_FOUND);
        return;
    }
    GoToPage(page);
}

void CDlgChuanPlatformHistory::LayoutControls()
{
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kHistoryGap;
    int y = kHistoryGap;
    const int labelWidth = 40;
    const int fieldWidth = std::max(10, width - labelWidth);
    // Each end of the range: the label and the date on one row, the time below.
    const auto place = [&](wxStaticText* label, wxDatePickerCtrl* date, wxTimePickerCtrl* time) {
        label->SetSize(kHistoryGap, y + 4, labelWidth, kHistoryRowHeight - 4);
        date->SetSize(kHistoryGap + labelWidth, y, fieldWidth, kHistoryRowHeight);
        y += kHistoryRowHeight + kHistoryGap;
        time->SetSize(kHistoryGap + labelWidth, y, fieldWidth, kHistoryRowHeight);
        y += kHistoryRowHeight + kHistoryGap;
    };
    place(m_labelBegin, m_beginDate, m_beginTime);
    place(m_labelEnd, m_endDate, m_endTime);
    m_query->SetSize(kHistoryGap, y, width, kHistoryRowHeight);
    y += kHistoryRowHeight + kHistoryGap;
    const int pagingTop = client.y - kHistoryRowHeight - kHistoryGap;
    m_result->SetSize(kHistoryGap, y, width, std::max(10, pagingTop - kHistoryGap - y));
    const int button = 28;
    int x = kHistoryGap;
    for (CCxTextButton* b : {m_first, m_previous}) {
        b->SetSize(x, pagingTop, button, kHistoryRowHeight);
        x += button + 2;
    }
    m_pageList->SetSize(x, pagingTop, 56, kHistoryRowHeight);
    x += 58;
    for (CCxTextButton* b : {m_next, m_last}) {
        b->SetSize(x, pagingTop, button, kHistoryRowHeight);
        x += button + 2;
    }
    m_pageLabel->SetSize(x, pagingTop + 4, std::max(10, client.x - x - kHistoryGap), kHistoryRowHeight - 4);
}
