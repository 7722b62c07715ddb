// The entry points of markers on a map.
#include "components/libmapview/api/entry_guard.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/marker_shape.h"

using namespace mapview;

namespace {

// After a change of a marker the map redraws and its popup is written again.
void MarkerRefreshed(const std::shared_ptr<MapState>& state, long marker)
{
    // The handle is captured by value, so the closure refers to none of this call's locals,
    // whenever it runs.
    OnMainThread(state, [marker](MapState& s) {
        // A map without a window has nothing to redraw; the change already made to the stored
        // marker stays.
        if (!s.window)
            return;
        s.window->RefreshPopupOf(PopupTarget{PopupTarget::Kind::Marker, marker, 0});
        s.window->ShapesChanged();
    });
}

// Common tail of both update calls: finds the map, hands the finished shape to the marker store
// under the lock, then asks for the redraw. Gives 1, without a redraw, when the map is unknown or
// the store refuses the handle.
int ReplaceMarker(long map, long marker, MarkerShape shape)
{
    const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
    if (!state)
        return 1;
    {
        // The lock ends with this block, before MarkerRefreshed. A std::mutex is not recursive, so
        // window code that takes shapesLock on this thread would otherwise deadlock.
        std::lock_guard<std::mutex> g(state->shapesLock);
        if (!state->markers.Replace(marker, std::move(shape)))
            return 1;
    }
    MarkerRefreshed(state, marker);
    return 0;
}

} // namespace

extern "C" {

// Only makes the handle. The marker gets its content from a later MAP_UpdateMarker or
// MAP_UpdateMarkerPoint, so no redraw is asked for here.
int MAP_InsertMarker(long map, long* marker)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        // Checked before Insert, so a null out pointer leaves no marker behind whose handle the
        // caller never received.
        if (!state || !marker)
            return 1;
        std::lock_guard<std::mutex> g(state->shapesLock);
        *marker = state->markers.Insert();
        return 0;
    });
}

int MAP_UpdateMarker(long map, long marker, int kind, const wchar_t* name, const wchar_t* longitude,
                     const wchar_t* latitude, int icon, const wchar_t* colour, const wchar_t* popup,
                     const wchar_t* extra)
{
    return Guarded([&] {
        MarkerShape shape;
        // Built before the map is looked up or locked: arguments that give no shape leave the
        // stored marker as it was.
        if (!BuildMarkerShape(kind, name, longitude, latitude, icon, colour, popup, extra, shape))
            return 1;
        return ReplaceMarker(map, marker, std::move(shape));
    });
}

int MAP_UpdateMarkerPoint(long map, long marker, const wchar_t* name, const wchar_t* longitude,
                          const wchar_t* latitude, const wchar_t* label, int icon)
{
    return Guarded([&] {
        MarkerShape shape;
        if (!BuildMarkerShape(MAP_SHAPE_POINT, name, longitude, latitude, icon, nullptr, nullptr, nullptr, shape))
            return 1;
        // Set afterwards, because BuildMarkerShape takes no label.
        shape.label = CopyText(label, 4096);
        return ReplaceMarker(map, marker, std::move(shape));
    });
}

int MAP_SelectMarker(long map, long marker)
{
    return Guarded([&] {
        // The window is used directly here, not through OnMainThread, hence MapForWindowCall
        // instead of FindMap.
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || !state->window)
            return 1;
        {
            std::lock_guard<std::mutex> g(state->shapesLock);
            // The pointer is used only while the lock is held; ShowMarker gets the handle instead.
            const MarkerShape* shape = state->markers.Find(marker);
            if (!shape || !shape->Drawn())
                return 1;
        }
        state->window->ShowMarker(marker);
        return 0;
    });
}

int MAP_DeleteMarker(long map, long marker)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        if (!state)
            return 1;
        {
            std::lock_guard<std::mutex> g(state->shapesLock);
            if (!state->markers.Remove(marker))
                return 1;
        }
        OnMainThread(state, [marker](MapState& s) {
            if (!s.window)
                return;
            // The whole target is compared, so a popup of another marker, a vehicle or a track
            // stays open.
            if (s.popup == PopupTarget{PopupTarget::Kind::Marker, marker, 0})
                s.window->OpenPopup(PopupTarget{});
            s.window->ShapesChanged();
        });
        return 0;
    });
}

} // extern "C"
