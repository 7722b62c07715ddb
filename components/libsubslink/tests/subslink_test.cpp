// libsubslink over loopback against the simulator's subscription server.
#include "components/libsubslink/subslink.h"

#include "base/status_records.h"
#include "base/subs_records.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/subs_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the subscription calls end to end against a simulated server on loopback. The fixture opens
// a subscription and points it at the server's port; the server pushes records, and the library's
// thread hands them to a collector, which copies them for the test thread to check. Tests wait
// until the server sees the expected session and device list before they push, since a record
// counts just for a link that follows its device. Link ids tell a new connection from the one it
// replaces.
struct Received {
    int length = 0;
    std::string device;
    std::vector<uint8_t> bytes;
};

// Collects what the data entry receives.
struct Collector {
    // Guards records and onRecord, which the test thread and the library's thread both use.
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<Received> records;
    // Above zero from the start of an entry until its record is stored; the onRecord hook runs
    // after it has dropped again.
    std::atomic<int> inEntry{0};
    std::atomic<int> entryDelayMs{0};
    std::function<void()> onRecord;

    // Runs on the library's thread. The delay comes before the record is stored, so a stop can be
    // made to land while an entry is still busy.
    static void Entry(int value1, const uint8_t* record, int length, int value4, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        EXPECT_EQ(value1, 1);
        EXPECT_EQ(value4, 4);
        self->inEntry.fetch_add(1);
        if (self->entryDelayMs.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(self->entryDelayMs.load()));
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            Received r;
            r.length = length;
            // Copied, so that the test can compare the bytes after the entry has returned.
            r.bytes.assign(record, record + length);
            // The id ends at its first zero or after 32 bytes, whichever comes first: "D1" padded
            // with zeros gives two characters.
            r.device.assign(reinterpret_cast<const char*>(record), strnlen(reinterpret_cast<const char*>(record), 32));
            self->records.push_back(std::move(r));
        }
        self->cond.notify_all();
        self->inEntry.fetch_sub(1);
        // The hook is copied under the lock but called without it: it may stop or close the
        // subscription, and Count and WaitCount must not be held up meanwhile.
        std::function<void()> onRecord;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            onRecord = self->onRecord;
        }
        if (onRecord)
            onRecord();
    }

    void SetOnRecord(std::function<void()> fn)
    {
        std::lock_guard<std::mutex> lock(mutex);
        onRecord = std::move(fn);
    }
    // Records that arrived before the call count too. More than n also satisfies it, so a test
    // that needs an exact number checks Count as well.
    bool WaitCount(size_t n, std::chrono::milliseconds timeout = 20s)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, timeout, [&] { return records.size() >= n; });
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return records.size();
    }
};

// Needs a length of at least 32 and an id that fits in 32 bytes. Record("D1", 104, 0x11) is the
// two id characters, 30 zeros, then 72 bytes of 0x11.
std::vector<uint8_t> Record(const std::string& device, size_t length, uint8_t fill)
{
    std::vector<uint8_t> record(length, fill);
    std::memset(record.data(), 0, 32);
    std::memcpy(record.data(), device.data(), device.size());
    return record;
}

class SubsLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        server.SetPushInterval(0);
        ASSERT_TRUE(server.Listen("127.0.0.1"));
        SUBSLINK_Initialize(1);
        // The session belongs to the whole library, not to a handle, so it is set again here after
        // tests that moved it elsewhere.
        SUBSLINK_SetSession("S-one");
    }
    void TearDown() override
    {
        // Closing ends the worker before the collector it writes to is destroyed. Tests that
        // closed the handle themselves have set it to null.
        if (handle != nullptr)
            SUBSLINK_CloseSubscribe(handle);
        server.Stop();
    }

    // Leaves the worker unstarted, so a test can still set delays, hooks or a session check before
    // StartWork.
    void Open(int kind, const std::vector<std::string>& devices)
    {
        ASSERT_EQ(SUBSLINK_OpenSubscribe(&handle, kind), 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(SUBSLINK_SetSubsServer(handle, "127.0.0.1", server.ListenPort()), 0);
        ASSERT_EQ(SUBSLINK_SetSubsDataCB(handle, &collector, &Collector::Entry), 0);
        SetDevices(devices);
    }
    void SetDevices(const std::vector<std::string>& devices)
    {
        // An empty list goes as null and 0, because CreateDevInfo refuses a count of 0.
        if (devices.empty()) {
            ASSERT_EQ(SUBSLINK_SetSubsDevice(handle, nullptr, 0), 0);
            return;
        }
        SUBSLINK_DEVICE* buffer = nullptr;
        ASSERT_EQ(SUBSLINK_CreateDevInfo(handle, &buffer, static_cast<int>(devices.size())), 0);
        // At most 31 characters are written into the zeroed entry, so its last byte stays a
        // terminator.
        for (size_t i = 0; i < devices.size(); ++i)
            std::strncpy(buffer[i].szDevIDNO, devices[i].c_str(), 31);
        ASSERT_EQ(SUBSLINK_SetSubsDevice(handle, buffer, static_cast<int>(devices.size())), 0);
    }
    // Wants exactly one link, with the same devices in the same order. Passing the id of an
    // earlier link as minId keeps that link from satisfying the wait.
    bool WaitLink(const std::string& session, const std::vector<std::string>& devices, int minId = 0)
    {
        return server.WaitFor([&](const std::vector<sim::SubsLinkInfo>& links) {
            return links.size() == 1 && links[0].id > minId && links[0].session == session &&
                   links[0].devices == devices;
        });
    }
    // Answers the server's count for the push: 1 when the test's link follows this kind and
    // device, 0 when it doesn't.
    int Push(uint32_t kind, const std::string& device, size_t length, uint8_t fill)
    {
        auto record = Record(device, length, fill);
        return server.PushRecord(kind, device, record.data(), record.size());
    }

    // Declared before the server, which is built on it, and so destroyed after it.
    sim::Fleet fleet{0};
    sim::SubsServer server{fleet};
    Collector collector;
    SUBSLINK_HANDLE handle = nullptr;
};

TEST_F(SubsLinkTest, FollowsTheListAndHandsOnRecordsOfEveryLength)
{
    Open(SUBSLINK_KIND_RUNNING, {"D1", "D2"});
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    // A second start is refused while the first worker runs.
    EXPECT_EQ(SUBSLINK_StartWork(handle), 1);
    ASSERT_TRUE(WaitLink("S-one", {"D1", "D2"}));
    EXPECT_EQ(server.Links()[0].kind, kSubsKindRunning);

    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104, 0x11), 1);
    EXPECT_EQ(Push(kSubsKindRunning, "D2", 552, 0x22), 1);
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 104, 0x33), 0); // not followed
    EXPECT_EQ(Push(kSubsKindAlarm, "D1", 748, 0x44), 0);   // another kind
    ASSERT_TRUE(collector.WaitCount(2));
    // Time for a record that should not have been delivered to show up before the exact count is
    // checked.
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(collector.Count(), 2u);
    EXPECT_EQ(collector.records[0].length, 104);
    EXPECT_EQ(collector.records[0].bytes, Record("D1", 104, 0x11));
    EXPECT_EQ(collector.records[1].length, 552);
    EXPECT_EQ(collector.records[1].bytes, Record("D2", 552, 0x22));

    // A new list replaces the old one exactly.
    SetDevices({"D2", "D3"});
    // The server must hold the new list before the next push, or D1 could still be matched against
    // the old one.
    ASSERT_TRUE(WaitLink("S-one", {"D2", "D3"}));
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104, 0x55), 0);
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 104, 0x66), 1);
    ASSERT_TRUE(collector.WaitCount(3));
    EXPECT_EQ(collector.records[2].device, "D3");

    SetDevices({});
    ASSERT_TRUE(WaitLink("S-one", {}));
    EXPECT_EQ(Push(kSubsKindRunning, "D3", 104, 0x77), 0);
}

TEST_F(SubsLinkTest, LongRecordsAndManyPushesArriveWhole)
{
    Open(SUBSLINK_KIND_ALARM, {"A1"});
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"A1"}));
    EXPECT_EQ(Push(kSubsKindAlarm, "A1", 70000, 0x5A), 1); // long frame form
    // Lengths run from 748 to 947 and each record has its own fill, so a split, merged or
    // reordered record fails the comparison.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(Push(kSubsKindAlarm, "A1", 748 + i, static_cast<uint8_t>(i)), 1);
    // One long record plus the 200 short ones.
    ASSERT_TRUE(collector.WaitCount(201));
    EXPECT_EQ(collector.records[0].bytes, Record("A1", 70000, 0x5A));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(collector.records[1 + i].bytes, Record("A1", 748 + i, static_cast<uint8_t>(i))) << i;
}

