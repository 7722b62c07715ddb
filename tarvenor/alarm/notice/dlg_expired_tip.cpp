// The count-down notice: texts by kind, the two count-down timers, OK and
// Cancel by kind, and the clean-up of the device prompt registry.
#include "tarvenor/alarm/notice/dlg_expired_tip.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/services/app_services.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>

namespace {

// Runs one notice window whose behaviour hangs on the mode set beforehand. Setters only store
// values; initialisation turns them into texts, visible controls, layout and timers, so they must
// be called before the notice is shown. From then on timer ticks or the buttons lead to OnOK or
// OnCancel, which stop the timers, tell the main window or the shell what was decided and close
// through Finish. Negative modes look like their positive twins but skip those outside effects.
// The device prompt's remaining time comes from a stamp in a shared registry, whose entry is
// removed when the window goes.
constexpr int kExpiredTextTitle = 39658;
constexpr int kExpiredTextOtherReason = 39659;
constexpr int kExpiredTextSecondsLeft = 39653;
constexpr int kExpiredTextLogPrefix = 32003;
constexpr int kExpiredTextIdle = 50012;
constexpr int kExpiredTextOk = 10001;
constexpr int kExpiredTextCancel = 10003;
constexpr int kExpiredTextOpenVideo = 33106;
constexpr int kDevIntVideoFlag = 55;
constexpr int kCheckWidth = 110;
constexpr int kButtonGap = 10;
constexpr int kBottomMargin = 12;
constexpr int kSideMargin = 16;

// Guards the observer below, which is shared by all notices; it is held only to store or copy it,
// not while it is called.
std::mutex g_noticeObserverLock;
CDlgExpiredTip::ShownObserver g_noticeObserver;

std::wstring NoticeText(int id) { return CLanguage::GetInstance()->GetString(id); }

wnd::TargetId MainWindowTarget()
{
    IAppServices* services = GetAppServices();
    return services ? services->MainWindowTarget() : wnd::kNoTarget;
}

} // namespace

