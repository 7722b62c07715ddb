// The map pane's decisions without a display: creation timers, toolbars by
// layout, map types offered, where a vehicle is shown, popup texts, marker
// texts and popups (escaped), per-map marker handles, and the reading of map
// events and vehicle menu clicks.
#include "base/status_records.h"
#include "components/libmapview/mapview_map.h"
#include "tarvenor/fleet/map_pane/map_events.h"
#include "tarvenor/fleet/mapobj/map_marker_list_data.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/map_pane/map_pane_rules.h"
#include "tarvenor/fleet/map_pane/marker_popup.h"
#include "tarvenor/shell/export/map_object_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace mappane;
using Steps = std::vector<std::pair<int, int>>;

TEST(MapPaneRules, EachModeWaitsOnItsOwnCreationTimerWhenTheLayoutShowsItsMap)
{
    // The three flags say which maps the layout shows. A mode looks at its own flag: the real-time
    // map gets no timer when just the other two are shown.
    struct Case {
        int mode;
        bool real, track, playback;
        uint32_t id, ms; // id 0: no timer
    } cases[] = {
        {kModeRealtime, true, false, false, 5, 1000},
        {kModeRealtime, false, true, true, 0, 0},
        {kModeTrack, true, true, false, 2, 1000},
        {kModeTrack, true, false, true, 0, 0},
        {kModePlayback, true, false, true, 3, 300},
        {kModePlayback, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto timer = CreationTimer(c.mode, c.real, c.track, c.playback);
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " real " << c.real);
        // The presence of a timer is checked first and ends the test on a mismatch, so the values
        // are read only from a timer that exists.
        ASSERT_EQ(timer.has_value(), c.id != 0);
        if (timer) {
            EXPECT_EQ(timer->id, c.id);
            EXPECT_EQ(timer->ms, c.ms);
        }
    }
}

TEST(MapPaneRules, SkinAndMapTypesOffered)
{
    EXPECT_EQ(MapSkinName(2), L"blue");
    // Skin 2 has a name of its own; the other numbers tried, 0 and 3, fall back to the default.
    EXPECT_EQ(MapSkinName(0), L"default");
    EXPECT_EQ(MapSkinName(3), L"default");
    // An empty list of types gives the fixed choice 0, 1 and 3. A given list has a comma after
    // each entry, the last one included, hence "0,2,".
    EXPECT_EQ(MapLayerList({}), L"0,1,3");
    EXPECT_EQ(MapLayerList({L"0", L"2"}), L"0,2,");
}

