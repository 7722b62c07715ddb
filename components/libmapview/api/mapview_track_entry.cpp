// The entry points of track lines (MAP_TK*).
#include "components/libmapview/api/entry_guard.h"
#include "components/libmapview/coord_text.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/marker_shape.h"

using namespace mapview;

namespace {

// The limit given to CopyText for each text of a track marker.
constexpr size_t kTrackTextLimit = 4096;

// Runs `change` on the track under the shapes lock; 1 when the track is
// unknown or the change refuses. `after` then runs on the main thread.
int ChangeTrack(long track, const std::function<bool(Track&)>& change,
                std::function<void(MapState&)> after = nullptr)
{
    // Track calls carry no map handle; the map is found through the entry that MAP_TKInsertTrack
    // registered.
    const std::shared_ptr<MapState> state = Component::Get().MapOfTrack(track);
    if (!state)
        return 1;
    {
        std::lock_guard<std::mutex> g(state->shapesLock);
        Track* t = state->tracks.Find(track);
        // `change` runs with shapesLock held and must not take it again. Nothing is rolled back
        // when it returns false, so it has to refuse before it alters the track.
        if (!t || !change(*t))
            return 1;
    }
    // `after` is moved into the closure, which then does not depend on this function's parameter.
    // What `after` itself captures must be held by value for the same reason.
    OnMainThread(state, [after = std::move(after)](MapState& s) {
        if (!s.window)
            return;
        // Reached only with a window, so `after` may use s.window without a check, as
        // MAP_TKUpdateMarker does.
        if (after)
            after(s);
        s.window->ShapesChanged();
    });
    // The result tells of the change to the track; a map without a window gives 0 as well.
    return 0;
}

} // namespace

extern "C" {

int MAP_TKInsertTrack(long map, long* track)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
        // Both are checked before a track is made, so none is left without an owner for its
        // handle.
        if (!state || !track)
            return 1;
        {
            std::lock_guard<std::mutex> g(state->shapesLock);
            *track = state->tracks.Insert();
        }
        // Registered after the track exists and the lock is released. The other track calls look
        // the map up by this entry, so leaving it out would make them return 1 for the new handle.
        Component::Get().AddTrack(*track, map);
        return 0;
    });
}

int MAP_TKSetTrackColor(long track, const wchar_t* colour)
{
    return Guarded([&] {
        // Parsed first, so a bad colour text leaves the track's colour alone and causes no redraw.
        const std::optional<Rgb> rgb = ParseColourText(colour);
        if (!rgb)
            return 1;
        // Capturing by reference is fine for `change`, which has finished before ChangeTrack
        // returns.
        return ChangeTrack(track, [&](Track& t) {
            t.colour = *rgb;
            return true;
        });
    });
}

// Collects a point without showing it. It does not go through ChangeTrack, because that would
// redraw the map for each pushed point.
int MAP_TKPushPoint(long track, const wchar_t* longitude, const wchar_t* latitude)
{
    return Guarded([&] {
        double lng = 0, lat = 0;
        if (!ParseCoordinateTexts(longitude, latitude, lng, lat))
            return 1;
        // Parsed and projected before the lock is taken, which keeps the locked part short.
        const WorldPoint world = LngLatToWorld(lng, lat);
        const std::shared_ptr<MapState> state = Component::Get().MapOfTrack(track);
        if (!state)
            return 1;
        std::lock_guard<std::mutex> g(state->shapesLock);
        Track* t = state->tracks.Find(track);
        if (!t)
            return 1;
        t->pending.push_back(world); // drawn by MAP_TKDrawPoint
        return 0;
    });
}

int MAP_TKDrawPoint(long track)
{
    return Guarded([&] {
        return ChangeTrack(track, [](Track& t) {
            // Pending points go behind the drawn ones in the order they were pushed. With 3 drawn
            // and 2 pending the track ends with 5 drawn and 0 pending; clearing keeps a second
            // call from adding the same 2 again.
            t.drawn.insert(t.drawn.end(), t.pending.begin(), t.pending.end());
            t.pending.clear();
            return true;
        });
    });
}

int MAP_TKInsertMarker(long track, int markerId, int image)
{
    return Guarded([&] {
        return ChangeTrack(track, [&](Track& t) {
            // The index operator creates the marker when the id is new. For a known id only the
            // image changes, and its position and texts stay.
            t.markers[markerId].image = image;
            return true;
        });
    });
}

int MAP_TKUpdateMarker(long track, int markerId, const wchar_t* label, const wchar_t* longitude,
                       const wchar_t* latitude, int direction, int kind, const wchar_t* extra, const wchar_t* status,
                       int fixed, const wchar_t* speed, const wchar_t* time)
{
    return Guarded([&] {
        double lng = 0, lat = 0;
        if (!ParseCoordinateTexts(longitude, latitude, lng, lat))
            return 1;
        const WorldPoint world = LngLatToWorld(lng, lat);
        return ChangeTrack(
            track,
            [&](Track& t) {
                // Uses find, not the index operator, so an update never creates a marker.
                const auto it = t.markers.find(markerId);
                if (it == t.markers.end())
                    return false; // inserted first with MAP_TKInsertMarker
                TrackMarker& m = it->second;
                m.placed = true;
                m.label = CopyText(label, kTrackTextLimit);
                m.extra = CopyText(extra, kTrackTextLimit);
                m.status = CopyText(status, kTrackTextLimit);
                m.speed = CopyText(speed, kTrackTextLimit);
                m.time = CopyText(time, kTrackTextLimit);
                // Degrees and world point are stored together and come from the same parsed pair;
                // code that changes one must change the other.
                m.lng = lng;
                m.lat = lat;
                m.world = world;
                m.degrees = DirectionDegrees(direction);
                m.kind = kind;
                m.fixed = fixed != 0;
                return true;
            },
            [track, markerId, world, follow = fixed == 0](MapState& s) {
                if (follow)
                    s.window->KeepInView(world);
                s.window->RefreshPopupOf(PopupTarget{PopupTarget::Kind::TrackMarker, track, markerId});
            });
    });
}

int MAP_TKSelectMarker(long track, int markerId)
{
    return Guarded([&] {
        return ChangeTrack(track, [&](Track& t) {
            // A negative id clears the selection and needs no marker: -7 is stored as -1. An
            // unknown id from 0 upwards is refused, and the earlier selection stays.
            if (markerId >= 0 && !t.markers.count(markerId))
                return false;
            t.selected = markerId < 0 ? -1 : markerId;
            return true;
        });
    });
}

int MAP_TKDeleteTrack(long track)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = Component::Get().MapOfTrack(track);
        if (!state)
            return 1;
        {
            std::lock_guard<std::mutex> g(state->shapesLock);
            // The track leaves the model first and the registry second; `state` is a shared
            // pointer, so the map lives on for the steps after that.
            state->tracks.Remove(track);
        }
        Component::Get().RemoveTrack(track);
        OnMainThread(state, [track](MapState& s) {
            if (!s.window)
                return;
            // Compares kind and handle but not the marker id, since a popup of whichever marker on
            // this track has lost its subject.
            if (s.popup.kind == PopupTarget::Kind::TrackMarker && s.popup.handle == track)
                s.window->OpenPopup(PopupTarget{});
            s.window->ShapesChanged();
        });
        return 0;
    });
}

} // extern "C"
