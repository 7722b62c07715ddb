/*
 * Collects mouse input into a shape and turns the finished shape into event texts. After Begin,
 * points finish on Press, rubber-band shapes run from Press to Release, and polygons and lines
 * gather corners through Click until Finish. Each finishing path goes through Done, which clears
 * the draft, so a further shape needs a new Begin. An empty optional means that nothing was
 * finished.
 */
#include "components/libmapview/model/shape_draft.h"

#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/geo/web_mercator.h"
#include "components/libmapview/mapview_map.h"

#include <algorithm>
#include <cmath>

namespace mapview {

bool ShapeDraft::Begin(int eventKind)
{
    switch (eventKind) {
    case MAP_EVENT_POINT:
    case MAP_EVENT_RECTANGLE:
    case MAP_EVENT_POLYGON:
    case MAP_EVENT_SEARCH_AREA:
    case MAP_EVENT_LINE:
    case MAP_EVENT_CIRCLE:
        // Drops corners and anchor left from an earlier drawing; an unknown kind does not get here
        // and keeps them.
        Cancel();
        m_kind = eventKind;
        return true;
    default:
        return false;
    }
}

void ShapeDraft::Cancel()
{
    m_kind = 0;
    m_corners.clear();
    m_anchor.reset();
}

bool ShapeDraft::DragDraws() const
{
    return m_kind == MAP_EVENT_RECTANGLE || m_kind == MAP_EVENT_SEARCH_AREA || m_kind == MAP_EVENT_CIRCLE;
}

std::optional<DrawnShape> ShapeDraft::Done(DrawnShape shape)
{
    // Clearing m_corners cannot harm the result, because shape is this function's own copy.
    Cancel();
    return shape;
}

std::optional<DrawnShape> ShapeDraft::Press(GeoPoint at)
{
    m_cursor = at;
    if (m_kind == MAP_EVENT_POINT)
        return Done(DrawnShape{MAP_EVENT_POINT, {at}, 0});
    if (DragDraws())
        m_anchor = at;
    return std::nullopt;
}

void ShapeDraft::Move(GeoPoint at)
{
    m_cursor = at;
}

std::optional<DrawnShape> ShapeDraft::Release(GeoPoint at)
{
    m_cursor = at;
    if (!DragDraws() || !m_anchor)
        return std::nullopt;
    const GeoPoint a = *m_anchor;
    // Cleared before the size checks, so after a band that is too small a new Press is needed,
    // while the kind stays active.
    m_anchor.reset();
    if (m_kind == MAP_EVENT_CIRCLE) {
        const double metres = std::round(GroundDistanceMetres(a.lng, a.lat, at.lng, at.lat));
        // The distance is already rounded, so 0.6 metres counts as 1 and passes, while 0.4 becomes
        // 0 and the drawing goes on.
        if (metres < 1.0)
            return std::nullopt;
        return Done(DrawnShape{MAP_EVENT_CIRCLE, {a}, metres});
    }
    // One equal coordinate is enough to refuse, since the rectangle would have no area.
    if (a.lng == at.lng || a.lat == at.lat)
        return std::nullopt;
    const GeoPoint low{std::min(a.lng, at.lng), std::min(a.lat, at.lat)};
    const GeoPoint high{std::max(a.lng, at.lng), std::max(a.lat, at.lat)};
    return Done(DrawnShape{m_kind, {low, high}, 0});
}

void ShapeDraft::Click(GeoPoint at)
{
    m_cursor = at;
    // The first click of the double click that ends a shape lands on the
    // last corner again: one corner.
    const bool repeated = !m_corners.empty() && m_corners.back().lng == at.lng && m_corners.back().lat == at.lat;
    if ((m_kind == MAP_EVENT_POLYGON || m_kind == MAP_EVENT_LINE) && !repeated)
        m_corners.push_back(at);
}

std::optional<DrawnShape> ShapeDraft::Finish()
{
    // Zero stands for the kinds a double click cannot end, and for an inactive draft.
    const size_t needed = m_kind == MAP_EVENT_POLYGON ? 3 : (m_kind == MAP_EVENT_LINE ? 2 : 0);
    if (needed == 0 || m_corners.size() < needed)
        return std::nullopt;
    return Done(DrawnShape{m_kind, m_corners, 0});
}

EventTexts ShapeEventTexts(const DrawnShape& shape)
{
    EventTexts t;
    if (shape.points.empty())
        return t;
    if (shape.eventKind == MAP_EVENT_POINT || shape.eventKind == MAP_EVENT_CIRCLE) {
        t.first = FormatDegrees(shape.points[0].lng);
        t.second = FormatDegrees(shape.points[0].lat);
        t.third = shape.eventKind == MAP_EVENT_CIRCLE
                      ? std::to_wstring(static_cast<long long>(std::llround(shape.radiusMetres)))
                      : std::wstring(kDrawColourText);
        return t;
    }
    t.first = FormatLongitudes(shape.points);
    t.second = FormatLatitudes(shape.points);
    t.third = kDrawColourText;
    return t;
}

} // namespace mapview
