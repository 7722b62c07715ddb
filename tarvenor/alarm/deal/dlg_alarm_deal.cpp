// The alarm handling window: redraw, stepping, confirmation, handling form
// and removal.
#include "tarvenor/alarm/deal/dlg_alarm_deal.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"
#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"
#include "tarvenor/alarm/deal/alarm_confirm_result.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <mutex>

namespace {

// Redraw cuts each cell to this many characters before the text goes into the box.
constexpr int kDealCellChars = 260;
// The first tick after an opening comes at this interval; OnTimerTick then re-arms the timer with
// the shorter one.
constexpr uint32_t kDealFirstRedrawMs = 200;
constexpr uint32_t kDealRedrawMs = 100;
constexpr int kDealMargin = 10;
constexpr int kDealButtonHeight = 26;
constexpr int kDealButtonGap = 6;
// Added to the measured caption width of each button, so the text does not touch the button's
// edges.
constexpr int kDealCaptionRoom = 12;
constexpr int kDealSessionBuffer = 64;

// Guards g_handleForm, which all windows of this class share. It is held only to swap or copy the
// function, never while a form runs.
std::mutex g_handleFormLock;
CDlgAlarmDeal::HandleForm g_handleForm;

std::wstring DealText(int id) { return CLanguage::GetInstance()->GetString(id); }

// The buffer is zeroed and the length bounded by its size, so a session that fills all 64 bytes
// without a terminator is still read within the buffer.
std::string LoginSession()
{
    char session[kDealSessionBuffer] = {};
    SVRLINK_GetSession(session, sizeof session);
    return std::string(session, strnlen(session, sizeof session));
}

} // namespace

// The store is held by reference, so one passed in must outlive the window. The buttons start
// disabled and stay so until SetButtons has looked at a list row; the literal captions are
// replaced in ApplyTexts.
CDlgAlarmDeal::CDlgAlarmDeal(wxWindow* parent, CAlarmDataManager* alarms)
    : m_alarms(alarms ? *alarms : *CAlarmDataManager::GetInstance())
{
    Create(parent, wxSize(700, 360), kTemplateId);
    m_group = new wxStaticBox(this, IDC_GROUP, L"报警信息");
    m_text = new wxTextCtrl(this, IDC_ALARM_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY);
    m_count = new wxStaticText(this, IDC_COUNT, L"等待报警总数：");
    m_previous = new CCxTextButton(this, IDC_PREVIOUS, L"上一条");
    m_next = new CCxTextButton(this, IDC_NEXT, L"下一条");
    m_confirmButton = new CCxTextButton(this, IDC_CONFIRM, L"报警确认");
    m_handle = new CCxTextButton(this, IDC_HANDLE, L"报警处理");
    m_remove = new CCxTextButton(this, IDC_REMOVE, L"清空");
    for (CCxTextButton* button : {m_previous, m_next, m_confirmButton, m_handle, m_remove}) {
        button->Enable(false);
        button->Bind(wxEVT_BUTTON, &CDlgAlarmDeal::OnButton, this);
    }
    BindMessages();
    LayoutControls();
}

// Closes the command in the destructor body, while the window's other members still exist.
CDlgAlarmDeal::~CDlgAlarmDeal() { m_confirm.Close(); }

// Replaces the form for every window of this class; an empty function uninstalls it, and OnHandle
// then only logs.
void CDlgAlarmDeal::SetHandleForm(HandleForm form)
{
    std::lock_guard<std::mutex> guard(g_handleFormLock);
    g_handleForm = std::move(form);
}

void CDlgAlarmDeal::BindMessages()
{
    OnMessage(UM_ALARM_RELOAD, [this](WPARAM index, LPARAM, wnd::MessagePayload&) {
        CXListCtrl* list = static_cast<CXListCtrl*>(m_list.get());
        ShowRow(alarm_deal::ClampRow(static_cast<int>(index), list ? list->GetItemCount() : 0));
        return LRESULT(0);
    });
    // Take hands over ownership of the result, which is freed when the handler returns. A message
    // without such a payload is ignored.
    OnMessage(UM_CONFIRM_RESULT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (const std::unique_ptr<CAlarmConfirmCommand::Result> result = payload.Take<CAlarmConfirmCommand::Result>())
            OnConfirmResult(*result);
        return LRESULT(0);
    });
}

void CDlgAlarmDeal::SetAlarmList(CXListCtrl* list) { m_list = list; }

void CDlgAlarmDeal::SetEventPane(CDlgPaneEvent* pane) { m_pane = pane; }

