// The real-time bottom bar's device statistics window.
#include "tarvenor/devices/status/dlg_dev_costs_total.h"
#include "tarvenor/app/work_area/dlg_real_bottom.h"

// Keeps one device statistics window in m_statistics and opens it on a requested page, with
// vehicles and title set before the page is switched.
CDlgDevCostsTotal* CDlgRealBottom::GetStatisticsWindow() const
{
    return dynamic_cast<CDlgDevCostsTotal*>(m_statistics.get());
}

void CDlgRealBottom::ShowStatisticsWindow(int page, const std::map<std::string, long>& vehicles,
                                          const wxString& caption)
{
    CDlgDevCostsTotal* window = GetStatisticsWindow();
    // Null means that m_statistics is empty or holds another type; a new window then takes its
    // place.
    if (!window) {
        window = new CDlgDevCostsTotal(this);
        m_statistics = window;
    }
    window->SetPage(page);
    window->m_mapVehicles = vehicles;
    window->UpdateTitle(caption);
    window->SwitchPage(window->GetPage(), 1);
    // A window already shown is not centred again.
    if (!window->IsShown()) {
        window->CentreOnScreen();
        window->Show();
    }
}
