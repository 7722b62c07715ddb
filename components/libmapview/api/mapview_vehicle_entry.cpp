// The entry points of vehicles on a map.
#include "components/libmapview/api/entry_guard.h"
#include "components/libmapview/coord_text.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/marker_shape.h"

using namespace mapview;

namespace {

// The limit for the speed, time and popup texts of MAP_UpdateVehicle; names and menu captions are
// copied with 1024.
constexpr size_t kVehicleTextLimit = 65536;

// After a change of a vehicle the popup showing it is written again.
void VehicleRefreshed(const std::shared_ptr<MapState>& state, long vehicle)
{
    // Vehicles are redrawn through their own request, not through ShapesChanged as markers and
    // tracks are.
    RequestVehicleRedraw(state);
    OnMainThread(state, [vehicle](MapState& s) {
        if (s.window)
            s.window->RefreshPopupOf(PopupTarget{PopupTarget::Kind::Vehicle, vehicle, 0});
    });
}

} // namespace

extern "C" {

// The handle comes from the caller's record and is not issued here, unlike those of markers and
// tracks. A refused Insert gives 1 and no redraw.
int MAP_InsertVehicle(long map, const MAP_VehicleRecord* vehicle)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        if (!state || !vehicle || !state->vehicles.Insert(vehicle->handle, vehicle->vehicleId))
            return 1;
        RequestVehicleRedraw(state);
        return 0;
    });
}

int MAP_DeleteVehicle(long map, long vehicle)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        // A refused Remove returns here, before the selection or the popup is touched.
        if (!state || !state->vehicles.Remove(vehicle))
            return 1;
        OnMainThread(state, [vehicle](MapState& s) {
            // The selection is cleared even when there is no window, since MAP_SelectVehicle can
            // set it without one; only the popup needs the window. 0 stands for no selection.
            if (s.selectedVehicle == vehicle)
                s.selectedVehicle = 0;
            if (s.window && s.popup.kind == PopupTarget::Kind::Vehicle && s.popup.handle == vehicle)
                s.window->OpenPopup(PopupTarget{});
        });
        RequestVehicleRedraw(state);
        return 0;
    });
}

int MAP_SetVehicleName(long map, long vehicle, const wchar_t* name)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        if (!state || !state->vehicles.SetName(vehicle, CopyText(name, 1024)))
            return 1;
        // Goes through VehicleRefreshed, so an open popup of this vehicle is written again along
        // with the redraw.
        VehicleRefreshed(state, vehicle);
        return 0;
    });
}

// Asks for a redraw only; an open popup is not written again.
int MAP_SetVehiIcon(long map, long vehicle, int icon)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        if (!state || !state->vehicles.SetIcon(vehicle, icon))
            return 1;
        RequestVehicleRedraw(state);
        return 0;
    });
}

// Takes the position as numbers and leaves the texts as they are. No range is checked here: what
// SetPosition refuses comes back as 1. An open popup is not rewritten, which MAP_UpdateVehicle
// does.
int MAP_SetVehicleInfo(long map, long vehicle, double longitude, double latitude, int direction, int image)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        if (!state || !state->vehicles.SetPosition(vehicle, longitude, latitude, direction, image))
            return 1;
        RequestVehicleRedraw(state);
        return 0;
    });
}

int MAP_UpdateVehicle(long map, long vehicle, const wchar_t* longitude, const wchar_t* latitude, int direction,
                      int image, const wchar_t* speed, const wchar_t* time, const wchar_t* popup)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        double lng = 0, lat = 0;
        // The order matters: SetPosition runs only once the map is found and both texts have
        // parsed, so a bad latitude leaves the vehicle where it was.
        if (!state || !ParseCoordinateTexts(longitude, latitude, lng, lat) ||
            !state->vehicles.SetPosition(vehicle, lng, lat, direction, image))
            return 1;
        // Written only after SetPosition has accepted the vehicle, so a refused position leaves
        // the old texts in place too.
        state->vehicles.SetTexts(vehicle, CopyText(speed, kVehicleTextLimit), CopyText(time, kVehicleTextLimit),
                                 CopyText(popup, kVehicleTextLimit));
        VehicleRefreshed(state, vehicle);
        return 0;
    });
}

int MAP_SelectVehicle(long map, long vehicle)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        // 0 means "select nothing" and skips the lookup; another handle must belong to a vehicle
        // of this map.
        if (!state || (vehicle != 0 && !state->vehicles.Contains(vehicle)))
            return 1;
        // With a window the selection goes through it. Without one the handle is only noted in the
        // state.
        if (state->window)
            state->window->SelectVehicle(vehicle);
        else
            state->selectedVehicle = vehicle;
        return 0;
    });
}

int MAP_SetVehiMenu(long map, long vehicle, int index, const wchar_t* caption, int hasSubEntries)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || index < 0)
            return 1;
        // True only when refreshingMenuOf holds this very vehicle: with 12 there, a call for 12
        // passes true and one for 13 passes false. The state is read directly, which is why the
        // map comes from MapForWindowCall.
        const bool refreshing = state->refreshingMenuOf == vehicle;
        return state->vehicles.SetMenuEntry(vehicle, index, CopyText(caption, 1024), hasSubEntries != 0, refreshing)
                   ? 0
                   : 1;
    });
}

int MAP_SetVehiPopMenuName(long map, long vehicle, int index, int subIndex, const wchar_t* caption)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        // Both positions count from 0; a negative one is refused before the vehicle store is
        // asked.
        if (!state || index < 0 || subIndex < 0)
            return 1;
        const bool refreshing = state->refreshingMenuOf == vehicle;
        return state->vehicles.SetMenuSubEntry(vehicle, index, subIndex, CopyText(caption, 1024), refreshing) ? 0
                                                                                                                : 1;
    });
}

} // extern "C"