TEST(MapPaneRules, ToolbarsFollowModeLayoutServerAndPrivilege)
{
    // Each pair is a toolbar number and 1 for on or 0 for off. Layout 2 leaves toolbar 7 on and
    // switches off the others named here; toolbar 6 has no step at all.
    const Steps hiddenInLayout2 = {{7, 1}, {1, 0}, {9, 0}, {2, 0}, {3, 0}, {8, 0}, {5, 0}, {10, 0}, {11, 0},
                                   {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {4, 0}};
    // The input holds the mode, the layout, the lost-and-found switch, the server's marker switch
    // and the privilege, in that order. The steps are compared as a list, so their order counts as
    // well as their content.
    struct Case {
        const char* what;
        ToolbarInput input;
        Steps steps;
    } cases[] = {
        {"track map, lost-and-found on", {kModeTrack, 3, true, true, true}, {{4, 1}, {5, 1}}},
        {"track map, lost-and-found off", {kModeTrack, 3, false, true, true}, {{4, 0}, {5, 1}}},
        {"playback map", {kModePlayback, 3, true, true, true}, {}},
        {"real-time map in layout 2", {kModeRealtime, 2, false, true, true}, hiddenInLayout2},
        {"markers off on the server",
         {kModeRealtime, 3, false, false, true},
         {{7, 1}, {5, 1}, {6, 0}, {4, 1}, {1, 0}, {9, 0}, {2, 0}, {3, 0}, {10, 0}, {8, 1}}},
        {"markers on, with privilege 611",
         {kModeRealtime, 3, false, true, true},
         {{7, 1}, {5, 1}, {6, 0}, {4, 1}, {1, 1}, {9, 1}, {2, 1}, {3, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1},
          {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {8, 1}}},
        {"markers on, without privilege 611",
         {kModeRealtime, 1, false, true, false},
         {{7, 1}, {5, 1}, {6, 0}, {4, 1}, {8, 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarSteps(c.input), c.steps) << c.what;
}

// The position is given in millionths of a degree. Everything else in the record is zero, so a
// test depends on nothing but these four values.
_tagGPSVehicleGps Gps(int lng, int lat, uint32_t status1, uint32_t status2)
{
    _tagGPSVehicleGps gps{};
    gps.nLongitude = lng;
    gps.nLatitude = lat;
    gps.uiStatus1 = status1;
    gps.uiStatus2 = status2;
    return gps;
}

TEST(MapPaneRules, AVehicleIsShownAtItsPositionUnlessItHasNoneAtAll)
{
    // The text has six decimals: 113934280 becomes 113.934280, with the closing zero kept.
    const auto valid = DisplayPosition(Gps(113934280, 22543100, kGpsStatus1Valid, 0));
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->first, L"113.934280");
    EXPECT_EQ(valid->second, L"22.543100");
    // The last-fix flag is enough by itself when the valid flag is missing.
    EXPECT_TRUE(DisplayPosition(Gps(113000000, 22000000, 0, kGpsStatus2LastFix)));
    // With neither flag set, one coordinate other than 0 is still enough for a position. Just the
    // pair 0, 0 without a flag gives none.
    const auto raw = DisplayPosition(Gps(0, 22500000, 0, 0));
    ASSERT_TRUE(raw) << "raw coordinates, one of them not 0";
    EXPECT_EQ(raw->first, L"0.000000");
    EXPECT_FALSE(DisplayPosition(Gps(0, 0, 0, 0))) << "no valid, no last valid, raw 0, 0";
}

TEST(MapPaneRules, PopupSpeedAndTimeTextsByMapTypeAndSettings)
{
    // Map type 0 shows both texts even with both settings off. Types 1 and 3 follow the settings,
    // and each setting governs its own text: with speed on and time off, the time stays empty.
    const struct {
        int mapType;
        bool speed, time;
        const wchar_t *wantSpeed, *wantTime;
    } cases[] = {
        {0, false, false, L"40 km/h", L"12:00"},
        {1, false, false, L"", L""},
        {1, true, false, L"40 km/h", L""},
        {3, false, true, L"", L"12:00"},
    };
    for (const auto& c : cases) {
        const PopupTexts texts = VehiclePopupTexts(c.mapType, c.speed, c.time, L"40 km/h", L"12:00");
        EXPECT_EQ(texts.speed, c.wantSpeed) << c.mapType;
        EXPECT_EQ(texts.time, c.wantTime) << c.mapType;
    }
    EXPECT_EQ(FirstListEntry("113.1,113.2"), L"113.1");
    EXPECT_EQ(FirstListEntry(""), L"");
}

TEST(MarkerPopup, PartsInOrderAndEveryOutsideTextEscaped)
{
    // The outside texts carry between them the five characters that matter in HTML: ampersand,
    // both angle brackets and both quotes. Each must be replaced once. If the ampersand were
    // replaced after the others, &quot; would turn into &amp;quot;.
    MarkerPopupInput input;
    input.markerId = 42;
    input.picturePath = L"/home/op/pic\"s/42.jpg";
    input.typeName = L"Gas <station>";
    input.remark = L"Tom's & Jerry's \"depot\"";
    // The upload path is built from the marker id and this extension, so the quote has to be
    // escaped here too, or it would end the src attribute early.
    input.uploadExtension = L"p'ng";
    input.typeLabel = L"Type";
    input.remarkLabel = L"Record";
    EXPECT_EQ(MarkerPopupHtml(input),
              L"<img weight=\"200\" height=\"100\" src=\"/home/op/pic&quot;s/42.jpg\"/> <br/>"
              L"<span class =\"b\">Type:</span>Gas &lt;station&gt;<br/>"
              L"<span class =\"b\">Record:</span>Tom&#39;s &amp; Jerry&#39;s &quot;depot&quot;<br/>"
              L"<span class ='b'><img style='width:220px;height:120px;' "
              L"src='../../../upload/area/42.p&#39;ng'/></span>");

    // The type label is set but the type name is not. A label alone makes no line, so the popup
    // stays empty.
    MarkerPopupInput bare;
    bare.markerId = 7;
    bare.typeLabel = L"Type";
    EXPECT_EQ(MarkerPopupHtml(bare), L"") << "no picture, no type, no remark, no upload";
    EXPECT_EQ(RegionPopupHtml(L"A<b>&"), L"A&lt;b&gt;&amp;");
}

TEST(MarkerPopup, MarkerTextsForTheMap)
{
    // The radius is kept in two 16-bit halves: 1 * 65536 + 34464 = 100000.
    _tagGPSMapMarker circle{};
    circle.nType = MAP_MARKER_CIRCLE;
    circle.usRadiusLow = 0x86A0; // 100000 metres = 0x0001'86A0
    circle.usRadiusHigh = 0x0001;
    EXPECT_EQ(MarkerExtraText(circle), L"100000");
    _tagGPSMapMarker point{};
    point.nType = MAP_MARKER_POINT;
    // A point gets no extra text even with a radius value in its record; the kind decides, not the
    // number.
    point.usRadiusLow = 5;
    EXPECT_EQ(MarkerExtraText(point), L"");

    EXPECT_EQ(MarkerDrawKind(MAP_MARKER_LINE), 9) << "a line goes as the map's line kind";
    EXPECT_EQ(MarkerDrawKind(MAP_MARKER_POLYGON), MAP_MARKER_POLYGON);

    std::memcpy(point.cReserve1, "jpeg", 5);
    EXPECT_EQ(MarkerUploadExtension(point), L"jpeg");
    // The first copy of 5 bytes includes the terminator of "jpeg". This one is five letters with
    // no terminator, so the reader has to stop by count and not by looking for a zero.
    std::memcpy(point.cReserve1, "abcde", 5);
    EXPECT_EQ(MarkerUploadExtension(point), L"abcd") << "at most 4 characters";
}

TEST(MapMarkerListData, EachMapKeepsItsOwnHandle)
{
    CMapMarkerListData data;
    // A handle is stored by marker id and map mode together, so the same marker can be drawn on
    // several maps under different handles.
    data.SetHandle(5, 501, kModeTrack);
    data.SetHandle(5, 511, kModeRealtime);
    EXPECT_EQ(data.GetHandle(5, kModeRealtime), 511);
    data.RemoveHandle(5, kModeRealtime);
    EXPECT_EQ(data.GetHandle(5, kModeRealtime), 0);
    EXPECT_EQ(data.GetHandle(5, kModeTrack), 501) << "deleting on one map leaves the other";
    data.SetHandle(5, 521, kModePlayback);
    data.RemoveHandle(5, -1);
    EXPECT_EQ(data.GetHandle(5, kModeTrack), 0);
    EXPECT_EQ(data.GetHandle(5, kModePlayback), 0);
    EXPECT_EQ(data.GetHandle(5, 3), 0);
    data.SetHandle(5, 501, kModeTrack);
    data.SetHandle(6, 601, kModeTrack);
    data.SetHandle(6, 611, kModeRealtime);
    // RemoveMode clears one map for all markers, where RemoveHandle clears one marker. Marker 6
    // keeps its real-time handle 611.
    data.RemoveMode(kModeTrack);
    EXPECT_EQ(data.GetHandle(5, kModeTrack) + data.GetHandle(6, kModeTrack), 0) << "a freed map's handles go";
    EXPECT_EQ(data.GetHandle(6, kModeRealtime), 611);

    // SetIds fills the rows directly, without the model. An index below 0 or past the last row
    // gives -1.
    data.SetIds({9, 4});
    EXPECT_EQ(data.GetIdAt(1), 4);
    EXPECT_EQ(data.GetIdAt(2), -1);
    EXPECT_EQ(data.GetIdAt(-1), -1);
}

TEST(MapEvents, ShapesLongerThan256CharactersAreRefusedExceptLines)
{
    // The limit is inclusive: 256 characters pass. One text that is too long is enough for a
    // refusal, whether it is the first or the second. A line may exceed the limit in both.
    const std::wstring longText(300, L'1');
    const std::wstring limit(256, L'1');
    EXPECT_TRUE(ShapeTextsTooLong(MAP_EVENT_POINT, longText, L"22.5"));
    EXPECT_TRUE(ShapeTextsTooLong(MAP_EVENT_POLYGON, L"113.1", longText));
    EXPECT_FALSE(ShapeTextsTooLong(MAP_EVENT_LINE, longText, longText));
    EXPECT_FALSE(ShapeTextsTooLong(MAP_EVENT_CIRCLE, limit, limit));
    for (int kind : {1, 2, 3, 9, 10})
        EXPECT_TRUE(IsShapeEvent(kind)) << kind;
    // Kind 4 is a line as a stored marker, but as an event it is not a shape.
    for (int kind : {0, 4, 5, 6, 7, 8, 11})
        EXPECT_FALSE(IsShapeEvent(kind)) << kind;
}

TEST(MapEvents, ADrawnLineBecomesAKind4MarkerWithASixCharacterColour)
{
    _tagGPSMapMarkerEx line{};
    // The guard is tied to the record before any text is put in it, and it lives until the test
    // returns, also when ASSERT_NE ends the test early.
    MapMarkerTextsGuard guard(line);
    std::wstring longitudes;
    // The 40 entries make 10 * 11 + 30 * 12 = 470 characters, well past 256, so a cut would show
    // in the length.
    for (int i = 0; i < 40; ++i)
        longitudes += L"113.12345" + std::to_wstring(i) + L",";
    MakeLineMarker(longitudes, L"22.1,22.2", L"00FF00AA", line);
    EXPECT_EQ(line.marker.nType, MAP_MARKER_LINE);
    EXPECT_STREQ(line.marker.szColor, "00FF00");
    ASSERT_NE(line.pJingDu, nullptr);
    EXPECT_EQ(std::string(line.pJingDu).size(), longitudes.size()) << "a line keeps lists past 256 characters";
    EXPECT_STREQ(line.pWeiDu, "22.1,22.2");
}

TEST(MapEvents, SearchAreaAndSavedView)
{
    // Unlike a drawn shape, a search area with a text that is too long is cut and not refused: 300
    // characters become 255 and the terminator. The colour is cut to 9 characters here, against 6
    // for a line.
    const _tagGPSMapMarkerEx area =
        MakeSearchArea(std::wstring(300, L'1'), L"22.5,22.6", L"FF0000FF00AB", 3);
    EXPECT_EQ(area.marker.nType, 2);
    EXPECT_EQ(area.marker.nMarkerType, 4);
    EXPECT_EQ(std::strlen(area.marker.szJingDu), 255u);
    EXPECT_STREQ(area.marker.szWeiDu, "22.5,22.6");
    EXPECT_STREQ(area.marker.szColor, "FF0000FF0");
    EXPECT_EQ(area.marker.usMapType, 3);

    // The centre is turned from text into millionths of a degree with its sign kept: -22.25 gives
    // -22250000. The zoom is taken as a whole number.
    const _tagUserMapConfig config = MakeSaveViewConfig(L"113.5", L"-22.25", L"14");
    EXPECT_EQ(config.nMapType, 0);
    EXPECT_EQ(config.nCentreLongitude, 113500000);
    EXPECT_EQ(config.nCentreLatitude, -22250000);
    EXPECT_EQ(config.nZoom, 14);
    for (uint8_t b : config.cReserve)
        ASSERT_EQ(b, 0);

    // Three commands in a row give the types 0, 1 and 3, so the type is not simply the command's
    // distance from the first. The next command has no type.
    EXPECT_EQ(MapTypeOfCommand(32962), 0);
    EXPECT_EQ(MapTypeOfCommand(32963), 1);
    EXPECT_EQ(MapTypeOfCommand(32964), 3);
    EXPECT_FALSE(MapTypeOfCommand(32965));
}

TEST(MapEvents, VehicleMenuClicksGoWhereTheVehicleSays)
{
    // The flags of the subject go by position. With the first flag set, the second or third leads
    // to the vehicle menu, even if the fourth is set too; the fourth alone leads to the mobile
    // item. The fifth counts only when the first is not set.
    const struct {
        MenuClickSubject subject;
        MenuClickTarget target;
    } cases[] = {
        {{true, true, false, false, false}, MenuClickTarget::VehicleMenu},
        {{true, false, true, true, false}, MenuClickTarget::VehicleMenu},
        {{true, false, false, true, false}, MenuClickTarget::MobileItem},
        {{true, false, false, false, true}, MenuClickTarget::None},
        {{false, false, false, false, true}, MenuClickTarget::AlarmMarker},
        {{false, false, false, false, false}, MenuClickTarget::None},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ClassifyMenuClick(cases[i].subject), cases[i].target) << "case " << i;

    // Both device flags are set here and the video one wins, so sub-item 3 is used as the channel.
    // A subject with just the mobile flag has no video channel.
    EXPECT_EQ(MenuVideoChannel({true, true, true, false, false}, 3), 3) << "video devices: the sub-item";
    EXPECT_EQ(MenuVideoChannel({true, false, true, false, false}, 3), 0) << "vehicle devices: channel 0";
    EXPECT_FALSE(MenuVideoChannel({true, false, false, true, false}, 3));
    // Sub-item 0 has its own channel, 98. Sub-item 2 gives 1, because the channels are counted
    // from 0.
    EXPECT_EQ(MenuListenChannel(0), 98);
    EXPECT_EQ(MenuListenChannel(2), 1);
}

} // namespace
