#pragma once
// What the fleet view asks of the map pane (message 0x2408 and
// SetVehicleInfo), as one interface the map pane implements, and the
// process-wide slot through which it is found.
//
// Calls come from any thread: the real-time list's worker adds and removes
// rows, the server link library's thread moves followed vehicles. An
// implementation never touches a window off the main thread: it posts to it
// (or, where an answer is needed from another thread, sends and waits).
// SetVehicleInfo, RemoveRowVehicle, SelectRowVehicle and RedrawRowVehicle
// may be called while the caller holds the real-time list's row lock, so
// they must not wait for the main thread; they post.
#include <memory>

class IMapPaneLink {
public:
    virtual ~IMapPaneLink() = default;

    // Sub-command 2 for a real-time list row: puts the vehicle on the map and
    // returns its map entry, 0 when it could not be put there.
    virtual long PutRowVehicle(int vehicleId) = 0;
    // Sub-command 5: removes the vehicle of the entry from the map and frees
    // the entry; the entry is never handed on afterwards.
    virtual void RemoveRowVehicle(long mapEntry) = 0;
    // Sub-command 7: selects the vehicle of the entry on the map.
    virtual void SelectRowVehicle(long mapEntry) = 0;
    // Sub-command 10: redraws the vehicle of the entry from its running
    // record (position, direction, image, texts).
    virtual void RedrawRowVehicle(long mapEntry, int vehicleId) = 0;
    // Moves and redraws the vehicle of the entry: degrees, direction (the
    // heading, or its sector when headings are calibrated) and map image class.
    virtual void SetVehicleInfo(long mapEntry, double longitude, double latitude, int direction, int image) = 0;
};

// The map pane of the work area, or null while there is none.
std::shared_ptr<IMapPaneLink> GetCurrentMapPane();
// Set by the main thread when the map pane starts; null when it goes.
void SetCurrentMapPane(std::shared_ptr<IMapPaneLink> pane);
