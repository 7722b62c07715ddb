#include "tarvenor/devices/params/dlg_db.h"

#include "base/log_writer.h"
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/jt808panel_event.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/library_reads.h"
#include "tarvenor/alarm/checkpost/check_post_list.h"
#include "tarvenor/alarm/checkpost/dlg_check_post_voice.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/panes/fleet_windows.h"

#include <wx/panel.h>

namespace {

int PanelSize(int kind, bool width)
{
    return width ? Dll_GetWindowWidth(&kind) : Dll_GetWindowHeight(&kind);
}

} // namespace

CDlgDB::CDlgDB(int kind, wxWindow* parent, CAlarmDataManager* alarms, CCheckPostList* checkPosts)
    : m_rules(kind), m_alarms(alarms ? *alarms : *CAlarmDataManager::GetInstance()),
      m_checkPosts(checkPosts ? *checkPosts : *CCheckPostList::GetInstance()),
      m_panelWidth(PanelSize(kind, true)), m_panelHeight(PanelSize(kind, false))
{
    const wxSize size(std::max(m_panelWidth, 200), std::max(m_panelHeight, 80) + kTitleHeight);
    Create(parent, size, kTemplateId);
    // The panel lives below the title bar, so that the title and its exit
    // button stay reachable.
    m_body = new wxPanel(this, wxID_ANY, wxPoint(0, kTitleHeight), wxSize(size.x, size.y - kTitleHeight));
    m_body->Bind(JT808_EVT_PANEL_MESSAGE, &CDlgDB::OnPanelEvent, this);
    BindMessages();
    CentreOnParent();
}

CDlgDB::~CDlgDB()
{
    if (m_panel)
        Dll_DestroyWindow(m_panel);
    m_panel = 0;
    if (m_loading)
        m_loading->Destroy();
    m_loading = nullptr;
}

void CDlgDB::SetEventPane(CDlgPaneEvent* pane)
{
    m_pane = pane;
}

int CDlgDB::OnCreateHook()
{
    const int result = CDlgPopupBase::OnCreateHook();
    if (!m_loading)
        m_loading = new CDlgLoading(this);
    return result;
}

void CDlgDB::BindMessages()
{
    OnMessage(UM_PANEL_CREATE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        CreatePanel();
        return LRESULT(0);
    });
    OnMessage(UM_PANEL_ALARM_STATE, [this](WPARAM, LPARAM lParam, wnd::MessagePayload&) {
        OnAlarmState(static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_PANEL_CHECKPOST_ANSWER, [this](WPARAM wParam, LPARAM, wnd::MessagePayload&) {
        OnCheckPostAnswer(reinterpret_cast<const char*>(wParam));
        return LRESULT(0);
    });
    OnMessage(UM_PANEL_CHECKPOST_VOICE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        CDlgCheckPostVoice voice(this);
        RunModal(voice);
        return LRESULT(0);
    });
    for (uint32_t ignored : {UM_PANEL_IGNORED_1, UM_PANEL_IGNORED_2})
        OnMessage(ignored, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
}

bool CDlgDB::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    // The data reaches the panel before its window exists; it takes it on creation.
    for (const CDlgDBRules::PanelMessage& message : m_rules.InitMessages())
        CP808_Msg(message.message, message.wParam, message.lParam);
    wnd::Post(GetTargetId(), UM_PANEL_CREATE);
    SetTimer(TIMER_PANEL_READY, kPanelReadyDelayMs);
    return true;
}

void CDlgDB::CreatePanel()
{
    if (m_panelCreated)
        return;
    m_panelCreated = true;
    Dll_CreateWindow(m_body, &m_panel, m_rules.GetKind());
    if (m_panel)
        Dll_MoveWindow(m_panel);
    else
        CLogWriter::Write(CLogWriter::GetInstance(), 3, "CDlgDB kind %d: the panel was not created", m_rules.GetKind());
    SetTitleText(wxString(m_rules.Title([](int id) { return deskbase::LangText(id); })));
    // The panel hides it through the overlay callback once it is ready.
    m_overlayWanted = true;
    if (m_loading)
        m_loading->ShowLoading(true, this);
}

void CDlgDB::OnTimerTick(uint32_t id)
{
    if (id != TIMER_PANEL_READY)
        return;
    KillTimer(TIMER_PANEL_READY);
    // On a busy display the timer may come before the posted creation: the
    // panel must exist before it is told it is ready.
    CreatePanel();
    CP808_Msg(JT808_MSG_OVERLAY_CALLBACK, static_cast<uintptr_t>(GetTargetId()),
              reinterpret_cast<intptr_t>(&CDlgDB::OverlayCallback));
    CP808_Msg(JT808_MSG_PANEL_READY, static_cast<uintptr_t>(m_panel), 0);
}

void CDlgDB::OverlayCallback(void* user, int* show)
{
    const auto target = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    auto* self = dynamic_cast<CDlgDB*>(wnd::FindTarget(target));
    if (!self || !self->m_loading)
        return;
    self->m_overlayWanted = show && *show != 0;
    self->m_loading->ShowLoading(self->m_overlayWanted, self);
    // A display that is slow to map the overlay may show it again after the
    // hide: look once more when the events of now are done.
    if (!self->m_overlayWanted) {
        self->CallAfter([self] {
            if (!self->m_overlayWanted && self->m_loading && self->m_loading->IsShown())
                self->m_loading->HideLoading();
        });
    }
}

void CDlgDB::OnPanelEvent(Jt808PanelEvent& event)
{
    wnd::MessagePayload none;
    HandleMessage(event.GetMessage(), event.GetWParam(), event.GetLParam(), none);
}

void CDlgDB::OnAlarmState(int flag)
{
    const std::vector<AlarmIdKey> ids = m_rules.ReportState(flag);
    for (const AlarmIdKey& id : ids)
        m_alarms.UpdateAlarmState(id, flag);
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgDB kind %d: %d alarm(s) reported with state %d",
                      m_rules.GetKind(), static_cast<int>(ids.size()), flag);
    CDlgPaneEvent* pane = m_pane ? m_pane : CurrentEventPane();
    if (pane)
        pane->MarkAlarmListDirty();
    // The operator's answer ends the form (once the panel's event is done);
    // the caller reads the state.
    CallAfter([this] { EndDialog(IDOK); });
}

void CDlgDB::OnCheckPostAnswer(const char* answer)
{
    // The list refreshes the event pane's row itself.
    if (!m_rules.WriteCheckPostAnswer(m_checkPosts, answer))
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgDB: check-post row %d is gone",
                          m_rules.GetCheckPostIndex());
}
