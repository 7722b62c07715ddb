// Device fences through the exports against the simulator's fence store:
// set for several devices, listed back with every byte kept, replaced per
// device and area, deleted by the id the store gave, and refused requests.
#include "base/fence_records.h"
#include "libsvrlink/tests/download_fixture.h"
#include "tools/platform-sim/fence_store.h"

namespace download_test {
namespace {

std::string Field(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

_tagGPSDevFence Fence(int32_t area, int32_t delay)
{
    _tagGPSDevFence f;
    std::memset(&f, 0, sizeof f);
    f.nAreaID = area;
    f.nAreaAlarm = kFenceAlarmInside;
    f.nSpeedAlarm = kFenceAlarmOutside;
    f.nMaxSpeed = 90;
    f.nMinSpeed = 10;
    f.nParkAlarm = kFenceAlarmInside;
    f.nParkDelay = delay;
    f.nBeginSecond = 8 * 3600;
    f.nEndSecond = 18 * 3600;
    f.nWarnSpeed = 80;
    std::strcpy(f.szOverSpeedTip, "slow down");
    f.ucReserved2[3] = 0x5A;     // bytes without a name pass through
    f.ucReserved5[127] = 0xC3;
    return f;
}

class FenceStoreExports : public DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        LoginAs(0);
    }

    // Sends one fence for the devices; the callback's end report.
    Event SetFor(const _tagGPSDevFence& fence, const std::vector<std::string>& devices)
    {
        const std::vector<char> ids = Ids(devices);
        return OneShot([&](Sink& sink, SVRLINK_DOWNHANDLE* handle) {
            return SVRLINK_MCSetDevFence(&fence, ids.data(), static_cast<int>(devices.size()), &sink, &Sink::Record,
                                         handle);
        });
    }
    Event Delete(std::vector<uint32_t> ids)
    {
        return OneShot([&](Sink& sink, SVRLINK_DOWNHANDLE* handle) {
            return SVRLINK_MCDelDevFence(ids.data(), static_cast<int>(ids.size()), &sink, &Sink::Record, handle);
        });
    }
    Event OneShot(const std::function<int(Sink&, SVRLINK_DOWNHANDLE*)>& send)
    {
        Sink sink;
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(send(sink, &handle), 0);
        EXPECT_TRUE(sink.WaitCount(1));
        // Success gives (1, 0) then the end; a refusal its end alone.
        const bool ok = sink.Events().front().kind == 1;
        if (ok) {
            EXPECT_TRUE(sink.WaitCount(2));
        }
        EXPECT_EQ(SVRLINK_CMDReleaseHandle(handle), 0);
        return sink.Events().back();
    }

    // The fences the download delivers, in order.
    std::vector<_tagGPSDevFence> Download()
    {
        Sink sink({.record = {{1, static_cast<long>(kGpsDevFenceSize)}}});
        SVRLINK_DOWNHANDLE handle = nullptr;
        EXPECT_EQ(SVRLINK_USROpenDevFence(&handle), 0);
        EXPECT_EQ(SVRLINK_USRSetDevFence(handle, &sink, &Sink::Record), 0);
        EXPECT_EQ(SVRLINK_USRStartDevFence(handle), 0);
        std::vector<_tagGPSDevFence> fences;
        for (size_t n = 1;; ++n) {
            if (!sink.WaitCount(n)) {
                ADD_FAILURE() << "the download did not end";
                break;
            }
            const Event e = sink.Events()[n - 1];
            if (e.kind != 1) {
                EXPECT_EQ(e, RecEnd(0));
                break;
            }
            _tagGPSDevFence f{};
            EXPECT_TRUE(DecodeDevFence(e.bytes.data(), e.bytes.size(), f));
            fences.push_back(f);
        }
        EXPECT_EQ(SVRLINK_USRStopDevFence(handle), 0);
        EXPECT_EQ(SVRLINK_USRCloseDevFence(handle), 0);
        return fences;
    }
};

TEST_F(FenceStoreExports, SetListsOneFencePerDeviceWithEveryByteKept)
{
    EXPECT_TRUE(Download().empty());
    const _tagGPSDevFence sent = Fence(7, 300);
    EXPECT_EQ(SetFor(sent, {"10001", "10002"}), RecEnd(0));

    const std::vector<_tagGPSDevFence> got = Download();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Field(got[0].szDevIDNO, 32), "10001");
    EXPECT_EQ(Field(got[1].szDevIDNO, 32), "10002");
    EXPECT_NE(sim::FenceStore::FenceId(got[0]), sim::FenceStore::FenceId(got[1]));
    for (const _tagGPSDevFence& f : got) {
        // All but the id and the device field come back as sent.
        EXPECT_EQ(std::memcmp(&f.ucReserved2, &sent.ucReserved2, sizeof f - offsetof(_tagGPSDevFence, ucReserved2)), 0);
        EXPECT_EQ(f.nParkDelay, 300);
        EXPECT_EQ(Field(f.szOverSpeedTip, 128), "slow down");
    }
}

