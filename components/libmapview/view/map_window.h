#pragma once
// The map window: paints the map of a MapState in Web Mercator (tiles over
// a plain background with region outlines, markers, tracks, vehicles, the
// shape being drawn, the toolbars) and turns the operator's mouse into
// pans, zooms, drawings, popups, menus and the map events. Main thread
// only; what it must ask of the component comes through MapServices.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/geo/viewport.h"
#include "components/libmapview/model/map_state.h"
#include "components/libmapview/model/outline_layer.h"
#include "components/libmapview/model/shape_draft.h"
#include "components/libmapview/model/vehicle_groups.h"
#include "components/libmapview/view/toolbar_strip.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace mapview {

class MapPopup;

class MapServices {
public:
    virtual ~MapServices() = default;
    // The address of a tile of a map type; empty when there is no tile server.
    virtual std::string TileUrl(int mapType, TileId tile) = 0;
    virtual const wxBitmap* TileBitmap(const std::string& url) = 0;
    // What a map waits for now, the most wanted first.
    virtual void WantTiles(uint64_t owner, const std::vector<std::string>& urls) = 0;
    virtual std::shared_ptr<const OutlineLayer> Outlines() = 0;
};

// Radius (pixels) within which vehicles are grouped.
constexpr float kGroupRadius = 26.0f;
// At most this many vehicle names are written; more vehicles show without.
constexpr size_t kMaxNamedVehicles = 150;
// Vehicle moves redraw the map at most this often.
constexpr int kVehicleFrameMs = 40;
// While tiles are missing the map asks for them again this often.
constexpr int kTileRetryMs = 2000;

class MAPVIEW_CLASS_API MapWindow : public wxWindow {
public:
    MapWindow(wxWindow* parent, std::shared_ptr<MapState> state, MapServices& services, int zoom,
              WorldPoint centre);
    ~MapWindow() override;

    // ---- what the entry points ask of the window
    void FitParent();
    // zoom 0 keeps the zoom level.
    void CentreOn(WorldPoint world, int zoom);
    // Vehicles changed; offThread: the change came from another thread (the
    // overlay's refresh callback is asked to redraw, when there is one).
    void VehiclesChanged(bool offThread);
    void ShapesChanged();
    void ToolbarsChanged();
    // Starts drawing a shape for a map event kind; false for another kind or
    // a disabled tool.
    bool StartDrawing(int eventKind);
    void SelectVehicle(long handle);
    void ShowMarker(long marker);
    void SelectTrackMarker(long track, int markerId);
    // Opens (or refreshes) the popup of a target; None closes it.
    void OpenPopup(const PopupTarget& target);
    void RefreshPopupOf(const PopupTarget& target);
    void TileArrived(const std::string& url);
    void TileSourceChanged();
    // Pans so that the point is well inside the view when it is not.
    void KeepInView(WorldPoint world);

    // True while one of the window's own event handlers runs (freeing the
    // map must then wait).
    bool InHandler() const { return m_handlerDepth > 0; }

    // ---- for the tests and the benchmark
    void PaintTo(wxDC& dc);
    const Viewport& View() const { return m_view; }
    wxRect ToolRect(int number) const;
    wxPoint ScreenOf(double lng, double lat) const;
    MapPopup* Popup() const { return m_popup; }
    const ShapeDraft& Draft() const { return m_draft; }
    uint64_t Paints() const { return m_paints; }
    // The tiles the last painted frame showed, and those it lacked.
    size_t TilesShown() const { return m_tilesShown; }
    size_t TilesMissing() const { return m_tilesMissing; }

private:
    struct HandlerScope {
        explicit HandlerScope(MapWindow& w) : window(w) { ++window.m_handlerDepth; }
        ~HandlerScope() { --window.m_handlerDepth; }
        MapWindow& window;
    };

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnRedrawTimer(wxTimerEvent& event);

    GeoPoint GeoAt(wxPoint point) const;
    void ZoomBy(int steps, wxPoint at);
    void ViewChanged();
    void ScheduleRedraw();
    void ToolClicked(int number);
    void ClickAt(wxPoint point);
    void RaiseEvent(int kind, const std::wstring& first, const std::wstring& second, const std::wstring& third);
    void RaiseRefresh(int what);
    void ShowVehicleMenu(long vehicle, wxPoint at);
    void ShowMapTypeMenu(wxPoint at);
    void PlacePopup();
    bool PopupAnchor(wxPoint& at) const;
    void ReleaseMouse();

    // Hit tests (client pixels).
    long VehicleAt(wxPoint point, bool* grouped, WorldPoint* groupCentre) const;
    bool MarkerAt(wxPoint point, long& marker) const;
    bool TrackMarkerAt(wxPoint point, long& track, int& markerId) const;

    void PaintOutlines(wxDC& dc, const OutlineLayer& layer);
    void PaintTiles(wxDC& dc, std::vector<std::string>& missing);
    void PaintMarkers(wxDC& dc);
    void PaintTracks(wxDC& dc);
    void PaintVehicles(wxDC& dc);
    void PaintDraft(wxDC& dc);

    std::shared_ptr<MapState> m_state;
    MapServices& m_services;
    Viewport m_view;
    ShapeDraft m_draft;
    MapPopup* m_popup = nullptr;
    wxBitmap m_frame;       // the frame is composed here, then shown whole
    wxTimer m_redrawTimer;
    wxTimer m_tileRetryTimer;
    std::chrono::steady_clock::time_point m_lastPaint{};

    // Mouse.
    bool m_leftDown = false;
    // A right press that did not put a drawing tool down: its release opens a menu.
    bool m_rightPressed = false;
    bool m_dragged = false;
    bool m_drawDrag = false;
    int m_pressedTool = 0;
    wxPoint m_pressAt, m_lastAt;
    int m_wheel = 0;
    int m_hoverTool = 0;

    // Menus.
    long m_menuVehicle = 0;
    std::vector<int> m_menuLayers;

    // Scratch of the paint, kept for its memory.
    std::vector<VehicleSprite> m_sprites;
    std::vector<VehicleGroup> m_groups;
    std::vector<uint32_t> m_groupOf;
    std::vector<wxPoint> m_points;
    std::vector<std::string> m_wanted;
    uint64_t m_paints = 0;
    size_t m_tilesShown = 0;
    size_t m_tilesMissing = 0;
    int m_handlerDepth = 0;
};

} // namespace mapview
