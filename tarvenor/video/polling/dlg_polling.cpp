// The polling window.
#include "tarvenor/video/polling/dlg_polling.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/timer_manager.h"
#include "tarvenor/video/polling/dlg_devlist_child.h"
#include "tarvenor/video/polling/polling_spin.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>

namespace pollwin {

// Builds the polling window and turns its buttons into runs of a worker thread. Start makes a new
// worker for each run. The worker calls back into ReadTurnSettings on its own thread and posts its
// view operations, which ApplyViewOp carries out on the main thread. The edits' numbers cross
// between the threads only through the atomic m_editValues, so the worker never touches a control.
// A run in progress ends in two passes of Stop: the first asks the worker to leave, and the
// second, brought by its end message, joins it and resets the buttons.
constexpr int kTextTitle = 66023;
constexpr int kTextStart = 16009;
constexpr int kTextStop = 16010;
constexpr int kTextPause = 16141;
constexpr int kTextResume = 16142;
// This and the other arrays of three are indexed by the value of polling::Edit, so their entries
// must stay in the order interval, close time, vehicle count.
constexpr int kLabelTexts[3] = {16153, 16154, 16155};
constexpr int kLabelWidths[3] = {100, 140, 100};
// Covers the edit and its spin together: the edit itself gets 50 - 16 = 34 pixels.
constexpr int kEditWidth = 50;
constexpr int kSpinWidth = 16;
constexpr int kRowHeight = 22;
constexpr int kGap = 3;
constexpr int kPickerWidth = 235;
constexpr int kButtonWidth = 70;
constexpr int kButtonPadding = 16;
constexpr int kLabelIds[3] = {CDlgPolling::IDC_LABEL_INTERVAL, CDlgPolling::IDC_LABEL_CLOSE,
                              CDlgPolling::IDC_LABEL_COUNT};
constexpr int kEditIds[3] = {CDlgPolling::IDC_EDIT_INTERVAL, CDlgPolling::IDC_EDIT_CLOSE, CDlgPolling::IDC_EDIT_COUNT};
constexpr int kSpinIds[3] = {CDlgPolling::IDC_SPIN_INTERVAL, CDlgPolling::IDC_SPIN_CLOSE, CDlgPolling::IDC_SPIN_COUNT};
constexpr int kSettings[3] = {polling::kSettingPollingTime, polling::kSettingPollingCloseTime,
                              polling::kSettingPollingVehicleCount};

wxString PollingText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

CConfigPelquinINI* Settings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }

// INT_MIN stands for text that is not a number, empty text included. Real numbers are clamped to
// start at INT_MIN + 1, so none can be mistaken for that mark.
int ParseEdit(wxString text)
{
    long value = 0;
    if (!text.Trim().Trim(false).ToLong(&value))
        return INT_MIN;
    return static_cast<int>(std::clamp<long>(value, INT_MIN + 1, INT_MAX));
}

// The default source for the idle stop; the timer manager's tick serves while no application
// services are registered.
uint32_t ApplicationLastInput()
{
    if (IAppServices* services = GetAppServices())
        return services->LastInputTick();
    return CTimerManager::GetLastInputTick();
}

} // namespace pollwin

CDlgPolling::CDlgPolling(wxWindow* parent, CDlgPaneView::Host viewHost) : m_lastInput(&pollwin::ApplicationLastInput)
{
    for (auto& value : m_editValues)
        value = INT_MIN;
    SetResizable(true);
    Create(parent, wxSize(kWidth, kHeight), kTemplateId);
    SetTitleText(pollwin::PollingText(pollwin::kTextTitle));

    for (int i = 0; i < 3; ++i) {
        const auto edit = static_cast<polling::Edit>(i);
        m_labels[i] = new wxStaticText(this, pollwin::kLabelIds[i], pollwin::PollingText(pollwin::kLabelTexts[i]),
                                       wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
        m_edits[i] = new wxTextCtrl(this, pollwin::kEditIds[i],
                                    wxString::Format("%d", pollwin::Settings()->ReadIniInt(pollwin::kSettings[i])));
        // Four digits are enough for 9999, the highest limit ClampEdit allows.
        m_edits[i]->SetMaxLength(4);
        // The text handler is bound only further down, so the starting value has to be stored by
        // hand.
        m_editValues[i] = pollwin::ParseEdit(m_edits[i]->GetValue());
        m_spins[i] = new CPollingSpin(this, pollwin::kSpinIds[i], [this, edit](int step) { KeepInRange(edit, step); });
        // Step 0 only clamps what was typed. The event is skipped on because the native control
        // needs to see the focus loss as well.
        m_edits[i]->Bind(wxEVT_KILL_FOCUS, [this, edit](wxFocusEvent& event) {
            KeepInRange(edit, 0);
            event.Skip();
        });
        m_edits[i]->Bind(wxEVT_TEXT, [this, edit](wxCommandEvent&) { OnEditText(edit); });
    }
    m_start = new CCxTextButton(this, IDC_START, pollwin::PollingText(pollwin::kTextStart));
    m_stop = new CCxTextButton(this, IDC_STOP, pollwin::PollingText(pollwin::kTextStop));
    m_pause = new CCxTextButton(this, IDC_PAUSE, pollwin::PollingText(pollwin::kTextPause));
    m_start->SetButtonText(pollwin::PollingText(pollwin::kTextStart));
    m_stop->SetButtonText(pollwin::PollingText(pollwin::kTextStop));
    m_pause->SetButtonText(pollwin::PollingText(pollwin::kTextPause));
    m_start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Start(); });
    m_stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Stop(); });
    m_pause->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Pause(); });
    m_stop->Enable(false);
    m_pause->Enable(false);

    m_picker = new CDlgDevlistChild(this, m_rows);
    m_view = new CDlgPaneView(this, std::move(viewHost), kViewHostKind);
    m_view->SetSplitMode(kViewSplitMode);

    // Reached when the worker has left its loop, on request or because the operator was idle; this
    // call of Stop then does the clean-up.
    OnMessage(polling::UM_POLLING_ENDED, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        Stop();
        return LRESULT(0);
    });
    OnMessage(polling::UM_POLLING_VIEW_OP, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (const polling::ViewOp* op = payload.Peek<polling::ViewOp>())
            ApplyViewOp(*op);
        return LRESULT(0);
    });
    SetMinSize(wxSize(kWidth, kHeight));
    SetMaxSize(wxSize(kMaxWidth, kMaxHeight));
    SetSize(0, 0, kWidth, kHeight);
    LayoutControls();
}

