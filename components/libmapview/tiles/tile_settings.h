#pragma once
// Where tiles come from and where they are kept: the [Tiles] section of
// Map/map.ini, the program folder's copy being the shipped default and the
// user's copy (<user config>/Map/map.ini) winning key by key; the tile
// address made from its template; the cache folder.
//
//   [Tiles]
//   Url=http://{server}:{port}/tiles/{type}/{z}/{x}/{y}.png
//   CacheMB=256
//   TimeoutMs=10000
//   RetryMs=15000
//   Workers=4
//
// {server} and {port} are the platform's server and web port
// (MAP_SetMapIPPort), {type} the map's type, {z}/{x}/{y} the tile. An empty
// Url means no tile server: the map draws the region outlines only.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/geo/web_mercator.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mapview {

struct TileSettings {
    std::string urlTemplate;
    uint64_t cacheBytes = 256ull << 20;
    int timeoutMs = 10000;
    int retryMs = 15000;     // how long a tile that failed rests
    int workers = 4;
};

// programDir and userConfigDir end in '/'; either may be empty.
TileSettings ReadTileSettings(const std::string& programDir, const std::string& userConfigDir);

// ${XDG_CACHE_HOME:-~/.cache}/orvex/tiles/ (not created here).
MAPVIEW_CLASS_API std::string TileCacheFolder();

// A host name, IPv4 address or IPv6 address (bare or in brackets) that can
// stand in a URL as it is: nothing that could change what the address names.
bool IsSafeHost(std::string_view host);

// The template filled in; empty when it asks for a server or port that is
// not known (empty server, port outside 1..65535) or the server is not a
// safe host. An IPv6 server is put in brackets.
std::string TileUrl(const std::string& urlTemplate, const std::string& server, int port, int mapType, TileId tile);

} // namespace mapview
