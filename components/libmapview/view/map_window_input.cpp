// The map window's input: drags pan, the wheel and double clicks zoom, the
// toolbars start drawings and raise map events, clicks open popups, right
// clicks open the vehicle menu or ask for the map's context menu.
#include "components/libmapview/view/map_window.h"

#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/view/map_popup.h"
#include "components/libmapview/view/vehicle_icons.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <wx/menu.h>

namespace mapview {

namespace {

// A press that moves further than this is a drag, not a click.
constexpr int kDragPixels = 3;
// Radius for a lone vehicle while grouping is on, and for track markers. With grouping off
// VehicleAt tests a square made from the icon size instead.
constexpr int kVehicleHitPixels = 12;
// Added to half the icon size on each side.
constexpr int kVehicleIconMargin = 4;
constexpr int kGroupHitPixels = 14;
constexpr int kLineHitPixels = 5;
// Menu ids: a vehicle entry is base + index * 1000 + sub-entry.
constexpr int kVehicleMenuBase = wxID_HIGHEST + 4000;
constexpr int kVehicleMenuEntries = 100;
constexpr int kVehicleMenuSubEntries = 1000;
constexpr int kMapTypeMenuBase = kVehicleMenuBase + kVehicleMenuEntries * kVehicleMenuSubEntries;

// Even-odd test: counts the polygon edges that a ray from p towards larger x crosses. In the
// square (0,0) (10,0) (10,10) (0,10) the point (5,5) has only the edge at x = 10 to its right, so
// one flip leaves it inside. An empty polygon gives false, since the loop never runs.
bool PointInPolygon(const std::vector<wxPoint>& polygon, wxPoint p)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const wxPoint& a = polygon[i];
        const wxPoint& b = polygon[j];
        // An edge counts only when its ends lie on different sides of p.y. That skips horizontal
        // edges, which would divide by zero below, and makes a ray through a shared corner count
        // consistently.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < static_cast<double>(b.x - a.x) * (p.y - a.y) / static_cast<double>(b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Distance from p to the nearest point of the segment, not of the endless line through it. For a
// (0,0), b (10,0) and p (13,4), t is 1.3, clamped to 1, so the distance is taken to b and comes
// out as 5.
double SegmentDistance(wxPoint a, wxPoint b, wxPoint p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // When both ends fall on the same pixel there is no direction to project on; t = 0 measures to
    // a.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

} // namespace

// Hides the wxWindow method of the same name, because wxWidgets asserts when a window releases a
// mouse it has not captured. OnLeftUp can therefore call it after presses that took no capture.
void MapWindow::ReleaseMouse()
{
    if (HasCapture())
        wxWindow::ReleaseMouse();
}

// At either zoom limit the clamp leaves the level as it was, and the early return spares the
// ViewChanged work.
void MapWindow::ZoomBy(int steps, wxPoint at)
{
    const int zoom = std::clamp(m_view.zoom + steps, kMinZoom, kMaxZoom);
    if (zoom == m_view.zoom)
        return;
    m_view.ZoomAt(zoom, at.x, at.y);
    ViewChanged();
}

void MapWindow::OnLeftDown(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    SetFocus();
    const wxPoint at = event.GetPosition();
    // Posted for a left press anywhere in the window, toolbars included. It runs after this
    // handler, when the map may be gone or the callback cleared, so the state is held weakly and
    // the callback is tested a second time.
    if (m_state->callbacks.clickMap) {
        std::weak_ptr<MapState> weak = m_state;
        CallAfter([weak] {
            const std::shared_ptr<MapState> s = weak.lock();
            if (s && s->callbacks.clickMap)
                s->callbacks.clickMap(s->callbacks.clickMapUser);
        });
    }
    // The press only notes the tool; OnLeftUp runs it if the release is over the same one. Moving
    // off before releasing calls it off.
    m_pressedTool = ToolAt(LayoutTools(*m_state, GetClientSize()), at);
    m_leftDown = true;
    m_dragged = false;
    m_drawDrag = false;
    m_pressAt = m_lastAt = at;
    if (m_pressedTool != 0)
        return;
    if (m_draft.Active()) {
        // A point is complete with the press. Clearing m_leftDown makes OnLeftUp ignore the
        // release, which would otherwise go on to ClickAt.
        if (m_draft.Kind() == MAP_EVENT_POINT) {
            if (const std::optional<DrawnShape> shape = m_draft.Press(GeoAt(at))) {
                const EventTexts t = ShapeEventTexts(*shape);
                SetCursor(wxNullCursor);
                RaiseEvent(shape->eventKind, t.first, t.second, t.third);
                Refresh(false);
            }
            m_leftDown = false;
            return;
        }
        // Shapes drawn by dragging take their first position here. The other shapes get their
        // corners from ClickAt on release, so with those a drag still pans the map.
        if (m_draft.DragDraws()) {
            m_draft.Press(GeoAt(at));
            m_drawDrag = true;
        }
    }
    // With the capture, moves and the release still arrive when the pointer leaves the window
    // during a drag.
    if (!HasCapture())
        CaptureMouse();
}

void MapWindow::OnMotion(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    const wxPoint at = event.GetPosition();
    // The button state in the event is checked as well as m_leftDown, so a drag does not go on
    // after a release that the window never received.
    if (!m_leftDown || !event.LeftIsDown()) {
        const int tool = ToolAt(LayoutTools(*m_state, GetClientSize()), at);
        if (tool != m_hoverTool) {
            m_hoverTool = tool;
            SetToolTip(tool != 0 ? ToolTipText(tool) : wxString());
        }
        // Lets a shape that already has a corner follow the pointer between clicks.
        if (m_draft.Active() && !m_draft.Corners().empty()) {
            m_draft.Move(GeoAt(at));
            Refresh(false);
        }
        return;
    }
    if (m_pressedTool != 0)
        return;
    // Stays set until the next press, so coming back to the starting point does not turn a drag
    // into a click. A move of 3 pixels is still a click, 4 is a drag.
    if (std::abs(at.x - m_pressAt.x) > kDragPixels || std::abs(at.y - m_pressAt.y) > kDragPixels)
        m_dragged = true;
    if (m_drawDrag) {
        m_draft.Move(GeoAt(at));
        Refresh(false);
    } else if (m_dragged) {
        // Pans by the step since the last move, not since the press. Pressed at x = 100 and moved
        // to 102, then 105, the map pans by 3.
        m_view.PanBy(at.x - m_lastAt.x, at.y - m_lastAt.y);
        if (m_state->popup.kind != PopupTarget::Kind::None)
            PlacePopup();
        Refresh(false);
    }
    m_lastAt = at;
}

void MapWindow::OnLeftUp(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    // Done before the m_leftDown test, so that the capture is given back even when the press has
    // already been dealt with or dropped.
    ReleaseMouse();
    if (!m_leftDown)
        return;
    m_leftDown = false;
    const wxPoint at = event.GetPosition();
    if (m_pressedTool != 0) {
        const int tool = m_pressedTool;
        m_pressedTool = 0;
        if (ToolAt(LayoutTools(*m_state, GetClientSize()), at) == tool)
            ToolClicked(tool);
        return;
    }
    if (m_drawDrag) {
        m_drawDrag = false;
        if (const std::optional<DrawnShape> shape = m_draft.Release(GeoAt(at))) {
            const EventTexts t = ShapeEventTexts(*shape);
            SetCursor(wxNullCursor);
            RaiseEvent(shape->eventKind, t.first, t.second, t.third);
        }
        Refresh(false);
        return;
    }
    // While the drag ran, OnMotion only repainted; ViewChanged is called once, at its end.
    if (m_dragged) {
        ViewChanged();
        return;
    }
    ClickAt(at);
}

// The first match wins: a shape being drawn, then vehicles, track markers and markers. A click
// that hits none of them closes the open popup.
void MapWindow::ClickAt(wxPoint at)
{
    if (m_draft.Active()) {
        m_draft.Click(GeoAt(at));
        Refresh(false);
        return;
    }
    bool grouped = false;
    WorldPoint groupCentre;
    if (const long vehicle = VehicleAt(at, &grouped, &groupCentre)) {
        // The zoom is set directly, so CentreOn gets 0 to keep it. One level below kMaxZoom the
        // cap allows a single step, and at kMaxZoom VehicleAt no longer groups.
        if (grouped) {
            // A group opens up: closer in, around it.
            m_view.zoom = std::min(kMaxZoom, m_view.zoom + 2);
            CentreOn(groupCentre, 0);
            return;
        }
        m_state->selectedVehicle = vehicle;
        const PopupTarget target{PopupTarget::Kind::Vehicle, vehicle, 0};
        // Opened once the mouse handler has returned. The call is queued on this window, and
        // wxWidgets drops a window's pending events when it is destroyed.
        CallAfter([this, target] { OpenPopup(target); });
        Refresh(false);
        return;
    }
    long track = 0;
    int markerId = 0;
    if (TrackMarkerAt(at, track, markerId)) {
        const PopupTarget target{PopupTarget::Kind::TrackMarker, track, markerId};
        CallAfter([this, target] { OpenPopup(target); });
        return;
    }
    long marker = 0;
    if (MarkerAt(at, marker)) {
        const PopupTarget target{PopupTarget::Kind::Marker, marker, 0};
        CallAfter([this, target] { OpenPopup(target); });
        Refresh(false);
        return;
    }
    if (m_state->popup.kind != PopupTarget::Kind::None) {
        OpenPopup(PopupTarget{});
        Refresh(false);
    }
}

// wxWidgets sends this in place of the second press, after the first click has gone through
// OnLeftDown and OnLeftUp. While drawing by clicks, that first click has already been passed to
// the draft.
void MapWindow::OnLeftDoubleClick(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    const wxPoint at = event.GetPosition();
    if (ToolAt(LayoutTools(*m_state, GetClientSize()), at) != 0) {
        // A quick second press of a tool is a second press.
        OnLeftDown(event);
        return;
    }
    if (m_draft.Active()) {
        if (const std::optional<DrawnShape> shape = m_draft.Finish()) {
            const EventTexts t = ShapeEventTexts(*shape);
            SetCursor(wxNullCursor);
            RaiseEvent(shape->eventKind, t.first, t.second, t.third);
        } else if (m_draft.Kind() == MAP_EVENT_POINT || m_draft.DragDraws()) {
            OnLeftDown(event);
            return;
        }
        Refresh(false);
        return;
    }
    ZoomBy(1, at);
}

void MapWindow::OnRightDown(wxMouseEvent&)
{
    HandlerScope scope(*this);
    // Must be read before Cancel: the press that puts a tool down must not also open a menu on its
    // release.
    m_rightPressed = !m_draft.Active();
    if (m_draft.Active()) {
        m_draft.Cancel();
        SetCursor(wxNullCursor);
        Refresh(false);
    }
}

void MapWindow::OnRightUp(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    // The menus open on the release: a menu opened by the press took the
    // release of an ordinary click for a click outside it and closed again.
    if (!std::exchange(m_rightPressed, false))
        return;
    const wxPoint at = event.GetPosition();
    if (ToolAt(LayoutTools(*m_state, GetClientSize()), at) != 0)
        return;
    // Without the grouped argument a group is not told apart: a right click on one opens the menu
    // of the group's first vehicle.
    if (const long vehicle = VehicleAt(at, nullptr, nullptr)) {
        CallAfter([this, vehicle, at] { ShowVehicleMenu(vehicle, at); });
        return;
    }
    // A context menu tool that is shown but not enabled blocks the right click too; one that is
    // not shown leaves it working.
    if (!ToolEnabled(*m_state, MAP_EVENT_CONTEXT_MENU) && m_state->tools[MAP_EVENT_CONTEXT_MENU].shown)
        return;
    const GeoPoint g = GeoAt(at);
    RaiseEvent(MAP_EVENT_CONTEXT_MENU, FormatDegrees(g.lng), FormatDegrees(g.lat), L"");
}

// Adds up partial rotations, since fine wheels and touchpads send less than a notch at a time.
// With a delta of 120, three turns of 50 make 150: one step, with 30 carried over. Backward turns
// work alike with negative numbers.
void MapWindow::OnWheel(wxMouseEvent& event)
{
    HandlerScope scope(*this);
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL)
        return;
    // Also keeps the division below from dividing by zero.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    m_wheel += event.GetWheelRotation();
    const int steps = m_wheel / delta;
    m_wheel -= steps * delta;
    if (steps != 0)
        ZoomBy(steps, event.GetPosition());
}

// wxWidgets requires a window that captures the mouse to handle this event. The press is
// forgotten, so a later release does not click, run a tool or complete a shape.
void MapWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_leftDown = false;
    m_drawDrag = false;
    m_pressedTool = 0;
}