TEST_F(FenceStoreExports, SameDeviceAndAreaReplacesAndDeleteRemovesById)
{
    ASSERT_EQ(SetFor(Fence(7, 300), {"10001", "10002"}), RecEnd(0));
    ASSERT_EQ(SetFor(Fence(8, 60), {"10001"}), RecEnd(0));
    std::vector<_tagGPSDevFence> got = Download();
    ASSERT_EQ(got.size(), 3u);
    const uint32_t firstId = sim::FenceStore::FenceId(got[0]);

    // An edit of 10001's area-7 fence: sent only to its device, it keeps its id.
    _tagGPSDevFence edit = got[0];
    edit.nParkDelay = 9999;
    ASSERT_EQ(SetFor(edit, {"10001"}), RecEnd(0));
    got = Download();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(sim::FenceStore::FenceId(got[0]), firstId);
    EXPECT_EQ(got[0].nParkDelay, 9999);
    EXPECT_EQ(got[1].nParkDelay, 300); // 10002's copy is untouched

    // The client deletes by the record's leading id.
    uint32_t leading = 0;
    std::memcpy(&leading, &got[0], sizeof leading);
    EXPECT_EQ(Delete({leading}), RecEnd(0));
    got = Download();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Field(got[0].szDevIDNO, 32), "10002");
    EXPECT_EQ(got[1].nAreaID, 8);
    EXPECT_EQ(Delete({12345}), RecEnd(0)); // an unknown id removes nothing
    EXPECT_EQ(Download().size(), 2u);
}

TEST_F(FenceStoreExports, RefusedRequestsChangeNothing)
{
    ASSERT_EQ(SetFor(Fence(7, 300), {"10001"}), RecEnd(0));
    // An empty device id is refused whole, even beside a good one.
    EXPECT_EQ(SetFor(Fence(9, 300), {"10002", ""}), RecEnd(1));
    const std::vector<_tagGPSDevFence> got = Download();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].nAreaID, 7);

    // Bodies the library never sends, straight at the store.
    sim::FenceStore& store = sim.Fences();
    const std::vector<uint8_t> fence(604, 1);
    std::vector<uint8_t> shortIds = Bytes().Put(fence).U32(2).Text("10003", 32);
    EXPECT_FALSE(store.Set(shortIds));
    EXPECT_FALSE(store.Set(Bytes().Put(fence).U32(0)));
    EXPECT_FALSE(store.Set(Bytes().Fill(603, 1)));
    EXPECT_FALSE(store.Delete(Bytes().U32(3).U32(1).U32(1)));
    EXPECT_FALSE(store.Delete(Bytes().Fill(3, 0)));
    EXPECT_EQ(store.Fences().size(), 1u);
}

// The demo binds the first vehicles' first devices to markers 1 to 3; a
// smaller fleet gets fewer fences, each with its own id.
TEST(DemoFences, TheFirstDevicesGetAFenceOnADemoMarker)
{
    sim::Fleet fleet(2);
    sim::FenceStore store;
    sim::AddDemoFences(store, fleet);
    const std::vector<_tagGPSDevFence> fences = store.Fences();
    ASSERT_EQ(fences.size(), 2u);
    EXPECT_EQ(Field(fences[0].szDevIDNO, 32), "10001");
    EXPECT_EQ(Field(fences[1].szDevIDNO, 32), "10002");
    EXPECT_EQ(fences[0].nAreaID, 1);
    EXPECT_EQ(fences[1].nAreaID, 2);
    EXPECT_NE(DevFenceId(fences[0]), DevFenceId(fences[1]));
    for (const _tagGPSDevFence& f : fences) {
        EXPECT_GE(f.nParkDelay, 60);
        EXPECT_LE(f.nParkDelay, 9999);
        EXPECT_LE(f.nBeginSecond, f.nEndSecond);
    }
    sim::Fleet larger(5);
    sim::FenceStore full;
    sim::AddDemoFences(full, larger);
    ASSERT_EQ(full.Fences().size(), 3u);
    EXPECT_EQ(Field(full.Fences()[2].szOverSpeedTip, 128), "Slow down in the harbour");
}

} // namespace
} // namespace download_test
