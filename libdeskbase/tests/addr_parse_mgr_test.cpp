// Reverse geocoding manager over the map component with a test backend.
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "components/libmapview/tests/holding_backend.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "components/libmapview/geocoder_backend.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace addr_parse_mgr_test {

namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 20s; // generous: loaded machines

using mapview_test::HoldingBackend;

// What the test backend saw, and the geocoders it was opened for.
struct Geo : mapview_test::BackendControl {
    std::vector<std::pair<int, int>> opened; // type, mode
    // Makes the factory return null after it has noted the attempt in opened, so OpenCount also
    // counts openings that failed.
    bool failOpen = false;
};

// Holds its own copies of the two texts, so a snapshot stays readable after OnAddress has
// returned. userData is only compared as an address.
struct Call {
    int result;
    std::wstring address, city;
    int32_t userValue;
    void* userData;
};

// The requesters' result function writes here.
struct Calls {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Call> calls;

    // The predicate is tested under the lock before the first wait, so calls that came in earlier
    // are not missed. It returns false once kWait has passed. n is a minimum, so tests that need
    // an exact number check the size of a snapshot afterwards.
    bool WaitFor(size_t n)
    {
        std::unique_lock<std::mutex> lk(lock);
        return changed.wait_for(lk, kWait, [&] { return calls.size() >= n; });
    }
    // Returns a copy, so a test can index the calls without the lock even if another thread is
    // appending to the original.
    std::vector<Call> Snapshot()
    {
        std::lock_guard<std::mutex> g(lock);
        return calls;
    }
};

// OnAddress is handed over as a plain function pointer and can't capture the fixture, so it finds
// the current test's record through this global. It is set in SetUp and cleared in TearDown.
Calls* g_calls = nullptr;

// May run on a thread other than the test's, hence the lock. g_calls must be set whenever it runs,
// and both texts must be non-null because strings are built from them; "no answer" arrives as
// empty texts.
void OnAddress(int result, const wchar_t* address, const wchar_t* city, int32_t userValue, void* userData)
{
    std::lock_guard<std::mutex> g(g_calls->lock);
    g_calls->calls.push_back(Call{result, address, city, userValue, userData});
    g_calls->changed.notify_all();
}

class AddrParseMgrTest : public model_test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        g_calls = &m_calls;
        m_geo = std::make_shared<Geo>();
        // The factory captures this local shared pointer by value and not the fixture, so the
        // control block lives as long as the factory or a backend still holds it.
        auto geo = m_geo;
        mapview::SetGeocoderBackendFactory([geo](int type, int mode) -> std::unique_ptr<mapview::IGeocoderBackend> {
            std::lock_guard<std::mutex> g(geo->lock);
            geo->opened.emplace_back(type, mode);
            if (geo->failOpen)
                return nullptr;
            return std::make_unique<HoldingBackend>(geo);
        });
        // The starting point of each test: geocoding is on and no separate geocoder type is chosen
        // (-1), so map type 0 decides. ChoosesGeocoderTypeAndMode expects that to open type 0 in
        // mode 1.
        Setting(INI_ID_IS_MAP_PARSE_ADDRESS, 1);
        Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
        Setting(INI_ID_MAP_MAPTYPE, 0);
    }
    // The order matters. Free answers what is still pending through OnAddress, so g_calls has to
    // be valid until then. Release lets go of a backend call still held by Hold, and only then are
    // the factory and the global reset.
    void TearDown() override
    {
        m_mgr.Free();
        m_geo->Release();
        mapview::SetGeocoderBackendFactory(nullptr);
        g_calls = nullptr;
        ModelTest::TearDown();
    }

    // The pair (-100, -100) stands for "nothing opened yet" and equals no pair the tests expect.
    std::pair<int, int> LastOpened()
    {
        std::lock_guard<std::mutex> g(m_geo->lock);
        return m_geo->opened.empty() ? std::pair<int, int>(-100, -100) : m_geo->opened.back();
    }
    size_t OpenCount()
    {
        std::lock_guard<std::mutex> g(m_geo->lock);
        return m_geo->opened.size();
    }
    // From here on the backend keeps its requests until Release, so a test can look at the manager
    // while requests are unanswered.
    void Hold()
    {
        std::lock_guard<std::mutex> g(m_geo->lock);
        m_geo->hold = true;
    }

    Calls m_calls;
    std::shared_ptr<Geo> m_geo;
    CGPSAddreeParseManager m_mgr; // a private manager, not the process-wide one
    // Only the addresses of these matter: each marks one requester and comes back as userData.
    int m_data1 = 0, m_data2 = 0, m_data3 = 0;
};