TEST_F(SubsLinkTest, RunningLinkMovesToANewSession)
{
    Open(SUBSLINK_KIND_RUNNING, {"D1"});
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1"}));
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104, 1), 1);
    ASSERT_TRUE(collector.WaitCount(1));

    // Taken before the session changes, so that the wait below accepts just a link opened
    // afterwards.
    const int oldId = server.Links()[0].id;
    SUBSLINK_SetSession("S-two");
    ASSERT_TRUE(WaitLink("S-two", {"D1"}, oldId));
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104, 2), 1);
    ASSERT_TRUE(collector.WaitCount(2));
    // Byte 40 lies past the 32-byte id, so it holds the fill of the second push.
    EXPECT_EQ(collector.records[1].bytes[40], 2);
}

TEST_F(SubsLinkTest, ReconnectsAfterTheServerDropsTheLink)
{
    Open(SUBSLINK_KIND_RUNNING, {"D1", "D9"});
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1", "D9"}));
    const int oldId = server.Links()[0].id;
    EXPECT_EQ(server.DropLinks(), 1);
    // The new link presents the same session and list without being told.
    ASSERT_TRUE(WaitLink("S-one", {"D1", "D9"}, oldId));
    // D9 is the second entry of the list, so its arrival shows that more than the first device was
    // sent again.
    EXPECT_EQ(Push(kSubsKindRunning, "D9", 104, 9), 1);
    ASSERT_TRUE(collector.WaitCount(1));
    EXPECT_EQ(collector.records[0].device, "D9");
}

TEST_F(SubsLinkTest, RefusedSessionIsRetriedUntilAcceptedSessionArrives)
{
    // Set before the worker starts, so "S-one" is refused from the first attempt on.
    server.SetSessionCheck([](const std::string& session) { return session == "S-good"; });
    Open(SUBSLINK_KIND_RUNNING, {"D1"});
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(server.Links().empty());
    // The worker is not restarted: it has to pick up the new session by itself.
    SUBSLINK_SetSession("S-good");
    ASSERT_TRUE(WaitLink("S-good", {"D1"}));
}