void CDlgAlarmDeal::SetAlarmIndex(int index) { ShowRow(index); }

// Looks the alarm up first, because rows may have moved since the last tick. The call can
// therefore change the current row and request a redraw.
int CDlgAlarmDeal::GetAlarmIndex()
{
    FollowAlarm();
    return m_row;
}

// Only records the row, its serial and the wish to redraw; the drawing is left to the next timer
// tick. The row is taken as given, without a range check.
void CDlgAlarmDeal::ShowRow(int row)
{
    m_row = row;
    m_serial = m_alarms.GetAlarmSerial(row);
    m_redraw = true;
}

// The serial is the alarm's identity and the row only its present place. If the alarm at row 4 is
// pushed down by one inserted above it, FindAlarmRow gives 5, m_row becomes 5 and a redraw is
// requested. Callers that act on the alarm check the result, since after false m_row stands for a
// different alarm.
bool CDlgAlarmDeal::FollowAlarm()
{
    // No alarm is followed yet, so the one now at m_row, if there is one, is adopted. This counts
    // as success because nothing was lost.
    if (m_serial == 0) {
        m_serial = m_alarms.GetAlarmSerial(m_row);
        return true;
    }
    const int row = m_alarms.FindAlarmRow(m_serial);
    if (row >= 0) {
        if (row != m_row) {
            m_row = row;
            m_redraw = true;
        }
        return true;
    }
    // The alarm left the list: the window shows what is at its place now.
    CXListCtrl* list = static_cast<CXListCtrl*>(m_list.get());
    ShowRow(alarm_deal::ClampRow(m_row, list ? list->GetItemCount() : m_alarms.GetAlarmCount()));
    return false;
}

CCxTextButton* CDlgAlarmDeal::GetButton(int id) const
{
    switch (id) {
    case IDC_PREVIOUS: return m_previous;
    case IDC_NEXT: return m_next;
    case IDC_CONFIRM: return m_confirmButton;
    case IDC_HANDLE: return m_handle;
    case IDC_REMOVE: return m_remove;
    default: return nullptr;
    }
}

// The captions must be set before the second layout, since the button widths are measured from
// them.
bool CDlgAlarmDeal::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    for (CCxTextButton* button : {m_previous, m_next, m_confirmButton, m_handle, m_remove})
        button->SetImages();
    ApplyTexts();
    LayoutControls();
    return true;
}

bool CDlgAlarmDeal::Show(bool show)
{
    const bool changed = CDlgPopupBase::Show(show);
    // Every opening redraws once and runs the timer; closing stops it.
    if (show) {
        Redraw();
        // Lowered at each opening so that the first tick changes the interval again; left raised,
        // the timer would stay at 200 ms.
        m_timerFast = false;
        SetTimer(TIMER_REDRAW, kDealFirstRedrawMs);
    } else {
        KillTimer(TIMER_REDRAW);
    }
    return changed;
}

void CDlgAlarmDeal::OnCancel()
{
    KillTimer(TIMER_REDRAW);
    CDlgPopupBase::OnCancel();
}

void CDlgAlarmDeal::ApplyTexts()
{
    SetTitleText(wxString(DealText(alarm_deal::kTextHandle)));
    m_group->SetLabel(wxString(DealText(alarm_deal::kTextGroup)));
    m_previous->SetLabel(wxString(DealText(alarm_deal::kTextPrevious)));
    m_next->SetLabel(wxString(DealText(alarm_deal::kTextNext)));
    m_confirmButton->SetLabel(wxString(DealText(alarm_deal::kTextConfirm)));
    m_handle->SetLabel(wxString(DealText(alarm_deal::kTextHandle)));
    m_remove->SetLabel(wxString(DealText(alarm_deal::kTextRemove)));
}

void CDlgAlarmDeal::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