void MapWindow::OnKeyDown(wxKeyEvent& event)
{
    HandlerScope scope(*this);
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
        if (m_draft.Active()) {
            m_draft.Cancel();
            SetCursor(wxNullCursor);
            Refresh(false);
        }
        return;
    case '+':
    case '=':
    case WXK_NUMPAD_ADD:
        ZoomBy(1, wxPoint(m_view.width / 2, m_view.height / 2));
        return;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
        ZoomBy(-1, wxPoint(m_view.width / 2, m_view.height / 2));
        return;
    default:
        // Passes other keys on to the default handling.
        event.Skip();
    }
}

void MapWindow::ToolClicked(int number)
{
    if (!ToolEnabled(*m_state, number))
        return;
    const wxPoint centre(m_view.width / 2, m_view.height / 2);
    switch (number) {
    case kZoomInButton:
        ZoomBy(1, centre);
        return;
    case kZoomOutButton:
        ZoomBy(-1, centre);
        return;
    case MAP_EVENT_FULL_SCREEN:
        RaiseEvent(MAP_EVENT_FULL_SCREEN, L"", L"", L"");
        return;
    case MAP_EVENT_CONTEXT_MENU: {
        const GeoPoint g = GeoAt(centre);
        RaiseEvent(MAP_EVENT_CONTEXT_MENU, FormatDegrees(g.lng), FormatDegrees(g.lat), L"");
        return;
    }
    case MAP_EVENT_SAVE_VIEW: {
        const GeoPoint g = GeoAt(centre);
        RaiseEvent(MAP_EVENT_SAVE_VIEW, FormatDegrees(g.lng), FormatDegrees(g.lat),
                   std::to_wstring(m_view.zoom));
        return;
    }
    case MAP_EVENT_MAP_TYPE: {
        const wxRect r = ToolRect(MAP_EVENT_MAP_TYPE);
        // PopupMenu returns only when the menu closes. Called from here it would keep
        // m_handlerDepth raised all that time, so it waits for the handler to end.
        CallAfter([this, at = r.GetBottomLeft()] { ShowMapTypeMenu(at); });
        return;
    }
    default:
        if (IsDrawingTool(number)) {
            if (m_draft.Active() && m_draft.Kind() == number) {
                m_draft.Cancel(); // a second press puts the tool down
                SetCursor(wxNullCursor);
                Refresh(false);
            } else {
                StartDrawing(number);
            }
        }
        return;
    }
}