CDlgExpiredTip::CDlgExpiredTip(wxWindow* parent)
{
    Create(parent, wxSize(320, 170), kTemplateId);
    m_message = new wxStaticText(this, kIdMessage, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_countDownText = new wxStaticText(this, kIdCountDown, wxString(), wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_ok = new CCxTextButton(this, IDOK, "OK");
    m_cancel = new CCxTextButton(this, IDCANCEL, "Cancel");
    m_openVideo = new wxCheckBox(this, kIdOpenVideo, wxString());
    m_openVideo->Hide();
    Bind(wxEVT_DESTROY, &CDlgExpiredTip::OnWindowDestroy, this);
}

// The flag keeps the registry entry from being removed twice: a new prompt stamped for the same
// device after the destroy event would otherwise lose its entry here.
CDlgExpiredTip::~CDlgExpiredTip()
{
    // A notice that never got as far as its destroy event still leaves the
    // registry clean.
    if (!m_promptRemoved && m_deviceId != 0)
        CAppUiContext::GetInstance()->RemoveDevPromptTip(m_deviceId);
}

// Also resets the count: 10 seconds for modes 3, 4, -3 and -4, and 30000001 for the others. In
// mode 2 that large value is only a positive start that gets the second timer going; the first
// tick replaces it with the real time left.
void CDlgExpiredTip::SetMode(int mode)
{
    m_mode = mode;
    const bool loginKind = mode == 3 || mode == 4 || mode == -3 || mode == -4;
    m_countDown = loginKind ? kCountDownSeconds : kNoCountDownSeconds;
}

// The sign is dropped, so a preview shows the same text as the real notice. For kind 3 the reason
// codes 5 to 12 index the table: 5 gives 50006, 7 gives 50001 and 12 gives 50011, while 4 or 13
// falls back to the general text.
int CDlgExpiredTip::MessageTextId(int mode, int reasonCode)
{
    switch (mode < 0 ? -mode : mode) {
    case 3: {
        static const int byCode[] = {50006, 50003, 50001, 50009, 50002, 50008, 50010, 50011};
        if (reasonCode >= 5 && reasonCode <= 12)
            return byCode[reasonCode - 5];
        return kExpiredTextOtherReason;
    }
    case 4:
        return kExpiredTextIdle;
    default:
        return 0;
    }
}

void CDlgExpiredTip::SetShownObserver(ShownObserver observer)
{
    std::lock_guard<std::mutex> guard(g_noticeObserverLock);
    g_noticeObserver = std::move(observer);
}

// Setting the flag first makes Finish destroy the window later, so a notice shown this way must be
// created with new and not be deleted by its creator.
void CDlgExpiredTip::ShowModeless()
{
    m_modeless = true;
    Show(true);
    CentreOnParent();
    Raise();
}

// The order matters: labels and button images come first because the layout asks the OK button for
// its best size, and controls are hidden or shown before it because the row is built from the
// visible ones.
bool CDlgExpiredTip::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    ApplyTexts();
    for (CCxTextButton* button : {m_ok, m_cancel})
        button->SetImages();
    const int kind = m_mode < 0 ? -m_mode : m_mode;
    // A server log-out can't be declined, so kind 3 offers OK alone.
    if (kind == 3)
        m_cancel->Hide();
    // The check box appears for a real device prompt only, and only when the device is found and
    // its video flag is not zero.
    if (m_mode == 2 && m_deviceId != 0) {
        const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
        m_openVideo->Show(device != 0 && COMMONDEV_GetDevInt(device, kDevIntVideoFlag) != 0);
    }
    LayoutControls();

    if (m_countDown > 0) {
        SetTimer(kTimerSecond, 1000);
        // Device prompts get no timeout timer: their end is worked out from the request's stamp at
        // every second tick. For the login kinds the period is 10 * 1000 = 10000 ms; 30000001 *
        // 1000 doesn't fit 32 bits, hence the 64-bit product and the cap.
        if (m_mode != 2 && m_mode != -2) {
            // The "no count-down" kinds would overflow a millisecond period:
            // the longest one the timers take stands for "never".
            const int64_t ms = static_cast<int64_t>(m_countDown) * 1000;
            SetTimer(kTimerTimeout, static_cast<uint32_t>(std::min<int64_t>(ms, INT32_MAX)));
        }
    }

    ShownObserver observer;
    {
        std::lock_guard<std::mutex> guard(g_noticeObserverLock);
        observer = g_noticeObserver;
    }
    if (observer)
        NotifyShownObserver(wxWeakRef<CDlgExpiredTip>(this), observer);
    return true;
}

void CDlgExpiredTip::NotifyShownObserver(wxWeakRef<CDlgExpiredTip> self, ShownObserver observer)
{
    // From the next dispatch: the observer may end the notice then, whether
    // or not its modal loop runs yet (the dialog base keeps an early end).
    if (!self)
        return;
    // The weak reference is tested again inside the call, since the notice may be gone by the time
    // it is dispatched.
    self->CallAfter([self, observer] {
        if (self)
            observer(*self);
    });
}

void CDlgExpiredTip::ApplyTexts()
{
    const int kind = m_mode < 0 ? -m_mode : m_mode;
    std::wstring title = m_titleText;
    std::wstring message = m_bodyText;
    // The login kinds replace whatever title and body the caller stored; other kinds show the
    // stored texts unchanged.
    if (kind == 3 || kind == 4) {
        title = NoticeText(kExpiredTextTitle);
        message = NoticeText(MessageTextId(m_mode, m_reasonCode));
    }
    if (kind == 3) {
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "%s:(%d)%s",
                          platform::WideToUtf8(NoticeText(kExpiredTextLogPrefix)).c_str(), m_reasonCode,
                          platform::WideToUtf8(message).c_str());
    }
    CDlgPopupBase::SetTitleText(wxString(title));
    m_message->SetLabel(wxString(message));
    m_ok->SetLabel(wxString(NoticeText(kExpiredTextOk)));
    m_cancel->SetLabel(wxString(NoticeText(kExpiredTextCancel)));
    m_openVideo->SetLabel(wxString(NoticeText(kExpiredTextOpenVideo)));
    m_countDownText->SetLabel(wxString());
}

void CDlgExpiredTip::LayoutControls()
{
    const wxSize client = GetClientSize();
    const int top = kTitleHeight + 14;
    const int width = client.x - 2 * kSideMargin;
    const wxSize button = m_ok->GetBestSize();
    const int buttonTop = client.y - button.y - kBottomMargin;
    m_message->SetSize(kSideMargin, top, width, buttonTop - top - 30);
    m_countDownText->SetSize(kSideMargin, buttonTop - 26, width, 20);

    // One centred row of what is shown: check box, OK, Cancel.
    std::vector<wxWindow*> row;
    if (m_openVideo->IsShown())
        row.push_back(m_openVideo);
    row.push_back(m_ok);
    if (m_cancel->IsShown())
        row.push_back(m_cancel);
    // Gaps lie only between controls, so there is one fewer than controls. With a client width of
    // 320 and two buttons of 80, the row is 10 + 160 = 170 wide and starts at 160 - 85 = 75; the
    // second button follows at 165.
    int rowWidth = kButtonGap * static_cast<int>(row.size() - 1);
    for (wxWindow* control : row)
        rowWidth += control == m_openVideo ? kCheckWidth : button.x;
    int x = client.x / 2 - rowWidth / 2;
    for (wxWindow* control : row) {
        const int w = control == m_openVideo ? kCheckWidth : button.x;
        control->SetSize(x, buttonTop, w, button.y);
        x += w + kButtonGap;
    }
}

