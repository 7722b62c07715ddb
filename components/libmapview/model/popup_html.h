#pragma once
// The HTML of popups. Texts the program hands over as HTML (popup texts)
// are used as they stand, the program having escaped what it put in; every
// plain text (names, speed, time, status, track texts) is escaped here.
#include "components/libmapview/model/track_store.h"
#include "components/libmapview/model/vehicle_store.h"

#include <string>
#include <string_view>

namespace mapview {

// &, <, >, " and ' as entities; line ends as <br/>.
std::wstring EscapeHtml(std::wstring_view text);

// A vehicle's popup: its name, the program's popup HTML, or the status
// text when the program gave one when asked (it is newer), then the speed
// and time texts.
std::wstring VehiclePopupHtml(const VehicleView& vehicle, const std::wstring& statusText);
std::wstring MarkerPopupHtml(const std::wstring& name, const std::wstring& popupHtml, const std::wstring& label);
std::wstring TrackMarkerPopupHtml(const TrackMarker& marker);

} // namespace mapview
