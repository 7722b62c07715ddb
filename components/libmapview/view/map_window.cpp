// The map window: construction, what the entry points ask of it, popups and
// the redraw pacing. Painting and input live in map_window_paint.cpp and
// map_window_input.cpp.
#include "components/libmapview/view/map_window.h"

#include "components/libmapview/model/popup_html.h"
#include "components/libmapview/view/map_popup.h"

#include <algorithm>
#include <cmath>

namespace mapview {

namespace {

// In wide characters, including the closing zero.
constexpr int kStatusCapacity = 1024;
// A point closer than this to the edge is not "well inside" the view.
constexpr int kKeepInViewMargin = 40;
constexpr int kRedrawTimerId = 1;
constexpr int kTileRetryTimerId = 2;

} // namespace

// Sets up the view, the hidden popup and the event handlers, then registers the window in the
// shared state. `services` is kept by reference and must outlive the window.
MapWindow::MapWindow(wxWindow* parent, std::shared_ptr<MapState> state, MapServices& services, int zoom,
                     WorldPoint centre)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxWANTS_CHARS | wxBORDER_NONE),
      m_state(std::move(state)), m_services(services), m_redrawTimer(this, kRedrawTimerId), m_tileRetryTimer(this, kTileRetryTimerId)
{
    // Tells wx that the paint handler draws the whole background, so it is not erased first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view.zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    m_view.CentreOn(centre);
    const wxSize size = GetClientSize();
    m_view.width = size.x;
    m_view.height = size.y;
    // Closing goes through OpenPopup with an empty target, so the popup's state is cleared along
    // with hiding the panel.
    m_popup = new MapPopup(this, [this] { OpenPopup(PopupTarget{}); });

    Bind(wxEVT_PAINT, &MapWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &MapWindow::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &MapWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &MapWindow::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &MapWindow::OnLeftDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &MapWindow::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &MapWindow::OnRightUp, this);
    Bind(wxEVT_MOTION, &MapWindow::OnMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &MapWindow::OnWheel, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &MapWindow::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &MapWindow::OnKeyDown, this);
    Bind(wxEVT_MENU, &MapWindow::OnMenu, this);
    Bind(wxEVT_TIMER, &MapWindow::OnRedrawTimer, this, m_redrawTimer.GetId());
    Bind(wxEVT_TIMER, &MapWindow::OnRedrawTimer, this, m_tileRetryTimer.GetId());

    m_state->window = this;
    // Loaded once the toolkit has run its loop with the window in place.
    std::weak_ptr<MapState> weak = m_state;
    // Holds the state only weakly: if the map is freed before the loop runs, nothing happens.
    CallAfter([weak] {
        if (auto s = weak.lock())
            s->loaded = true;
    });
}

MapWindow::~MapWindow()
{
    m_redrawTimer.Stop();
    m_tileRetryTimer.Stop();
    // A window must not be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    // The empty list says that this map waits for no more tiles.
    m_services.WantTiles(static_cast<uint64_t>(m_state->handle), {});
    // Cleared only if it still points here, so that another window registered since is left alone.
    if (m_state->window == this)
        m_state->window = nullptr;
}

void MapWindow::FitParent()
{
    if (wxWindow* parent = GetParent())
        SetSize(wxRect(wxPoint(0, 0), parent->GetClientSize()));
}

// A zoom outside kMinZoom..kMaxZoom keeps the current level. Callers in this class pass 0 for
// that, so kMinZoom has to stay above 0.
void MapWindow::CentreOn(WorldPoint world, int zoom)
{
    if (zoom >= kMinZoom && zoom <= kMaxZoom)
        m_view.zoom = zoom;
    m_view.CentreOn(world);
    ViewChanged();
}

// Moves the map only when the point is near the edge or outside. In an 800 x 600 view, x from 40
// to 760 and y from 40 to 560 count as inside.
void MapWindow::KeepInView(WorldPoint world)
{
    const double x = m_view.ScreenX(world.x);
    const double y = m_view.ScreenY(world.y);
    if (x >= kKeepInViewMargin && y >= kKeepInViewMargin && x <= m_view.width - kKeepInViewMargin &&
        y <= m_view.height - kKeepInViewMargin)
        return;
    CentreOn(world, 0);
}

