#pragma once
// The track page's calls into its control and info panes, kept in one place:
// the page holds the panes, these make them and run their operations.
#include "controls/window/message_window.h"
#include "platform/win_types.h"

#include <wx/datetime.h>

#include <cstdint>
#include <string>

class CDlgPaneTrackBackControl;
class CDlgPaneTrackInfo;
class ITrackInfoHost;
class wxWindow;

namespace track_page_panes {

// The panes, or null where a pane cannot be made.
CDlgPaneTrackBackControl* MakeControl(wxWindow* page);
CDlgPaneTrackInfo* MakeInfo(wxWindow* page, ITrackInfoHost* host);

void SelectVehicle(CDlgPaneTrackBackControl* control, int vehicleId);
// Stops a query, clears the track, fills the form and queries again.
void QueryRange(CDlgPaneTrackBackControl* control, const std::wstring& vehicleText, const SYSTEMTIME& begin,
                const SYSTEMTIME& end);
// False without a control pane.
bool StartQuery(CDlgPaneTrackBackControl* control, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end);
// The control pane's vehicle text and the begin and end of its form.
bool ReadQueryForm(const CDlgPaneTrackBackControl* control, std::wstring& vehicle, wxDateTime& begin, wxDateTime& end);
// The validity time (seconds) the validity-analysis pane applies.
void ApplyValidSeconds(CDlgPaneTrackBackControl* control, CDlgPaneTrackInfo* info, int32_t seconds);

} // namespace track_page_panes
