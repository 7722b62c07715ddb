// The geocoder's entry points over a test backend: answers, refusals,
// closing, track points.
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/tests/holding_backend.h"
#include "components/libmapview/mapview_geocoder.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
constexpr auto kWait = 20s; // generous: loaded machines

using mapview_test::BackendControl;
using mapview_test::HoldingBackend;

// One callback call. The texts are copied into strings, so a test can look at them after the
// callback has returned and the pointers it was given may no longer hold.
struct Answer {
    int result;
    std::wstring address, city;
    int32_t key;
};

// Collects answers; optionally runs a hook inside the callback.
struct Collector {
    // Guards answers. hook is read without it, so a test sets hook before it queues its first
    // point.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Answer> answers;
    std::function<void(const Answer&)> hook;

    // Static, so that it can be passed as a plain function pointer; the Collector comes back
    // through user, the address given to MAP_SetGeocoderCBEx.
    static void Callback(int result, const wchar_t* address, const wchar_t* city, int32_t key, int extra, void* user)
    {
        EXPECT_EQ(extra, 0);
        auto* self = static_cast<Collector*>(user);
        // Making strings of the two pointers needs both to be non-null, also for a point that was
        // not found, where empty texts are expected.
        Answer a{result, address, city, key};
        // The hook runs before the lock is taken and before the answer is stored. A hook that
        // blocks therefore does not block Snapshot, and an answer that WaitFor has counted is one
        // whose hook has returned.
        if (self->hook)
            self->hook(a);
        std::lock_guard<std::mutex> g(self->lock);
        self->answers.push_back(std::move(a));
        self->changed.notify_all();
    }
    bool WaitFor(size_t n)
    {
        // n counts the answers since the Collector was made, not new ones: after WaitFor(2) a test
        // waits for one more with WaitFor(3). False if kWait passes first.
        std::unique_lock<std::mutex> lk(lock);
        return changed.wait_for(lk, kWait, [&] { return answers.size() >= n; });
    }
    std::vector<Answer> Snapshot()
    {
        // A copy, so the caller can walk through it without the lock while further answers arrive.
        std::lock_guard<std::mutex> g(lock);
        return answers;
    }
};

// Every test starts with a fresh BackendControl and a factory whose backends share it, so the test
// can hold the worker inside Resolve and let it go again. Open and Close keep m_handle; 0 means
// there is nothing left to close.
class GeocoderTest : public ::testing::Test {
protected:
    void SetUp() override { InstallTestBackend(); }
    void InstallTestBackend()
    {
        m_control = std::make_shared<BackendControl>();
        // The factory captures a copy of the shared pointer, not this: a backend still in use by a
        // worker after the fixture is gone keeps its control alive.
        auto control = m_control;
        mapview::SetGeocoderBackendFactory([control](int type, int mode) {
            (void)type;
            (void)mode;
            return std::make_unique<HoldingBackend>(control);
        });
    }
    void TearDown() override
    {
        // Also reached after a failed ASSERT, when the geocoder may still be open and the backend
        // held. Closing does not depend on the release that follows, as
        // CloseDropsQueuedAndLateAnswers checks.
        if (m_handle)
            MAP_CloseGeocoder(m_handle);
        m_control->Release(); // a worker left inside the backend finishes
        mapview::SetGeocoderBackendFactory(nullptr);
    }

    void Open(int capacity = 100)
    {
        // A failed ASSERT returns from Open only; the test itself goes on, possibly with m_handle
        // still 0.
        ASSERT_EQ(MAP_OpenGeocoder(0, capacity, 1, &m_handle), 0);
        ASSERT_NE(m_handle, 0);
        ASSERT_EQ(MAP_SetGeocoderCBEx(m_handle, &m_answers, &Collector::Callback), 0);
    }
    int Close()
    {
        const int rc = MAP_CloseGeocoder(m_handle);
        // Cleared so that TearDown does not close the same handle a second time.
        m_handle = 0;
        return rc;
    }