void MapWindow::VehiclesChanged(bool offThread)
{
    // Here the program is only told of the change; this call then neither moves the popup nor
    // redraws.
    if (offThread && m_state->overlay && m_state->callbacks.refresh) {
        RaiseRefresh(MAP_REFRESH_VEHICLE);
        return;
    }
    if (m_state->popup.kind == PopupTarget::Kind::Vehicle)
        PlacePopup();
    ScheduleRedraw();
}

// The caller must not hold shapesLock: PlacePopup takes it again through PopupAnchor, and the
// mutex is not recursive. PlacePopup also closes the popup when its marker is gone.
void MapWindow::ShapesChanged()
{
    if (m_state->popup.kind == PopupTarget::Kind::Marker || m_state->popup.kind == PopupTarget::Kind::TrackMarker)
        PlacePopup();
    Refresh(false);
}

void MapWindow::ToolbarsChanged()
{
    // A drawing whose tool went disabled stops.
    if (m_draft.Active() && !ToolEnabled(*m_state, m_draft.Kind()))
        m_draft.Cancel();
    Refresh(false);
}

bool MapWindow::StartDrawing(int eventKind)
{
    if (!IsDrawingTool(eventKind) || !ToolEnabled(*m_state, eventKind))
        return false;
    m_draft.Begin(eventKind);
    SetCursor(wxCursor(wxCURSOR_CROSS));
    Refresh(false);
    return true;
}

// The handle is remembered even if no such vehicle is found or it has no position yet; the map is
// then redrawn where it is. 0 clears the selection.
void MapWindow::SelectVehicle(long handle)
{
    m_state->selectedVehicle = handle;
    if (handle != 0) {
        if (const std::optional<VehicleView> v = m_state->vehicles.Find(handle); v && v->positioned) {
            CentreOn(v->world, 0);
            return;
        }
    }
    Refresh(false);
}

void MapWindow::ShowMarker(long marker)
{
    WorldPoint centre;
    {
        // Held only for this block. CentreOn and OpenPopup below lock it again, so calling them
        // inside would deadlock.
        std::lock_guard<std::mutex> g(m_state->shapesLock);
        const MarkerShape* shape = m_state->markers.Find(marker);
        if (!shape || !shape->Drawn())
            return;
        // Grows a bounding box from the first point; its middle becomes the centre of the view.
        WorldPoint low = shape->world.front(), high = low;
        for (const WorldPoint& w : shape->world) {
            low = WorldPoint{std::min(low.x, w.x), std::min(low.y, w.y)};
            high = WorldPoint{std::max(high.x, w.x), std::max(high.y, w.y)};
        }
        centre = WorldPoint{(low.x + high.x) / 2, (low.y + high.y) / 2};
        // Zoom out until the whole shape fits.
        while (m_view.zoom > kMinZoom && ((high.x - low.x) * m_view.Scale() > m_view.width * 0.9 ||
                                          (high.y - low.y) * m_view.Scale() > m_view.height * 0.9))
            --m_view.zoom;
    }
    CentreOn(centre, 0);
    OpenPopup(PopupTarget{PopupTarget::Kind::Marker, marker, 0});
}

void MapWindow::SelectTrackMarker(long track, int markerId)
{
    // A negative id closes the popup, but only if it belongs to this track; another object's popup
    // stays open.
    if (markerId < 0) {
        if (m_state->popup.kind == PopupTarget::Kind::TrackMarker && m_state->popup.handle == track)
            OpenPopup(PopupTarget{});
        return;
    }
    OpenPopup(PopupTarget{PopupTarget::Kind::TrackMarker, track, markerId});
}

