// The demo's polling window.
#include "tarvenor/app/application/polling_demo_run.h"

#include "base/log_writer.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/video/polling/dlg_devlist_child.h"
#include "tarvenor/video/polling/dlg_polling.h"

#include <wx/display.h>

namespace polling_demo_run {

constexpr int kTickMs = 500;
// A minute for the fleet to list the device.
constexpr int kTries = 120;

} // namespace polling_demo_run

CPollingDemoRun::CPollingDemoRun(CMelbrantDlg& main, std::string deviceIdno)
    : m_main(&main), m_deviceIdno(std::move(deviceIdno))
{
    // The handler captures this, so the timer must not outlive the object; it is a member and the
    // destructor stops it.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
    m_timer.Start(polling_demo_run::kTickMs);
}

CPollingDemoRun::~CPollingDemoRun() { m_timer.Stop(); }

void CPollingDemoRun::OnTick()
{
    // The weak reference turns null once the toolkit has deleted the main window.
    if (!m_main) {
        m_timer.Stop();
        return;
    }
    long vehicle = COMMONMGRVEHI_FindVehicleFromDev(m_deviceIdno.c_str());
    if (!vehicle)
        vehicle = COMMONMGRVEHI_FindDvsDeviceByIDNO(m_deviceIdno.c_str());
    // A vehicle found without channels yet counts as not listed, so the wait goes on.
    if (!vehicle || COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_CHN_COUNT) <= 0) {
        // Only failed ticks count: 120 of them at 500 ms make the minute, then the wait ends with
        // one log line.
        if (++m_tries >= polling_demo_run::kTries) {
            m_timer.Stop();
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "polling demo: device %s not listed", m_deviceIdno.c_str());
        }
        return;
    }
    // Stopped before the window opens, so this is tried once; if the window or its picker is
    // missing, m_started stays false.
    m_timer.Stop();
    CDlgPolling* polling = m_main->ShowPollingDlg();
    if (!polling || !polling->GetPicker())
        return;
    // The bottom right corner, where it hides the least of the main window's pages.
    const int display = wxDisplay::GetFromWindow(m_main.get());
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    const wxSize size = polling->GetSize();
    // GetRight and GetBottom give the last pixel inside the area, hence the + 1: with a right edge
    // of 1919 and a width of 400, x is 1520.
    polling->Move(area.GetRight() + 1 - size.x, area.GetBottom() + 1 - size.y);
    // The vehicle is picked before Start so that polling begins with it ticked.
    polling->GetPicker()->FindVehicle(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID));
    polling->Start();
    m_started = true;
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "polling demo: polls device %s", m_deviceIdno.c_str());
}
