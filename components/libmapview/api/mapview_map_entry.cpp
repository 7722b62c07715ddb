// The entry points of the component and of a map as a whole.
#include "components/libmapview/api/entry_guard.h"
#include "components/libmapview/coord_text.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/marker_shape.h"

#include <cwchar>

using namespace mapview;

namespace {

// The flag is chosen by pointer to member, so one body serves overlay, work and grouping. It is
// stored even when the map has no window; the repaint is then left out.
int SetMapFlag(long map, bool MapState::*flag, bool value)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state)
            return 1;
        (*state).*flag = value;
        if (state->window)
            state->window->Refresh(false);
        return 0;
    });
}

// Unlike SetMapFlag, this fails when the map has no window, because there is nothing else to do.
int RedrawMap(long map)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || !state->window)
            return 1;
        state->window->Refresh(false);
        return 0;
    });
}

// Callback is deduced from both the slot and the argument, so a function of the wrong type does
// not compile. The function and its user value are replaced together, on the main thread.
template <class Callback>
int SetCallback(long map, Callback MapCallbacks::*slot, long MapCallbacks::*userSlot, long user,
                       Callback callback)
{
    const std::shared_ptr<MapState> state = MapForWindowCall(map);
    if (!state)
        return 1;
    state->callbacks.*slot = callback;
    state->callbacks.*userSlot = user;
    return 0;
}

} // namespace

extern "C" {

// Gives 0 when the component already runs, and 1 when called off the main thread.
int MAP_Initialize()
{
    return Guarded([] { return Component::Get().Start() ? 0 : 1; });
}

int MAP_UnInitialize()
{
    return Guarded([] {
        // Stop returns nothing and just leaves when called from another thread, so the check is
        // made here to report the failure.
        if (!wxIsMainThread())
            return 1;
        Component::Get().Stop();
        return 0;
    });
}

int MAP_InitLangague(const wchar_t* languageFile)
{
    return Guarded([&] {
        Component::Get().SetLanguageFile(CopyText(languageFile, 4096));
        return 0;
    });
}

int MAP_SetBrowserType(int type)
{
    Component::Get().SetBrowserType(type);
    return 0;
}

int MAP_LoadSkin(int skin)
{
    Component::Get().SetSkin(skin);
    return 0;
}

int MAP_SetMapIPPort(const wchar_t* server, int port)
{
    return Guarded([&] {
        const std::wstring wide = CopyText(server, 300);
        std::string narrow;
        for (wchar_t c : wide) {
            // The test for values below zero matters where wchar_t is signed. A letter such as é
            // (0xE9) ends the call with 1 before the server is touched, so the old address stays
            // in use. What passes fits into a char without loss.
            if (c <= 0 || c > 0x7E)
                return 1; // host names and addresses are plain ASCII
            narrow.push_back(static_cast<char>(c));
        }
        return Component::Get().SetServer(narrow, port) ? 0 : 1;
    });
}

int MAP_SetMapLoadPos(int load)
{
    Component::Get().SetLoadPositions(load);
    return 0;
}

int MAP_IsInstallMapInfo()
{
    return 0;
}

// Opens a map as a child window of the parent and gives its handle. The handle is set to 0 before
// the other checks, so the caller finds 0 there after a failure, not an old value.
int MAP_InitMap(int mapType, void* parent, int zoom, const wchar_t* centreLongitude, const wchar_t* centreLatitude,
                int, const wchar_t* skin, int autoAddress, const wchar_t* layers, long* handle)
{
    if (!handle)
        return 1;
    *handle = 0;
    return Guarded([&] {
        if (!wxIsMainThread() || !parent)
            return 1;
        double lng = 0, lat = 0;
        // A centre that can't be read is no error: the map opens at 0, 0. Both values are reset,
        // in case one was already filled in.
        if (!ParseCoordinateTexts(centreLongitude, centreLatitude, lng, lat))
            lng = lat = 0;
        auto* parentWindow = static_cast<wxWindow*>(parent);
        Component& component = Component::Get();
        *handle = component.AddMap(mapType, [&](const std::shared_ptr<MapState>& state) {
            // The state is filled before the window is made from it, so the window's constructor
            // already finds the layers and the skin.
            state->layers = ParseLayerList(layers);
            state->skin = CopyText(skin, 256);
            state->autoAddress = autoAddress;
            // The pointer is not kept here: wx deletes child windows with their parent, and
            // FreeMapWindow destroys this one through the state.
            new MapWindow(parentWindow, state, component, zoom, LngLatToWorld(lng, lat));
        });
        // AddMap gives 0 when the component is not started.
        return *handle != 0 ? 0 : 1;
    });
}

int MAP_IsLoadComplete(long map)
{
    // Uses FindMap directly, so other threads may ask too. 0 means loaded; 1 stands both for still
    // loading and for an unknown handle.
    const std::shared_ptr<MapState> state = Component::Get().FindMap(map);
    return state && state->loaded ? 0 : 1;
}

int MAP_FreeMap(long map)
{
    return Guarded([&] {
        if (!wxIsMainThread())
            return 1;
        // Taking the map out of the table comes first, so later calls with this handle fail while
        // the rest is taken down. A second free finds nothing and returns 1.
        const std::shared_ptr<MapState> state = Component::Get().TakeMap(map);
        if (!state)
            return 1;
        // The fetcher knows a map's requests by owner number, which here is the map handle.
        if (TileFetcher* fetcher = Component::Get().Fetcher())
            fetcher->Forget(static_cast<uint64_t>(map));
        FreeMapWindow(*state);
        // Others may still hold the state through a shared pointer, so its contents are emptied
        // here and not left to the destructor. Markers and tracks are cleared under shapesLock,
        // after the window is gone.
        state->vehicles.Clear();
        std::lock_guard<std::mutex> g(state->shapesLock);
        state->markers.Clear();
        state->tracks.Clear();
        return 0;
    });
}

int MAP_MoveWnd(long map)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || !state->window)
            return 1;
        state->window->FitParent();
        return 0;
    });
}

