// The talkback request queue: entries per device, row order, time-outs by
// setting 158, the request list's cells, and devices that leave the list.
#include "base/fleet_records.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/model/talkback/request_talkback_mgr.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/tests/model_fixture.h"
#include "platform/local_clock.h"
#include "platform/tick_clock.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace talk_queue_test {

namespace {

constexpr time_t kStart = 1760000000; // 2025-10-09 08:53:20 UTC

// A device of the caller, as the load makes them.
long TalkDevice(int id, const std::string& number)
{
    const long dev = COMMONFACTORYDEV_CreateObject(1);
    _tagGPSVehiDevRelation rel{};
    rel.nDevID = id;
    rel.nDevType = 1;
    model_test::Put(rel.szDevIDNO, number);
    COMMONDEV_SetDevRelationInfo(dev, &rel);
    return dev;
}

class TalkQueueTest : public model_test::ModelTest {
protected:
    // Only devices of the device list are queued: the list holds devices 1
    // to 12 and 4242.
    void SetUp() override
    {
        ModelTest::SetUp();
        Setting(INI_ID_DEV_REQUEST_TIPTIME, 10);
        for (int id = 1; id <= 12; ++id)
            m_devices.push_back(TalkDevice(id, "D" + std::to_string(id)));
        m_devices.push_back(TalkDevice(4242, "D4242"));
        COMMONMGRDEV_UpdateDevInfo(m_devices.data(), static_cast<int>(m_devices.size()));
    }
    void TearDown() override
    {
        COMMONMGRDEV_FreeDevInfo();
        for (long dev : m_devices)
            COMMONFACTORYDEV_DeleteObject(dev);
        ModelTest::TearDown();
    }

    // Device ids of the rows, top to bottom.
    static std::vector<int> Rows(CRequestTalkbackMgr& q)
    {
        std::vector<int> ids;
        for (int row = 0; CRequestInfo* e = q.FindRequestFromIndex(row); ++row)
            ids.push_back(e->GetDevID());
        return ids;
    }

    static std::wstring Cell(CRequestTalkbackMgr& q, int row, int column, int size = 64)
    {
        std::vector<wchar_t> buffer(static_cast<size_t>(size) + 1, L'#');
        LVITEMW item;
        item.mask = kListItemWantsText;
        item.iItem = row;
        item.iSubItem = column;
        item.pszText = buffer.data();
        item.cchTextMax = size;
        q.Getdispinfo(item);
        if (buffer[0] == L'#')
            return L"<untouched>";
        return buffer.data();
    }

    platform::ScopedManualTime m_time{kStart};
    std::vector<long> m_devices;
};

// A tick clock that moves 30 ms each time it is read.
uint32_t g_talkTicks = 0;
uint32_t TalkTicksStepping()
{
    g_talkTicks += 30;
    return g_talkTicks;
}

} // namespace

TEST_F(TalkQueueTest, RequestsOfOneDeviceShareAnEntry)
{
    CRequestTalkbackMgr q;
    q.InsertRequest(7);
    m_time.Advance(3);
    q.InsertRequest(7);
    ASSERT_EQ(q.GetAllCount(), 1);
    CRequestInfo* e = q.FindRequestFromDevID(7);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetRequestCount(), 2);
    EXPECT_EQ(e->GetLastRequestTime(), kStart + 3);
    EXPECT_EQ(q.FindRequestFromDevID(8), nullptr);
    // A device the list does not hold gets no entry.
    q.InsertRequest(77);
    EXPECT_EQ(q.FindRequestFromDevID(77), nullptr);
    EXPECT_EQ(q.GetAllCount(), 1);
}

