#pragma once
// What the fleet view's data classes ask of the map pane, without a window:
// the sub-commands of the map pane's message 0x2408 they send. The map pane
// implements the interface and puts itself in the process-wide slot while it
// exists; until then the slot is null and nothing is drawn. Main thread only.
#include "libdeskbase/model/mapobj/map_records.h"

// Message of the map pane and the sub-commands (wParam) behind the interface.
constexpr unsigned kMapPaneCommandMsg = 0x2408;
constexpr int kMapPaneDrawArea = 13;   // lParam: the 700-byte area record
constexpr int kMapPaneRemoveArea = 14; // lParam: the area id

class IMapPaneLink {
public:
    virtual ~IMapPaneLink() = default;
    // Draws (or redraws) the area's marker from the record (sub-command 13).
    virtual void DrawAreaMarker(const _tagSearchAreaInfo& area) = 0;
    // Removes the drawing of the area with that id (sub-command 14).
    virtual void RemoveAreaMarker(int areaId) = 0;
};

// The current map pane, or null before it exists and after it is gone.
IMapPaneLink* GetCurrentMapPane();
void SetCurrentMapPane(IMapPaneLink* pane);

// Puts a pane in the slot for its lifetime and restores the previous one.
class CScopedMapPane {
public:
    explicit CScopedMapPane(IMapPaneLink* pane) : m_previous(GetCurrentMapPane()) { SetCurrentMapPane(pane); }
    ~CScopedMapPane() { SetCurrentMapPane(m_previous); }
    CScopedMapPane(const CScopedMapPane&) = delete;
    CScopedMapPane& operator=(const CScopedMapPane&) = delete;

private:
    IMapPaneLink* m_previous;
};