    std::shared_ptr<BackendControl> m_control;
    // Its address is registered as the callback's user pointer, so it has to outlive the open
    // geocoder; TearDown closes before the members are destroyed.
    Collector m_answers;
    long m_handle = 0;
};

TEST_F(GeocoderTest, AnswersEveryAcceptedKeyOnceAndRemembersFoundPlaces)
{
    Open();
    // Only the third is not found: the backend compares the longitude with 0 exactly, so -0.000005
    // is a place like the others. Keys are the index plus 100, which gives these two 102 and 103.
    const wchar_t* lngs[] = {L"113.934280", L"113.900000", L"0.000000", L"-0.000005", L"114.100000"};
    for (int32_t key = 0; key < 5; ++key)
        ASSERT_EQ(MAP_GeocoderAddress(m_handle, lngs[key], L"22.553338", key + 100), 0);
    ASSERT_TRUE(m_answers.WaitFor(5));

    // emplace refuses a key that is already there, which exposes a second answer; the size check
    // then shows that no key is missing.
    std::map<int32_t, Answer> byKey;
    for (const Answer& a : m_answers.Snapshot())
        EXPECT_TRUE(byKey.emplace(a.key, a).second) << "second answer for key " << a.key;
    ASSERT_EQ(byKey.size(), 5u);
    EXPECT_EQ(byKey[100].result, 1);
    EXPECT_EQ(byKey[100].address, L"addr 113.934280");
    EXPECT_EQ(byKey[100].city, L"city 22.553338");
    EXPECT_EQ(byKey[103].address, L"addr -0.000005");
    // Not found: result 0 with empty texts.
    EXPECT_EQ(byKey[102].result, 0);
    EXPECT_EQ(byKey[102].address, L"");
    EXPECT_EQ(byKey[102].city, L"");

    // Found places are known at once afterwards, cut to the capacity given.
    wchar_t buffer[260];
    ASSERT_EQ(MAP_GetCeoAddress(m_handle, L"113.934280", L"22.553338", buffer, 259), 0);
    EXPECT_STREQ(buffer, L"addr 113.934280");
    ASSERT_EQ(MAP_GetCeoCity(m_handle, L"113.934280", L"22.553338", buffer, 259), 0);
    EXPECT_STREQ(buffer, L"city 22.553338");
    // Filled without a terminator, so the comparison holds only if the call writes one. Capacity 3
    // cuts the text to "add" and the zero goes into small[3]: the capacity leaves out the
    // terminator, and a buffer needs one element more, as with 259 and 260 above.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    ASSERT_EQ(MAP_GetCeoAddress(m_handle, L"113.934280", L"22.553338", small, 3), 0);
    EXPECT_STREQ(small, L"add");
    // Unknown or not found: refused, buffer untouched.
    buffer[0] = L'?';
    // This point was answered, but as not found, so it is no more known than one that was never
    // asked for.
    EXPECT_NE(MAP_GetCeoAddress(m_handle, L"0.000000", L"22.553338", buffer, 259), 0);
    EXPECT_NE(MAP_GetCeoCity(m_handle, L"1.000000", L"1.000000", buffer, 259), 0);
    EXPECT_EQ(buffer[0], L'?');

    EXPECT_EQ(Close(), 0);
    EXPECT_EQ(m_answers.Snapshot().size(), 5u);
}