CDlgPolling::~CDlgPolling()
{
    // The worker reads the picker's rows: it ends before they go, and the
    // picker, which shows them, goes before them too.
    m_worker.reset();
    // Left to the base class, the picker would be destroyed only after the members, and so after
    // m_rows, to which it holds a reference.
    DestroyChildren();
}

bool CDlgPolling::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    LayoutControls();
    return true;
}

wxTextCtrl* CDlgPolling::GetEdit(polling::Edit edit) const { return m_edits[static_cast<int>(edit)]; }

// Stores the number as typed. Clamping waits until the edit loses focus, so that the 1 of a
// half-typed 15 is not forced up to 10.
void CDlgPolling::OnEditText(polling::Edit edit)
{
    const int i = static_cast<int>(edit);
    m_editValues[i] = pollwin::ParseEdit(m_edits[i]->GetValue());
}

// Text that is not a number counts as 0: an empty interval edit stepped up gives 0 + 1 = 1, which
// is clamped to 10. INT_MIN differs from every clamped value, so such text is always replaced.
void CDlgPolling::KeepInRange(polling::Edit edit, int step)
{
    const int i = static_cast<int>(edit);
    const int current = pollwin::ParseEdit(m_edits[i]->GetValue());
    const int value = polling::ClampEdit(edit, (current == INT_MIN ? 0 : current) + step);
    if (current != value)
        m_edits[i]->ChangeValue(wxString::Format("%d", value));
    // ChangeValue sends no text event, so OnEditText does not run and the new value must be stored
    // here.
    m_editValues[i] = value;
}

// Runs on the worker's thread, hence the atomics instead of the edits themselves.
polling::TurnSettings CDlgPolling::ReadTurnSettings()
{
    CConfigPelquinINI* settings = pollwin::Settings();
    for (int i = 0; i < 3; ++i) {
        const int value = m_editValues[i];
        // An edit without a number leaves the stored setting in force, and an unchanged value is
        // not written again.
        if (value != INT_MIN && value != settings->ReadIniInt(pollwin::kSettings[i]))
            settings->WriteIniInt(pollwin::kSettings[i], value);
    }
    polling::TurnSettings turn;
    turn.intervalSeconds = settings->ReadIniInt(polling::kSettingPollingTime);
    // The edit holds minutes: 5 becomes 300 seconds, while 0 stays 0 and keeps the idle stop off.
    turn.closeSeconds = settings->ReadIniInt(polling::kSettingPollingCloseTime) * 60;
    turn.vehiclesPerTurn = settings->ReadIniInt(polling::kSettingPollingVehicleCount);
    return turn;
}

void CDlgPolling::Start()
{
    if (m_running)
        return;
    m_start->Enable(false);
    m_stop->Enable(true);
    m_pause->Enable(true);
    m_pause->SetButtonText(pollwin::PollingText(pollwin::kTextPause));
    m_running = true;
    m_paused = false;
    polling::WorkerHooks hooks;
    // The worker may call this as long as it lives. Capturing the window is sound because the
    // destructor ends the worker before any member goes.
    hooks.readSettings = [this] { return ReadTurnSettings(); };
    // Copied, like the delay below, so a source set during a run counts only from the next Start.
    hooks.lastInput = m_lastInput;
    hooks.turnDelayMs = m_turnDelayMs;
    m_worker = std::make_unique<polling::CPollingWorker>(m_rows, m_vehicles, GetTargetId(), std::move(hooks));
    if (!m_worker->Start())
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDlgPolling::Start worker not started");
}

