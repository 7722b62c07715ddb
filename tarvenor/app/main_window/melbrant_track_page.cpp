// The main window's track page: made with the permanent children, shown by
// the top bar's track command, and the requests other panes make of it.
#include "controls/base/system_time.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/app/main_window/melbrant_dlg.h"
#include "tarvenor/app/menus/top_bar_menus.h"
#include "tarvenor/app/work_area/dlg_bottom.h"
#include "tarvenor/app/work_area/dlg_top_tag.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"

#include <ctime>

namespace melbrant_track {

// The C calendar counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes
// 2024 and month 1. Weekdays count from Sunday as 0 in both structures and are copied as they are.
// The result follows the process's time zone, and the milliseconds stay 0.
SYSTEMTIME LocalSystemTime(long seconds)
{
    const time_t value = static_cast<time_t>(seconds);
    std::tm local{};
    localtime_r(&value, &local);
    SYSTEMTIME st{};
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    return st;
}

// An unknown vehicle gives an empty name, so the caller needs no check of its own.
std::wstring VehicleName(int vehicleId)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
}

} // namespace melbrant_track

CDlgPaneTrackNew* CMelbrantDlg::GetTrackPage() const { return dynamic_cast<CDlgPaneTrackNew*>(GetPaneTrack()); }

// The callbacks find the top bar, bottom bar and record page at the time of the call, so each
// copes with a pane that is absent. The page is hidden before it is registered and appears only
// when it is asked for.
void CMelbrantDlg::CreateTrackPage()
{
    CDlgPaneTrackNew::Environment env = CDlgPaneTrackNew::DefaultEnvironment();
    // The playback command runs before the record page is looked up, so the page is switched to
    // first and its condition pane handed back afterwards. The result is null without a record
    // page.
    env.showRecordPlayback = [this]() -> CDlgRecSearchCondition* {
        if (CDlgTopTag* bar = GetTopTag())
            bar->RunCommand(top_bar_menus::kCmdPlaybackPage);
        auto* page = dynamic_cast<CDlgRecSearch*>(GetRecSearch());
        return page ? page->GetCondition() : nullptr;
    };
    env.refreshLayoutMenu = [this] {
        if (CDlgBottom* bottom = GetBottom())
            bottom->UpdateLayoutButtons();
    };
    env.updateCamPaneButton = [this] {
        if (CDlgBottom* bottom = GetBottom())
            bottom->UpdateCamPaneButton();
    };
    auto* page = new CDlgPaneTrackNew(this, std::move(env));
    page->Hide();
    SetPage(kPageTrack, page);
}

// The switch goes through the top bar's own command when there is a bar; the direct page change is
// for a window without one.
void CMelbrantDlg::ShowTrackPage()
{
    if (CDlgTopTag* bar = GetTopTag())
        bar->RunCommand(top_bar_menus::kCmdTrackPage);
    else
        ShowPage(kPageTrack);
}

// The result tells whether the name and the number of values were recognised, not whether a page
// acted on them: a known request returns true even without a track page. A known name with the
// wrong number of values returns false.
bool CMelbrantDlg::RequestTrackPage(const std::string& window, const std::vector<long>& values)
{
    CDlgPaneTrackNew* page = GetTrackPage();
    // Selecting a vehicle does not bring the page to the front, unlike the playback request below.
    if (window == "SelectTrackVehicle" && values.size() == 1) {
        if (page)
            page->SelectVehicle(static_cast<int>(values[0]));
        return true;
    }
    // The area search's result: the vehicle and the search's range (calendar seconds).
    if (window == "track playback" && values.size() == 3) {
        ShowTrackPage();
        if (page)
            page->QueryRange(melbrant_track::VehicleName(static_cast<int>(values[0])),
                             melbrant_track::LocalSystemTime(values[1]), melbrant_track::LocalSystemTime(values[2]));
        return true;
    }
    return false;
}

// The caller's vehicle text and times are passed on unchanged, without the ID lookup and time
// conversion that RequestTrackPage performs.
void CMelbrantDlg::TrackPlaybackOfRange(const std::wstring& vehicleText, const SYSTEMTIME& begin,
                                        const SYSTEMTIME& end)
{
    ShowTrackPage();
    if (CDlgPaneTrackNew* page = GetTrackPage())
        page->QueryRange(vehicleText, begin, end);
}