// Runs from CallAfter, outside any HandlerScope, so the program may free the map during the
// refresh callback. The local keep holds the state alive across that call.
void MapWindow::ShowVehicleMenu(long vehicle, wxPoint at)
{
    const std::shared_ptr<MapState> keep = m_state;
    if (MAP_MenuRefreshCB refresh = keep->callbacks.menuRefresh) {
        keep->vehicles.ClearRefreshedMenu(vehicle);
        // Names the vehicle whose menu is being refreshed, and is non-zero only while the callback
        // runs.
        keep->refreshingMenuOf = vehicle;
        refresh(vehicle, keep->callbacks.menuRefreshUser);
        keep->refreshingMenuOf = 0;
        // Asked through keep, because after the callback this window's own members may no longer
        // exist.
        if (keep->window != this)
            return; // the program freed the map in its callback
    }
    // Looked up after the callback, so that the menu shows what the program has just set. A
    // vehicle removed meanwhile, or one without entries, opens nothing.
    const std::optional<VehicleView> view = keep->vehicles.Find(vehicle);
    if (!view || view->menu.empty())
        return;
    wxMenu menu;
    for (const auto& [index, entry] : view->menu) {
        if (index < 0 || index >= kVehicleMenuEntries)
            continue;
        const int base = kVehicleMenuBase + index * kVehicleMenuSubEntries;
        // An entry marked as having sub-entries but with none in its list becomes a plain item.
        if (entry.hasSubEntries && !entry.subEntries.empty()) {
            auto* sub = new wxMenu;
            for (const auto& [subIndex, caption] : entry.subEntries)
                if (subIndex >= 0 && subIndex < kVehicleMenuSubEntries)
                    sub->Append(base + subIndex, caption);
            menu.AppendSubMenu(sub, entry.caption);
        } else {
            menu.Append(base, entry.caption);
        }
    }
    if (menu.GetMenuItemCount() == 0)
        return;
    // The menu event carries only an id; OnMenu takes the vehicle from here.
    m_menuVehicle = vehicle;
    PopupMenu(&menu, at);
}

