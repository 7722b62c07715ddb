// Drawing shapes with the mouse for the map events, and their texts.
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/shape_draft.h"

#include <gtest/gtest.h>

namespace shape_draft_test {

using namespace mapview;

// A point needs no release: Press itself returns the shape and ends the draft. The first text is
// the longitude and the second the latitude, both with six decimals, and the third is the colour.
TEST(ShapeDraft, PointIsOnePress)
{
    ShapeDraft d;
    ASSERT_TRUE(d.Begin(MAP_EVENT_POINT));
    const std::optional<DrawnShape> s = d.Press(GeoPoint{113.5, 22.25});
    ASSERT_TRUE(s);
    EXPECT_FALSE(d.Active());
    const EventTexts t = ShapeEventTexts(*s);
    EXPECT_EQ(t.first, L"113.500000");
    EXPECT_EQ(t.second, L"22.250000");
    EXPECT_EQ(t.third, L"FF0000");
}

TEST(ShapeDraft, RectanglesAndSearchAreasAreDragsWithOrderedCorners)
{
    for (int kind : {MAP_EVENT_RECTANGLE, MAP_EVENT_SEARCH_AREA}) {
        ShapeDraft d;
        ASSERT_TRUE(d.Begin(kind));
        EXPECT_TRUE(d.DragDraws());
        // Press only fixes the first corner, so it returns nothing until the button is released.
        EXPECT_FALSE(d.Press(GeoPoint{114.0, 22.0}));
        // The position passed on the way must leave no trace: 113.5 and 22.5 appear in neither
        // text, because the second corner is the one given to Release.
        d.Move(GeoPoint{113.5, 22.5});
        const std::optional<DrawnShape> s = d.Release(GeoPoint{113.0, 23.0});
        ASSERT_TRUE(s) << kind;
        EXPECT_EQ(s->eventKind, kind);
        const EventTexts t = ShapeEventTexts(*s);
        // The drag ran from longitude 114 to 113, yet the smaller value comes first, so the order
        // does not depend on the direction of the drag.
        EXPECT_EQ(t.first, L"113.000000,114.000000");
        EXPECT_EQ(t.second, L"22.000000,23.000000");
        EXPECT_EQ(t.third, L"FF0000");
    }
    // A press released where it began draws nothing and keeps drawing.
    ShapeDraft d;
    d.Begin(MAP_EVENT_RECTANGLE);
    d.Press(GeoPoint{1, 1});
    EXPECT_FALSE(d.Release(GeoPoint{1, 1}));
    EXPECT_TRUE(d.Active());
}

TEST(ShapeDraft, CircleRadiusInWholeMetres)
{
    ShapeDraft d;
    d.Begin(MAP_EVENT_CIRCLE);
    d.Press(GeoPoint{0, 0});
    const std::optional<DrawnShape> s = d.Release(GeoPoint{0.01, 0}); // 1113.19 m along the equator
    ASSERT_TRUE(s);
    const EventTexts t = ShapeEventTexts(*s);
    // For a circle the first two texts hold the centre, and the third holds the radius in place of
    // the colour.
    EXPECT_EQ(t.first, L"0.000000");
    EXPECT_EQ(t.second, L"0.000000");
    EXPECT_EQ(t.third, L"1113");
}

TEST(ShapeDraft, PolygonsAndLinesEndOnADoubleClickWithEnoughCorners)
{
    ShapeDraft polygon;
    polygon.Begin(MAP_EVENT_POLYGON);
    EXPECT_FALSE(polygon.DragDraws());
    polygon.Click(GeoPoint{1, 1});
    polygon.Click(GeoPoint{2, 1});
    // A refused Finish keeps the corners already clicked, so the next click adds the third one
    // instead of starting over.
    EXPECT_FALSE(polygon.Finish()) << "two corners are no polygon";
    EXPECT_TRUE(polygon.Active());
    polygon.Click(GeoPoint{2, 2});
    polygon.Click(GeoPoint{2, 2}); // the double click's first click
    const std::optional<DrawnShape> p = polygon.Finish();
    ASSERT_TRUE(p);
    // Four clicks give three corners: the repeated 2,2 is stored once, so ending with a double
    // click adds no extra corner.
    EXPECT_EQ(ShapeEventTexts(*p).first, L"1.000000,2.000000,2.000000");
    EXPECT_EQ(ShapeEventTexts(*p).second, L"1.000000,1.000000,2.000000");

    ShapeDraft line;
    line.Begin(MAP_EVENT_LINE);
    line.Click(GeoPoint{1, 1});
    // One corner is too few for a line, while two are enough.
    EXPECT_FALSE(line.Finish());
    line.Click(GeoPoint{3, 4});
    const std::optional<DrawnShape> l = line.Finish();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->eventKind, MAP_EVENT_LINE);
    EXPECT_EQ(ShapeEventTexts(*l).third, L"FF0000");
}

TEST(ShapeDraft, OnlyDrawingKindsBegin)
{
    ShapeDraft d;
    // The element type is spelled out so that plain numbers and the named constants can share one
    // list even if their types differ.
    for (int kind : std::initializer_list<int>{0, MAP_EVENT_FULL_SCREEN, MAP_EVENT_CONTEXT_MENU, MAP_EVENT_SAVE_VIEW, MAP_EVENT_MAP_TYPE, 11}) {
        EXPECT_FALSE(d.Begin(kind)) << kind;
        // The same draft goes through the whole loop, so a refused Begin must leave it inactive
        // for the next kind.
        EXPECT_FALSE(d.Active());
    }
}

} // namespace shape_draft_test