TEST_F(GeocoderTest, RefusesBadHandlesTextsAndArguments)
{
    // Opening: no handle pointer, no capacity, a backend factory that makes nothing.
    long handle = 77;
    EXPECT_NE(MAP_OpenGeocoder(0, 10, 1, nullptr), 0);
    EXPECT_NE(MAP_OpenGeocoder(0, 0, 1, &handle), 0);
    // The handle held 77 before, so this 0 was written by the refused call.
    EXPECT_EQ(handle, 0);
    mapview::SetGeocoderBackendFactory([](int, int) { return std::unique_ptr<mapview::IGeocoderBackend>(); });
    handle = 77;
    EXPECT_NE(MAP_OpenGeocoder(0, 10, 1, &handle), 0);
    EXPECT_EQ(handle, 0);
    // The factory that makes nothing is still installed; without this, Open below would fail too.
    InstallTestBackend();

    Open();
    // A handle that was valid once must be refused like one that never existed.
    long closed = 0;
    ASSERT_EQ(MAP_OpenGeocoder(0, 10, 1, &closed), 0);
    ASSERT_EQ(MAP_CloseGeocoder(closed), 0);
    wchar_t buffer[16] = {};
    // The last value is the address of real, readable memory. It is refused all the same, since it
    // is not a handle that was given out.
    for (long bad : {0L, 1L, -1L, closed, m_handle + 1000, static_cast<long>(reinterpret_cast<intptr_t>(&buffer))}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(MAP_SetGeocoderCBEx(bad, nullptr, &Collector::Callback), 0);
        EXPECT_NE(MAP_GeocoderAddress(bad, L"1.0", L"1.0", 1), 0);
        EXPECT_NE(MAP_GeocoderTrackAddress(bad, L"1.0", L"1.0", 1), 0);
        EXPECT_NE(MAP_GetCeoAddress(bad, L"1.0", L"1.0", buffer, 15), 0);
        EXPECT_NE(MAP_GetCeoCity(bad, L"1.0", L"1.0", buffer, 15), 0);
        EXPECT_NE(MAP_ClearTrackPoint(bad), 0);
        EXPECT_NE(MAP_CloseGeocoder(bad), 0);
    }

    // Each is tried as longitude and as latitude. 181 and -180.000001 are well formed but out of
    // range for both.
    const wchar_t* badTexts[] = {nullptr, L"", L"-", L".", L"abc", L"1e5", L" 1.0", L"1.0 ", L"1.2.3", L"0x10",
                                 L"nan", L"inf", L"1,5", L"181", L"-180.000001",
                                 L"1111111111111111111111111111111111111111111111111"};
    for (const wchar_t* text : badTexts) {
        SCOPED_TRACE(text ? text : L"(null)");
        EXPECT_NE(MAP_GeocoderAddress(m_handle, text, L"1.0", 1), 0);
        EXPECT_NE(MAP_GeocoderAddress(m_handle, L"1.0", text, 1), 0);
        EXPECT_NE(MAP_GeocoderTrackAddress(m_handle, text, L"1.0", 1), 0);
        EXPECT_NE(MAP_GetCeoAddress(m_handle, text, L"1.0", buffer, 15), 0);
    }
    // 90.5 would do as a longitude; only the narrower range of latitudes refuses it.
    EXPECT_NE(MAP_GeocoderAddress(m_handle, L"1.0", L"90.5", 1), 0); // latitude beyond 90
    EXPECT_NE(MAP_GetCeoAddress(m_handle, L"1.0", L"1.0", nullptr, 15), 0);
    EXPECT_NE(MAP_GetCeoAddress(m_handle, L"1.0", L"1.0", buffer, 0), 0);
    // Accepted forms: sign, no fraction, no integer part, the edges.
    for (const wchar_t* text : {L"-0.000005", L"+12", L"180", L"-180.0", L".5", L"5."})
        EXPECT_EQ(MAP_GeocoderAddress(m_handle, text, L"-90", 7), 0) << text;
    // All six points carry key 7 and each gets its own answer, so keys need not be unique.
    ASSERT_TRUE(m_answers.WaitFor(6));
}

