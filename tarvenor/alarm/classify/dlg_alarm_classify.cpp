// The alarm class window.
#include "tarvenor/alarm/classify/dlg_alarm_classify.h"

#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/classify/dlg_alarm_classify_one.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

wxString ClassWindowText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }
CConfigPelquinINI& ClassWindowSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

} // namespace

CDlgAlarmClassify::CDlgAlarmClassify(wxWindow* parent, CAlarmClassifyManager* classes, CAlarmDataManager* alarms)
{
    SetResizable(true);
    Create(parent, wxSize(alarm_classify::kMinWidth + 200, alarm_classify::kMinHeight + 100), kTemplateId);
    // The panels keep a reference to m_state and post their batch starts and ends to this window's
    // target id, so this window must outlive them.
    for (int c = 0; c < alarm_classify::kClassCount; ++c)
        m_panels[c] = new CDlgAlarmClassifyOne(this, c, m_state, GetTargetId(), classes, alarms);
    m_sendTts = new wxCheckBox(this, IDC_SEND_TTS, ClassWindowText(alarm_classify::kTextSendTts));
    m_noAutoPopup = new wxCheckBox(this, IDC_NO_AUTO_POPUP, ClassWindowText(alarm_classify::kTextNoAutoPopup));
    // Hidden but still created, because OnInitDialog and LayoutControls use it without a null
    // check.
    m_noAutoPopup->Hide();
    m_hint = new wxStaticText(this, IDC_HINT, ClassWindowText(alarm_classify::kTextHint));
    // Blue on the window's own background (ApplyCtrlBackground).
    m_hint->SetForegroundColour(*wxBLUE);

    m_sendTts->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ClassWindowSettings().WriteIniInt(INI_ID_ALARM_DEAL_SEND_TTS, m_sendTts->GetValue() ? 1 : 0);
    });
    // The box says "no popup" while the setting says "popup", so a tick writes 0. OnInitDialog
    // turns the value round in the same way when it reads it.
    m_noAutoPopup->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        ClassWindowSettings().WriteIniInt(INI_ID_ALARM_AUTO_POPUP, m_noAutoPopup->GetValue() ? 0 : 1);
    });
    OnMessage(alarm_classify::UM_CLASSIFY_BUSY, [this](WPARAM started, LPARAM cls, wnd::MessagePayload&) {
        OnBusy(started != 0, static_cast<int>(cls));
        return LRESULT(0);
    });
    LayoutControls();
}

CDlgAlarmClassify::~CDlgAlarmClassify()
{
    // The timer and the messages stop first, since their handlers walk m_panels and call each
    // panel without a null check.
    KillTimer(TIMER_REFRESH);
    DetachMessages();
    // The panels are destroyed here and not left to the base class, which would delete them after
    // m_state, to which they hold a reference, is gone.
    for (CDlgAlarmClassifyOne*& panel : m_panels) {
        if (panel)
            panel->Destroy();
        panel = nullptr;
    }
}

CDlgAlarmClassifyOne* CDlgAlarmClassify::GetPanel(int cls) const
{
    return cls >= 0 && cls < alarm_classify::kClassCount ? m_panels[cls] : nullptr;
}

bool CDlgAlarmClassify::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(ClassWindowText(alarm_classify::kTextTitle));
    m_hint->SetLabel(ClassWindowText(alarm_classify::kTextHint));
    m_sendTts->SetLabel(ClassWindowText(alarm_classify::kTextSendTts));
    m_noAutoPopup->SetLabel(ClassWindowText(alarm_classify::kTextNoAutoPopup));
    m_sendTts->SetValue(ClassWindowSettings().ReadIniInt(INI_ID_ALARM_DEAL_SEND_TTS) != 0);
    m_noAutoPopup->SetValue(ClassWindowSettings().ReadIniInt(INI_ID_ALARM_AUTO_POPUP) == 0);
    ApplyCtrlBackground();
    // The panels load their captions and saved texts here, not in their constructors, so this has
    // to run before the operator uses them.
    for (CDlgAlarmClassifyOne* panel : m_panels) {
        panel->Show();
        panel->LoadTitleAndText();
    }
    // The first refresh comes after 500 ms; from then on OnTimerTick sets the timer again with
    // 1500 ms.
    SetTimer(TIMER_REFRESH, kFirstRefreshMs);
    LayoutControls();
    return true;
}