void MapWindow::ShowMapTypeMenu(wxPoint at)
{
    // A copy, because the item ids are positions in this list: OnMenu must read the same order
    // even if the layers change while the menu is open.
    m_menuLayers = m_state->layers;
    if (m_menuLayers.empty())
        return;
    wxMenu menu;
    for (size_t i = 0; i < m_menuLayers.size(); ++i) {
        wxMenuItem* item = menu.AppendRadioItem(kMapTypeMenuBase + static_cast<int>(i),
                                                wxString::Format("Map type %d", m_menuLayers[i]));
        item->Check(m_menuLayers[i] == m_state->mapType);
    }
    PopupMenu(&menu, at);
}

void MapWindow::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= kMapTypeMenuBase && id < kMapTypeMenuBase + static_cast<int>(m_menuLayers.size())) {
        RaiseEvent(MAP_EVENT_MAP_TYPE, std::to_wstring(m_menuLayers[id - kMapTypeMenuBase]), L"", L"");
        return;
    }
    if (id < kVehicleMenuBase || id >= kMapTypeMenuBase) {
        event.Skip();
        return;
    }
    // Undoes the id arithmetic of ShowVehicleMenu: base + 2005 is entry 2, sub-entry 5. A plain
    // entry reports sub-entry 0.
    const int item = (id - kVehicleMenuBase) / kVehicleMenuSubEntries;
    const int subItem = (id - kVehicleMenuBase) % kVehicleMenuSubEntries;
    const long vehicle = m_menuVehicle;
    std::weak_ptr<MapState> weak = m_state;
    CallAfter([weak, vehicle, item, subItem] {
        const std::shared_ptr<MapState> s = weak.lock();
        if (s && s->callbacks.clickMenu)
            s->callbacks.clickMenu(vehicle, item, subItem, s->callbacks.clickMenuUser);
    });
}