void CDlgExpiredTip::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    // A size message can come while the constructor is still creating the window, before there are
    // controls to place.
    if (m_ok)
        LayoutControls();
}

// Without a stamp the full configured time is returned. Otherwise whole elapsed seconds are taken
// off: with a setting of 30 and 12400 ms gone, 30 - 12 = 18 are left. The result doesn't go below
// 0.
int CDlgExpiredTip::DeviceSecondsLeft() const
{
    const int seconds = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DEV_REQUEST_TIPTIME);
    const uint32_t stamp = CAppUiContext::GetInstance()->GetDevPromptTip(m_deviceId);
    if (seconds < 1 || stamp == 0)
        return seconds < 1 ? 0 : seconds;
    // Unsigned subtraction gives the right distance even when the tick counter has wrapped past
    // zero since the stamp.
    const uint32_t elapsedMs = platform::GetTickCount() - stamp;
    const int64_t left = static_cast<int64_t>(seconds) - static_cast<int64_t>(elapsedMs / 1000u);
    return left > 0 ? static_cast<int>(left) : 0;
}

void CDlgExpiredTip::ShowCountDown()
{
    if (m_countDown > 0)
        m_countDownText->SetLabel(wxString(COMMON_AfxFormatStringInt(NoticeText(kExpiredTextSecondsLeft).c_str(), m_countDown)));
    else
        m_countDownText->SetLabel(wxString());
}

void CDlgExpiredTip::OnTimerTick(uint32_t id)
{
    if (id == kTimerSecond) {
        if (m_mode == 2) {
            // A device prompt lasts setting 158 from when its request was stamped.
            const int seconds = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_DEV_REQUEST_TIPTIME);
            // With a setting below 1 the prompt shows no count and stays until it is answered.
            if (seconds >= 1) {
                m_countDown = DeviceSecondsLeft();
                ShowCountDown();
                if (m_countDown <= 0)
                    OnCancel();
            }
            return;
        }
        // This count is for display only: 10 becomes 9 at the first tick. The timeout timer, not
        // the count reaching 0, closes these notices.
        m_countDown -= 1;
        ShowCountDown();
        return;
    }
    if (id == kTimerTimeout) {
        KillTimer(kTimerTimeout);
        const int kind = m_mode < 0 ? -m_mode : m_mode;
        // No answer to the idle notice counts as agreement to leave; the other kinds end as
        // cancelled.
        if (kind == 4)
            OnOK();
        else
            OnCancel();
    }
}

void CDlgExpiredTip::StopTimers()
{
    KillTimer(kTimerSecond);
    KillTimer(kTimerTimeout);
}

// EndDialog delivers the result code; a modeless notice must also be destroyed here, while a modal
// one remains its creator's to delete.
void CDlgExpiredTip::Finish(int code)
{
    EndDialog(code);
    if (m_modeless)
        Destroy();
}

void CDlgExpiredTip::OnOK()
{
    // Stopped first, so that no later tick can end the notice a second time.
    StopTimers();
    // The test is on the signed mode, so OK on a preview (-3 or -4) closes the notice without
    // ending the program.
    if (m_mode == 3 || m_mode == 4) {
        // The main window closes the program without a question.
        wnd::Post(MainWindowTarget(), mainmsg::UM_CONFIRM_EXIT, 0, 0);
    } else if (m_mode == 2 && m_deviceId != 0) {
        // The main window starts the voice call the device asked for.
        if (const wnd::TargetId main = MainWindowTarget(); main != wnd::kNoTarget)
            wnd::Post(main, mainmsg::UM_START_VOIP, static_cast<WPARAM>(m_deviceId), 0);
    }
    Finish(IDOK);
}

void CDlgExpiredTip::OnCancel()
{
    StopTimers();
    if (m_mode == 4) {
        // The operator stays: the idle count starts again.
        if (IAppServices* services = GetAppServices())
            services->StampInput();
    }
    Finish(IDCANCEL);
}

void CDlgExpiredTip::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events of child controls travel up to this handler too; without the test the first
    // child to go would remove the device's entry early.
    if (event.GetEventObject() != this)
        return;
    if (m_deviceId != 0)
        CAppUiContext::GetInstance()->RemoveDevPromptTip(m_deviceId);
    m_promptRemoved = true;
}
