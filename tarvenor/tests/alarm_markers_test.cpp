// Alarm markers without a display: the popup text, which alarms get a
// marker, the map pane commands sent for them (to a recording target), the
// address request and an address that arrives after the marker went.
#include "base/function_ref.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/tests/holding_backend.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/markers/alarm_marker_manager.h"
#include "tarvenor/alarm/markers/alarm_marker_rules.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/alarm/store/alarm_store_links.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"
#include "testsupport/eventually.h"

#include <chrono>

namespace alarm_markers_test {
namespace {

using namespace alarm_test_support;
using namespace alarm_markers;

// The map pane's stand-in: answers the marker insertion with handles from
// 41 on and records every command with the texts of sub-command 4.
class MapPaneRecorder : public wnd::IMessageTarget {
public:
    // Registering yields the target id that tests pass to the marker manager as the map pane; the
    // destructor withdraws it again.
    MapPaneRecorder() : id(wnd::RegisterTarget(this)) {}
    ~MapPaneRecorder() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM sub, LPARAM arg, wnd::MessagePayload&) override
    {
        if (msg != kMapCommand)
            return 0;
        // Every map command is recorded with its raw argument. For insertions and texts that
        // argument is a pointer to the sender's structure, so its content is copied out below and
        // only select and delete commands are compared by argument.
        commands.push_back({static_cast<int>(sub), static_cast<long>(arg)});
        if (sub == kMapInsertAlarmMarker) {
            const auto* args = reinterpret_cast<const mappane::MapAlarmMarkerArgs*>(arg);
            inserted.push_back({args->name, args->icon, args->alarmType});
            // The return value is the new marker's handle, as the real map pane would answer: 41
            // for the first insertion, 42 for the next.
            return nextHandle++;
        }
        if (sub == kMapSetTexts) {
            const auto* info = reinterpret_cast<const mappane::MapUpdateVehicleArgs*>(arg);
            texts.push_back({info->vehicle, info->longitude, info->latitude, info->time, info->popup});
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}

    struct Command {
        int sub;
        long arg;
        bool operator==(const Command&) const = default;
    };
    struct Insert {
        std::wstring name;
        int icon;
        int type;
    };
    struct Texts {
        long handle;
        std::wstring longitude, latitude, time, popup;
    };
    wnd::TargetId id;
    int nextHandle = 41;
    std::vector<Command> commands;
    std::vector<Insert> inserted;
    std::vector<Texts> texts;
};

AlarmIdKey Id(const std::string& text) { return AlarmIdKey::FromText(text.data(), text.size()); }

// An alarm of device D1 (vehicle "Truck 1") at a valid position (longitude 0:
// none). Each case has a place of its own: the geocoder remembers addresses.
_tagGPSVehicleAlarm PlacedAlarm(const std::string& id, int16_t type, int32_t longitude = 113950000)
{
    _tagGPSVehicleAlarm record = MakeAlarm("D1", id, type, 0, 5, PackedTime(2026, 12, 15, 9, 30, 5));
    // Start and end time differ, so a check can tell which of the two a text was made from.
    record.EndTime = PackedTime(2026, 12, 15, 9, 31, 0);
    // The valid flag is set even for longitude 0, so the case without a position rests on the
    // longitude alone.
    record.Gps.uiStatus1 = kGpsStatus1Valid;
    // Coordinates are whole millionths of a degree: 113950000 is shown as 113.950000.
    record.Gps.nLongitude = longitude;
    record.Gps.nLatitude = 22550000;
    return record;
}

// Runs the markers with the real English texts, one test plug-in, a recording map pane and a
// geocoder that holds its answers until a test releases them.
class AlarmMarkersTest : public AlarmSettingsFixture {
protected:
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        plugins.Place("libpluginalarm_a", "alpha");
        CAlarmPluginMgr::GetInstance()->LoadFrom(plugins.Root(), L"english", L"/actions/");
        ASSERT_TRUE(LoadFleet({1, 2, 3}, {2}));
        // Address lookup is switched on for all tests here; those that do not need it set it back
        // to 0.
        Settings().UpdateIniInt(INI_ID_ALARM_ADDRESS_PARSE, 1);
        // A geocoder that knows no address yet and holds every request.
        geo->Hold();
        // The factory captures a copy of the shared pointer, so backends it creates keep the
        // control object alive on their own.
        auto control = geo;
        mapview::SetGeocoderBackendFactory([control](int, int) -> std::unique_ptr<mapview::IGeocoderBackend> {
            return std::make_unique<mapview_test::HoldingBackend>(control);
        });
        // Comes after the factory is set, so the geocoder starts with the holding backend and not
        // with a real one.
        ASSERT_EQ(Geocoder()->Init(), 1);
    }
    void TearDown() override
    {
        // Held requests are let go before the geocoder is freed, so that no lookup is still being
        // held at that point.
        geo->Release();
        Geocoder()->Free();
        mapview::SetGeocoderBackendFactory(nullptr);
        CAlarmPluginMgr::GetInstance()->UnloadAll();
        AlarmSettingsFixture::TearDown();
    }
    static CGPSAddreeParseManager* Geocoder() { return CStaticObject<CGPSAddreeParseManager>::GetInstance(); }
    // Messages of the main thread until the condition holds (bounded).
    static bool DispatchUntil(CFunctionRef<bool()> done)
    {
        // Each try first dispatches waiting messages, because an address found on the geocoder's
        // thread only takes effect once the main thread handles its message.
        return Eventually([&] {
            wnd::DispatchPendingMessages();
            return done();
        });
    }