// While the worker is in its loop this only requests the leave and returns, so the main thread
// does not wait for a turn to finish. The buttons and m_running keep their running state until the
// end message calls it again.
void CDlgPolling::Stop()
{
    if (!m_running)
        return;
    if (m_worker && m_worker->IsInLoop()) {
        // The worker posts UM_POLLING_ENDED when it leaves, which comes back here.
        m_worker->RequestLeave();
        return;
    }
    m_worker.reset(); // waits for the thread's end
    m_start->Enable(true);
    m_stop->Enable(false);
    m_running = false;
    m_paused = false;
    // Done after the worker has gone, when nothing can post a further operation that opens a
    // channel.
    if (CDlgPaneView* view = GetPaneView())
        view->StopAllCells();
    m_pause->Enable(false);
    m_pause->SetButtonText(pollwin::PollingText(pollwin::kTextPause));
}

// Toggles between pause and resume. The worker and its loop stay alive; TurnClock::Pass leaves the
// paused time out of the interval.
void CDlgPolling::Pause()
{
    if (!m_running)
        return;
    m_paused = !m_paused;
    if (m_worker)
        m_worker->SetPaused(m_paused);
    m_pause->SetButtonText(pollwin::PollingText(m_paused ? pollwin::kTextResume : pollwin::kTextPause));
    // The two captions can differ in width, and the button is sized from its caption.
    LayoutControls();
}

void CDlgPolling::OnCancel()
{
    // With the worker in its loop this only asks it to leave; the rest of the stop follows with
    // its message.
    Stop();
    CDlgPopupBase::OnCancel();
}

void CDlgPolling::ApplyViewOp(const polling::ViewOp& op)
{
    CDlgPaneView* view = GetPaneView();
    if (!view)
        return;
    switch (op.kind) {
    case polling::ViewOp::kStopAllCells: view->StopAllCells(); break;
    case polling::ViewOp::kStopAndForgetAll: view->StopAndForgetAll(); break;
    case polling::ViewOp::kSetSplitMode: view->SetSplitMode(op.mode); break;
    case polling::ViewOp::kOpenChannel:
        // The view takes the main-stream flag of setting 17 and skips cells
        // past its pool.
        view->OpenChannelInCell(op.vehicleId, op.channel, op.cell);
        break;
    }
}

void CDlgPolling::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

// Places the picker at the left, one row of edits and buttons beside it and the view below that
// row. The row starts at x = 3 + 235 + 3 = 241. The edits begin at 344, 540 and 696, and the first
// button at 749; with three buttons of the common width the row ends at 965, inside the starting
// width of 1000.
void CDlgPolling::LayoutControls()
{
    // A size change can arrive while the constructor is still at work. These two are created last,
    // so once both exist the labels, edits, spins and buttons do too.
    if (!m_picker || !m_view)
        return;
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + pollwin::kGap;
    // The height is kept from going negative in a very small window, because SetSize reads -1 as a
    // default and not as a size.
    m_picker->SetSize(pollwin::kGap, top, pollwin::kPickerWidth, std::max(0, client.y - top - pollwin::kGap));
    int x = pollwin::kGap + pollwin::kPickerWidth + pollwin::kGap;
    for (int i = 0; i < 3; ++i) {
        m_labels[i]->SetSize(x, top + 3, pollwin::kLabelWidths[i], pollwin::kRowHeight - 3);
        x += pollwin::kLabelWidths[i] + pollwin::kGap;
        m_edits[i]->SetSize(x, top, pollwin::kEditWidth - pollwin::kSpinWidth, pollwin::kRowHeight);
        m_spins[i]->SetSize(x + pollwin::kEditWidth - pollwin::kSpinWidth, top, pollwin::kSpinWidth,
                            pollwin::kRowHeight);
        x += pollwin::kEditWidth + pollwin::kGap;
    }
    for (CCxTextButton* button : {m_start, m_stop, m_pause}) {
        // The buttons carry no pictures of their own size: as wide as their
        // caption needs, at least the common width.
        const int width = std::max(pollwin::kButtonWidth,
                                   GetTextExtent(button->GetButtonText()).x + pollwin::kButtonPadding);
        button->SetSize(x, top, width, pollwin::kRowHeight);
        x += width + pollwin::kGap;
    }
    const int viewTop = top + pollwin::kRowHeight + pollwin::kGap;
    const int viewLeft = pollwin::kGap + pollwin::kPickerWidth + pollwin::kGap;
    m_view->SetSize(viewLeft, viewTop, std::max(0, client.x - viewLeft - pollwin::kGap),
                         std::max(0, client.y - viewTop - pollwin::kGap));
}