// Builds the HTML for the target and shows it. Empty HTML, whether from an empty target or an
// object that is not found or not drawn, closes the popup instead. Must be called without
// shapesLock, which the marker cases take themselves.
void MapWindow::OpenPopup(const PopupTarget& target)
{
    std::wstring html;
    switch (target.kind) {
    case PopupTarget::Kind::None:
        break;
    case PopupTarget::Kind::Vehicle: {
        const std::optional<VehicleView> v = m_state->vehicles.Find(target.handle);
        if (!v)
            break;
        std::wstring status;
        if (MAP_StatusCB callback = m_state->callbacks.status) {
            std::vector<wchar_t> text(kStatusCapacity, L'\0');
            callback(target.handle, text.data(), kStatusCapacity, m_state->callbacks.statusUser);
            // The callback may fill the whole buffer without a closing zero; this bounds the text
            // to 1023 characters.
            text.back() = L'\0';
            status = text.data();
        }
        html = VehiclePopupHtml(*v, status);
        break;
    }
    case PopupTarget::Kind::Marker: {
        // Held while the HTML is built, because `shape` points into the shared collection.
        std::lock_guard<std::mutex> g(m_state->shapesLock);
        if (const MarkerShape* shape = m_state->markers.Find(target.handle); shape && shape->Drawn())
            html = MarkerPopupHtml(shape->name, shape->popup, shape->label);
        break;
    }
    case PopupTarget::Kind::TrackMarker: {
        std::lock_guard<std::mutex> g(m_state->shapesLock);
        if (const Track* track = m_state->tracks.Find(target.handle)) {
            const auto marker = track->markers.find(target.trackMarker);
            if (marker != track->markers.end() && marker->second.placed)
                html = TrackMarkerPopupHtml(marker->second);
        }
        break;
    }
    }
    if (html.empty()) {
        m_state->popup = PopupTarget{};
        m_popup->Hide();
        return;
    }
    // Set before PlacePopup, which reads the target from the state. A vehicle without a position
    // is closed again there, since it has no anchor.
    m_state->popup = target;
    m_popup->SetHtml(html);
    PlacePopup();
}

// Rebuilds the content, but only for the popup now on show, so a change to another object does not
// open one.
void MapWindow::RefreshPopupOf(const PopupTarget& target)
{
    if (m_state->popup == target && m_popup->IsShown())
        OpenPopup(target);
}

// Gives the window pixel the popup belongs to, or false, leaving `at` untouched, when the object
// is gone or has no place. A marker is anchored at its first point, not at its middle.
bool MapWindow::PopupAnchor(wxPoint& at) const
{
    const PopupTarget& target = m_state->popup;
    WorldPoint world;
    switch (target.kind) {
    case PopupTarget::Kind::None:
        return false;
    case PopupTarget::Kind::Vehicle: {
        const std::optional<VehicleView> v = m_state->vehicles.Find(target.handle);
        if (!v || !v->positioned)
            return false;
        world = v->world;
        break;
    }
    case PopupTarget::Kind::Marker: {
        std::lock_guard<std::mutex> g(m_state->shapesLock);
        const MarkerShape* shape = m_state->markers.Find(target.handle);
        if (!shape || !shape->Drawn())
            return false;
        world = shape->world.front();
        break;
    }
    case PopupTarget::Kind::TrackMarker: {
        std::lock_guard<std::mutex> g(m_state->shapesLock);
        const Track* track = m_state->tracks.Find(target.handle);
        if (!track)
            return false;
        const auto marker = track->markers.find(target.trackMarker);
        if (marker == track->markers.end() || !marker->second.placed)
            return false;
        world = marker->second.world;
        break;
    }
    }
    at = wxPoint(static_cast<int>(std::lround(m_view.ScreenX(world.x))),
                 static_cast<int>(std::lround(m_view.ScreenY(world.y))));
    return true;
}

void MapWindow::PlacePopup()
{
    wxPoint at;
    if (!PopupAnchor(at)) {
        // The object has disappeared since the popup was opened, so the popup goes with it.
        if (m_state->popup.kind != PopupTarget::Kind::None) {
            m_state->popup = PopupTarget{};
            m_popup->Hide();
        }
        return;
    }
    const wxSize size = m_popup->GetSize();
    const wxSize client = GetClientSize();
    // Above the object, held inside the map.
    int x = at.x - size.x / 2;
    // With the object at (400, 300) and a popup of 260 x 100, the corner is (270, 184). With the
    // object at y = 100 the result would be -16, so the popup goes below it, at 116.
    int y = at.y - size.y - 16;
    if (y < 2)
        y = at.y + 16;
    // The inner max keeps the upper bound from falling under 2, as clamp needs low <= high. A
    // popup wider than the map then starts at 2 and runs over the far edge.
    x = std::clamp(x, 2, std::max(2, client.x - size.x - 2));
    y = std::clamp(y, 2, std::max(2, client.y - size.y - 2));
    m_popup->Move(x, y);
    if (!m_popup->IsShown())
        m_popup->Show();
}