// Init returns 1 only when it really opens a geocoder, so both a repeated Init and a failed one
// give 0. Free returns 1 only when there was something to close.
TEST_F(AddrParseMgrTest, InitAndFreeRules)
{
    EXPECT_EQ(m_mgr.Free(), 0);
    EXPECT_EQ(m_mgr.IsInit(), 0);
    EXPECT_EQ(m_mgr.Init(), 1);
    EXPECT_EQ(m_mgr.IsInit(), 1);
    EXPECT_EQ(m_mgr.Init(), 0); // the geocoder stays as it is
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_EQ(m_mgr.Free(), 1);
    EXPECT_EQ(m_mgr.IsInit(), 0);
    EXPECT_EQ(m_mgr.Free(), 0);
    // Closed: requests are refused and never answered.
    EXPECT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 1, 113934280, 22553338), 0);
    EXPECT_EQ(m_mgr.AddGPSAddressParse(nullptr, nullptr, 1, 113934280, 22553338), 0);
    // Open again, any number of times.
    EXPECT_EQ(m_mgr.Init(), 1);
    EXPECT_EQ(m_mgr.Free(), 1);
    // Two openings for three Init calls so far: the repeated one reused the geocoder that was
    // already open.
    EXPECT_EQ(OpenCount(), 2u);

    // The component opens nothing: not initialised, nothing accepted.
    m_geo->failOpen = true;
    EXPECT_EQ(m_mgr.Init(), 0);
    EXPECT_EQ(m_mgr.IsInit(), 0);
    EXPECT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 1, 113934280, 22553338), 0);
    EXPECT_EQ(m_mgr.Free(), 0);
    EXPECT_TRUE(m_calls.Snapshot().empty());
}

// The type comes from the override unless it is -1, then from the geocoder setting unless that is
// -1, then from the map type. Types 3, 9 and 12 are kept and opened in mode 4, while 0, 5 and 7
// end as type 0 in mode 1. So {9, 3, 7} takes the override 7 and opens (0, 1).
TEST_F(AddrParseMgrTest, ChoosesGeocoderTypeAndMode)
{
    struct Case {
        int geocoderMapType, mapType, override_;
        int type, mode;
    } cases[] = {
        {9, 0, -1, 9, 4},   {-1, 0, -1, 0, 1}, {-1, 3, -1, 3, 4}, {-1, 12, -1, 12, 4},
        {5, 12, -1, 0, 1},  // setting 203 wins when it is not -1
        {-1, 0, 12, 12, 4}, {9, 3, 7, 0, 1}, // the override replaces both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geocoderMapType << " " << c.mapType << " " << c.override_);
        Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, c.geocoderMapType);
        Setting(INI_ID_MAP_MAPTYPE, c.mapType);
        m_mgr.SetMapType(c.override_);
        // Each case needs its own Init and Free, because an open manager keeps its geocoder and
        // would ignore the new settings.
        ASSERT_EQ(m_mgr.Init(), 1);
        EXPECT_EQ(LastOpened(), std::make_pair(c.type, c.mode));
        EXPECT_EQ(m_mgr.Free(), 1);
    }
}

// The setting is turned off after Init, so this shows it is read at each request and not just at
// opening. The two lookups differ: the address one returns 0 and leaves the text alone, the city
// one returns 1 and empties it.
TEST_F(AddrParseMgrTest, SwitchedOffGeocodingQueuesNothing)
{
    ASSERT_EQ(m_mgr.Init(), 1);
    Setting(INI_ID_IS_MAP_PARSE_ADDRESS, 0);
    EXPECT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 1, 113934280, 22553338), 0);
    EXPECT_EQ(m_mgr.AddGPSAddressParse(nullptr, nullptr, 1, 113934280, 22553338), 0);
    std::wstring address = L"kept", city = L"dropped";
    EXPECT_EQ(m_mgr.GetGPSAddress(113934280, 22553338, address), 0);
    EXPECT_EQ(address, L"kept");
    EXPECT_EQ(m_mgr.GetGPSCity(113934280, 22553338, city), 1);
    EXPECT_EQ(city, L"");
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);
    // Nothing signals that a request was not queued, so the test gives a wrongly queued one time
    // to reach the backend.
    std::this_thread::sleep_for(100ms);
    std::lock_guard<std::mutex> g(m_geo->lock);
    EXPECT_TRUE(m_geo->resolved.empty());
    EXPECT_TRUE(m_calls.Snapshot().empty());
}