// A point the worker has taken no longer counts against the capacity. With capacity 2, key 1 sits
// in the backend, keys 2 and 3 fill the queue and key 4 is refused.
TEST_F(GeocoderTest, RefusesWhenQueueIsFull)
{
    m_control->Hold();
    Open(2);
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", 1), 0);
    // Without this wait key 1 might still be in the queue, and key 3 would be refused instead of
    // key 4.
    ASSERT_TRUE(m_control->WaitResolved(1)); // the worker holds the first
    EXPECT_EQ(MAP_GeocoderAddress(m_handle, L"2.0", L"1.0", 2), 0);
    // Track points take their places in the same queue as the points answered through the
    // callback.
    EXPECT_EQ(MAP_GeocoderTrackAddress(m_handle, L"3.0", L"1.0", 3), 0);
    EXPECT_NE(MAP_GeocoderAddress(m_handle, L"4.0", L"1.0", 4), 0);
    EXPECT_NE(MAP_GeocoderTrackAddress(m_handle, L"4.0", L"1.0", 4), 0);
    m_control->Release();
    // Two answers, for keys 1 and 2; the track point gives none. At most that track point is still
    // queued by now, so one of the two places is free.
    ASSERT_TRUE(m_answers.WaitFor(2));
    // Room again once the queue has drained.
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"5.0", L"1.0", 5), 0);
    ASSERT_TRUE(m_answers.WaitFor(3));
    std::vector<int32_t> keys;
    for (const Answer& a : m_answers.Snapshot())
        keys.push_back(a.key);
    // Compares the order as well: answers come in the order the points were accepted.
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 5}));
}