TEST_F(SubsLinkTest, NoEntryRunsAfterStopOrCloseReturns)
{
    Open(SUBSLINK_KIND_RUNNING, {"D1"});
    // Five records at 300 ms each take about 1.5 s, which leaves some undelivered when the stop
    // arrives.
    collector.entryDelayMs = 300;
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1"}));
    for (int i = 0; i < 5; ++i)
        Push(kSubsKindRunning, "D1", 104, static_cast<uint8_t>(i));
    // Stop while an entry is running: it waits for that entry to return.
    for (int i = 0; i < 200 && collector.inEntry.load() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    // Kept so that the wait after the restart can't match the stopped link.
    const int firstId = server.Links()[0].id;
    ASSERT_EQ(SUBSLINK_StopWork(handle), 0);
    EXPECT_EQ(collector.inEntry.load(), 0);
    const size_t count = collector.Count();
    EXPECT_LT(count, 5u);
    // Longer than the 300 ms delay, so an entry begun after the stop would have stored its record
    // by now.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(collector.Count(), count);
    EXPECT_EQ(SUBSLINK_StopWork(handle), 1);

    // Started again, it delivers again; close works as a stop.
    collector.entryDelayMs = 0;
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1"}, firstId));
    EXPECT_EQ(Push(kSubsKindRunning, "D1", 104, 7), 1);
    // The collector keeps the earlier records, so the new one makes count + 1.
    ASSERT_TRUE(collector.WaitCount(count + 1));
    collector.entryDelayMs = 300;
    Push(kSubsKindRunning, "D1", 104, 8);
    Push(kSubsKindRunning, "D1", 104, 9);
    // Waits up to 2 s for an entry to begin, so that the close lands inside it.
    for (int i = 0; i < 200 && collector.inEntry.load() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(SUBSLINK_CloseSubscribe(handle), 0);
    EXPECT_EQ(collector.inEntry.load(), 0);
    const size_t closedCount = collector.Count();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(collector.Count(), closedCount);
    EXPECT_EQ(SUBSLINK_StartWork(handle), 1); // the handle is gone
    handle = nullptr;
}

TEST_F(SubsLinkTest, StopAndCloseFromInsideTheEntry)
{
    Open(SUBSLINK_KIND_RUNNING, {"D1"});
    // The hooks capture this copy by value, so they don't read the fixture's handle from the
    // library's thread.
    SUBSLINK_HANDLE h = handle;
    collector.SetOnRecord([h] { SUBSLINK_StopWork(h); });
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1"}));
    const int firstId = server.Links()[0].id;
    Push(kSubsKindRunning, "D1", 104, 1);
    // Must not arrive: the hook stops the subscription from inside the first record's entry.
    Push(kSubsKindRunning, "D1", 104, 2);
    ASSERT_TRUE(collector.WaitCount(1));
    // The record is stored before the hook runs, so WaitCount can return while the stop is still
    // to come; the pause covers that and would reveal a second delivery.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector.Count(), 1u);

    collector.SetOnRecord([h] { SUBSLINK_CloseSubscribe(h); });
    // Answering 0 also shows that the stop from inside the entry left no worker registered as
    // running.
    ASSERT_EQ(SUBSLINK_StartWork(handle), 0);
    ASSERT_TRUE(WaitLink("S-one", {"D1"}, firstId));
    Push(kSubsKindRunning, "D1", 104, 3);
    Push(kSubsKindRunning, "D1", 104, 4);
    // The first half's record is still in the collector, so this waits for one new record.
    ASSERT_TRUE(collector.WaitCount(2));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(collector.Count(), 2u);
    // The close inside the entry removed the handle, so it is now unknown.
    EXPECT_EQ(SUBSLINK_StopWork(handle), 1);
    handle = nullptr;
}

// Needs no server, since no worker is ever started here.
TEST(SubsLinkCalls, RefuseBadHandlesAndArguments)
{
    SUBSLINK_HANDLE h = nullptr;
    EXPECT_EQ(SUBSLINK_OpenSubscribe(nullptr, SUBSLINK_KIND_RUNNING), 1);
    // Neither of the two known kinds, 2 and 3.
    EXPECT_EQ(SUBSLINK_OpenSubscribe(&h, 5), 1);
    EXPECT_EQ(h, nullptr);
    SUBSLINK_DEVICE* buffer = nullptr;
    EXPECT_EQ(SUBSLINK_SetSubsServer(nullptr, "127.0.0.1", 1), 1);
    EXPECT_EQ(SUBSLINK_SetSubsDataCB(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(SUBSLINK_CreateDevInfo(nullptr, &buffer, 1), 1);
    EXPECT_EQ(SUBSLINK_SetSubsDevice(nullptr, nullptr, 0), 1);
    EXPECT_EQ(SUBSLINK_StartWork(nullptr), 1);
    EXPECT_EQ(SUBSLINK_StopWork(nullptr), 1);
    EXPECT_EQ(SUBSLINK_CloseSubscribe(nullptr), 1);

    ASSERT_EQ(SUBSLINK_OpenSubscribe(&h, SUBSLINK_KIND_ALARM), 0);
    EXPECT_EQ(SUBSLINK_CreateDevInfo(h, &buffer, 0), 1);
    // A refused count leaves the caller's buffer null.
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(SUBSLINK_CreateDevInfo(h, &buffer, -1), 1);
    ASSERT_EQ(SUBSLINK_CreateDevInfo(h, &buffer, 3), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buffer[i].szDevIDNO[0], '\0');
    // Null is accepted just with a count of 0, where it means an empty list.
    EXPECT_EQ(SUBSLINK_SetSubsDevice(h, nullptr, 2), 1);
    EXPECT_EQ(SUBSLINK_SetSubsDevice(h, buffer, -1), 1);
    EXPECT_EQ(SUBSLINK_SetSubsServer(h, "127.0.0.1", 0), 1);
    // The handle is valid, but no worker was started, so there is nothing to stop.
    EXPECT_EQ(SUBSLINK_StopWork(h), 1);
    EXPECT_EQ(SUBSLINK_CloseSubscribe(h), 0);
    // The first close took the handle out of the registry.
    EXPECT_EQ(SUBSLINK_CloseSubscribe(h), 1);
}

} // namespace