void CDlgAlarmDeal::LayoutControls()
{
    // A size event can arrive before the constructor has made the controls. m_remove is created
    // last, so once it is set the others exist too.
    if (!m_remove)
        return;
    // The heights are worked out from the bottom up, and the group box takes what is left. In a
    // client area 360 high the buttons start at 360 - 10 - 26 = 324 and the count text at 324 - 6
    // - 20 = 298.
    const wxSize client = GetClientSize();
    const int width = client.x - 2 * kDealMargin;
    const int buttonTop = client.y - kDealMargin - kDealButtonHeight;
    const int countTop = buttonTop - kDealButtonGap - 20;
    const int groupTop = kTitleHeight + kDealMargin;
    m_group->SetSize(kDealMargin, groupTop, width, countTop - kDealButtonGap - groupTop);
    m_text->SetSize(kDealMargin + 8, groupTop + 20, width - 16, countTop - kDealButtonGap - groupTop - 28);
    m_count->SetSize(kDealMargin, countTop, width, 20);
    // Each button as wide as its caption in the caption font; the room left
    // is shared out evenly.
    CCxTextButton* buttons[] = {m_previous, m_next, m_confirmButton, m_handle, m_remove};
    const int count = static_cast<int>(std::size(buttons));
    const wxFont& font = CGlobalFont::GetInstance()->GetNormalFont();
    int needs[std::size(buttons)] = {};
    // Starts with the gaps between the buttons, four of 6 pixels for five buttons; the loop adds
    // the width each caption needs.
    int used = (count - 1) * kDealButtonGap;
    for (int i = 0; i < count; ++i) {
        int textWidth = 0;
        int textHeight = 0;
        buttons[i]->GetTextExtent(buttons[i]->GetLabel(), &textWidth, &textHeight, nullptr, nullptr,
                                  font.IsOk() ? &font : nullptr);
        needs[i] = textWidth + kDealCaptionRoom;
        used += needs[i];
    }
    // With a width of 680 and five captions of 60 pixels, each button needs 72, used is 24 + 360 =
    // 384, and the share is 296 / 5 = 59, so each button is 131 wide. The division leaves at most
    // 4 pixels over. When the captions need more than the width, the share is 0 and no button
    // shrinks below its caption.
    const int share = std::max(0, width - used) / count;
    int x = kDealMargin;
    for (int i = 0; i < count; ++i) {
        buttons[i]->SetSize(x, buttonTop, needs[i] + share, kDealButtonHeight);
        x += needs[i] + share + kDealButtonGap;
    }
}

void CDlgAlarmDeal::OnTimerTick(uint32_t id)
{
    if (id != TIMER_REDRAW)
        return;
    if (!m_timerFast) {
        m_timerFast = true;
        SetTimer(TIMER_REDRAW, kDealRedrawMs);
    }
    // The alarm is looked up on every tick, but the controls are rewritten only when something
    // asked for it. m_list is a weak reference and turns null when the list is destroyed.
    if (m_list)
        FollowAlarm();
    if (m_list && m_redraw) {
        // Lowered before drawing, because Redraw calls FollowAlarm, which may raise it again;
        // lowering it afterwards would lose that request.
        m_redraw = false;
        Redraw();
    }
}

// Without a list the controls keep what they show. Otherwise the row is brought up to date first,
// so that text, buttons and count describe the same alarm.
void CDlgAlarmDeal::Redraw()
{
    CXListCtrl* list = static_cast<CXListCtrl*>(m_list.get());
    if (!list)
        return;
    FollowAlarm();
    const int rows = list->GetItemCount();
    if (rows > 0) {
        std::vector<alarm_deal::DealColumn> columns;
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            LVColumn column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            list->GetColumn(i, column);
            columns.push_back({column.text.ToStdWstring(), column.cx});
        }
        // Headings and widths come from the list but the cell texts from the store, so a row
        // number must mean the same alarm in both.
        const std::wstring lines = alarm_deal::AlarmLines(columns, [&](int column) {
            LVItem item;
            item.mask = LVIF_TEXT;
            item.item = m_row;
            item.subItem = column;
            m_alarms.GetAlarmText(&item);
            std::wstring text = item.text.ToStdWstring();
            if (text.size() > kDealCellChars)
                text.resize(kDealCellChars);
            return text;
        });
        m_text->ChangeValue(wxString(lines));
    } else {
        m_text->ChangeValue(wxString());
        // With no alarm left, the pane is told through two null arguments.
        if (auto* pane = static_cast<CDlgPaneEvent*>(m_pane.get()))
            pane->AddStatusEvent(nullptr, nullptr);
    }
    SetButtons();
    m_count->SetLabel(wxString(alarm_deal::CountText(DealText(alarm_deal::kTextWaiting), true, m_row, rows)));
}

