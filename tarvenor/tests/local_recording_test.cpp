// Local recording against the loopback platform server: a recording that
// joins a running stream starts its file with the stream head and the file
// plays back; the limit of 64 with its text; a recorder whose library handle
// did not open is still detached and freed when stopped; the states, errors
// and events the panes receive.
#include "components/librecstore/recstore.h"
#include "controls/base/language.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libframedec/avdec.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"
#include "tarvenor/fleet/panes/event_info.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/pv_data_record.h"
#include "tarvenor/video/recording/record_messages.h"
#include "tarvenor/video/recording/video_record.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/eventually.h"
#include "testsupport/scoped_env.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace local_recording_test {

constexpr int kVehicle = 7;
// The tags decide how a record is laid out in the file: the key and video tags are followed by a
// 32-byte record head in total, others by 16 bytes. ReadRecords relies on this to find the next
// record.
constexpr uint32_t kTagKey = 0x63643000;
constexpr uint32_t kTagVideo = 0x63643100;
constexpr uint32_t kTagData = 0x63643939;

// A pane as the recorders see it: every message it was posted, in order.
struct PaneLog : wnd::IMessageTarget {
    // The fields after lParam are filled for one kind of message each and stay zero or empty for
    // the rest.
    struct Message {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;
        int code;          // UM_RECORD_ERROR
        std::wstring text; // UM_EVENT_ADD
        uint32_t kind;
        int warn;
    };
    PaneLog() : id(wnd::RegisterTarget(this)) {}
    ~PaneLog() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override
    {
        Message m{msg, wParam, lParam, 0, {}, 0, 0};
        if (msg == recmsg::UM_RECORD_ERROR)
            m.code = payload.GetValue<int>().value_or(0);
        if (msg == recmsg::UM_EVENT_ADD) {
            // TakeHandle hands the event over to the receiver, so its fields are copied out first
            // and it is then given back to the pool it came from.
            auto* event = static_cast<_tagEventInfo*>(payload.TakeHandle());
            m.text = event->text;
            m.kind = event->kind;
            m.warn = event->warn;
            EventPool().Free(event);
        }
        messages.push_back(m);
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    // Dispatches what is queued before looking, so posts made up to this call are included. The
    // messages are kept afterwards, which means a later call returns the earlier ones again along
    // with the new.
    std::vector<Message> Of(uint32_t msg)
    {
        wnd::DispatchPendingMessages();
        std::vector<Message> out;
        for (const Message& m : messages)
            if (m.msg == msg)
                out.push_back(m);
        return out;
    }
    wnd::TargetId id;
    std::vector<Message> messages;
};

// A cell that keeps the stream running before the recording joins it.
struct Cell : CPVDataProc {
    void OnFrame(const unsigned char*, int, uint32_t, uint32_t, uint32_t) override { ++frames; }
    // Atomic because the stream's callback raises it while the test polls it from its own thread.
    std::atomic<int> frames{0};
};

// What a player decoded of a file.
struct Playback {
    // A plain static function, as the library takes a function pointer; the player's results are
    // reached through the user pointer registered with it. The Playback object must therefore
    // outlive the player.
    static void OnDecoded(const uint8_t*, const uint8_t*, const uint8_t*, int, int, int width, int, uint32_t,
                          uint32_t, int, void* user)
    {
        auto* self = static_cast<Playback*>(user);
        self->width = width;
        ++self->decoded;
    }
    static void OnEnd(void*, void* user) { ++static_cast<Playback*>(user)->ends; }
    std::atomic<int> decoded{0};
    std::atomic<int> width{0};
    std::atomic<int> ends{0};
};

struct FileRecord {
    uint32_t tag;
    std::string data;
};

// The records of a recording file after its 512-byte head.
std::vector<FileRecord> ReadRecords(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<FileRecord> records;
    // Starts behind the 512-byte file head and steps by record head plus data. A kTagData record
    // with 16 data bytes at 512 takes 16 + 16, so the next one is read at 544.
    for (size_t at = 512; at + 16 <= bytes.size();) {
        uint32_t tag = 0, length = 0;
        std::memcpy(&tag, bytes.data() + at, 4);
        std::memcpy(&length, bytes.data() + at + 4, 4);
        const size_t head = tag == kTagKey || tag == kTagVideo ? 32 : 16;
        // A record whose data runs past the end is left out. This matters because the file is also
        // read while it is still being written, when the last record may be incomplete.
        if (at + head + length > bytes.size())
            break;
        records.push_back({tag, bytes.substr(at + head, length)});
        at += head + length;
    }
    return records;
}

class LocalRecording : public vehicle_media::OneVehicleFixture {
protected:
    LocalRecording() : OneVehicleFixture(kVehicle, "Truck 7") {}