void CDlgAlarmClassify::OnCancel()
{
    // Closing only hides the window; it lives as long as the main window.
    Show(false);
}

void CDlgAlarmClassify::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    LayoutControls();
}

// Limits apply to sizes given by code as well as by dragging: width 700 becomes 800 and 2000
// becomes 1600. Zero and negative values pass through unchanged, because wxWidgets uses -1 for
// "keep or choose the default".
void CDlgAlarmClassify::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (width > 0)
        width = std::clamp(width, alarm_classify::kMinWidth, alarm_classify::kMaxWidth);
    if (height > 0)
        height = std::clamp(height, alarm_classify::kMinHeight, alarm_classify::kMaxHeight);
    CDlgPopupBase::DoSetSize(x, y, width, height, sizeFlags);
}

void CDlgAlarmClassify::LayoutControls()
{
    // The hint is the last control made, so while it is null the constructor has not finished and
    // a size event from Create must be ignored.
    if (!m_hint)
        return;
    const wxSize client = GetClientSize();
    const alarm_classify::WindowLayout layout = alarm_classify::LayoutWindow(client.x, client.y);
    auto place = [](wxWindow* window, const alarm_classify::Box& box) {
        // A box that the layout rules cut down to 0 still gets one pixel.
        window->SetSize(box.x, box.y, std::max(1, box.width), std::max(1, box.height));
    };
    for (int c = 0; c < alarm_classify::kClassCount; ++c) {
        if (m_panels[c])
            place(m_panels[c], layout.panels[c]);
    }
    place(m_sendTts, layout.sendTts);
    place(m_noAutoPopup, layout.noAutoPopup);
    place(m_hint, layout.hint);
}

void CDlgAlarmClassify::OnTimerTick(uint32_t id)
{
    if (id != TIMER_REFRESH)
        return;
    for (CDlgAlarmClassifyOne* panel : m_panels)
        panel->RefreshList();
    // Set again after the refresh, so the 1500 ms count from the end of the work.
    SetTimer(TIMER_REFRESH, kRefreshMs);
}

// A batch in one class disables the change buttons of all five, since changing a type moves alarms
// between classes. With batches in classes 1 and 3 the mask is 2 + 8 = 10; when class 1 ends, 8
// remains and the buttons stay disabled until class 3 ends too.
void CDlgAlarmClassify::OnBusy(bool started, int cls)
{
    m_state.SetBusy(started, cls);
    const bool enable = m_state.ChangeButtonsEnabled();
    for (CDlgAlarmClassifyOne* panel : m_panels)
        panel->EnableChangeButton(enable);
}

CDlgAlarmClassifyOne* CDlgAlarmClassify::PanelWithFocus() const
{
    // The focus is usually on a control inside a panel, so the search climbs the parents until it
    // meets a panel or this window.
    for (wxWindow* window = FindFocus(); window && window != this; window = window->GetParent()) {
        for (CDlgAlarmClassifyOne* panel : m_panels) {
            if (window == panel)
                return panel;
        }
    }
    return nullptr;
}

bool CDlgAlarmClassify::PreTranslateKeyDown(const wxKeyEvent& event)
{
    // With the focus outside the panels, for example on a check box, false leaves the key to its
    // normal handling.
    CDlgAlarmClassifyOne* panel = PanelWithFocus();
    if (!panel)
        return false;
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Posted, not called, so the batch starts after this key event has been dealt with.
        // Returning true keeps Enter from also acting on the text box or the dialog.
        wnd::Post(panel->GetTargetId(), alarm_classify::UM_CLASSIFY_ENTER);
        return true;
    }
    if (key == WXK_ESCAPE) {
        // Escape in a panel belongs to the focused control, not to the window.
        const_cast<wxKeyEvent&>(event).Skip();
        return true;
    }
    return false;
}
