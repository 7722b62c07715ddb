// The playback track's decisions against a recording backend (which calls,
// points and marker texts a sequence of records gives), its message entry,
// and the region picker's list and ticks over a small region data set.
#include "base/playback_records.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/region_fixture.h"
#include "tarvenor/fleet/mapobj/playback_track.h"
#include "tarvenor/fleet/mapobj/region_picker_rules.h"
#include "tarvenor/tests/fleet_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace playback_region_test {
namespace {

using namespace playback_track;

// Feeds playback records to CPlaybackTrack and checks what it asks of the map, then ticks regions
// and checks the picker's rows. The track owns the fake backend while the fixture keeps a plain
// pointer to it, so a test can set the backend's answers before a record and read its log
// afterwards. SetMap has to come before the first record, because nothing is drawn without a map.
// A usable record is converted for the map and then becomes a pushed point, a draw and a marker
// update. The picker tests work on a real region object filled from a small data set, which each
// test loads afresh.
constexpr long kMap = 7;
// Differs from kMap so that a log line shows whether a map or a track number was passed.
constexpr long kFirstTrack = 70;
constexpr char kDevice[] = "D100";
// 2024-05-01 12:00:00 UTC and some microseconds.
constexpr uint64_t kNoon = 1714564800123456ull;

// The settings object is one shared instance, so a value set here outlives the test. That is why
// the track fixture sets the values it depends on before each test.
void SetSetting(int id, int value)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->ReadIniInt(id);
    settings->UpdateIniInt(id, value);
}

// Cuts each wide character to one byte, which is right for the digits, sign and point of a
// coordinate but not for text outside ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Writes every call as a line; the conversion moves the longitude by 1000
// millionths so that the texts show they come from the converted record.
struct RecordingBackend : IBackend {
    std::vector<std::string> calls;
    // The log line of an update holds only track and marker number, so the full contents are kept
    // here for tests that compare the texts.
    std::vector<MarkerUpdate> updates;
    // Keyed by device number. A number that is not in the map makes FindVehicle answer with no
    // value.
    std::map<std::string, VehicleLook> vehicles;
    long nextTrack = kFirstTrack;
    bool refuseTrack = false;

    // The call is logged before the refusal, so a failed attempt can be seen in the log. On
    // refusal the result is 1, *track is not written and no number is used up.
    int InsertTrack(long map, long* track) override
    {
        calls.push_back("insert-track " + std::to_string(map));
        if (refuseTrack)
            return 1;
        *track = nextTrack++;
        return 0;
    }
    int InsertMarker(long track, int id, int icon) override
    {
        calls.push_back("marker " + std::to_string(track) + " " + std::to_string(id) + " icon " + std::to_string(icon));
        return 0;
    }
    int SelectMarker(long track, int id) override
    {
        calls.push_back("select " + std::to_string(track) + " " + std::to_string(id));
        return 0;
    }
    int PushPoint(long track, const std::wstring& lng, const std::wstring& lat) override
    {
        calls.push_back("push " + std::to_string(track) + " " + Narrow(lng) + " " + Narrow(lat));
        return 0;
    }
    int DrawPoint(long track) override
    {
        calls.push_back("draw " + std::to_string(track));
        return 0;
    }
    int UpdateMarker(long track, int id, const MarkerUpdate& marker) override
    {
        calls.push_back("update " + std::to_string(track) + " " + std::to_string(id));
        updates.push_back(marker);
        return 0;
    }
    int DeleteTrack(long track) override
    {
        calls.push_back("delete " + std::to_string(track));
        return 0;
    }
    // Neither this lookup nor the conversion below is logged, so the expected call lists hold
    // drawing calls only.
    std::optional<VehicleLook> FindVehicle(const std::string& idno) override
    {
        const auto it = vehicles.find(idno);
        return it == vehicles.end() ? std::nullopt : std::optional<VehicleLook>(it->second);
    }
    // 1000 millionths are 0.001 degrees, so 113.95 is expected as 113.951000 while the latitude
    // stays as it was.
    void ConvertForMap(const std::string&, _tagGPSVehicleGps& gps) override { gps.nLongitude += 1000; }
};

