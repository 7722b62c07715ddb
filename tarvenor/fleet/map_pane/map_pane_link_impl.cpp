// The real-time map pane behind the map pane slot.
#include "tarvenor/fleet/map_pane/map_pane_link_impl.h"

#include "components/libmapview/mapview_map.h"
#include "controls/window/messaging.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"

#include <wx/thread.h>

using namespace mappane;

// Turns the fleet code's row and area requests into UM_MAP_COMMAND messages for the pane.
// Inserting a vehicle is sent, because the caller needs the resulting handle at once; removing,
// showing and redrawing are posted with the entry as a value. Position updates skip the messages
// and go to the map component through the stored map handle.
long CMapPaneLink::PutRowVehicle(int vehicleId)
{
    MAP_VehicleRecord caller{};
    caller.vehicleId = vehicleId;
    // This has to be a send: the argument is the address of a local record, and its handle is read
    // right after the call.
    const LRESULT inserted =
        wnd::Send(m_pane, UM_MAP_COMMAND, kCmdInsertVehicle, reinterpret_cast<LPARAM>(&caller));
    if (inserted != 0)
        return caller.handle;
    // A record made but not on the map has no row to live in.
    if (caller.handle != 0)
        RemoveRowVehicle(caller.handle);
    return 0;
}

void CMapPaneLink::RemoveRowVehicle(long mapEntry)
{
    // When the pane is gone its records went with it.
    wnd::Post(m_pane, UM_MAP_COMMAND, kCmdDeleteVehicle, 0, wnd::MessagePayload::Value(LinkEntry{mapEntry, 0}));
}

void CMapPaneLink::SelectRowVehicle(long mapEntry)
{
    wnd::Post(m_pane, UM_MAP_COMMAND, kCmdShowVehicle, 0, wnd::MessagePayload::Value(LinkEntry{mapEntry, 0}));
}

void CMapPaneLink::RedrawRowVehicle(long mapEntry, int vehicleId)
{
    wnd::Post(m_pane, UM_MAP_COMMAND, kCmdRefreshVehicle, 0,
              wnd::MessagePayload::Value(LinkEntry{mapEntry, vehicleId}));
}

void CMapPaneLink::SetVehicleInfo(long mapEntry, double longitude, double latitude, int direction, int image)
{
    // The handle is loaded once, so the test and the call use the same value even if SetMap runs
    // in between. While it is 0 the update is dropped.
    const long map = m_map.load();
    if (map != 0)
        MAP_SetVehicleInfo(map, mapEntry, longitude, latitude, direction, image);
}

void CMapPaneLink::DrawAreaMarker(const _tagSearchAreaInfo& area)
{
    // Only the inner marker is filled; the other fields of the extended record stay zero.
    _tagGPSMapMarkerEx marker{};
    marker.marker = area.marker;
    // A send may point at the local record because it lasts for the call. A post is handled after
    // this method has returned, so it carries its own copy.
    if (wxIsMainThread())
        wnd::Send(m_pane, UM_MAP_COMMAND, kCmdDrawMarker, reinterpret_cast<LPARAM>(&marker));
    else
        wnd::Post(m_pane, UM_MAP_COMMAND, kCmdDrawMarker, 0, wnd::MessagePayload::Copy(marker));
}

void CMapPaneLink::RemoveAreaMarker(int areaId)
{
    // The id travels in lParam itself, so the posted form needs no payload.
    if (wxIsMainThread())
        wnd::Send(m_pane, UM_MAP_COMMAND, kCmdDeleteMarker, areaId);
    else
        wnd::Post(m_pane, UM_MAP_COMMAND, kCmdDeleteMarker, areaId);
}
