// The texts the map takes: coordinate lists, colours, layer lists, marker
// shapes and directions; and the HTML it makes of plain texts.
#include "components/libmapview/geo/colour_text.h"
#include "components/libmapview/geo/coord_list.h"
#include "components/libmapview/mapview_map.h"
#include "components/libmapview/model/map_state.h"
#include "components/libmapview/model/marker_shape.h"
#include "components/libmapview/model/popup_html.h"

#include <gtest/gtest.h>

namespace map_texts_test {

using namespace mapview;

// Longitudes and latitudes come as two comma-separated lists, paired by position. One bad item
// refuses both lists, not just its own point.
TEST(CoordLists, ParsesPairsAndRefusesTheRest)
{
    struct Case {
        const wchar_t* lngs;
        const wchar_t* lats;
        bool ok;
        size_t points;
    };
    const Case cases[] = {
        {L"113.9", L"22.5", true, 1},
        {L"113.9,114.0,114.1", L"22.5,22.6,22.7", true, 3},
        {L"113.9,114.0,", L"22.5,22.6,", true, 2},       // trailing comma
        {L"113.9,,114.1", L"22.5,,22.7", true, 2},       // a point without a position
        {L"", L"", true, 0},
        {L"-180,180", L"-90,90", true, 2},
        {L"113.9,114.0", L"22.5", false, 0},             // lengths differ
        {L"113.9,", L"22.5,22.6", false, 0},             // one side empty
        {L"113.9", L"x", false, 0},
        {L"113.9 ", L"22.5", false, 0},                  // no blanks
        {L"1e2", L"22.5", false, 0},                     // no exponents
        {L"180.000001", L"0", false, 0},
        {L"0", L"-90.5", false, 0},
        {nullptr, L"22.5", false, 0},
    };
    for (const Case& c : cases) {
        // Starts with a point in it, so the size check also shows that a success replaces the old
        // contents and a refusal empties them.
        std::vector<GeoPoint> points{{1, 1}};
        EXPECT_EQ(ParseCoordLists(c.lngs, c.lats, points), c.ok) << (c.lngs ? c.lngs : L"(null)");
        EXPECT_EQ(points.size(), c.points) << (c.lngs ? c.lngs : L"(null)");
    }
    std::vector<GeoPoint> points;
    ASSERT_TRUE(ParseCoordLists(L"113.9,-0.5", L"22.5,10", points));
    EXPECT_DOUBLE_EQ(points[1].lng, -0.5);
    EXPECT_DOUBLE_EQ(points[1].lat, 10);
    // Six decimals whatever the input had, and no comma at the end: -0.5 comes back as -0.500000.
    EXPECT_EQ(FormatLongitudes(points), L"113.900000,-0.500000");
    EXPECT_EQ(FormatLatitudes(points), L"22.500000,10.000000");
    // A list over the bound is refused without being read to its end.
    const std::wstring huge(kMaxCoordListChars + 1, L'1');
    EXPECT_FALSE(ParseCoordLists(huge.c_str(), huge.c_str(), points));
}

TEST(MapTexts, ColoursLayersAndDirections)
{
    // Exactly six hex digits in either case, with or without a leading #; 7F is 127. Anything else
    // gives a result that tests false.
    EXPECT_EQ(ParseColourText(L"FF0000"), (Rgb{255, 0, 0}));
    EXPECT_EQ(ParseColourText(L"#00ff7F"), (Rgb{0, 255, 127}));
    EXPECT_FALSE(ParseColourText(L"FF00"));
    EXPECT_FALSE(ParseColourText(L"FF00000"));
    EXPECT_FALSE(ParseColourText(L"GG0000"));
    EXPECT_FALSE(ParseColourText(nullptr));

    EXPECT_EQ(ParseLayerList(L"0,1,3"), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(ParseLayerList(L"0,2,"), (std::vector<int>{0, 2}));
    // Unlike a coordinate list, a layer list is not refused for a bad item. The x, the empty item
    // and -1 are left out, and 5 and 7 stay.
    EXPECT_EQ(ParseLayerList(L"5,x,,-1,7"), (std::vector<int>{5, 7}));
    EXPECT_TRUE(ParseLayerList(nullptr).empty());

    // Eight sectors of 45 degrees, else degrees.
    EXPECT_EQ(DirectionDegrees(0), 0);
    // Small values are sectors: 2 * 45 = 90 and 7 * 45 = 315, so 7 never means seven degrees.
    // Larger or negative ones are degrees brought into one turn: 370 - 360 = 10, -90 + 360 = 270.
    EXPECT_EQ(DirectionDegrees(2), 90);
    EXPECT_EQ(DirectionDegrees(7), 315);
    EXPECT_EQ(DirectionDegrees(90), 90);
    EXPECT_EQ(DirectionDegrees(370), 10);
    EXPECT_EQ(DirectionDegrees(-90), 270);
    EXPECT_EQ(HeadingStep(0), 0);
    // Steps of 22.5 degrees, sixteen to a turn: 90 / 22.5 = 4. 350 / 22.5 is about 15.6, which
    // rounds to 16 and wraps to 0.
    EXPECT_EQ(HeadingStep(90), 4);
    EXPECT_EQ(HeadingStep(350), 0);   // nearer north than 337.5
    EXPECT_EQ(HeadingStep(180), 8);
}

// One shape is reused for the successful calls, so each must overwrite what the call before left
// in it.
TEST(MarkerShapes, EveryKindFromItsTexts)
{
    MarkerShape shape;
    ASSERT_TRUE(BuildMarkerShape(MAP_SHAPE_POINT, L"Gate", L"113.9", L"22.5", 3, L"00FF00", L"<b>x</b>", L"", shape));
    EXPECT_EQ(shape.kind, MAP_SHAPE_POINT);
    EXPECT_EQ(shape.name, L"Gate");
    EXPECT_EQ(shape.colour, (Rgb{0, 255, 0}));
    EXPECT_EQ(shape.popup, L"<b>x</b>");
    ASSERT_EQ(shape.world.size(), 1u);

    // Two corners make four.
    ASSERT_TRUE(BuildMarkerShape(MAP_SHAPE_RECTANGLE, L"R", L"113.9,114.0", L"22.5,22.6", 0, L"zz", L"", L"", shape));
    // The corners run round the rectangle, so point 1 has the longitude of the second corner given
    // and the latitude of the first: 114.0, 22.5.
    ASSERT_EQ(shape.points.size(), 4u);
    EXPECT_DOUBLE_EQ(shape.points[1].lng, 114.0);
    EXPECT_DOUBLE_EQ(shape.points[1].lat, 22.5);
    // The shape was green from the point above, so the default was really written. A bad colour
    // does not refuse a shape, while bad positions do.
    EXPECT_EQ(shape.colour, kDefaultMarkerColour) << "a colour that does not parse is red";

    ASSERT_TRUE(BuildMarkerShape(MAP_SHAPE_CIRCLE, L"C", L"113.9", L"22.5", 0, L"FF0000", L"", L"1500", shape));
    // For a circle the last text is the radius in metres. It has to be a whole number above 0, so
    // 12.5, 0 and -5 are refused below.
    EXPECT_DOUBLE_EQ(shape.radiusMetres, 1500);
    // The fewest points each kind takes: three for a polygon, two for a line. One fewer is refused
    // below.
    EXPECT_TRUE(BuildMarkerShape(MAP_SHAPE_POLYGON, L"P", L"1,2,3", L"1,2,1", 0, L"", L"", L"", shape));
    EXPECT_TRUE(BuildMarkerShape(MAP_SHAPE_LINE, L"L", L"1,2", L"1,2", 0, L"", L"", L"", shape));

    struct Refused {
        int kind;
        const wchar_t* lngs;
        const wchar_t* lats;
        const wchar_t* extra;
    };
    const Refused refused[] = {
        {MAP_SHAPE_POINT, L"1,2", L"1,2", L""},       // a point is one point
        {MAP_SHAPE_POINT, L"", L"", L""},
        {MAP_SHAPE_RECTANGLE, L"1", L"1", L""},
        {MAP_SHAPE_POLYGON, L"1,2", L"1,2", L""},
        {MAP_SHAPE_LINE, L"1", L"1", L""},
        {MAP_SHAPE_CIRCLE, L"1", L"1", L"0"},          // no radius
        {MAP_SHAPE_CIRCLE, L"1", L"1", L"12.5"},
        {MAP_SHAPE_CIRCLE, L"1", L"1", L"-5"},
        {MAP_SHAPE_CIRCLE, L"1", L"1", nullptr},
        {4, L"1,2", L"1,2", L""},                        // lines come as kind 9
        {0, L"1", L"1", L""},
    };
    for (const Refused& r : refused) {
        MarkerShape untouched;
        // A refused call must leave the caller's shape as it was, whereas ParseCoordLists empties
        // its output.
        untouched.name = L"kept";
        EXPECT_FALSE(BuildMarkerShape(r.kind, L"n", r.lngs, r.lats, 0, L"", L"", r.extra, untouched)) << r.kind;
        EXPECT_EQ(untouched.name, L"kept");
    }
}

TEST(PopupHtml, PlainTextsAreEscapedAndHtmlTextsKept)
{
    // The carriage return and line feed together make one line break, not two.
    EXPECT_EQ(EscapeHtml(L"a<b>&\"c'\r\nd"), L"a&lt;b&gt;&amp;&quot;c&#39;<br/>d");
    VehicleView v;
    v.name = L"<script>";
    v.popup = L"<i>status</i>";
    v.speed = L"40 km/h";
    // Name and speed are plain text and get escaped; popup is HTML already and goes in as it is.
    // The empty second argument means there is no newer status, so popup is shown.
    EXPECT_EQ(VehiclePopupHtml(v, L""), L"<b>&lt;script&gt;</b><br/><i>status</i><br/>40 km/h<br/>");
    // A status text asked for when the popup opens is newer than the popup text.
    EXPECT_EQ(VehiclePopupHtml(v, L"Parked <2 min>"), L"<b>&lt;script&gt;</b><br/>Parked &lt;2 min&gt;<br/>40 km/h<br/>");
    TrackMarker m;
    m.label = L"V1";
    // This status already ends in a line break, so none is added after it; the one further down
    // has none and gets one.
    m.status = L"<span class =\"b\">Time:</span>12:00<br/>";
    m.speed = L"a&b";
    EXPECT_EQ(TrackMarkerPopupHtml(m), L"<b>V1</b><br/><span class =\"b\">Time:</span>12:00<br/>a&amp;b<br/>");
    m.status = L"<i>parked</i>";
    // An empty speed adds no line, not even a bare line break.
    m.speed.clear();
    EXPECT_EQ(TrackMarkerPopupHtml(m), L"<b>V1</b><br/><i>parked</i><br/>") << "a status line of its own";
}

} // namespace map_texts_test