// The defaults describe a valid, standing record in unit 0, so a test names only what it is about.
// Longitude comes before latitude.
_tagPlaybackGps Record(double lng, double lat, uint16_t speed = 0, int32_t unit = 0, int32_t valid = 1,
                       uint16_t direction = 0)
{
    _tagPlaybackGps r{};
    r.nValid = valid;
    r.nSpeedUnit = unit;
    r.usDirection = direction;
    r.usSpeed = speed;
    r.dLongitude = lng;
    r.dLatitude = lat;
    return r;
}

class PlaybackTrackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fleet_test::EnsureEnvironment();
        // With this at 0 the speed texts are in km/h, which the expected strings rely on.
        SetSetting(INI_ID_SPEEDUNIT, 0);
        // With this at 0 the direction of a record arrives in the marker update unchanged.
        SetSetting(INI_ID_IS_CALIBRATION_DIRECTION, 0);
        auto backend = std::make_unique<RecordingBackend>();
        // The pointer must be taken before the move, which leaves the local unique_ptr empty. It
        // stays valid as long as m_track lives.
        m_backend = backend.get();
        m_track = std::make_unique<CPlaybackTrack>(std::move(backend));
        m_track->SetDevice(12, kDevice);
    }

    // Hands over the log and empties it in one step, so the next call returns only what happened
    // since. The updates are not cleared.
    std::vector<std::string> TakeCalls() { return std::exchange(m_backend->calls, {}); }

    RecordingBackend* m_backend = nullptr;
    std::unique_ptr<CPlaybackTrack> m_track;
};

TEST(PlaybackTexts, SpeedUnitsAndTimes)
{
    struct SpeedRow {
        uint16_t hundredths;
        int32_t unit;
        double kmh;
    };
    // The raw value is hundredths of the unit: 1000 in knots is 10 x 1.852 = 18.52 km/h, and in
    // mph 10 x 1.6093 = 16.093. Units 0, 1 and 7 get no factor. The last row takes the largest
    // 16-bit value, which must not overflow on the way.
    const SpeedRow speeds[] = {
        {1000, kPlaybackSpeedKnots, 18.52}, {1000, kPlaybackSpeedMph, 16.093}, {1000, 0, 10.0},
        {1050, 1, 10.5},                     {1000, 7, 10.0},                    {0, kPlaybackSpeedKnots, 0.0},
        {65535, kPlaybackSpeedMph, 655.35 * 1.6093},
    };
    for (const SpeedRow& row : speeds)
        EXPECT_NEAR(SpeedKmh(row.hundredths, row.unit), row.kmh, 1e-9) << row.hundredths << " unit " << row.unit;

    const std::pair<uint64_t, std::wstring> times[] = {
        {kNoon, L"2024-05-01 12:00:00"},
        {0, L"1970-01-01 00:00:00"},
        {999999, L"1970-01-01 00:00:00"},           // whole seconds only
        {951782400000000ull, L"2000-02-29 00:00:00"}, // a leap day, as UTC whatever the local zone
        {std::numeric_limits<uint64_t>::max(), L""}, // beyond any system time
    };
    for (const auto& [microseconds, text] : times)
        EXPECT_EQ(TimeText(microseconds), text) << microseconds;
}