    PluginRoot plugins;
    std::shared_ptr<mapview_test::BackendControl> geo = std::make_shared<mapview_test::BackendControl>();
    MapPaneRecorder map;
    CAlarmMarkerManager markers;
};

TEST(AlarmMarkerRules, MarkerTypesWithAValidPositionOnly)
{
    for (int type : {35, 36, 38, 123})
        EXPECT_TRUE(WantsMarker(type, true)) << type;
    // Includes the direct neighbours 34, 37, 122 and 124, so a range check in place of the exact
    // types would fail.
    for (int type : {0, 11, 34, 37, 113, 122, 124})
        EXPECT_FALSE(WantsMarker(type, true)) << type;
    // Type 36 gets a marker above; without a valid position it gets none.
    EXPECT_FALSE(WantsMarker(36, false));
}

TEST(AlarmMarkerRules, ThePopupHasFiveLabelledLinesWithItsTextsEscaped)
{
    // Labels and values are paired by position. An empty value keeps its line, as with D, and
    // markup characters in values are escaped so that they show as text and do not act as HTML.
    const std::wstring html = BuildPopupHtml({L"T", L"P", L"A", L"D", L"V"},
                                             {L"1", L"here", L"temp<5 & \"hot\"", L"", L"<img src=x>"});
    EXPECT_EQ(html, L"<span class =\"b\">T:</span>1<br/><span class =\"b\">P:</span>here<br/>"
                    L"<span class =\"b\">A:</span>temp&lt;5 &amp; &quot;hot&quot;<br/><span class =\"b\">D:</span><br/>"
                    L"<span class =\"b\">V:</span>&lt;img src=x&gt;<br/>");
}

TEST_F(AlarmMarkersTest, AMarkerTypeAlarmGetsAMarkerWithItsPopupAndAnAddressRequest)
{
    const _tagGPSVehicleAlarm record = PlacedAlarm("a", 35);
    ASSERT_EQ(markers.AddAlarmMarker(record, nullptr, map.id), 1);
    ASSERT_EQ(map.inserted.size(), 1u);
    EXPECT_EQ(map.inserted[0].name, L"Alarm");
    EXPECT_EQ(map.inserted[0].icon, 8);
    EXPECT_EQ(map.inserted[0].type, 35);
    ASSERT_EQ(map.texts.size(), 1u);
    const auto& texts = map.texts[0];
    EXPECT_EQ(texts.handle, 41);
    EXPECT_EQ(texts.longitude, L"113.950000");
    EXPECT_EQ(texts.latitude, L"22.550000");
    EXPECT_EQ(texts.time, L"2026-12-15 09:31:00") << "the marker's time is the record's end time";
    // The popup shows the start time, unlike the marker's own time. Until an address is known, the
    // position line holds the coordinates with latitude first. The alarm and description lines
    // come from the plug-in, where 5 is the parameter set in PlacedAlarm.
    EXPECT_EQ(texts.popup, L"<span class =\"b\">Time:</span>2026-12-15 09:30:05<br/>"
                           L"<span class =\"b\">Position:</span>22.550000, 113.950000<br/>"
                           L"<span class =\"b\">Alarm:</span>alpha:35<br/>"
                           L"<span class =\"b\">Description:</span>alpha param 5 device -1<br/>"
                           L"<span class =\"b\">Vehicle:</span>Truck 1<br/>");
    // A selection of 0 is sent last, after the marker has been inserted and given its texts.
    EXPECT_EQ(map.commands.back(), (MapPaneRecorder::Command{kMapSelect, 0}));
    EXPECT_EQ(markers.GetPendingAddressCount(), 1u);

    int handle = -1;
    EXPECT_EQ(markers.GetMarkerId(Id("a"), &handle), 1);
    EXPECT_EQ(handle, 41);
    EXPECT_EQ(markers.HasMarkerId(41), 1);
    std::wstring lng, lat;
    EXPECT_EQ(markers.GetMarkerPosition(41, lng, lat), 1);
    EXPECT_EQ(lng + L"," + lat, L"113.950000,22.550000");
    // Returns 0 because no marker is added, yet the record is counted: that is why two removals
    // are needed at the end.
    EXPECT_EQ(markers.AddAlarmMarker(record, nullptr, map.id), 0) << "a second record of it makes no marker";

    // The address arrives on the geocoder's thread; the popup takes it on the main thread.
    geo->Release();
    // Waits for both effects, the request leaving the pending list and a second set of texts
    // reaching the map pane.
    ASSERT_TRUE(DispatchUntil([&] { return markers.GetPendingAddressCount() == 0 && map.texts.size() == 2; }));
    // The popup is sent again with the address in place of the coordinates.
    EXPECT_NE(map.texts[1].popup.find(L"Position:</span>addr 113.950000<br/>"), std::wstring::npos)
        << platform::WideToUtf8(map.texts[1].popup);

    // The marker goes with the last of its two records.
    EXPECT_EQ(markers.RemoveAlarmMarker(Id("a"), map.id), 1);
    // The first removal only takes one of the two records off the count and leaves the marker on
    // the map.
    EXPECT_EQ(markers.HasMarkerId(41), 1);
    EXPECT_EQ(markers.RemoveAlarmMarker(Id("a"), map.id), 1);
    EXPECT_EQ(map.commands.back(), (MapPaneRecorder::Command{kMapDelete, 41}));
    EXPECT_EQ(markers.HasMarkerId(41), 0);
    // With both records gone the id is unknown, so a further removal reports 0.
    EXPECT_EQ(markers.RemoveAlarmMarker(Id("a"), map.id), 0);
}

TEST_F(AlarmMarkersTest, AnAlarmWithoutPositionOrOfAnotherTypeIsKnownWithHandleZero)
{
    struct Case {
        const char* id;
        int16_t type;
        int32_t longitude;
        size_t requests;
    } cases[] = {
        {"no-position", 36, 0, 0},          // no marker, no address request
        {"other-type", 11, 113960000, 1},   // no marker, but its address is asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Requests are counted as a difference, so the result does not depend on what an earlier
        // case left pending.
        const size_t pending = markers.GetPendingAddressCount();
        map.commands.clear();
        // The result is 1 even without a marker: the alarm is recorded under its id.
        ASSERT_EQ(markers.AddAlarmMarker(PlacedAlarm(c.id, c.type, c.longitude), nullptr, map.id), 1);
        EXPECT_TRUE(map.commands.empty()) << "no marker, no texts, no selection";
        EXPECT_EQ(markers.GetPendingAddressCount() - pending, c.requests);
        int handle = -1;
        EXPECT_EQ(markers.GetMarkerId(Id(c.id), &handle), 1);
        EXPECT_EQ(handle, 0);
        // Handle 0 stands for an alarm without a marker, so it must not count as an existing
        // marker although an alarm is recorded with it.
        EXPECT_EQ(markers.HasMarkerId(0), 0);
        // Removing it sends nothing to the map pane.
        EXPECT_EQ(markers.RemoveAlarmMarker(Id(c.id), map.id), 1);
        EXPECT_TRUE(map.commands.empty());
        EXPECT_EQ(markers.GetMarkerId(Id(c.id), &handle), 0);
    }
}

TEST_F(AlarmMarkersTest, WithoutAMapPaneNothingIsRecorded)
{
    // Without a target the call returns 0 and leaves no trace: no id, no address request, and
    // nothing to remove later.
    EXPECT_EQ(markers.AddAlarmMarker(PlacedAlarm("a", 35), nullptr, wnd::kNoTarget), 0);
    int handle = 0;
    EXPECT_EQ(markers.GetMarkerId(Id("a"), &handle), 0);
    EXPECT_EQ(markers.GetPendingAddressCount(), 0u);
    EXPECT_EQ(markers.RemoveAlarmMarker(Id("a"), map.id), 0);
    EXPECT_TRUE(map.commands.empty());
}

TEST_F(AlarmMarkersTest, AnAddressForARemovedMarkerChangesNoPopup)
{
    ASSERT_EQ(markers.AddAlarmMarker(PlacedAlarm("gone", 38, 113970000), nullptr, map.id), 1);
    // Waits until the request has reached the backend, so the marker is removed while its lookup
    // is really under way.
    ASSERT_TRUE(geo->WaitResolved(1));
    EXPECT_EQ(markers.RemoveAlarmMarker(Id("gone"), map.id), 1);
    const size_t textsBefore = map.texts.size();
    geo->Release();
    // The request leaves the pending list even though its marker is gone; otherwise it would stay
    // there for good.
    ASSERT_TRUE(DispatchUntil([&] { return markers.GetPendingAddressCount() == 0; }));
    EXPECT_EQ(map.texts.size(), textsBefore);
    // The deletion is still the last command, so the late address sent nothing to the map pane.
    EXPECT_EQ(map.commands.back(), (MapPaneRecorder::Command{kMapDelete, 41}));
}

// The store's records reach the markers as the program's links hand them on.
class MarkerLinks : public CNoAlarmStoreLinks {
public:
    // Keeps only a reference to the manager, which therefore has to outlive the links.
    MarkerLinks(CAlarmMarkerManager& markers, wnd::TargetId map) : m_markers(markers), m_map(map) {}
    void AddAlarmMarker(const _tagGPSVehicleAlarm& record, const _tagGPSVehicleGps* received) override
    {
        m_markers.AddAlarmMarker(record, received, m_map);
    }
    void RemoveAlarmMarker(const AlarmIdKey& id) override { m_markers.RemoveAlarmMarker(id, m_map); }

private:
    CAlarmMarkerManager& m_markers;
    wnd::TargetId m_map;
};

// Start and end records share their alarm id: the marker stays while a row
// of that alarm is listed, in both forms of the store.
TEST_F(AlarmMarkersTest, AMarkerStaysWhileARecordOfItsAlarmIsListed)
{
    // Without address lookup no request is open when the manager of a round goes out of scope.
    Settings().UpdateIniInt(INI_ID_ALARM_ADDRESS_PARSE, 0);
    // The two generations list the same records differently: 6 gives each record a row of its own,
    // while in 7 the removal of one row ends the alarm.
    for (const int generation : {6, 7}) {
        SetGeneration(generation);
        CAlarmMarkerManager own;
        CAlarmTypeTable types;
        CAlarmClassifyManager classes(&types);
        CAlarmDataManager listed(CAlarmPluginMgr::GetInstance(), &classes);
        MarkerLinks links(own, map.id);
        listed.SetLinks(&links);
        const std::string id = "shared" + std::to_string(generation);
        _tagGPSVehicleAlarm start = PlacedAlarm(id, 35, 113900000 + generation);
        // The end record is a copy, so it shares the id and position; only its type changes.
        _tagGPSVehicleAlarm end = start;
        end.sAlarmType = 61; // an end type of the test plug-in
        listed.AddAlarm(&start, nullptr);
        listed.AddAlarm(&end, nullptr);
        listed.AddAlarm(&end, nullptr); // a repeated end record fills no new slot
        int handle = 0;
        ASSERT_EQ(own.GetMarkerId(Id(id), &handle), 1) << generation;
        ASSERT_GT(handle, 0);
        if (generation == 6) {
            // Three added records make three rows. Removing row 0 twice leaves the start row, so
            // the newest records are in front.
            ASSERT_EQ(listed.GetAlarmCount(), 3);
            listed.RemoveAlarmAt(0);
            listed.RemoveAlarmAt(0);
            EXPECT_EQ(own.HasMarkerId(handle), 1) << "the start row keeps its marker";
        }
        // Removes the last row in both forms: the third removal for generation 6 and the first for
        // generation 7. Only then may the marker be deleted from the map.
        listed.RemoveAlarmAt(0);
        EXPECT_EQ(own.HasMarkerId(handle), 0) << generation << ": gone with the alarm's last row";
        EXPECT_EQ(map.commands.back(), (MapPaneRecorder::Command{kMapDelete, handle})) << generation;
    }
}

// The program's map container reads the position of a marker handle from
// the program's alarm markers.
TEST_F(AlarmMarkersTest, TheProgramsMapContainerFindsTheProgramsMarkerPositions)
{
    Settings().UpdateIniInt(INI_ID_ALARM_ADDRESS_PARSE, 0);
    // Uses the program-wide manager and not the fixture's own, because the map container's service
    // looks positions up there.
    CAlarmMarkerManager& program = *CAlarmMarkerManager::GetInstance();
    map.nextHandle = 7041; // apart from the handles other cases left in the program's markers
    ASSERT_EQ(program.AddAlarmMarker(PlacedAlarm("program", 35, 113980000), nullptr, map.id), 1);
    const auto position = wiring::ProgramMapContainerServices().alarmMarkerPosition;
    ASSERT_TRUE(position);
    std::wstring lng, lat;
    EXPECT_TRUE(position(7041, lng, lat));
    EXPECT_EQ(lng + L"," + lat, L"113.980000,22.550000");
    EXPECT_FALSE(position(7042, lng, lat)) << "no marker has that handle";
    EXPECT_FALSE(position(0, lng, lat));
    // The low 32 bits of this value are exactly 7041, so a lookup that narrowed the handle to int
    // would wrongly find the marker.
    EXPECT_FALSE(position(7041L + (1L << 32), lng, lat)) << "not read as its low 32 bits";
    // Also clears the shared manager, which outlives this test, of the alarm added here.
    EXPECT_EQ(program.RemoveAlarmMarker(Id("program"), map.id), 1);
    EXPECT_FALSE(position(7041, lng, lat)) << "gone with its alarm";
}

} // namespace
} // namespace alarm_markers_test
