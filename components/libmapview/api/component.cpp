/*
 * Holds the single state behind the map entry points and moves work between threads. Start sets up
 * the tile fetcher and loads the outlines on a thread of their own; maps can be added only while
 * it runs, and Stop takes everything down again. The tables, settings and outlines are guarded by
 * m_lock, which is released before map windows are touched. Tile results and redraws requested
 * elsewhere reach the windows through CallAfter on the main thread, where the decoded bitmaps are
 * used without the lock.
 */
#include "components/libmapview/api/component.h"

#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/model/outline_layer.h"
#include "components/libmapview/tiles/tile_decode.h"
#include "platform/program_paths.h"

#include <wx/app.h>
#include <wx/thread.h>
#include <wx/weakref.h>

namespace mapview {

Component& Component::Get()
{
    static Component* component = new Component; // outlives every static user
    return *component;
}

bool Component::Start()
{
    if (!wxIsMainThread())
        return false;
    // Held until Start returns. An outline thread that finishes early waits for this lock before
    // it publishes its layer.
    std::lock_guard<std::mutex> g(m_lock);
    if (m_started)
        return true;
    EnsureTileDecoders();
    m_settings = ReadTileSettings(platform::ProgramDir(), platform::UserConfigDir());
    const std::string folder = TileCacheFolder();
    // Without a cache folder the fetcher gets a null cache.
    m_cache = folder.empty() ? nullptr : std::make_shared<TileDiskCache>(folder, m_settings.cacheBytes);
    TileFetchOptions options;
    options.workers = m_settings.workers;
    options.timeoutMs = m_settings.timeoutMs;
    options.retryMs = m_settings.retryMs;
    m_fetcher = std::make_unique<TileFetcher>(options, m_cache, [](TileResult&& result) {
        wxAppConsole* app = wxTheApp;
        if (!app)
            return;
        // wx copies the functor into its event, so the result sits behind a shared pointer and is
        // moved out once, when the event runs.
        auto shared = std::make_shared<TileResult>(std::move(result));
        app->CallAfter([shared] { Component::Get().OnTileResult(std::move(*shared)); });
    });
    m_outlines.reset();
    m_outlineLoader = std::thread([folder = RegionDataFolder()] {
        // Loading happens without the lock, so other calls don't wait for the disk. Only the
        // pointer swap below takes it.
        std::shared_ptr<const OutlineLayer> layer = LoadOutlineLayer(folder);
        {
            Component& c = Component::Get();
            std::lock_guard<std::mutex> lock(c.m_lock);
            c.m_outlines = layer;
        }
        if (wxAppConsole* app = wxTheApp)
            app->CallAfter([] {
                // Maps opened before the outlines were ready are painted again to show them.
                for (const std::shared_ptr<MapState>& map : Component::Get().Maps())
                    if (map->window)
                        map->window->Refresh(false);
            });
    });
    m_started = true;
    return true;
}

void Component::Stop()
{
    if (!wxIsMainThread())
        return;
    std::vector<std::shared_ptr<MapState>> maps;
    std::unique_ptr<TileFetcher> fetcher;
    std::thread loader;
    {
        // Everything is moved out under the lock and taken down after it is released. The outline
        // thread needs m_lock to store its layer, so joining it while holding the lock would
        // deadlock.
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_started)
            return;
        // From here AddMap gives 0 and tile results still waiting in the event queue are dropped.
        m_started = false;
        for (auto& [handle, map] : m_maps)
            maps.push_back(map);
        m_maps.clear();
        m_trackMaps.clear();
        fetcher = std::move(m_fetcher);
        loader = std::move(m_outlineLoader);
    }
    for (const std::shared_ptr<MapState>& map : maps)
        FreeMapWindow(*map);
    if (fetcher)
        fetcher->Stop();
    if (loader.joinable())
        loader.join();
    m_bitmaps.Clear();
}

bool Component::Started() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_started;
}

void Component::SetLanguageFile(std::wstring file)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_languageFile = std::move(file);
}

void Component::SetBrowserType(int type)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_browserType = type;
}

void Component::SetSkin(int skin)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_skin = skin;
}

void Component::SetLoadPositions(int load)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_loadPositions = load;
}

int Component::LoadPositions() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_loadPositions;
}

bool Component::SetServer(const std::string& server, int port)
{
    if (!IsSafeHost(server) || port < 1 || port > 65535)
        return false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Setting the same address again succeeds without making the maps ask for their tiles once
        // more.
        if (server == m_server && port == m_port)
            return true;
        m_server = server;
        m_port = port;
    }
    // The addresses of every tile change: the maps ask again.
    if (wxAppConsole* app = wxTheApp)
        app->CallAfter([] {
            for (const std::shared_ptr<MapState>& map : Component::Get().Maps())
                if (map->window)
                    map->window->TileSourceChanged();
        });
    return true;
}

TileSettings Component::Settings() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_settings;
}

long Component::AddMap(int mapType, const std::function<void(const std::shared_ptr<MapState>&)>& make)
{
    long handle = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_started)
            return 0;
        // Numbers only count up and are not given out again, even after Stop. The first map gets
        // 0x4D41501001, and 0 stays free to mean no map.
        handle = ++m_lastMap;
    }
    auto state = std::make_shared<MapState>(handle, mapType);
    // Runs without the lock, because building the window may call back into this object and the
    // mutex is not recursive. FindMap does not know the handle until this returns; if it throws,
    // no map is added.
    make(state);
    std::lock_guard<std::mutex> g(m_lock);
    m_maps.emplace(handle, std::move(state));
    return handle;
}