// The backend builds the address from the longitude and the city from the latitude, so swapped
// coordinates would show up in the texts. Coordinates are integers in millionths of a degree:
// 113934280 becomes 113.934280.
TEST_F(AddrParseMgrTest, AnswersReachTheResultFunction)
{
    ASSERT_EQ(m_mgr.Init(), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 7, 113934280, 22553338), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data2, 8, 0, -5), 1);
    ASSERT_TRUE(m_calls.WaitFor(2));
    const std::vector<Call> calls = m_calls.Snapshot();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].result, 1);
    EXPECT_EQ(calls[0].address, L"addr 113.934280");
    EXPECT_EQ(calls[0].city, L"city 22.553338");
    EXPECT_EQ(calls[0].userValue, 7);
    EXPECT_EQ(calls[0].userData, &m_data1);
    // Nowhere: result 0 with empty texts.
    EXPECT_EQ(calls[1].result, 0);
    EXPECT_EQ(calls[1].address, L"");
    EXPECT_EQ(calls[1].city, L"");
    EXPECT_EQ(calls[1].userValue, 8);
    EXPECT_EQ(calls[1].userData, &m_data2);
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);

    // The coordinates went as degree texts, longitude first, sign kept.
    EXPECT_EQ(GetLang(113934280), L"113.934280");
    // The whole degrees are 0 here, so the minus sign can't come from them and has to be written
    // separately.
    EXPECT_EQ(GetLat(-5), L"-0.000005");
    {
        std::lock_guard<std::mutex> g(m_geo->lock);
        ASSERT_EQ(m_geo->resolved.size(), 2u);
        EXPECT_DOUBLE_EQ(m_geo->resolved[0].first, 113.93428);
        EXPECT_DOUBLE_EQ(m_geo->resolved[0].second, 22.553338);
        EXPECT_DOUBLE_EQ(m_geo->resolved[1].first, 0.0);
        EXPECT_DOUBLE_EQ(m_geo->resolved[1].second, -0.000005);
    }

    // What was found is known at once afterwards, under the same texts.
    std::wstring address, city = L"kept";
    EXPECT_EQ(m_mgr.GetGPSAddress(113934280, 22553338, address), 1);
    EXPECT_EQ(address, L"addr 113.934280");
    EXPECT_EQ(m_mgr.GetGPSCity(113934280, 22553338, city), 1);
    EXPECT_EQ(city, L"city 22.553338");
    city = L"kept";
    // A place without a result returns 0 and keeps the caller's text, unlike the city lookup with
    // geocoding switched off, which returns 1 and clears it.
    EXPECT_EQ(m_mgr.GetGPSCity(0, -5, city), 0);
    EXPECT_EQ(city, L"kept");
    // Closed: asked with handle 0, refused.
    ASSERT_EQ(m_mgr.Free(), 1);
    EXPECT_EQ(m_mgr.GetGPSAddress(113934280, 22553338, address), 0);
}