TEST_F(TalkQueueTest, NewestRequestFirstARenewedPendingOneKeepsItsPlace)
{
    CRequestTalkbackMgr q;
    q.GetWavPlayCount() = 3;
    q.InsertRequest(1);
    q.InsertRequest(2);
    q.InsertRequest(3);
    q.InsertRequest(1);
    EXPECT_EQ(Rows(q), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(q.GetRequestCount(), 3);
    EXPECT_EQ(q.GetWavPlayCount(), 0); // every request starts the prompts afresh
    q.GetWavPlayTime() = 55;
    EXPECT_EQ(q.GetWavPlayTime(), 55u);
}

TEST_F(TalkQueueTest, TimeOutAtTheSettingsSeconds)
{
    struct Case {
        int setting;
        int age;
        bool timedOut;
    };
    const Case cases[] = {{10, 9, false}, {10, 10, true}, {10, 500, true}, {0, 100000, false}, {3, 3, true}, {3, -5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + ", age " + std::to_string(c.age));
        Setting(INI_ID_DEV_REQUEST_TIPTIME, c.setting);
        CRequestTalkbackMgr q;
        q.InsertRequest(5);
        m_time.Advance(c.age);
        q.ExecRequestTimeOut(50);
        EXPECT_EQ(q.GetTimeOutCount(), c.timedOut ? 1 : 0);
        EXPECT_EQ(q.GetRequestCount(), c.timedOut ? 0 : 1);
        EXPECT_EQ(q.FindRequestFromDevID(5)->IsTimeOut(), c.timedOut ? 1 : 0);
        EXPECT_EQ(q.GetAllCount(), 1);
        m_time.Set(kStart);
    }
}

TEST_F(TalkQueueTest, RowsPendingThenTimedOutMostRecentFirst)
{
    CRequestTalkbackMgr q;
    q.InsertRequest(1);
    q.InsertRequest(2); // pending: 2, 1
    m_time.Advance(11);
    q.ExecRequestTimeOut(50); // 2 then 1 time out: timed-out list 1, 2
    q.InsertRequest(3);
    EXPECT_EQ(Rows(q), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(q.FindRequestFromIndex(-1), nullptr);
    EXPECT_EQ(q.FindRequestFromIndex(3), nullptr);

    // A renewed request of a timed-out device comes back to the top with its history.
    q.InsertRequest(2);
    EXPECT_EQ(Rows(q), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(q.GetRequestCount(), 2);
    EXPECT_EQ(q.GetTimeOutCount(), 1);
    EXPECT_EQ(q.FindRequestFromIndex(0)->GetRequestCount(), 2);
    EXPECT_EQ(q.FindRequestFromIndex(0)->IsTimeOut(), 0);
}

TEST_F(TalkQueueTest, DeleteByRowAndClear)
{
    CRequestTalkbackMgr q;
    for (int id : {1, 2, 3})
        q.InsertRequest(id);
    m_time.Advance(20);
    q.InsertRequest(4);
    q.InsertRequest(3);       // a renewed pending entry keeps its place
    q.ExecRequestTimeOut(50); // 2 and 1 time out; 4 and 3 are fresh
    ASSERT_EQ(Rows(q), (std::vector<int>{4, 3, 1, 2}));

    q.DeleteRequest(-1);
    q.DeleteRequest(4);
    EXPECT_EQ(q.GetAllCount(), 4);
    q.DeleteRequest(2); // the first timed-out row
    EXPECT_EQ(Rows(q), (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(q.FindRequestFromDevID(1), nullptr);
    q.DeleteRequest(0);
    EXPECT_EQ(Rows(q), (std::vector<int>{3, 2}));
    EXPECT_EQ(q.GetAllCount(), 2);

    q.Clear();
    EXPECT_EQ(q.GetAllCount(), 0);
    EXPECT_EQ(q.GetRequestCount(), 0);
    EXPECT_EQ(q.GetTimeOutCount(), 0);
    q.InsertRequest(9); // usable again
    EXPECT_EQ(Rows(q), std::vector<int>{9});
}

TEST_F(TalkQueueTest, TimeOutWalkStopsAtItsBudget)
{
    Setting(INI_ID_DEV_REQUEST_TIPTIME, 5);
    CRequestTalkbackMgr q;
    for (int id = 1; id <= 4; ++id)
        q.InsertRequest(id); // pending 4, 3, 2, 1
    m_time.Advance(6);
    q.ExecRequestTimeOut(0); // no time at all: nothing moves
    EXPECT_EQ(q.GetTimeOutCount(), 0);

    // 30 ms pass before each entry: with 50 ms only the first is walked.
    platform::SetTickSource(&TalkTicksStepping);
    q.ExecRequestTimeOut(50);
    EXPECT_EQ(Rows(q), (std::vector<int>{3, 2, 1, 4}));
    q.ExecRequestTimeOut(100); // three entries this time
    EXPECT_EQ(Rows(q), (std::vector<int>{1, 2, 3, 4}));
    platform::SetTickSource(nullptr);
    EXPECT_EQ(q.GetTimeOutCount(), 4);
}

TEST_F(TalkQueueTest, Cells)
{
    CRequestTalkbackMgr q;
    q.InsertRequest(4242);
    m_time.Advance(4);
    EXPECT_EQ(Cell(q, 0, 0), L"1");
    EXPECT_EQ(Cell(q, 0, 1), L"D4242");
    // This queue is not the library's, which the device list's changes reach:
    // its entry stays when the device goes.
    COMMONMGRDEV_FreeDevInfo();
    EXPECT_EQ(Cell(q, 0, 1), L"DevID:4242"); // the device manager does not hold it
    EXPECT_EQ(Cell(q, 0, 2), L"1");
    EXPECT_EQ(Cell(q, 0, 3), L"2025-10-09 08:53:20");
    EXPECT_EQ(Cell(q, 0, 5), L"");
    EXPECT_EQ(Cell(q, 0, 6), L"Warning");

    m_time.Advance(10);
    q.ExecRequestTimeOut(50);
    EXPECT_EQ(Cell(q, 0, 4), L"超时未处理");
    EXPECT_EQ(Cell(q, 0, 6), L"Offline");

    // No row, no text wanted, a cut buffer.
    EXPECT_EQ(Cell(q, 1, 0), L"<untouched>");
    LVITEMW item;
    wchar_t buffer[8] = L"#";
    item.mask = 0;
    item.pszText = buffer;
    item.cchTextMax = 8;
    q.Getdispinfo(item);
    EXPECT_EQ(std::wstring(buffer), L"#");
    EXPECT_EQ(Cell(q, 0, 1, 6), L"DevID");
    EXPECT_EQ(Cell(q, 0, 1, 1), L"");
}

TEST_F(TalkQueueTest, SecondsLeftGoIntoTheLanguageText)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / ("talk-lang-" + std::to_string(getpid()));
    const std::u16string text = u"\xFEFF[STRING]\r\n39653=%1 s to answer\r\n";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    CLanguage* lang = CLanguage::GetInstance();
    const std::wstring previous = lang->LanguageFile();
    ASSERT_EQ(lang->SetLanguageFile(file.wstring()), 1);

    CRequestTalkbackMgr q;
    q.InsertRequest(1);
    // Second by second as the window's timer walks the time-outs.
    std::vector<std::wstring> shown;
    for (int second = 0; second <= 10; ++second) {
        q.ExecRequestTimeOut(50);
        shown.push_back(Cell(q, 0, 4));
        m_time.Advance(1);
    }
    // Overdue but not yet moved by the time-out walk: 0, never negative.
    q.InsertRequest(2);
    m_time.Advance(12);
    const std::wstring overdue = Cell(q, 0, 4);
    lang->SetLanguageFile(previous);
    fs::remove(file);
    for (int second = 0; second < 10; ++second)
        EXPECT_EQ(shown[second], std::to_wstring(10 - second) + L" s to answer");
    EXPECT_EQ(shown[10], L"超时未处理");
    EXPECT_EQ(overdue, L"0 s to answer");
}

TEST_F(TalkQueueTest, NoCountDownWithoutTimeOut)
{
    // Setting 158 at 0: the request never times out and has no count-down.
    Setting(INI_ID_DEV_REQUEST_TIPTIME, 0);
    CRequestTalkbackMgr q;
    q.InsertRequest(1);
    m_time.Advance(1000);
    q.ExecRequestTimeOut(50);
    EXPECT_EQ(q.GetRequestCount(), 1);
    EXPECT_EQ(Cell(q, 0, 4), L"");
    EXPECT_EQ(Cell(q, 0, 6), L"Warning");
}

TEST_F(TalkQueueTest, RequestsOfRemovedDevicesLeaveTheQueue)
{
    CRequestTalkbackMgr* q = CStaticObject<CRequestTalkbackMgr>::GetInstance();
    q->Clear();
    const long d11 = TalkDevice(11, "D11");
    const long d12 = TalkDevice(12, "D12");
    long both[] = {d11, d12};
    COMMONMGRDEV_UpdateDevInfo(both, 2);

    q->InsertRequest(11);
    m_time.Advance(11);
    q->ExecRequestTimeOut(50); // 11 times out
    q->InsertRequest(12);
    ASSERT_EQ(Rows(*q), (std::vector<int>{12, 11}));
    EXPECT_EQ(Cell(*q, 0, 1), L"D12");
    EXPECT_EQ(Cell(*q, 1, 1), L"D11");
    CRequestInfo* shown = q->FindRequestFromIndex(1);

    // Device 11 leaves the list: its timed-out entry goes.
    long only12[] = {d12};
    COMMONMGRDEV_UpdateDevInfo(only12, 1);
    EXPECT_EQ(Rows(*q), std::vector<int>{12});
    EXPECT_EQ(q->GetAllCount(), 1);
    EXPECT_EQ(q->GetTimeOutCount(), 0);
    EXPECT_EQ(q->FindRequestFromDevID(11), nullptr);
    // A row pointer the window still holds stays readable until it deletes a row.
    EXPECT_EQ(shown->GetDevID(), 11);

    // A late request of the removed device is not taken.
    q->InsertRequest(11);
    EXPECT_EQ(Rows(*q), std::vector<int>{12});
    EXPECT_EQ(q->FindRequestFromDevID(11), nullptr);
    // A pending entry goes the same way as a timed-out one; so does every
    // entry when the list is emptied.
    COMMONMGRDEV_UpdateDevInfo(both, 2);
    q->InsertRequest(11);
    ASSERT_EQ(Rows(*q), (std::vector<int>{11, 12}));
    COMMONMGRDEV_UpdateDevInfo(only12, 1);
    EXPECT_EQ(Rows(*q), std::vector<int>{12});
    COMMONMGRDEV_FreeDevInfo();
    EXPECT_EQ(q->GetAllCount(), 0);
    EXPECT_EQ(q->GetRequestCount(), 0);

    COMMONFACTORYDEV_DeleteObject(d11);
    COMMONFACTORYDEV_DeleteObject(d12);
    q->Clear();
}

} // namespace talk_queue_test