// Returns the handle of the vehicle under the point, or 0. For a group it is the handle of the
// group's first sprite, with *grouped set. Both pointers may be null, but groupCentre is filled
// only when grouped is given too.
long MapWindow::VehicleAt(wxPoint point, bool* grouped, WorldPoint* groupCentre) const
{
    std::vector<VehicleSprite> sprites;
    m_state->vehicles.CollectSprites(m_view, VehicleIcons::kSize, sprites);
    if (grouped)
        *grouped = false;
    const long selected = m_state->selectedVehicle;
    if (m_state->Grouped() && m_view.zoom < kMaxZoom) {
        std::vector<VehicleGroup> groups;
        std::vector<uint32_t> groupOf;
        GroupSprites(sprites, kGroupRadius, selected, groups, groupOf);
        // Searched from the end, so where groups overlap the later one takes the click.
        for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
            const double reach = it->count > 1 ? kGroupHitPixels : kVehicleHitPixels;
            if (std::hypot(it->x - point.x, it->y - point.y) > reach)
                continue;
            if (it->count > 1 && grouped) {
                *grouped = true;
                if (groupCentre)
                    *groupCentre = m_view.ToWorld(it->x, it->y);
            }
            return sprites[it->first].handle;
        }
        return 0;
    }
    // The whole icon takes the click, and a margin round it: a click just
    // beside a vehicle means the vehicle, not the map under it.
    constexpr double reach = VehicleIcons::kSize / 2.0 + kVehicleIconMargin;
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it)
        if (std::abs(it->x - point.x) <= reach && std::abs(it->y - point.y) <= reach)
            return it->handle;
    return 0;
}