TEST(PlaybackTexts, RecordDecoderNeedsTheWholeRecord)
{
    const _tagPlaybackGps source = Record(113.95, 22.55, 1234, kPlaybackSpeedKnots, 1, 90);
    // Three surplus bytes follow the record; the decoder has to accept the longer buffer and
    // ignore them.
    std::vector<uint8_t> bytes(kPlaybackGpsSize + 3, 0xEE);
    std::memcpy(bytes.data(), &source, kPlaybackGpsSize);
    _tagPlaybackGps out{};
    out.usSpeed = 77;
    // The length given is 100, so the refusal must come from the null pointer itself.
    EXPECT_FALSE(DecodePlaybackGps(nullptr, 100, out));
    EXPECT_FALSE(DecodePlaybackGps(bytes.data(), kPlaybackGpsSize - 1, out));
    EXPECT_EQ(out.usSpeed, 77) << "untouched when refused";
    ASSERT_TRUE(DecodePlaybackGps(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.nSpeedUnit, kPlaybackSpeedKnots);
    EXPECT_EQ(out.usDirection, 90);
    EXPECT_EQ(out.usSpeed, 1234);
    EXPECT_DOUBLE_EQ(out.dLongitude, 113.95);
    EXPECT_DOUBLE_EQ(out.dLatitude, 22.55);
}

// Which calls each step makes, from no map to a deleted track and back.
TEST_F(PlaybackTrackTest, CallsOfEachStep)
{
    m_backend->vehicles[kDevice] = VehicleLook{4, L"Bus 12"};
    const _tagPlaybackGps a = Record(113.95, 22.55);
    const _tagPlaybackGps noFix = Record(113.96, 22.56, 0, 0, 0);
    // The calls listed are those of this step alone, but the track's state carries over, so the
    // order of the steps is part of the test.
    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> calls;
    };
    // Making the track is separate from adding a point. The first record with a map set causes
    // insert, marker and select even if it has no position; only a usable position adds push, draw
    // and update. Once the track exists, a record without a position therefore causes no call at
    // all.
    const std::vector<Step> steps = {
        {"no map yet: nothing drawn", [&] { m_track->AddGpsPoint(&a, kNoon); }, {}},
        {"no track to delete", [&] { m_track->DeleteTrack(); }, {}},
        {"the first record after loading makes the track",
         [&] {
             m_track->SetMap(kMap);
             m_track->AddGpsPoint(&a, kNoon);
         },
         {"insert-track 7", "marker 70 1000 icon 4", "select 70 1000", "push 70 113.951000 22.550000", "draw 70",
          "update 70 1000"}},
        {"no position: no point", [&] { m_track->AddGpsPoint(&noFix, kNoon); }, {}},
        {"a missing record: no point", [&] { m_track->AddGpsPoint(nullptr, kNoon); }, {}},
        {"the next point joins the same track", [&] { m_track->AddGpsPoint(&a, kNoon); },
         {"push 70 113.951000 22.550000", "draw 70", "update 70 1000"}},
        {"stop", [&] { m_track->DeleteTrack(); }, {"delete 70"}},
        {"a record without position after a stop still makes track and marker",
         [&] { m_track->AddGpsPoint(&noFix, kNoon); }, {"insert-track 7", "marker 71 1000 icon 4", "select 71 1000"}},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(TakeCalls(), step.calls) << step.what;
    }
    // The stop forgot track 70 but kept the map, so the next record got the following number on
    // map 7 without another SetMap.
    EXPECT_EQ(m_track->GetTrack(), 71);
}

TEST_F(PlaybackTrackTest, MarkerTextsOfARecord)
{
    m_backend->vehicles[kDevice] = VehicleLook{4, L"Bus <12>"};
    m_track->SetMap(kMap);
    // Each value checks one step: the longitude is shifted by the conversion, the negative
    // latitude keeps its sign, and 1000 hundredths of a knot become 18.52 km/h. Speed and time are
    // expected twice, inside the marker's HTML text and as fields of their own.
    const _tagPlaybackGps knots = Record(113.95, -22.5, 1000, kPlaybackSpeedKnots, 1, 270);
    m_track->AddGpsPoint(&knots, kNoon);
    ASSERT_EQ(m_backend->updates.size(), 1u);
    const MarkerUpdate expected{L"Bus <12>",
                                L"113.951000",
                                L"-22.500000",
                                L"<span class =\"b\">Time:</span>2024-05-01 12:00:00<br/>"
                                L"<span class =\"b\">Speed:</span>18.52 km/h<br/>",
                                L"18.52 km/h",
                                L"2024-05-01 12:00:00",
                                270};
    EXPECT_EQ(m_backend->updates[0], expected);
}

TEST_F(PlaybackTrackTest, ADeviceOfNoVehicleGetsIconOneAndABlankName)
{
    m_track->SetDevice(13, "NOBODY");
    m_track->SetMap(kMap);
    // 250 hundredths of a mile per hour are 2.5 x 1.6093 = 4.02325 km/h, shown with two decimals
    // as 4.02.
    const _tagPlaybackGps a = Record(1.0, 2.0, 250, kPlaybackSpeedMph);
    m_track->AddGpsPoint(&a, 0);
    // Index 1 is the marker call, right after insert-track. The lookup finds no vehicle, so icon 1
    // is used and the name becomes a single space rather than an empty text.
    EXPECT_EQ(TakeCalls()[1], "marker 70 1000 icon 1");
    ASSERT_EQ(m_backend->updates.size(), 1u);
    EXPECT_EQ(m_backend->updates[0].name, L" ");
    EXPECT_EQ(m_backend->updates[0].speed, L"4.02 km/h");
}