// Collects the facts about the current row and leaves the decision to DecideButtons. It reads the
// confirmed and handled marks from the store each time, so it must run after any change to them.
void CDlgAlarmDeal::SetButtons()
{
    CXListCtrl* list = static_cast<CXListCtrl*>(m_list.get());
    alarm_deal::DealFacts facts;
    facts.hasList = list != nullptr;
    facts.row = m_row;
    facts.rows = list ? list->GetItemCount() : 0;
    if (facts.rows > 0) {
        if (const _tagAlarmPair* pair = m_alarms.GetAlarmPair(m_row); pair && pair->Record()) {
            facts.hasRecord = true;
            facts.confirmed = pair->confirmed != 0;
            facts.handled = pair->handled != 0;
        }
    }
    const alarm_deal::DealButtons buttons = alarm_deal::DecideButtons(facts);
    m_previous->Enable(buttons.previous);
    m_next->Enable(buttons.next);
    m_confirmButton->Enable(buttons.confirm);
    const wxString confirmText(DealText(buttons.confirmTextId));
    const wxString handleText(DealText(buttons.handleTextId));
    // Compared before the new captions are set; afterwards both sides would be equal and the
    // widths would never be adapted.
    const bool relabelled = m_confirmButton->GetLabel() != confirmText || m_handle->GetLabel() != handleText;
    m_confirmButton->SetLabel(confirmText);
    m_handle->Enable(buttons.handle);
    m_handle->SetLabel(handleText);
    m_remove->Enable(buttons.remove);
    if (relabelled)
        LayoutControls();
    for (CCxTextButton* button : {m_confirmButton, m_handle})
        button->Refresh();
}

void CDlgAlarmDeal::OnButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case IDC_PREVIOUS: OnPrevious(); break;
    case IDC_NEXT: OnNext(); break;
    case IDC_CONFIRM: OnConfirm(); break;
    case IDC_HANDLE: OnHandle(); break;
    case IDC_REMOVE: OnRemove(); break;
    default: event.Skip(); break;
    }
}

// Follows the alarm first, so the step starts from where the alarm is now and not from where it
// was last drawn. An unchanged row means there is nothing to step to, and no redraw is requested.
void CDlgAlarmDeal::OnPrevious()
{
    FollowAlarm();
    const int row = alarm_deal::PreviousRow(m_list != nullptr, m_row);
    if (row != m_row)
        ShowRow(row);
}

void CDlgAlarmDeal::OnNext()
{
    FollowAlarm();
    CXListCtrl* list = static_cast<CXListCtrl*>(m_list.get());
    const int row = alarm_deal::NextRow(m_row, list ? list->GetItemCount() : 0);
    if (row != m_row)
        ShowRow(row);
}

void CDlgAlarmDeal::OnConfirm()
{
    // An alarm that left the list meanwhile is not confirmed in its place.
    if (!FollowAlarm())
        return;
    // Blocks further clicks while the confirmation is being started; SetButtons works the states
    // out again from the store.
    for (CCxTextButton* button : {m_previous, m_next, m_confirmButton, m_handle, m_remove})
        button->Enable(false);
    // An earlier confirmation is closed first, as the window has a single command object for all
    // of them.
    m_confirm.Close();
    const _tagGPSVehicleAlarm* record = m_alarms.GetAlarm(m_row);
    if (!record)
        return;
    // The outcome comes back as UM_CONFIRM_RESULT. If the start fails, the buttons are restored
    // here instead.
    if (!m_confirm.Start(*record, LoginSession(), GetTargetId(), UM_CONFIRM_RESULT))
        SetButtons();
}

// The result goes to the store first, because SetButtons reads the confirmed mark from there.
void CDlgAlarmDeal::OnConfirmResult(const CAlarmConfirmCommand::Result& result)
{
    ApplyConfirmResult(result, m_alarms);
    SetButtons();
}

void CDlgAlarmDeal::OnHandle()
{
    if (!m_list || !FollowAlarm())
        return;
    // The form gets a copy, so rows that come or go while it is open do not touch the record it
    // works on.
    _tagGPSVehicleAlarm record{};
    if (!m_alarms.CopyAlarm(m_row, record))
        return;
    HandleForm form;
    {
        // The function is copied under the lock and called after its release, so a form that stays
        // open does not block SetHandleForm.
        std::lock_guard<std::mutex> guard(g_handleFormLock);
        form = g_handleForm;
    }
    if (!form) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgAlarmDeal: no alarm handling form is built");
        return;
    }
    form(this, record);
}

// Nothing is removed here: the row number is posted to the event pane. Once the alarm has left the
// store, FollowAlarm notices and moves the window to what is at its place.
void CDlgAlarmDeal::OnRemove()
{
    if (!FollowAlarm())
        return;
    auto* pane = static_cast<CDlgPaneEvent*>(m_pane.get());
    if (!pane || !wnd::Post(pane->GetTargetId(), kMsgRemoveAlarm, static_cast<WPARAM>(m_row), 0))
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgAlarmDeal: the event pane did not take the removal");
}
