// The map window's painting, layer by layer: background and region
// outlines, tiles, markers, tracks, vehicles, the shape being drawn and the
// toolbars.
#include "components/libmapview/view/map_window.h"

#include "components/libmapview/mapview_map.h"
#include "components/libmapview/view/vehicle_icons.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

namespace mapview {

namespace {

// Shows wherever no tile covers it, since the outlines over it are drawn with a transparent brush.
const wxColour kMapBackground(236, 238, 233);
const wxColour kOutlineColour(150, 154, 160);
// Screen coordinates are held within this, so that the drawing library
// never sees numbers it cannot take (deep zoom levels).
constexpr double kScreenLimit = 1 << 22;

wxColour ColourOf(const Rgb& rgb, unsigned char alpha = wxALPHA_OPAQUE)
{
    return wxColour(rgb.r, rgb.g, rgb.b, alpha);
}

// The clamp comes before the rounding, because a double too large for the integer type has no
// defined result: 5,000,000.0 comes out as 4,194,304.
int ScreenInt(double v)
{
    return static_cast<int>(std::lround(std::clamp(v, -kScreenLimit, kScreenLimit)));
}

// A small label with a pale box behind it; x is the text's centre or its
// left edge.
void DrawLabel(wxDC& dc, const wxString& text, int x, int y, bool centred)
{
    // The box is 4 pixels wider than the text, so without this an unnamed shape would still get a
    // sliver of it.
    if (text.empty())
        return;
    // Measured in the font the dc holds at the moment, so the caller must have set it beforehand.
    const wxSize extent = dc.GetTextExtent(text);
    const int left = centred ? x - extent.x / 2 : x;
    // The dc keeps this pen and the brush below after the call, so callers set their own again
    // before the next shape.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 255, 255, 210)));
    dc.DrawRectangle(left - 2, y - 1, extent.x + 4, extent.y + 2);
    dc.DrawText(text, left, y);
}

// Bounds that just touch an edge count as visible. GetRight() is x + width - 1, so a box at x =
// -80 with width 80 ends at -1 and is outside.
bool OutsideView(const wxRect& bounds, const Viewport& view)
{
    return bounds.GetRight() < 0 || bounds.GetBottom() < 0 || bounds.x > view.width || bounds.y > view.height;
}

// The two-corner wxRect includes both corners: points (2, 3) and (5, 9) give a width of 4 and a
// height of 7. An empty list gives a zero-sized rectangle whose right edge is -1, which
// OutsideView reports as outside.
wxRect BoundsOf(const std::vector<wxPoint>& points)
{
    if (points.empty())
        return wxRect();
    int x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const wxPoint& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

} // namespace

void MapWindow::OnPaint(wxPaintEvent&)
{
    HandlerScope scope(*this);
    // Created before the size check below, because a paint handler has to construct its paint dc
    // even when it draws nothing.
    wxAutoBufferedPaintDC dc(this);
    // The frame is composed in a bitmap of our own and put on the window in
    // one piece: thousands of small pictures drawn straight onto the
    // display's surface would each be a request to the display server.
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    // The bitmap is kept between paints and made anew only when the client size changes.
    if (!m_frame.IsOk() || m_frame.GetWidth() != size.x || m_frame.GetHeight() != size.y)
        m_frame = wxBitmap(size.x, size.y, 24);
    {
        // The inner scope ends the memory dc, and so releases m_frame, before the bitmap is drawn
        // on the window.
        wxMemoryDC frame(m_frame);
        PaintTo(frame);
    }
    dc.DrawBitmap(m_frame, 0, 0, false);
}

// Paints back to front, so the order of the calls decides what covers what. The font and text
// colour set here are what DrawLabel relies on in the later layers; a layer that changes them has
// to put them back.
void MapWindow::PaintTo(wxDC& dc)
{
    m_lastPaint = std::chrono::steady_clock::now();
    ++m_paints;
    dc.SetBackground(wxBrush(kMapBackground));
    dc.Clear();
    dc.SetFont(wxFont(wxFontInfo(8)));
    dc.SetTextForeground(wxColour(30, 30, 30));

    if (const std::shared_ptr<const OutlineLayer> outlines = m_services.Outlines())
        PaintOutlines(dc, *outlines);
    std::vector<std::string> missing;
    PaintTiles(dc, missing);
    // A repaint that misses the same tiles in the same order makes no new request. When the last
    // missing tile has arrived the lists differ again, so the service is told of an empty list.
    if (missing != m_wanted) {
        m_wanted = missing;
        m_services.WantTiles(static_cast<uint64_t>(m_state->handle), missing);
    }
    // Tiles that are missing get asked for again while the view stays.
    if (!missing.empty() && !m_tileRetryTimer.IsRunning())
        m_tileRetryTimer.StartOnce(kTileRetryMs);
    PaintMarkers(dc);
    PaintTracks(dc);
    PaintVehicles(dc);
    PaintDraft(dc);
    // With no draft the active number is 0, which no button carries, so none shows pressed.
    DrawTools(dc, LayoutTools(*m_state, GetClientSize()), *m_state, m_draft.Active() ? m_draft.Kind() : 0);
}

void MapWindow::PaintOutlines(wxDC& dc, const OutlineLayer& layer)
{
    // The view's top left and bottom right corners serve as the low and high bounds, which needs
    // world coordinates to grow rightwards and downwards as screen ones do. Comparing boxes in
    // world units skips an outline before any of its points are projected.
    const WorldPoint low = m_view.ToWorld(0, 0);
    const WorldPoint high = m_view.ToWorld(m_view.width, m_view.height);
    dc.SetPen(wxPen(kOutlineColour, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const ProjectedOutline& outline : layer.outlines) {
        if (outline.high.x < low.x || outline.low.x > high.x || outline.high.y < low.y || outline.low.y > high.y)
            continue;
        // m_points is a scratch buffer shared by several layers; each clears it before filling it,
        // and none may count on what another left there.
        m_points.clear();
        for (const WorldPoint& w : outline.points)
            m_points.emplace_back(ScreenInt(m_view.ScreenX(w.x)), ScreenInt(m_view.ScreenY(w.y)));
        dc.DrawPolygon(static_cast<int>(m_points.size()), m_points.data());
    }
}

void MapWindow::PaintTiles(wxDC& dc, std::vector<std::string>& missing)
{
    m_tilesShown = 0;
    for (const VisibleTile& tile : m_view.Tiles()) {
        const std::string url = m_services.TileUrl(m_state->mapType, tile.id);
        if (url.empty())
            break; // no tile server: the outlines show
        // No bitmap means the tile is not at hand yet: its place stays open to the outlines
        // beneath, and its URL goes on the list that PaintTo requests.
        if (const wxBitmap* bitmap = m_services.TileBitmap(url)) {
            dc.DrawBitmap(*bitmap, tile.left, tile.top, false);
            ++m_tilesShown;
        } else {
            missing.push_back(url);
        }
    }
    // Right only if the caller passes an empty list, as PaintTo does.
    m_tilesMissing = missing.size();
}

void MapWindow::PaintMarkers(wxDC& dc)
{
    // Held while all shapes are drawn. The mutex is not recursive, so the caller must not hold it
    // already; PaintTracks locks it afresh after this method has returned.
    std::lock_guard<std::mutex> g(m_state->shapesLock);
    for (const auto& [handle, shape] : m_state->markers.All()) {
        if (!shape.Drawn())
            continue;
        m_points.clear();
        for (const WorldPoint& w : shape.world)
            m_points.emplace_back(ScreenInt(m_view.ScreenX(w.x)), ScreenInt(m_view.ScreenY(w.y)));
        // Needs at least one world point in every shape that passes Drawn().
        const wxPoint first = m_points.front();
        // The marker whose popup is open counts as selected and gets a thicker pen or a larger
        // head.
        const bool selected = m_state->popup.kind == PopupTarget::Kind::Marker && m_state->popup.handle == handle;
        // This pen and translucent fill serve circles, rectangles and polygons; points and lines
        // replace what they need below.
        dc.SetPen(wxPen(ColourOf(shape.colour), selected ? 3 : 2));
        dc.SetBrush(wxBrush(ColourOf(shape.colour, 60)));
        switch (shape.kind) {
        case MAP_SHAPE_POINT: {
            // The margin keeps a point just off the edge, whose label may still reach into view:
            // at x = -39 the box ends at 0 and is drawn, at x = -40 it ends at -1 and is skipped.
            if (OutsideView(wxRect(first.x - 40, first.y - 40, 80, 80), m_view))
                continue;
            dc.SetPen(wxPen(wxColour(40, 40, 40), 1));
            dc.SetBrush(wxBrush(ColourOf(shape.colour)));
            dc.DrawLine(first.x, first.y, first.x, first.y - 10);
            dc.DrawCircle(first.x, first.y - 14, selected ? 7 : 6);
            wxString text = shape.name;
            if (!shape.label.empty())
                text = shape.label;
            DrawLabel(dc, text, first.x + 10, first.y - 20, false);
            break;
        }
        case MAP_SHAPE_CIRCLE: {
            const GeoPoint centre = shape.points.front();
            // The ground size of a pixel depends on latitude, so the scale is taken at the centre:
            // 500 metres at 2 metres per pixel gives a radius of 250.
            const double radius = shape.radiusMetres / MetresPerPixel(centre.lat, m_view.zoom);
            // Capped before the cast, so that the integer and the 2 * r + 1 below cannot overflow.
            const int r = static_cast<int>(std::min(radius, kScreenLimit));
            if (OutsideView(wxRect(first.x - r, first.y - r, 2 * r + 1, 2 * r + 1), m_view))
                continue;
            // At least 2 pixels, so that a circle stays visible when zoomed far out.
            dc.DrawCircle(first, std::max(r, 2));
            DrawLabel(dc, shape.name, first.x, first.y - 6, true);
            break;
        }
        case MAP_SHAPE_LINE: {
            if (OutsideView(BoundsOf(m_points), m_view))
                continue;
            dc.SetPen(wxPen(ColourOf(shape.colour), selected ? 4 : 3));
            dc.DrawLines(static_cast<int>(m_points.size()), m_points.data());
            DrawLabel(dc, shape.name, first.x + 6, first.y - 8, false);
            break;
        }
        default: { // rectangles and polygons
            const wxRect bounds = BoundsOf(m_points);
            if (OutsideView(bounds, m_view))
                continue;
            dc.DrawPolygon(static_cast<int>(m_points.size()), m_points.data());
            // The label sits at the middle of the bounding box, which for a concave polygon may
            // lie outside the shape itself.
            const int cx = bounds.x + bounds.width / 2, cy = bounds.y + bounds.height / 2;
            DrawLabel(dc, shape.name, cx, cy - 6, true);
            break;
        }
        }
    }
}

// Each track's line goes down before its own markers, and a later track covers an earlier one.
void MapWindow::PaintTracks(wxDC& dc)
{
    VehicleIcons& icons = SharedIcons();
    const int half = VehicleIcons::kSize / 2;
    std::lock_guard<std::mutex> g(m_state->shapesLock);
    for (const auto& [handle, track] : m_state->tracks.All()) {
        // The line, thinned to the points at least a pixel apart.
        m_points.clear();
        for (const WorldPoint& w : track.drawn) {
            const wxPoint p(ScreenInt(m_view.ScreenX(w.x)), ScreenInt(m_view.ScreenY(w.y)));
            // Compared with the last kept point only, so a track that comes back to an earlier
            // place still draws its way there.
            if (m_points.empty() || p != m_points.back())
                m_points.push_back(p);
        }
        // A track that shrinks to one pixel at this zoom becomes a dot, since a line needs two
        // points.
        if (m_points.size() >= 2) {
            dc.SetPen(wxPen(ColourOf(track.colour), 3));
            dc.DrawLines(static_cast<int>(m_points.size()), m_points.data());
        } else if (m_points.size() == 1) {
            dc.SetPen(wxPen(ColourOf(track.colour), 1));
            dc.SetBrush(wxBrush(ColourOf(track.colour)));
            dc.DrawCircle(m_points[0], 2);
        }
        for (const auto& [id, marker] : track.markers) {
            if (!marker.placed)
                continue;
            const int x = ScreenInt(m_view.ScreenX(marker.world.x));
            const int y = ScreenInt(m_view.ScreenY(marker.world.y));
            // Half an icon of margin, 12 pixels, keeps pictures that are partly in view.
            if (x < -half || y < -half || x > m_view.width + half || y > m_view.height + half)
                continue;
            // Kinds without a picture of their own come back as an invalid bitmap and are drawn as
            // a vehicle of family 0, turned to the marker's heading.
            const wxBitmap& point = icons.TrackPoint(marker.kind);
            if (point.IsOk())
                dc.DrawBitmap(point, x - half, y - half, true);
            else
                dc.DrawBitmap(icons.Vehicle(marker.image, 0, HeadingStep(marker.degrees)), x - half, y - half, true);
            if (track.selected == id) {
                dc.SetPen(wxPen(wxColour(220, 40, 40), 2));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawCircle(x, y, half + 3);
                DrawLabel(dc, marker.label, x, y + half + 2, true);
            }
        }
    }
}

void MapWindow::PaintVehicles(wxDC& dc)
{
    VehicleIcons& icons = SharedIcons();
    const int half = VehicleIcons::kSize / 2;
    m_sprites.clear();
    m_state->vehicles.CollectSprites(m_view, VehicleIcons::kSize, m_sprites);
    const long selected = m_state->selectedVehicle;
    // At the deepest zoom grouping is off, so vehicles close together are drawn one by one.
    const bool grouped = m_state->Grouped() && m_view.zoom < kMaxZoom;

    std::vector<VehicleSprite> singles;
    if (grouped) {
        GroupSprites(m_sprites, kGroupRadius, selected, m_groups, m_groupOf);
        // Set before the counts are measured, so that they are centred by their bold width.
        dc.SetFont(wxFont(wxFontInfo(8).Bold()));
        for (const VehicleGroup& group : m_groups) {
            const VehicleSprite& s = m_sprites[group.first];
            // A group of one is drawn as an ordinary vehicle further down.
            if (group.count == 1) {
                singles.push_back(s);
                continue;
            }
            const int x = static_cast<int>(group.x), y = static_cast<int>(group.y);
            dc.SetPen(wxPen(wxColour(255, 255, 255), 2));
            dc.SetBrush(wxBrush(wxColour(0x30, 0x70, 0xD0)));
            dc.DrawCircle(x, y, 13);
            const wxString count = wxString::Format("%u", group.count);
            const wxSize extent = dc.GetTextExtent(count);
            dc.SetTextForeground(wxColour(255, 255, 255));
            dc.DrawText(count, x - extent.x / 2, y - extent.y / 2);
        }
        // Put back for the labels here and in the layers that follow.
        dc.SetFont(wxFont(wxFontInfo(8)));
        dc.SetTextForeground(wxColour(30, 30, 30));
    }
    // Vehicles merged into a group are absent from this list, so they get no icon, name or
    // selection ring.
    const std::vector<VehicleSprite>& drawn = grouped ? singles : m_sprites;
    for (const VehicleSprite& s : drawn)
        dc.DrawBitmap(icons.Vehicle(s.icon, s.image, s.step), static_cast<int>(s.x) - half,
                      static_cast<int>(s.y) - half, true);

    std::vector<VehicleSprite> named;
    // Up to the limit every drawn vehicle is named; above it only the selected one is. The two
    // conditions exclude each other, so the selected vehicle is not named twice.
    if (drawn.size() <= kMaxNamedVehicles)
        named = drawn;
    for (const VehicleSprite& s : drawn)
        if (s.handle == selected && drawn.size() > kMaxNamedVehicles)
            named.push_back(s);
    // Must return one name for each entry in the same order, as the loop below pairs them by
    // index.
    const std::vector<std::wstring> names = m_state->vehicles.Names(named);
    for (size_t i = 0; i < named.size(); ++i)
        DrawLabel(dc, names[i], static_cast<int>(named[i].x), static_cast<int>(named[i].y) + half, true);
    // A separate last pass, so that no icon or label covers the ring.
    for (const VehicleSprite& s : drawn) {
        if (s.handle != selected)
            continue;
        dc.SetPen(wxPen(wxColour(220, 40, 40), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(static_cast<int>(s.x), static_cast<int>(s.y), half + 3);
    }
}

void MapWindow::PaintDraft(wxDC& dc)
{
    if (!m_draft.Active())
        return;
    const auto screen = [this](const GeoPoint& g) {
        const WorldPoint w = LngLatToWorld(g.lng, g.lat);
        return wxPoint(ScreenInt(m_view.ScreenX(w.x)), ScreenInt(m_view.ScreenY(w.y)));
    };
    dc.SetPen(wxPen(wxColour(220, 30, 30), 2, wxPENSTYLE_SHORT_DASH));
    dc.SetBrush(wxBrush(wxColour(220, 30, 30, 40)));
    const wxPoint cursor = screen(m_draft.Cursor());
    // An anchor means a shape spanned from one fixed point to the cursor; without one the draft is
    // a chain of corners.
    if (const std::optional<GeoPoint> anchor = m_draft.Anchor()) {
        const wxPoint a = screen(*anchor);
        if (m_draft.Kind() == MAP_EVENT_CIRCLE) {
            // The radius is the distance on screen: from (100, 100) to (130, 140) it is 50 pixels.
            const int r = static_cast<int>(std::hypot(cursor.x - a.x, cursor.y - a.y));
            dc.DrawCircle(a, r);
        } else {
            // This constructor sorts the corners itself, so the cursor may lie on any side of the
            // anchor.
            dc.DrawRectangle(wxRect(a, cursor));
        }
        return;
    }
    m_points.clear();
    for (const GeoPoint& g : m_draft.Corners())
        m_points.push_back(screen(g));
    if (m_points.empty())
        return;
    // The cursor acts as a provisional last corner, so a single placed corner already gives a line
    // to draw.
    m_points.push_back(cursor);
    dc.DrawLines(static_cast<int>(m_points.size()), m_points.data());
}

} // namespace mapview