std::shared_ptr<MapState> Component::FindMap(long handle) const
{
    if (handle == 0)
        return nullptr;
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_maps.find(handle);
    // The caller shares ownership, so the state stays alive even if the map is taken out of the
    // table meanwhile.
    return it == m_maps.end() ? nullptr : it->second;
}

std::shared_ptr<MapState> Component::TakeMap(long handle)
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto it = m_maps.find(handle);
    if (it == m_maps.end())
        return nullptr;
    std::shared_ptr<MapState> map = std::move(it->second);
    m_maps.erase(it);
    // Tracks of the map go with it, so no track handle keeps pointing to a freed map. Erase
    // returns the next entry, which keeps the loop valid.
    for (auto t = m_trackMaps.begin(); t != m_trackMaps.end();)
        t = t->second == handle ? m_trackMaps.erase(t) : std::next(t);
    return map;
}

std::vector<std::shared_ptr<MapState>> Component::Maps() const
{
    // Gives a copy, so callers can loop over it and call windows that take the lock themselves.
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::shared_ptr<MapState>> maps;
    for (const auto& [handle, map] : m_maps)
        maps.push_back(map);
    return maps;
}

void Component::AddTrack(long track, long map)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_trackMaps[track] = map;
}

std::shared_ptr<MapState> Component::MapOfTrack(long track) const
{
    std::lock_guard<std::mutex> g(m_lock);
    const auto t = m_trackMaps.find(track);
    if (t == m_trackMaps.end())
        return nullptr;
    // Two steps under one lock: track to map handle, then handle to state. A missing entry at
    // either step gives null.
    const auto it = m_maps.find(t->second);
    return it == m_maps.end() ? nullptr : it->second;
}

void Component::RemoveTrack(long track)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_trackMaps.erase(track);
}

void Component::RemoveTracksOf(long map)
{
    std::lock_guard<std::mutex> g(m_lock);
    for (auto t = m_trackMaps.begin(); t != m_trackMaps.end();)
        t = t->second == map ? m_trackMaps.erase(t) : std::next(t);
}

std::string Component::TileUrl(int mapType, TileId tile)
{
    std::string tmpl, server;
    int port = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        tmpl = m_settings.urlTemplate;
        server = m_server;
        port = m_port;
    }
    // The qualifier is needed: inside the class, the plain name finds this two-argument member and
    // hides the free function.
    return mapview::TileUrl(tmpl, server, port, mapType, tile);
}

const wxBitmap* Component::TileBitmap(const std::string& url)
{
    return m_bitmaps.Find(url);
}

void Component::WantTiles(uint64_t owner, const std::vector<std::string>& urls)
{
    std::lock_guard<std::mutex> g(m_lock);
    // Before Start and after Stop there is no fetcher, and the request is dropped.
    if (m_fetcher)
        m_fetcher->Want(owner, urls);
}

std::shared_ptr<const OutlineLayer> Component::Outlines()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_outlines;
}

void Component::OnTileResult(TileResult&& result)
{
    if (result.failure != TileFailure::None || !Started())
        return;
    m_bitmaps.Insert(result.url, result.rgb);
    // Every open map is told, since several may show the same tile.
    for (const std::shared_ptr<MapState>& map : Maps())
        if (map->window)
            map->window->TileArrived(result.url);
}

void OnMainThread(const std::shared_ptr<MapState>& state, std::function<void(MapState&)> work)
{
    if (wxIsMainThread()) {
        work(*state);
        return;
    }
    wxAppConsole* app = wxTheApp;
    if (!app)
        return;
    // A weak pointer, so that queued work does not keep a freed map alive.
    std::weak_ptr<MapState> weak = state;
    app->CallAfter([weak, work = std::move(work)] {
        if (const std::shared_ptr<MapState> s = weak.lock())
            work(*s);
    });
}

void RequestVehicleRedraw(const std::shared_ptr<MapState>& state)
{
    if (wxIsMainThread()) {
        if (state->window)
            state->window->VehiclesChanged(false);
        return;
    }
    // The first change sets the flag and queues a redraw; later ones find it set and return. A
    // hundred changes before the main thread gets here cost one event.
    if (state->vehicleRedrawQueued.exchange(true))
        return;
    wxAppConsole* app = wxTheApp;
    if (!app) {
        state->vehicleRedrawQueued = false;
        return;
    }
    std::weak_ptr<MapState> weak = state;
    app->CallAfter([weak] {
        const std::shared_ptr<MapState> s = weak.lock();
        if (!s)
            return;
        // Cleared before the redraw, so a change arriving during it queues another one and is not
        // lost.
        s->vehicleRedrawQueued = false;
        if (s->window)
            s->window->VehiclesChanged(true);
    });
}

void FreeMapWindow(MapState& state)
{
    // Callbacks and the window pointer are cleared first, so nothing that runs during the teardown
    // finds them in the state.
    state.callbacks = MapCallbacks{};
    MapWindow* window = state.window;
    state.window = nullptr;
    if (!window)
        return;
    window->Hide();
    // Destroying a window while its own handler runs would return into a deleted object. The weak
    // reference turns null if the parent deletes the window before the queued call runs.
    if (!window->InHandler()) {
        window->Destroy();
        return;
    }
    wxWeakRef<MapWindow> later(window);
    if (wxAppConsole* app = wxTheApp)
        app->CallAfter([later] {
            if (later)
                later->Destroy();
        });
}

} // namespace mapview