TEST_F(PlaybackTrackTest, DeviceNumberKeptToThirtyOneBytesAndARefusedTrackRetried)
{
    // 40 characters go in and 31 are kept. A null device number afterwards clears the stored one
    // instead of leaving it in place.
    const std::string longIdno(40, 'X');
    m_track->SetDevice(5, longIdno.c_str());
    EXPECT_EQ(m_track->GetDeviceIdno(), std::string(31, 'X'));
    m_track->SetDevice(5, nullptr);
    EXPECT_EQ(m_track->GetDeviceIdno(), "");

    m_backend->refuseTrack = true;
    m_track->SetMap(kMap);
    const _tagPlaybackGps a = Record(1.0, 2.0);
    m_track->AddGpsPoint(&a, 0);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"insert-track 7"})) << "no marker on a track that is not there";
    m_backend->refuseTrack = false;
    m_track->AddGpsPoint(&a, 0);
    // The refused track was not remembered, so the next record starts over and makes all six
    // calls: insert, marker, select, push, draw and update.
    EXPECT_EQ(TakeCalls().size(), 6u);
}

// Coordinates whose millionths no int holds are no position (a damaged
// recording must not reach an undefined conversion).
TEST_F(PlaybackTrackTest, UnusableCoordinatesAddNoPoint)
{
    m_track->SetMap(kMap);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Covers not-a-number, infinity, a value far beyond any int, and two values just outside the
    // limits of 180 and 90 degrees.
    const std::pair<double, double> bad[] = {{nan, 22.5}, {113.9, inf}, {1e300, 0}, {180.5, 0}, {0, -90.01}};
    for (const auto& [lng, lat] : bad) {
        const _tagPlaybackGps r = Record(lng, lat);
        m_track->AddGpsPoint(&r, kNoon);
    }
    // Looks at the updates and not at the call log, because a record without a usable position can
    // still create the track and its marker.
    EXPECT_TRUE(m_backend->updates.empty());
    // The limits themselves are allowed. The conversion then moves -180 to -179.999.
    const _tagPlaybackGps edge = Record(-180.0, 90.0);
    m_track->AddGpsPoint(&edge, kNoon);
    ASSERT_EQ(m_backend->updates.size(), 1u);
    EXPECT_EQ(m_backend->updates[0].longitude, L"-179.999000");
}

// The playback window's message: the payload's bytes are decoded, a short
// record is refused before anything is drawn.
TEST_F(PlaybackTrackTest, TheMessageEntryTakesThePayload)
{
    m_track->SetMap(kMap);
    const _tagPlaybackGps a = Record(113.95, 22.55, 500);
    GpsPoint point;
    // The message carries the record as raw bytes, so the handler has to decode and check the
    // length before it can use any field.
    point.record.assign(reinterpret_cast<const uint8_t*>(&a), reinterpret_cast<const uint8_t*>(&a) + sizeof a);
    point.microseconds = kNoon;
    GpsPoint shortPoint = point;
    // One byte short is enough for the decoder to refuse the record.
    shortPoint.record.pop_back();

    wnd::MessagePayload refused = wnd::MessagePayload::Copy(shortPoint);
    m_track->OnGpsMessage(0, 0, refused);
    EXPECT_TRUE(refused.IsEmpty()) << "taken and freed";
    // Not even insert-track is logged. A refused payload never gets as far as AddGpsPoint, unlike
    // a whole record that merely has no position.
    EXPECT_TRUE(TakeCalls().empty());
    wnd::MessagePayload wrongKind = wnd::MessagePayload::Value(42);
    m_track->OnGpsMessage(0, 0, wrongKind);
    EXPECT_TRUE(TakeCalls().empty());

    wnd::MessagePayload payload = wnd::MessagePayload::Copy(point);
    m_track->OnGpsMessage(0, 0, payload);
    // Six calls mean that the track was made only now, so the two refused messages before it left
    // no state behind.
    EXPECT_EQ(TakeCalls().size(), 6u);
    ASSERT_EQ(m_backend->updates.size(), 1u);
    EXPECT_EQ(m_backend->updates[0].time, L"2024-05-01 12:00:00");
    EXPECT_EQ(m_backend->updates[0].speed, L"5.00 km/h");
}

// ------------------------------------------------------------ region picker

class RegionPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files must be written before Init reads them. A failed assertion below ends the test
        // before its body runs.
        m_folder.WriteTinySet();
        m_regions.Init(m_folder.Sources());
        ASSERT_EQ(m_regions.IsInitSuc(), 1);
    }
    // Reads as many rows as the selection holds, so comparing a column also checks the number of
    // rows.
    std::vector<std::wstring> Column(int column) const
    {
        std::vector<std::wstring> cells;
        for (int row = 0; row < m_regions.GetSelIDCount(); ++row)
            cells.push_back(region_picker::CellText(m_regions, row, column));
        return cells;
    }

    // Declared before the region object and so destroyed after it, which keeps the folder in place
    // for as long as that object exists.
    region_test::RegionFolder m_folder;
    CAdministrativeRegion m_regions;
};

TEST_F(RegionPickerTest, ListColumns)
{
    const std::vector<region_picker::Column> columns = region_picker::ListColumns();
    ASSERT_EQ(columns.size(), 6u);
    // A column has either a fixed heading or the number of a language text, with the other left
    // empty or 0.
    const std::vector<std::pair<std::wstring, int32_t>> headings = {
        {L"ID", 0}, {L"", 69101}, {L"", 69403}, {L"", 69404}, {L"Relation", 0}, {L"Status", 0}};
    const int widths[] = {55, 60, 120, 120, 0, 0};
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(std::make_pair(columns[i].heading, columns[i].textId), headings[i]) << i;
        EXPECT_EQ(columns[i].width, widths[i]) << i;
        EXPECT_EQ(columns[i].hidden, i >= 4) << i;
    }
}

// Ticks one after the other: the count each answers and the rows after it.
TEST_F(RegionPickerTest, TicksChangeTheSelection)
{
    // The count is the size of the whole selection after the tick, not the number of regions that
    // changed.
    struct Tick {
        int id;
        int state;
        int count;
        std::vector<std::wstring> ids;
    };
    // Each tick builds on the one before. Ticking 110000 adds its two cities, 901 and 1101, to the
    // 5 and 7 already there, which makes four rows. Ticking 7 again puts it back without a
    // duplicate. Id 0 with a clearing state empties the list.
    const Tick ticks[] = {
        {5, region_picker::kTicked, 1, {L"5"}},
        {7, region_picker::kTicked, 2, {L"5", L"7"}},
        {7, 1, 1, {L"5"}},                           // cleared again
        {7, region_picker::kTicked, 2, {L"5", L"7"}}, // and ticked: the same rows
        {110000, region_picker::kTicked, 4, {L"5", L"7", L"901", L"1101"}},
        {5, 0, 3, {L"7", L"901", L"1101"}}, // anything but 3 clears
        {0, 1, 0, {}},
    };
    for (const Tick& tick : ticks) {
        EXPECT_EQ(region_picker::ApplyCheck(m_regions, tick.id, tick.state), tick.count) << tick.id;
        EXPECT_EQ(Column(0), tick.ids) << tick.id;
    }
    // The sum is 0 only if both cities are reported as not selected, so the city flags are shown
    // to be cleared together with the rows.
    EXPECT_EQ(m_regions.IsSelCity(7) + m_regions.IsSelCity(1101), 0) << "the cities follow the list";
}

TEST_F(RegionPickerTest, CellsOfTheSelectedRegions)
{
    // Ticking 120000 selects its cities 5 and 7, which gives rows 0 and 1; row 2 is therefore the
    // first one past the end.
    region_picker::ApplyCheck(m_regions, 120000, region_picker::kTicked);
    EXPECT_EQ(Column(0), (std::vector<std::wstring>{L"5", L"7"}));
    EXPECT_EQ(Column(1), (std::vector<std::wstring>{L"Marsh City", L"Reed City"}));
    EXPECT_EQ(Column(2), (std::vector<std::wstring>{L"3,3.5,3.5", L"3.5,4,4"}));
    EXPECT_EQ(Column(3), (std::vector<std::wstring>{L"3,3,3.5", L"3,3,3.5"}));
    // Column 4 is one of the hidden columns and has no cell text, even for a row that exists.
    EXPECT_EQ(region_picker::CellText(m_regions, 0, 4), L"");
    EXPECT_EQ(region_picker::CellText(m_regions, 2, 0), L"") << "past the last row";
    EXPECT_EQ(region_picker::CellText(m_regions, -1, 0), L"");
    EXPECT_TRUE(m_regions.IsSelCity(5) && m_regions.IsSelCity(7));
}

} // namespace
} // namespace playback_region_test
