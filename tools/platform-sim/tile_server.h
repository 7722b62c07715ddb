#pragma once
// Map tiles on the directory port's HTTP side: GET /tiles/<type>/<z>/<x>/<y>.png
// answers a generated PNG (tile_picture.h) with the fleet's routes, on a
// connection that stays open for the next request. Every request is
// recorded; scripted faults answer in its place: 404, silence, a cut-off
// body, bytes that are no picture, more bytes than a tile may have, or a
// picture declaring an enormous size. Thread-safe; a change takes effect
// for the next request.
#include "base/function_ref.h"
#include "tools/platform-sim/directory_service.h"
#include "tools/platform-sim/tile_picture.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class RequestJournal;

class Fleet;

enum class TileFault {
    None,
    NotFound,          // 404
    Silence,           // no answer, the connection kept open
    Truncated,         // the full Content-Length, half the body, then closed
    NotPicture,        // 200 with an HTML page
    OversizedBytes,    // 200 with a 2 MiB body
    OversizedPicture,  // a PNG that declares 30000 x 30000 pixels
};

struct TileRequestRecord {
    std::string target;           // "/tiles/0/12/3344/1780.png"
    bool valid = false;           // the target named a tile
    int type = 0, z = 0, x = 0, y = 0;
    TileFault fault = TileFault::None;
};

class TileServer : public DirectoryService {
public:
    explicit TileServer(const Fleet& fleet);
    ~TileServer() override;
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    // The fault every request gets (None: the tile).
    void SetStandingFault(TileFault fault);
    // Faults for the next requests in order, ahead of the standing one.
    void QueueFaults(std::vector<TileFault> faults);
    // Faults, records and counts back to the start.
    void Reset();
    // How long a connection may stay silent before the server closes it
    // (default 60 s).
    void SetIdleCloseMs(int ms);
    // Each connection's end goes into the journal as "tile-connection-end"
    // with who ended it: "client", "idle" (the server) or "error".
    void SetJournal(RequestJournal* journal);

    std::vector<TileRequestRecord> Requests() const;
    size_t RequestCount() const;
    bool WaitFor(CFunctionRef<bool(const std::vector<TileRequestRecord>&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    bool ServesText(const std::vector<uint8_t>& first) const override;
    void ServeText(std::vector<uint8_t> first, TcpReplyChannel& channel) override;

private:
    void NoteConnectionEnd(const char* by);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The tile a target names; false for anything else.
bool ParseTileTarget(const std::string& target, int& type, int& z, int& x, int& y);

} // namespace sim