// Ids start at 1 in a new manager and each accepted request uses one up, track points included.
// The answers are fed in by calling the static callback directly, with the key as its fourth
// argument and the manager as its last.
TEST_F(AddrParseMgrTest, KeysAreCounterIds)
{
    Hold(); // nothing is answered by the component
    ASSERT_EQ(m_mgr.Init(), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 1, 1000000, 1000000), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(nullptr, nullptr, 2, 2000000, 1000000), 1); // track point: key 2
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data3, 3, 3000000, 1000000), 1);
    // Three requests were accepted but only two wait for an answer, as a track point has no result
    // function.
    EXPECT_EQ(m_mgr.GetPendingCount(), 2u);
    // Answers found by key 1, 2 and 3: the first and third reach their
    // requesters, the track point's key is nobody's; a second answer is ignored.
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"three", L"c3", 3, 0, &m_mgr);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"two", L"c2", 2, 0, &m_mgr);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"one", L"c1", 1, 0, &m_mgr);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"again", L"c1", 1, 0, &m_mgr);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"nobody", L"", 1, 0, nullptr);
    // The callback ran on this thread, so the results are there without WaitFor. They stand in the
    // order the answers came, key 3 before key 1.
    const std::vector<Call> calls = m_calls.Snapshot();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, L"three");
    EXPECT_EQ(calls[0].userValue, 3);
    EXPECT_EQ(calls[1].address, L"one");
    EXPECT_EQ(calls[1].userData, &m_data1);
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);
    // A new request takes the next id, so a stale answer for an old one
    // never reaches it.
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data2, 4, 4000000, 1000000), 1);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"stale", L"", 1, 0, &m_mgr);
    // Still 1: the answer for key 1 matched nothing, as the waiting request has id 4.
    EXPECT_EQ(m_mgr.GetPendingCount(), 1u);
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"four", L"", 4, 0, &m_mgr);
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);
    EXPECT_EQ(m_calls.Snapshot().back().address, L"four");
}

// Covers both places a pending request can be in when the manager closes: one already inside the
// backend and two behind it.
TEST_F(AddrParseMgrTest, FreeAnswersPendingRequestsWithNothing)
{
    Hold();
    ASSERT_EQ(m_mgr.Init(), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data1, 1, 1000000, 1000000), 1);
    // Without this wait the first request might still be queued when Free runs, and the case of a
    // call in progress would not be tested.
    ASSERT_TRUE(m_geo->WaitResolved(1)); // the first is inside the component
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data2, 2, 2000000, 1000000), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data3, 3, 3000000, 1000000), 1);
    EXPECT_EQ(m_mgr.GetPendingCount(), 3u);

    // Free returns although the backend is still holding its call. The three empty answers have
    // been delivered by then, in request order, which is why the snapshot needs no wait.
    ASSERT_EQ(m_mgr.Free(), 1);
    std::vector<Call> calls = m_calls.Snapshot();
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].result, 0);
        EXPECT_EQ(calls[i].address, L"");
        EXPECT_EQ(calls[i].city, L"");
        EXPECT_EQ(calls[i].userValue, i + 1);
    }
    EXPECT_EQ(calls[1].userData, &m_data2);
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);

    // Answers after Free: the component's late one, and one for an old key.
    m_geo->Release();
    // Key 2 was answered by Free, so this later answer finds no request and must not produce a
    // fourth call.
    CGPSAddreeParseManager::FUNParseAddressCB(1, L"late", L"late", 2, 0, &m_mgr);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_calls.Snapshot().size(), 3u);
}

// A null result function makes the request a track point, even when userData is given. Its address
// is looked up and remembered, but nobody is called.
TEST_F(AddrParseMgrTest, TrackPointsAreNeverAnsweredButKnown)
{
    ASSERT_EQ(m_mgr.Init(), 1);
    ASSERT_EQ(m_mgr.AddGPSAddressParse(nullptr, &m_data1, 1, 113934280, 22553338), 1);
    EXPECT_EQ(m_mgr.GetPendingCount(), 0u);
    std::wstring address;
    // No callback announces a track point, so the lookup is polled: 4000 tries of 5 ms make 20 s,
    // the same limit as kWait.
    for (int i = 0; i < 4000 && !m_mgr.GetGPSAddress(113934280, 22553338, address); ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(address, L"addr 113.934280");
    // Its record went straight back to the pool: a later request works as usual.
    ASSERT_EQ(m_mgr.AddGPSAddressParse(&OnAddress, &m_data2, 2, 114000000, 22553338), 1);
    ASSERT_TRUE(m_calls.WaitFor(1));
    EXPECT_EQ(m_calls.Snapshot()[0].userData, &m_data2);

    // Drops the remembered addresses, so the lookup that succeeded above now fails and leaves the
    // text unchanged.
    m_mgr.ClearTrackPoint();
    address = L"kept";
    EXPECT_EQ(m_mgr.GetGPSAddress(113934280, 22553338, address), 0);
    EXPECT_EQ(address, L"kept");
    EXPECT_EQ(m_calls.Snapshot().size(), 1u);
}

} // namespace

} // namespace addr_parse_mgr_test
