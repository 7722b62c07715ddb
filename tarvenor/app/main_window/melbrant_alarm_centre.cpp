// The main window's side of the alarm-centre link: the one link of the
// process, its connect timer (36, 3 s after login and every 3 s while the
// library gives no session), pushed alarms forwarded before the alarm
// plug-ins see them, centre events posted from the partner's thread and
// applied to the map here, and the settings window (command 33337).
#include "tarvenor/app/main_window/melbrant_dlg.h"

#include "controls/window/messaging.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/centre/centre_map_host.h"
#include "tarvenor/alarm/centre/dlg_alarm32_setup.h"
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"
#include "tarvenor/shell/messages/main_messages.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kAlarmCentreConnectMs = 3000;
// Main window: a centre event; payload: heap CentreEventPost.
constexpr uint32_t UM_CENTRE_EVENT = 0x3501;

CPluginAlarmFandolo& ProcessAlarmCentre()
{
    static std::unique_ptr<CPluginAlarmFandolo> link = [] {
        auto made = std::make_unique<CPluginAlarmFandolo>();
        CPluginAlarmFandolo::SetCurrent(made.get());
        made->SetDirectoryServerAddress(
            [] { return CStaticObject<CMgrAppInfo>::GetInstance()->GetDirSvrIP(1); });
        return made;
    }();
    return *link;
}

} // namespace

void CMelbrantDlg::StartAlarmCentre()
{
    CPluginAlarmFandolo& link = ProcessAlarmCentre();
    if (!link.IsLoaded())
        return;
    const wnd::TargetId target = GetTargetId();
    link.SetEventSink([target](CentreEventPost&& post) {
        // A main window that is gone finds no target: the event is dropped.
        wnd::Post(target, UM_CENTRE_EVENT, 0, 0, wnd::MessagePayload::Copy(std::move(post)));
    });
    OnMessage(UM_CENTRE_EVENT, [](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        if (std::unique_ptr<CentreEventPost> post = payload.Take<CentreEventPost>()) {
            CentreProgramMapHost host;
            ProcessAlarmCentre().ApplyCentreEvent(*post, host);
        }
        return LRESULT(0);
    });
    RestartAlarmCentreTimer();
}

void CMelbrantDlg::RestartAlarmCentreTimer()
{
    KillTimer(mainmsg::TIMER_ALARM_CENTRE);
    SetTimer(mainmsg::TIMER_ALARM_CENTRE, kAlarmCentreConnectMs);
}

void CMelbrantDlg::OnAlarmCentreTick()
{
    KillTimer(mainmsg::TIMER_ALARM_CENTRE);
    CPluginAlarmFandolo& link = ProcessAlarmCentre();
    if (!link.IsConnected() && link.Connect() == 0)
        SetTimer(mainmsg::TIMER_ALARM_CENTRE, kAlarmCentreConnectMs);
}

void CMelbrantDlg::ForwardToAlarmCentre(const uint8_t* record, std::size_t size)
{
    CPluginAlarmFandolo* link = CPluginAlarmFandolo::Current();
    if (!link || !record || size < sizeof(_tagGPSVehicleAlarm))
        return;
    _tagGPSVehicleAlarm alarm;
    std::memcpy(&alarm, record, sizeof alarm);
    link->ForwardAlarm(alarm);
}

void CMelbrantDlg::ShowAlarmCentreSetup()
{
    CPluginAlarmFandolo& link = ProcessAlarmCentre();
    if (!link.IsLoaded())
        return;
    auto* window = dynamic_cast<CDlgAlarm32Setup*>(wxWindow::FindWindowById(CDlgAlarm32Setup::kTemplateId, this));
    if (!window)
        window = new CDlgAlarm32Setup(this, link, [this] { RestartAlarmCentreTimer(); });
    window->CentreOnParent();
    window->Show();
    window->Raise();
}
