#pragma once
// The map component's process-wide state: whether it runs, the settings the
// program gave it, the open maps and tracks by handle, and the tile
// services every map window draws from (tile addresses, the fetcher and
// disk cache, the decoded tiles, the region outlines).
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/model/map_state.h"
#include "components/libmapview/tiles/tile_bitmaps.h"
#include "components/libmapview/tiles/tile_fetcher.h"
#include "components/libmapview/tiles/tile_settings.h"
#include "components/libmapview/view/map_window.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mapview {

class MAPVIEW_CLASS_API Component : public MapServices {
public:
    static Component& Get();

    // Main thread. Reads the tile settings, starts the tile workers and the
    // loading of the region outlines; true when running (again: harmless).
    bool Start();
    // Main thread. Frees every map, stops the workers.
    void Stop();
    bool Started() const;

    void SetLanguageFile(std::wstring file);
    void SetBrowserType(int type);
    void SetSkin(int skin);
    void SetLoadPositions(int load);
    int LoadPositions() const;
    // False (nothing changes) for an unsafe host or a port outside 1..65535.
    bool SetServer(const std::string& server, int port);

    long AddMap(int mapType, const std::function<void(const std::shared_ptr<MapState>&)>& make);
    std::shared_ptr<MapState> FindMap(long handle) const;
    std::shared_ptr<MapState> TakeMap(long handle);
    std::vector<std::shared_ptr<MapState>> Maps() const;
    void AddTrack(long track, long map);
    // The map of a track, or null.
    std::shared_ptr<MapState> MapOfTrack(long track) const;
    void RemoveTrack(long track);
    void RemoveTracksOf(long map);

    // MapServices (main thread).
    std::string TileUrl(int mapType, TileId tile) override;
    const wxBitmap* TileBitmap(const std::string& url) override;
    void WantTiles(uint64_t owner, const std::vector<std::string>& urls) override;
    std::shared_ptr<const OutlineLayer> Outlines() override;

    // For the tests.
    TileFetcher* Fetcher() const { return m_fetcher.get(); }
    std::shared_ptr<TileDiskCache> DiskCache() const { return m_cache; }
    TileBitmaps& Bitmaps() { return m_bitmaps; }
    TileSettings Settings() const;

private:
    Component() = default;
    void OnTileResult(TileResult&& result);

    mutable std::mutex m_lock;
    bool m_started = false;
    std::wstring m_languageFile;
    int m_browserType = 0;
    int m_skin = 0;
    int m_loadPositions = 0;
    std::string m_server;
    int m_port = 0;
    TileSettings m_settings;
    std::shared_ptr<TileDiskCache> m_cache;
    std::unique_ptr<TileFetcher> m_fetcher;
    std::shared_ptr<const OutlineLayer> m_outlines;
    std::thread m_outlineLoader;
    std::map<long, std::shared_ptr<MapState>> m_maps;
    std::map<long, long> m_trackMaps;
    long m_lastMap = 0x4D41501000L;

    TileBitmaps m_bitmaps;    // main thread
};

// Runs `work` on the main thread with the map's state: at once when called
// there, else queued (and dropped when the map is freed before it runs).
void OnMainThread(const std::shared_ptr<MapState>& state, std::function<void(MapState&)> work);
// A vehicle change: the map redraws, once for all the changes made before
// the main thread gets to it.
void RequestVehicleRedraw(const std::shared_ptr<MapState>& state);
// Frees a map's window, at once or, when one of its handlers runs, after it.
void FreeMapWindow(MapState& state);

} // namespace mapview
