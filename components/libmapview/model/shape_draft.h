#pragma once
// Drawing a shape with the mouse for a map event: which presses, moves,
// clicks and double clicks make a point, rectangle, search area, polygon,
// line or circle, and the three texts of the finished shape's event. Works
// in degrees; the window decides what counts as a click or a drag.
#include "components/libmapview/mapview_export.h"
#include "components/libmapview/outline_file.h"

#include <optional>
#include <string>
#include <vector>

namespace mapview {

struct DrawnShape {
    int eventKind = 0;              // MAP_EventKind
    std::vector<GeoPoint> points;   // rectangles: the two corners, west-south first
    double radiusMetres = 0;        // circles
};

struct EventTexts {
    std::wstring first, second, third;
};

// What a drawing starts with; the shapes' colour text.
constexpr const wchar_t* kDrawColourText = L"FF0000";

class MAPVIEW_CLASS_API ShapeDraft {
public:
    // Begins drawing for a drawing event kind (1, 2, 3, 4, 9, 10); false
    // for any other kind (nothing then changes).
    bool Begin(int eventKind);
    void Cancel();
    bool Active() const { return m_kind != 0; }
    int Kind() const { return m_kind; }
    // Whether a drag draws (rectangle, search area, circle) rather than pans.
    bool DragDraws() const;

    // Button pressed at a place: a point is finished at once; a rectangle,
    // search area or circle starts its rubber band.
    std::optional<DrawnShape> Press(GeoPoint at);
    void Move(GeoPoint at);
    // Button released after a drag: a rubber band with two distinct corners
    // (a circle with a radius of at least one metre) is finished; otherwise
    // the drawing goes on.
    std::optional<DrawnShape> Release(GeoPoint at);
    // A click without a drag adds a corner of a polygon or a line (a click
    // on the last corner adds none).
    void Click(GeoPoint at);
    // A double click ends a polygon of three or more corners or a line of two
    // or more (then the drawing stops; otherwise it goes on).
    std::optional<DrawnShape> Finish();

    // What to draw while drawing: the corners so far and the cursor.
    const std::vector<GeoPoint>& Corners() const { return m_corners; }
    std::optional<GeoPoint> Anchor() const { return m_anchor; }
    GeoPoint Cursor() const { return m_cursor; }

private:
    std::optional<DrawnShape> Done(DrawnShape shape);

    int m_kind = 0;
    std::vector<GeoPoint> m_corners;
    std::optional<GeoPoint> m_anchor;
    GeoPoint m_cursor;
};

// The texts of a drawn shape's event (mapview_map.h, MAP_EventKind).
EventTexts ShapeEventTexts(const DrawnShape& shape);

} // namespace mapview