// The outputs are written only on a hit. Takes shapesLock, which is not recursive, so the caller
// must not hold it.
bool MapWindow::TrackMarkerAt(wxPoint point, long& track, int& markerId) const
{
    std::lock_guard<std::mutex> g(m_state->shapesLock);
    for (const auto& [handle, t] : m_state->tracks.All()) {
        for (const auto& [id, marker] : t.markers) {
            if (!marker.placed)
                continue;
            if (std::hypot(m_view.ScreenX(marker.world.x) - point.x, m_view.ScreenY(marker.world.y) - point.y) <=
                kVehicleHitPixels) {
                track = handle;
                markerId = id;
                return true;
            }
        }
    }
    return false;
}

// Goes through the markers from last to first, so the later of two overlapping ones is found. Like
// TrackMarkerAt, it must be called without shapesLock held.
bool MapWindow::MarkerAt(wxPoint point, long& marker) const
{
    std::lock_guard<std::mutex> g(m_state->shapesLock);
    const auto& all = m_state->markers.All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const MarkerShape& shape = it->second;
        if (!shape.Drawn())
            continue;
        std::vector<wxPoint> screen;
        for (const WorldPoint& w : shape.world)
            screen.emplace_back(static_cast<int>(std::lround(m_view.ScreenX(w.x))),
                                static_cast<int>(std::lround(m_view.ScreenY(w.y))));
        bool hit = false;
        switch (shape.kind) {
        case MAP_SHAPE_POINT:
            // Two discs: radius 9 centred 14 pixels above the marker's position, and radius 6 on
            // the position itself. For a marker at (100,100), a click at (100,80) is 6 pixels from
            // the upper centre and hits.
            hit = std::hypot(screen[0].x - point.x, screen[0].y - 14 - point.y) <= 9 ||
                  std::hypot(screen[0].x - point.x, screen[0].y - point.y) <= 6;
            break;
        case MAP_SHAPE_CIRCLE:
            // The radius is turned into pixels for the circle's latitude and the current zoom: 500
            // metres at 10 metres per pixel reach 50 pixels.
            hit = std::hypot(screen[0].x - point.x, screen[0].y - point.y) <=
                  shape.radiusMetres / MetresPerPixel(shape.points[0].lat, m_view.zoom);
            break;
        case MAP_SHAPE_LINE:
            for (size_t i = 1; i < screen.size() && !hit; ++i)
                hit = SegmentDistance(screen[i - 1], screen[i], point) <= kLineHitPixels;
            break;
        default:
            // Every other kind counts as a filled area, so a click anywhere inside hits, not just
            // one on the outline.
            hit = PointInPolygon(screen, point);
            break;
        }
        if (hit) {
            marker = it->first;
            return true;
        }
    }
    return false;
}

} // namespace mapview