    void SetUp() override
    {
        OneVehicleFixture::SetUp();
        m_oldLanguage = CLanguage::GetInstance()->LanguageFile();
        // The tests compare texts the operator sees, so the English file is loaded whatever was
        // set before. The previous one is put back in TearDown for the tests that follow.
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        ASSERT_EQ(RECSTORE_Initialize(nullptr, L"\\orvex\\", 0, 0, 0), 0);
        m_records.SetTargets(m_devicePane.id, m_eventPane.id);
    }
    void TearDown() override
    {
        // The order follows who uses whom: the recorders leave their streams and close their
        // files, then the table closes the streams, and only then do the recording library and the
        // fixture's media side stop.
        m_records.StopAll();
        m_streams.reset();
        RECSTORE_UnInitialize();
        CLanguage::GetInstance()->SetLanguageFile(m_oldLanguage);
        OneVehicleFixture::TearDown();
    }

    std::vector<CCaptureRecordList::Entry> Entries()
    {
        std::vector<CCaptureRecordList::Entry> out(static_cast<size_t>(m_media.GetCount()));
        for (size_t i = 0; i < out.size(); ++i)
            m_media.GetEntry(static_cast<int>(i), out[i]);
        return out;
    }

    // The declaration order matters. The folder must exist before the environment variable points
    // to it, and the stream table and media list before m_records, which takes their addresses.
    // Destruction runs the other way round.
    TempFolder m_data;
    ScopedEnv m_env{"XDG_DATA_HOME", m_data.Path().c_str()};
    std::wstring m_oldLanguage;
    std::unique_ptr<CVideoDataRecv> m_streams = std::make_unique<CVideoDataRecv>();
    CCaptureRecordList m_media;
    CVideoRecord m_records{m_streams.get(), &m_media};
    PaneLog m_devicePane;
    PaneLog m_eventPane;
};

TEST_F(LocalRecording, ARecordingJoiningARunningStreamStartsWithItsHeadAndPlaysBack)
{
    Cell cell;
    m_streams->Attach(kVehicle, 1, 1, &cell);
    // Ten frames make sure the stream head has long passed when the recording joins, so the
    // recorder has to get it from the stream's kept copy.
    ASSERT_TRUE(Eventually([&] { return cell.frames >= 10; })) << "the stream runs before the recording";

    // The recording flag runs opposite to the stream flag of the table: 0 records the sub stream,
    // which the table knows as stream 1. That is why the cell attached with 1 and the stream count
    // stays at one.
    ASSERT_EQ(m_records.StartRecord(kVehicle, 1, 0, 0), 1); // sub stream: the cell's stream
    CPVDataRecord* recorder = m_records.Find(kVehicle, 1, 0);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(m_streams->GetStreamCount(), 1u) << "the recording shares the cell's stream";
    // What the tree's channel icon reads, from any thread.
    bool recorderWorks = false;
    EXPECT_TRUE(m_records.GetChannelStates()->IsRecording(kVehicle, 1, 0, recorderWorks));
    EXPECT_TRUE(recorderWorks);
    EXPECT_FALSE(m_records.GetChannelStates()->IsRecording(kVehicle, 1, 1, recorderWorks));
    EXPECT_TRUE(m_records.GetChannelStates()->IsOpen(kVehicle, 1, 0));
    EXPECT_FALSE(m_records.GetChannelStates()->IsOpen(kVehicle, 1, 1));
    EXPECT_EQ(m_records.IsRecording(kVehicle, 1), 1);
    // The other stream flag of a recorded channel changes nothing.
    EXPECT_EQ(m_records.StartRecord(kVehicle, 1, 1, 0), 1);
    EXPECT_EQ(m_records.GetCount(), 1u);
    EXPECT_EQ(m_records.Find(kVehicle, 1, 1), nullptr);

    ASSERT_TRUE(Eventually([&] { return m_media.GetCount() == 1; })) << "the library reported its file";
    const std::wstring writing = m_records.GetRecordFileName(kVehicle, 1, 0);
    EXPECT_FALSE(writing.empty());
    CCaptureRecordList::Entry entry;
    ASSERT_TRUE(m_media.GetEntry(0, entry));
    EXPECT_EQ(entry.kind, CCaptureRecordList::kKindRecording);
    EXPECT_EQ(entry.state, CCaptureRecordList::kRecordingOpen);
    EXPECT_EQ(entry.vehicleId, kVehicle);
    EXPECT_EQ(entry.channel, 1);
    EXPECT_EQ(entry.fileName, writing);
    EXPECT_NE(entry.time, 0u);
    EXPECT_TRUE(m_media.HasRecorderLink(recorder));

    // Recording until the file holds two key frames, that is a whole group of pictures.
    ASSERT_TRUE(Eventually([&] {
        size_t keys = 0;
        for (const FileRecord& record : ReadRecords(platform::WideToUtf8(writing)))
            keys += record.tag == kTagKey;
        return keys >= 2;
    }));
    m_records.StopRecord(kVehicle, 1);
    EXPECT_EQ(m_records.IsRecording(kVehicle, 1), 0);
    EXPECT_FALSE(m_records.GetChannelStates()->IsRecording(kVehicle, 1, 0, recorderWorks));
    EXPECT_EQ(m_streams->IsOpen(kVehicle, 1, 1), 1) << "the cell keeps the stream";

    // The closing report finished the entry under the file's final name.
    ASSERT_TRUE(m_media.GetEntry(0, entry));
    EXPECT_EQ(entry.state, CCaptureRecordList::kRecordingFinished);
    const std::string path = platform::WideToUtf8(entry.fileName);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(std::filesystem::path(path).extension(), ".zrec");
    // The recorder may already be freed here. Its pointer is used just as the value to look up and
    // is not followed.
    EXPECT_FALSE(m_media.HasRecorderLink(recorder));

    const std::vector<FileRecord> records = ReadRecords(path);
    ASSERT_GE(records.size(), 10u);
    EXPECT_EQ(records[0].tag, kTagData) << "the stream head comes first";
    EXPECT_EQ(records[1].tag, kTagKey) << "then the first key frame";
    CPVDataRecv* stream = m_streams->Find(kVehicle, 1, 1);
    ASSERT_NE(stream, nullptr);
    std::string head;
    stream->UseHead([&](const unsigned char* bytes, int length) { head.assign(bytes, bytes + length); });
    // The first record must hold the same bytes that the live stream keeps as its head, so that a
    // player can set up its decoder before the first key frame.
    EXPECT_EQ(records[0].data, head);
    size_t videoFrames = 0;
    for (const FileRecord& record : records)
        videoFrames += record.tag == kTagKey || record.tag == kTagVideo;

    // The decoder front plays the file back: every video frame decodes, then the end.
    Playback playback;
    AVDEC_HANDLE player = nullptr;
    ASSERT_EQ(AVDEC_OpenPlayHandle(AVDEC_Initialize(0), &player), 0);
    // Both callbacks are set before the file is opened and played, so that neither an early frame
    // nor the end can be missed.
    ASSERT_EQ(AVDEC_SetDecCallBack(player, &playback, &Playback::OnDecoded), 0);
    ASSERT_EQ(AVDEC_SetEndCallBack(player, &playback, &Playback::OnEnd), 0);
    ASSERT_EQ(AVDEC_OpenFile(player, path.c_str(), 0), 0);
    ASSERT_EQ(AVDEC_SetPlayRate(player, 16), 0);
    ASSERT_EQ(AVDEC_Play(player), 0);
    EXPECT_TRUE(Eventually([&] { return playback.ends.load() > 0; }));
    // Compared once the end was reported, so the end must not overtake frames still being decoded.
    // The head record is not a video frame and is not counted.
    EXPECT_EQ(playback.decoded.load(), static_cast<int>(videoFrames));
    EXPECT_GT(playback.width.load(), 0);
    // The player is stopped and closed while the Playback object it calls back into still exists.
    AVDEC_Stop(player);
    AVDEC_CloseFile(player);
    AVDEC_ClosePlayHandle(player);

    m_streams->Detach(kVehicle, 1, 1, &cell);
}

TEST_F(LocalRecording, TheSixtyFifthRecordingIsRefusedWithTheLimitText)
{
    std::vector<std::wstring> shown;
    // Catches the message box text in place of an operator and answers 1. The responder refers to
    // a local vector, so it is removed before the test ends.
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        shown.push_back(text);
        return 1;
    });
    // Sixteen vehicles of four channels each (the test's own vehicle among them).
    std::vector<test_fleet::NumberedVehicle> fleet;
    for (int v = 0; v < 16; ++v)
        fleet.push_back({kVehicle + v, "Truck " + std::to_string(kVehicle + v)});
    ASSERT_TRUE(test_fleet::LoadNumbered(fleet, 1000));
    // Numbers run over the vehicles first and their channels second: i = 5 is vehicle 8, channel
    // 1, and i = 63 is vehicle 22, channel 3. The check before each start must pass up to the one
    // made with 63 recordings running.
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(m_records.CheckRecordLimit(), 1) << i;
        ASSERT_EQ(m_records.StartRecord(kVehicle + i / 4, i % 4, 1, 0), 1) << i;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(m_records.GetCount(), 64u);
    // With 64 running, the check refuses and shows its text once. The limit lies in this separate
    // call, which is made before StartRecord.
    EXPECT_EQ(m_records.CheckRecordLimit(), 0);
    SetMsgTipResponder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"At most 64 channels can be recorded at the same time.");

    m_records.StopAll();
    EXPECT_EQ(m_records.GetCount(), 0u);
    EXPECT_EQ(m_streams->GetStreamCount(), 0u) << "every recorder left its stream";
    EXPECT_EQ(m_records.CheckRecordLimit(), 1);
}