void MapWindow::TileArrived(const std::string& url)
{
    (void)url;
    // With an overlay the program is told and no repaint is asked for here.
    if (m_state->overlay && m_state->callbacks.refresh) {
        RaiseRefresh(MAP_REFRESH_OVERLAY);
        return;
    }
    Refresh(false);
}

void MapWindow::TileSourceChanged()
{
    // Forgets what was asked of the old source, so the next paint asks for its tiles afresh.
    m_wanted.clear();
    Refresh(false);
}

// Joins bursts of changes into one repaint. If the last paint is at least kVehicleFrameMs ago it
// repaints at once, otherwise the timer covers the time left. A timer already running is not
// restarted, so steady changes cannot keep putting the repaint off.
void MapWindow::ScheduleRedraw()
{
    const auto since = std::chrono::steady_clock::now() - m_lastPaint;
    const int waited = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    if (waited >= kVehicleFrameMs) {
        Refresh(false);
        return;
    }
    if (!m_redrawTimer.IsRunning())
        m_redrawTimer.StartOnce(kVehicleFrameMs - waited);
}

// Serves both timers; they differ only in that the retry timer also clears the wanted tiles.
void MapWindow::OnRedrawTimer(wxTimerEvent& event)
{
    if (event.GetId() == m_tileRetryTimer.GetId())
        m_wanted.clear(); // the next paint asks for the missing tiles again
    Refresh(false);
}

void MapWindow::RaiseEvent(int kind, const std::wstring& first, const std::wstring& second, const std::wstring& third)
{
    // Delivered from the event loop, after the handler that raised it: the
    // program may open dialogs or free the map in its callback.
    std::weak_ptr<MapState> weak = m_state;
    // The strings are captured by value, as the caller's may be gone by then. The pointers given
    // to the program hold only during its callback.
    CallAfter([weak, kind, first, second, third] {
        // Keeps the state alive through the callback even if the program frees the map in it. The
        // callback is looked up at delivery, so one removed in the meantime is not called.
        const std::shared_ptr<MapState> s = weak.lock();
        if (!s || !s->callbacks.marker)
            return;
        s->callbacks.marker(kind, first.c_str(), second.c_str(), third.c_str(), s->callbacks.markerUser);
    });
}

// Queued in the same way as RaiseEvent, so the program's callback never runs inside the method
// that raised it.
void MapWindow::RaiseRefresh(int what)
{
    std::weak_ptr<MapState> weak = m_state;
    CallAfter([weak, what] {
        const std::shared_ptr<MapState> s = weak.lock();
        if (!s || !s->callbacks.refresh)
            return;
        s->callbacks.refresh(what, s->callbacks.refreshUser);
    });
}

// To be called after each change of m_view: the popup follows its object, an overlay program
// learns of the new area, and the map is redrawn.
void MapWindow::ViewChanged()
{
    if (m_state->popup.kind != PopupTarget::Kind::None)
        PlacePopup();
    if (m_state->overlay && m_state->callbacks.refresh)
        RaiseRefresh(MAP_REFRESH_AREA);
    Refresh(false);
}

// The layout is worked out anew for the current size; a number without a button gives an empty
// rectangle.
wxRect MapWindow::ToolRect(int number) const
{
    for (const ToolButton& b : LayoutTools(*m_state, GetClientSize()))
        if (b.number == number)
            return b.rect;
    return wxRect();
}

// Rounded to the nearest pixel; a place outside the view gives a point outside the window.
wxPoint MapWindow::ScreenOf(double lng, double lat) const
{
    const WorldPoint w = LngLatToWorld(lng, lat);
    return wxPoint(static_cast<int>(std::lround(m_view.ScreenX(w.x))),
                   static_cast<int>(std::lround(m_view.ScreenY(w.y))));
}

GeoPoint MapWindow::GeoAt(wxPoint point) const
{
    GeoPoint g;
    WorldToLngLat(m_view.ToWorld(point.x, point.y), g.lng, g.lat);
    return g;
}

void MapWindow::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    m_view.width = size.x;
    m_view.height = size.y;
    // The popup is held inside the client area, so a new size can move it even though its object
    // stays where it is.
    if (m_state->popup.kind != PopupTarget::Kind::None)
        PlacePopup();
    Refresh(false);
    // Lets wx go on with its own handling of the size event.
    event.Skip();
}

} // namespace mapview
