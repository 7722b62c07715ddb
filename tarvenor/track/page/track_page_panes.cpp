// The track page's calls into its control and info panes.
#include "tarvenor/track/page/track_page_panes.h"

#include "tarvenor/track/control/dlg_pane_track_back_control.h"
#include "controls/window/messaging.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/track/data/track_play_data.h"
#include "tarvenor/track/info/dlg_pane_track_info.h"

#include <wx/datectrl.h>
#include <wx/weakref.h>
#include <wx/timectrl.h>

namespace track_page_panes {

// Carries out the track page's requests on its control and info panes. The functions that act on
// the control pane accept null and then do nothing or return false, so the page can call them
// without a check. QueryRange may have to delay its query until a running one has stopped, while
// StartQuery hands the values straight to the pane. ApplyValidSeconds works on the shared track
// data instead and then tells the info pane.
CDlgPaneTrackBackControl* MakeControl(wxWindow* page) { return new CDlgPaneTrackBackControl(page); }

CDlgPaneTrackInfo* MakeInfo(wxWindow* page, ITrackInfoHost* host) { return new CDlgPaneTrackInfo(page, host); }

void SelectVehicle(CDlgPaneTrackBackControl* control, int vehicleId)
{
    if (control)
        control->SelectVehicle(vehicleId);
}

void QueryRange(CDlgPaneTrackBackControl* control, const std::wstring& vehicleText, const SYSTEMTIME& begin,
                const SYSTEMTIME& end)
{
    if (!control)
        return;
    // Read before the stop below, which may change the answer; it decides whether Query can run at
    // once.
    const bool running = control->IsQueryRunning();
    control->StopQueryAndClear();
    control->SetQueryForm(vehicleText, begin, end);
    if (!running) {
        control->Query();
        return;
    }
    // The running query stops by a message of its own; the new one starts after it,
    // else Query would take the click as a stop.
    wxWeakRef<CDlgPaneTrackBackControl> weak(control);
    // Runs on a later pass of the event loop. If the pane is gone by then, or a query is still
    // running, no new query starts.
    control->CallAfter([weak] {
        if (weak && !weak->IsQueryRunning())
            weak->Query();
    });
}

bool StartQuery(CDlgPaneTrackBackControl* control, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end)
{
    if (!control)
        return false;
    control->StartQuery(vehicleId, begin, end);
    // True means only that the pane was given the query, not that the query succeeded.
    return true;
}

bool ReadQueryForm(const CDlgPaneTrackBackControl* control, std::wstring& vehicle, wxDateTime& begin, wxDateTime& end)
{
    if (!control)
        return false;
    vehicle = control->GetVehiclePicker() ? control->GetVehiclePicker()->GetTypedName() : std::wstring();
    // A time of 08:30:15 replaces the time part of the picked date. Without a date control the
    // result is an invalid wxDateTime while the function still returns true, so callers must check
    // IsValid.
    auto join = [](wxDatePickerCtrl* date, wxTimePickerCtrl* time) {
        wxDateTime value = date ? date->GetValue() : wxDateTime();
        if (value.IsValid() && time) {
            int hour = 0, minute = 0, second = 0;
            time->GetTime(&hour, &minute, &second);
            value.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour));
            value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute));
            value.SetSecond(static_cast<wxDateTime::wxDateTime_t>(second));
        }
        return value;
    };
    begin = join(control->GetBeginDate(), control->GetBeginTime());
    end = join(control->GetEndDate(), control->GetEndTime());
    return true;
}

void ApplyValidSeconds(CDlgPaneTrackBackControl*, CDlgPaneTrackInfo* info, int32_t seconds)
{
    CTrackPlayData& track = GetTrackPlayData();
    // The gaps are worked out before the info pane is told, so its lists are rebuilt from the new
    // result.
    track.AnalyseGaps(seconds);
    if (!info)
        return;
    wnd::Post(info->GetTargetId(), CDlgPaneTrackInfo::UM_TRACK_LISTS_CHANGED);
    // During playback the user's current tab is left alone.
    if (track.GetPlayState() != CTrackPlayData::kPlayPlaying)
        info->ShowTab(3);
}

} // namespace track_page_panes