TEST_F(LocalRecording, ARecordingTheLibraryRefusesIsReportedAndNotKept)
{
    RECSTORE_UnInitialize(); // the library refuses every handle now
    std::vector<std::wstring> shown;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        shown.push_back(text);
        return 1;
    });
    EXPECT_EQ(m_records.StartRecord(kVehicle, 2, 1, 0), 0);
    SetMsgTipResponder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    // The shown text is searched for the message instead of compared, so it may contain more, such
    // as which channel failed.
    EXPECT_NE(shown[0].find(CLanguage::GetInstance()->GetString(CVideoRecord::kTextRecordFailed)), std::wstring::npos)
        << "the operator reads that the recording failed";
    EXPECT_EQ(m_records.Find(kVehicle, 2, 1), nullptr);
    EXPECT_EQ(m_records.IsRecording(kVehicle, 2), 0) << "the channel is not shown as recorded";
    // The recording flag 1 stands for stream 0 of the table, so that is the stream which must be
    // closed again after the failure.
    EXPECT_EQ(m_streams->IsOpen(kVehicle, 2, 0), 0) << "no stream is left open for it";
    EXPECT_EQ(m_media.GetCount(), 0);
}

TEST_F(LocalRecording, PanesLearnStatesErrorsAndLibraryFailures)
{
    EXPECT_EQ(m_records.StartRecord(999, 0, 1, 0), 0) << "a vehicle not in the model";
    m_records.StopRecord(kVehicle, 3); // not recorded: the pane still hears of it
    std::vector<PaneLog::Message> states = m_devicePane.Of(recmsg::UM_RECORD_STATE);
    // One message for two calls: the start with an unknown vehicle posts none, while the stop does
    // so even though channel 3 was not being recorded.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].wParam, WPARAM(kVehicle));
    EXPECT_EQ(states[0].lParam, LPARAM(3));

    // The record folder cannot be made: the library's failure reaches the tree and the event list.
    std::filesystem::create_directories(m_data.Path() + "/orvex");
    // A plain file takes the name that the library needs for its folder, so the folder cannot be
    // created.
    std::ofstream(m_data.Path() + "/orvex/RecFile") << "in the way";
    // The start itself succeeds, as the folder is not needed until the library writes. The failure
    // arrives later, so the state and the event are awaited below.
    ASSERT_EQ(m_records.StartRecord(kVehicle, 0, 1, 0), 1);
    ASSERT_TRUE(Eventually([&] { return m_records.GetRecordState(kVehicle, 0) == 0; }));
    bool recorderWorks = true;
    // A recorder that fails is still listed as recording; the out parameter alone tells that it
    // does not work. It starts as true so that a call which leaves it unset is noticed.
    EXPECT_TRUE(m_records.GetChannelStates()->IsRecording(kVehicle, 0, 1, recorderWorks));
    EXPECT_FALSE(recorderWorks) << "the tree draws the failing recorder";
    ASSERT_TRUE(Eventually([&] { return !m_eventPane.Of(recmsg::UM_EVENT_ADD).empty(); }));
    const PaneLog::Message event = m_eventPane.Of(recmsg::UM_EVENT_ADD)[0];
    EXPECT_EQ(event.kind, recmsg::kEventKindRecord);
    EXPECT_EQ(event.warn, 1);
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(kVehicle);
    EXPECT_EQ(event.text, L"Truck 7(" + COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, 0) +
                              L"):Local recording failed");
    // Stream running (0) is a state for the tree.
    ASSERT_TRUE(Eventually([&] { return m_records.Find(kVehicle, 0, 1)->GetWriting() == 1; }));
    states = m_devicePane.Of(recmsg::UM_RECORD_STATE);
    EXPECT_GE(states.size(), 3u) << "start, stream running, library failure";

    // A stream failure names the channel, not the recorder, which may be gone when the pane reads it.
    m_records.Find(kVehicle, 0, 1)->OnMessage(-9);
    // Stopped before the pane's queue is dispatched, so the error is read when the recorder is
    // already gone. The message must therefore carry the vehicle, channel and code -9 as values.
    m_records.StopRecord(kVehicle, 0);
    const std::vector<PaneLog::Message> errors = m_devicePane.Of(recmsg::UM_RECORD_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].wParam, WPARAM(kVehicle));
    EXPECT_EQ(errors[0].lParam, LPARAM(0));
    EXPECT_EQ(errors[0].code, -9);
}

} // namespace local_recording_test