int MAP_SetMapGlobalID(long map, int id)
{
    // Needs the main thread but no window, because only the state changes.
    const std::shared_ptr<MapState> state = MapForWindowCall(map);
    if (!state)
        return 1;
    state->globalId = id;
    return 0;
}


int MAP_StartOverlay(long map)
{
    return SetMapFlag(map, &MapState::overlay, true);
}

int MAP_StopOverlay(long map)
{
    return SetMapFlag(map, &MapState::overlay, false);
}

int MAP_StartWork(long map)
{
    return SetMapFlag(map, &MapState::work, true);
}

int MAP_StopWork(long map)
{
    return SetMapFlag(map, &MapState::work, false);
}

int MAP_SetEnableGroup(long map, int enable)
{
    // The comparison turns every non-zero value into true, so 2 enables grouping just as 1 does.
    return SetMapFlag(map, &MapState::grouping, enable != 0);
}

int MAP_ShowToolbar(long map, int toolbar, int show)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        // The number is used directly as an index into tools, so both ends of the range are
        // checked first. The first and last toolbar are included.
        if (!state || toolbar < MAP_TOOLBAR_FIRST || toolbar > MAP_TOOLBAR_LAST)
            return 1;
        state->tools[toolbar].shown = show != 0;
        if (state->window)
            state->window->ToolbarsChanged();
        return 0;
    });
}

int MAP_ChangeToolbar(long map, int toolbar, int value)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || toolbar < MAP_TOOLBAR_FIRST || toolbar > MAP_TOOLBAR_LAST)
            return 1;
        // The value is separate from the shown flag, so it can be set while the toolbar is hidden
        // and is kept when it is shown later.
        state->tools[toolbar].value = value;
        if (state->window)
            state->window->ToolbarsChanged();
        return 0;
    });
}

int MAP_SetCenter(long map, const wchar_t* longitude, const wchar_t* latitude, int zoom, int)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        double lng = 0, lat = 0;
        // The texts are parsed last, once the map and window are known to exist. Unlike
        // MAP_InitMap, a position that can't be read is refused and the view stays where it is.
        if (!state || !state->window || !ParseCoordinateTexts(longitude, latitude, lng, lat))
            return 1;
        state->window->CentreOn(LngLatToWorld(lng, lat), zoom);
        return 0;
    });
}

int MAP_SearchVehicle(long map)
{
    return Guarded([&] {
        const std::shared_ptr<MapState> state = MapForWindowCall(map);
        if (!state || !state->window)
            return 1;
        // Returning 0 means that drawing the search area has started, not that a search is done.
        return state->window->StartDrawing(MAP_EVENT_SEARCH_AREA) ? 0 : 1;
    });
}


int MAP_RefreshMapVehicle(long map)
{
    // The vehicle, overlay and area refreshes all repaint the whole window, so calling one of them
    // is enough.
    return RedrawMap(map);
}

int MAP_RefreshMapOverlay(long map)
{
    return RedrawMap(map);
}

int MAP_RefreshMapArea(long map)
{
    return RedrawMap(map);
}


int MAP_SetClickMenuCB(long map, long user, MAP_ClickMenuCB callback)
{
    return SetCallback(map, &MapCallbacks::clickMenu, &MapCallbacks::clickMenuUser, user, callback);
}

int MAP_SetMapMarkerCB(long map, long user, MAP_MarkerCB callback)
{
    return SetCallback(map, &MapCallbacks::marker, &MapCallbacks::markerUser, user, callback);
}

int MAP_SetMapRefreshCB(long map, long user, MAP_RefreshCB callback)
{
    return SetCallback(map, &MapCallbacks::refresh, &MapCallbacks::refreshUser, user, callback);
}

int MAP_SetMenuRefresh(long map, long user, MAP_MenuRefreshCB callback)
{
    return SetCallback(map, &MapCallbacks::menuRefresh, &MapCallbacks::menuRefreshUser, user, callback);
}

int MAP_SetStatusCB(long map, long user, MAP_StatusCB callback)
{
    return SetCallback(map, &MapCallbacks::status, &MapCallbacks::statusUser, user, callback);
}

int MAP_SetClickMap(long map, int mode, long user, MAP_ClickMapCB callback)
{
    // Written out and not passed to SetCallback, because this callback has a mode besides its user
    // value. All three are stored together, after the handle and thread check.
    const std::shared_ptr<MapState> state = MapForWindowCall(map);
    if (!state)
        return 1;
    state->callbacks.clickMap = callback;
    state->callbacks.clickMapUser = user;
    state->callbacks.clickMapMode = mode;
    return 0;
}

} // extern "C"
