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
// they must not wait for the main thread; they post. A pane that has no
// use for a request leaves it to the defaults, which do nothing.
#include "libdeskbase/model/mapobj/map_records.h"

#include <memory>

// Message of the map pane and the sub-commands (wParam) behind the interface.
constexpr unsigned kMapPaneCommandMsg = 0x2408;
constexpr int kMapPaneDrawArea = 13;   // lParam: the 700-byte area record
constexpr int kMapPaneRemoveArea = 14; // lParam: the area id

class IMapPaneLink {
public:
    virtual ~IMapPaneLink() = default;

    // Sub-command 2 for a real-time list row: puts the vehicle on the map and
    // returns its map entry, 0 when it could not be put there.
    virtual long PutRowVehicle(int /*vehicleId*/) { return 0; }
    // Sub-command 5: removes the vehicle of the entry from the map and frees
    // the entry; the entry is never handed on afterwards.
    virtual void RemoveRowVehicle(long /*mapEntry*/) {}
    // Sub-command 7: selects the vehicle of the entry on the map.
    virtual void SelectRowVehicle(long /*mapEntry*/) {}
    // Sub-command 10: redraws the vehicle of the entry from its running
    // record (position, direction, image, texts).
    virtual void RedrawRowVehicle(long /*mapEntry*/, int /*vehicleId*/) {}
    // Moves and redraws the vehicle of the entry: degrees, direction (the
    // heading, or its sector when headings are calibrated) and map image class.
    virtual void SetVehicleInfo(long /*mapEntry*/, double /*longitude*/, double /*latitude*/, int /*direction*/,
                                int /*image*/)
    {
    }
    // Sub-command 13: draws (or redraws) a search area's marker from its record.
    virtual void DrawAreaMarker(const _tagSearchAreaInfo& /*area*/) {}
    // Sub-command 14: removes the drawing of the area with that id.
    virtual void RemoveAreaMarker(int /*areaId*/) {}
};

// The map pane of the work area, or null while there is none.
std::shared_ptr<IMapPaneLink> GetCurrentMapPane();
// Set by the main thread when the map pane starts; null when it goes.
void SetCurrentMapPane(std::shared_ptr<IMapPaneLink> pane);

// Puts a pane that the caller owns in the slot for the scope's lifetime and
// restores the previous one.
class CScopedMapPane {
public:
    explicit CScopedMapPane(IMapPaneLink* pane) : m_previous(GetCurrentMapPane())
    {
        SetCurrentMapPane(pane ? std::shared_ptr<IMapPaneLink>(pane, [](IMapPaneLink*) {}) : nullptr);
    }
    ~CScopedMapPane() { SetCurrentMapPane(m_previous); }
    CScopedMapPane(const CScopedMapPane&) = delete;
    CScopedMapPane& operator=(const CScopedMapPane&) = delete;

private:
    std::shared_ptr<IMapPaneLink> m_previous;
};