TEST_F(GeocoderTest, CloseDropsQueuedAndLateAnswers)
{
    m_control->Hold();
    Open();
    for (int32_t key = 1; key <= 3; ++key)
        ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", key), 0);
    ASSERT_TRUE(m_control->WaitResolved(1));
    // Returns although the worker is still inside the backend.
    auto closing = std::async(std::launch::async, [this] { return Close(); });
    ASSERT_EQ(closing.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(closing.get(), 0);
    m_control->Release(); // the late answer comes out of the backend now
    // That nothing arrives cannot be waited for; the pause gives a late answer time to show up.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(m_answers.Snapshot().empty());
    {
        // The worker writes resolved under this lock too. The one entry is the first point,
        // recorded before Resolve began to wait.
        std::lock_guard<std::mutex> g(m_control->lock);
        EXPECT_EQ(m_control->resolved.size(), 1u); // the queued two were never resolved
    }
}

TEST_F(GeocoderTest, CloseWaitsForAnAnswerBeingDelivered)
{
    std::mutex gateLock;
    std::condition_variable gateChanged;
    // All three are guarded by gateLock: inCallback tells the test that delivery has begun, open
    // lets the hook go on, and finished is set as its last step.
    bool inCallback = false, open = false, finished = false;
    m_answers.hook = [&](const Answer&) {
        std::unique_lock<std::mutex> lk(gateLock);
        inCallback = true;
        gateChanged.notify_all();
        // Waiting gives up gateLock, so the test can see inCallback and later set open while the
        // delivery stands still here.
        gateChanged.wait(lk, [&] { return open; });
        finished = true;
    };
    Open();
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", 1), 0);
    {
        std::unique_lock<std::mutex> lk(gateLock);
        // Close must start only once delivery is under way; a point still queued would just be
        // dropped, and there would be nothing to wait for.
        ASSERT_TRUE(gateChanged.wait_for(lk, kWait, [&] { return inCallback; }));
    }
    auto closing = std::async(std::launch::async, [this] { return Close(); });
    // A worker inside the backend does not hold up Close, but one inside the callback does: once
    // Close has returned, the callback is no longer using its user data.
    EXPECT_EQ(closing.wait_for(100ms), std::future_status::timeout);
    {
        std::lock_guard<std::mutex> g(gateLock);
        open = true;
        gateChanged.notify_all();
    }
    ASSERT_EQ(closing.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(closing.get(), 0);
    std::lock_guard<std::mutex> g(gateLock);
    EXPECT_TRUE(finished);
}

// Here Close runs on the thread that delivers the answer, so waiting for that delivery to end
// would be waiting for itself. It must return 0 at once and still drop the queued points.
TEST_F(GeocoderTest, CloseFromInsideTheCallback)
{
    std::promise<int> closedInside;
    bool first = true;
    m_answers.hook = [&](const Answer&) {
        // Only the first answer closes; a second set_value on the promise would throw.
        if (first) {
            first = false;
            closedInside.set_value(MAP_CloseGeocoder(m_handle));
        }
    };
    // Held until all three points are queued. Otherwise the first answer could close the handle
    // while the loop below is still using it.
    m_control->Hold();
    Open();
    for (int32_t key = 1; key <= 3; ++key)
        ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", key), 0);
    m_control->Release();
    auto result = closedInside.get_future();
    ASSERT_EQ(result.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    // The hook closed the handle without going through Close(), so it is cleared here to keep
    // TearDown from closing it again.
    m_handle = 0;
    // The promise is set inside the hook and the answer stored only after it, so the result can be
    // ready before the answer is.
    ASSERT_TRUE(m_answers.WaitFor(1));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_answers.Snapshot().size(), 1u);
}

TEST_F(GeocoderTest, TrackPointsAreKnownUntilCleared)
{
    Open();
    ASSERT_EQ(MAP_GeocoderTrackAddress(m_handle, L"113.934280", L"22.553338", 9), 0);
    ASSERT_EQ(MAP_GeocoderTrackAddress(m_handle, L"0.000000", L"22.553338", 10), 0);
    wchar_t buffer[260] = {};
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // No callback tells when a track point is ready, so the test polls. If the deadline passes,
    // buffer stays empty and the comparison below fails.
    while (MAP_GetCeoAddress(m_handle, L"113.934280", L"22.553338", buffer, 259) != 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_STREQ(buffer, L"addr 113.934280");
    ASSERT_EQ(MAP_GetCeoCity(m_handle, L"113.934280", L"22.553338", buffer, 259), 0);
    EXPECT_STREQ(buffer, L"city 22.553338");
    // Once two points have reached the backend, the one at longitude 0 is no longer queued, so its
    // refusal is not just a matter of being early.
    ASSERT_TRUE(m_control->WaitResolved(2));
    EXPECT_NE(MAP_GetCeoAddress(m_handle, L"0.000000", L"22.553338", buffer, 259), 0);

    EXPECT_EQ(MAP_ClearTrackPoint(m_handle), 0);
    EXPECT_NE(MAP_GetCeoAddress(m_handle, L"113.934280", L"22.553338", buffer, 259), 0);
    EXPECT_NE(MAP_GetCeoCity(m_handle, L"113.934280", L"22.553338", buffer, 259), 0);
    // Track points are never answered through the callback.
    EXPECT_TRUE(m_answers.Snapshot().empty());
}

// Callback, user pointer and closing belong to one handle: key 2 goes to other, key 1 to
// m_answers, and closing the second geocoder leaves the first one answering.
TEST_F(GeocoderTest, GeocodersAreIndependent)
{
    Open();
    // Local to the test, so second is closed below before this goes out of scope.
    Collector other;
    long second = 0;
    ASSERT_EQ(MAP_OpenGeocoder(9, 10, 4, &second), 0);
    EXPECT_NE(second, m_handle);
    ASSERT_EQ(MAP_SetGeocoderCBEx(second, &other, &Collector::Callback), 0);
    ASSERT_EQ(MAP_GeocoderAddress(second, L"2.0", L"2.0", 2), 0);
    ASSERT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", 1), 0);
    ASSERT_TRUE(other.WaitFor(1));
    ASSERT_TRUE(m_answers.WaitFor(1));
    EXPECT_EQ(other.Snapshot()[0].key, 2);
    EXPECT_EQ(m_answers.Snapshot()[0].key, 1);
    EXPECT_EQ(MAP_CloseGeocoder(second), 0);
    EXPECT_EQ(MAP_GeocoderAddress(m_handle, L"1.0", L"1.0", 3), 0);
    ASSERT_TRUE(m_answers.WaitFor(2));
}

} // namespace
