// Shared live streams against the loopback platform server's media server:
// one media connection however many consumers, frames in attach order
// without copies, the head kept for late consumers, the last message given
// at attach time, the close with the last consumer, and what happens
// without a vehicle or device. Without the server: the head buffer's rule
// and its faults, exceptions kept inside the callbacks, and the fifth
// channel's voice call.
#include "base/fleet_records.h"
#include "base/media_tags.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/fleet_load.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libmedialink/tests/media_session_fixture.h"
#include "tarvenor/tests/vehicle_media_fixture.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/pv_data_recv.h"
#include "tarvenor/video/streams/video_data_recv.h"
#include "testsupport/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace live_streams_test {

using namespace std::chrono_literals;

// "V7" with channels 1-4, asked of the media server as "V7".
constexpr int kVehicle = 7;
constexpr int kNoVehicle = 999; // not in the model

// One frame as a consumer saw it.
struct SeenFrame {
    int consumer;
    const unsigned char* data; // the library's buffer, compared only
    uint32_t type;
    uint32_t time1;
    uint32_t time2;
};

// The frames of every consumer of a test in delivery order.
class DeliveryLog {
public:
    // Frames can arrive on a thread other than the test's, and several consumers share one log, so
    // the order of the entries is the order in which the consumers took this lock.
    void Add(const SeenFrame& frame)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_frames.push_back(frame);
    }
    // Returns a copy made under the lock, so a test can walk it while frames are still being
    // added.
    std::vector<SeenFrame> All()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frames;
    }

private:
    std::mutex m_mutex;
    std::vector<SeenFrame> m_frames;
};

// Stands for a cell or a recorder and keeps what it was given. The log may be null when a test
// needs just the counts. The readers below take the same lock as the callbacks and return copies.
class RecordingConsumer : public CPVDataProc {
public:
    RecordingConsumer(int id, DeliveryLog* log) : m_id(id), m_log(log) {}

    void OnMessage(int code) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(code);
    }
    void OnFrame(const unsigned char* data, int /*length*/, uint32_t frameType, uint32_t time1,
                 uint32_t time2) override
    {
        std::lock_guard<std::mutex> guard(m_mutex); // the consumer's own lock, then the head lock
        // The head is fetched at the first frame, and the delivered flag keeps later frames from
        // fetching it again. A consumer that attaches late therefore still has the head before its
        // first frame is counted.
        if (!GetHeadDelivered())
            DeliverHead([this](const unsigned char* head, int length) { m_head.assign(head, head + length); });
        // Counting and logging happen under the one lock that Frames() also takes. Once Frames()
        // returns 10, ten entries of this consumer are in the log.
        ++m_frames;
        if (m_log)
            m_log->Add({m_id, data, frameType, time1, time2});
    }

    std::vector<int> Messages()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    int Frames()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_frames;
    }
    std::vector<unsigned char> Head()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_head;
    }

private:
    int m_id;
    DeliveryLog* m_log;
    std::mutex m_mutex;
    std::vector<int> m_messages;
    int m_frames = 0;
    std::vector<unsigned char> m_head;
};

class LiveStreams : public vehicle_media::OneVehicleFixture {
protected:
    LiveStreams() : OneVehicleFixture(kVehicle, "Truck 7") {}

    void TearDown() override
    {
        m_table.reset(); // every stream closes before the library stops
        OneVehicleFixture::TearDown();
    }

    // The server's list may hold connections of other kinds, so the tests count just the RTSP
    // ones, in the order the server lists them.
    std::vector<sim::MediaConnRecord> RtspConnections()
    {
        std::vector<sim::MediaConnRecord> out;
        for (const sim::MediaConnRecord& record : Media().Connections())
            if (record.kind == sim::MediaConnRecord::Kind::Rtsp)
                out.push_back(record);
        return out;
    }

    // Held by pointer so that TearDown can destroy the table before the base fixture shuts down,
    // instead of leaving it to the member destructors that run afterwards.
    std::unique_ptr<CVideoDataRecv> m_table = std::make_unique<CVideoDataRecv>();
    DeliveryLog m_log;
};

TEST_F(LiveStreams, TwoCellsAndARecorderShareOneMediaConnection)
{
    RecordingConsumer cellA(1, &m_log), cellB(2, &m_log), recorder(3, &m_log);
    m_table->Attach(kVehicle, 0, 1, &cellA);
    // Waiting for three frames makes the next two consumers late ones: the stream is running and
    // its head has already passed when they attach.
    ASSERT_TRUE(Eventually([&] { return cellA.Frames() >= 3; }));
    m_table->Attach(kVehicle, 0, 1, &cellB);
    m_table->Attach(kVehicle, 0, 1, &recorder);
    ASSERT_TRUE(Eventually([&] { return recorder.Frames() >= 10; }));

    EXPECT_EQ(m_table->GetStreamCount(), 1u);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 0, 1), 1);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 0, 0), 0);
    const std::vector<sim::MediaConnRecord> connections = RtspConnections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].pathText, "media-test-session,3,V7,0,1,0,0");

    // Every frame reaches the three in attach order, as the library's own buffer.
    const std::vector<SeenFrame> seen = m_log.All();
    // The log begins with frames for consumer 1 alone, then may hold pairs, and after the recorder
    // has joined each frame appears as 1, 2, 3. Looking back from every entry of consumer 3
    // therefore checks exactly the frames that all three received.
    int complete = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NE(seen[i].type, kFrameTypeStreamHead) << "a head never reaches OnFrame";
        if (seen[i].consumer != 3)
            continue;
        // The index is unsigned, so i - 2 would wrap to a huge value if a recorder entry stood
        // among the first two. The fatal check stops the test before that access.
        ASSERT_GE(i, 2u);
        EXPECT_EQ(seen[i - 2].consumer, 1);
        EXPECT_EQ(seen[i - 1].consumer, 2);
        for (size_t k : {i - 2, i - 1}) {
            // Equal addresses show that the three were handed the same buffer. The pointers are
            // compared and not read, as the buffer belongs to the library and may be reused by
            // now.
            EXPECT_EQ(seen[k].data, seen[i].data) << "not copied";
            EXPECT_EQ(seen[k].time1, seen[i].time1);
            EXPECT_EQ(seen[k].time2, seen[i].time2);
        }
        ++complete;
    }
    EXPECT_GE(complete, 10);

    // The stream head (the media server's 16-byte codec notice) is kept and
    // each consumer, however late, started from it.
    CPVDataRecv* stream = m_table->Find(kVehicle, 0, 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetHeadLength(), 16);
    // The capacity is the head length plus 32 spare bytes: 16 + 32 = 48.
    EXPECT_EQ(stream->GetHeadCapacity(), 48u);
    for (RecordingConsumer* consumer : {&cellA, &cellB, &recorder}) {
        EXPECT_EQ(consumer->Head().size(), 16u);
        EXPECT_EQ(consumer->GetHeadDelivered(), 1);
        EXPECT_EQ(consumer->GetSession(), stream);
    }
    EXPECT_EQ(m_table->OpenSound(kVehicle, 0, 1), 1);
    // Starts at -1 so that a call which returns 1 without filling in the rate fails the check
    // below.
    int rate = -1;
    EXPECT_EQ(m_table->GetFlowRate(kVehicle, 0, 1, &rate), 1);
    EXPECT_GE(rate, 0);

    // The consumers live on this test's stack while the table lasts until TearDown, so they are
    // detached before they go out of scope. The stream disappears with the third detach, whatever
    // the order.
    m_table->Detach(kVehicle, 0, 1, &recorder);
    m_table->Detach(kVehicle, 0, 1, &cellA);
    m_table->Detach(kVehicle, 0, 1, &cellB);
    EXPECT_EQ(m_table->GetStreamCount(), 0u);
}

TEST_F(LiveStreams, MainAndSubStreamAreTwoSessions)
{
    RecordingConsumer main(1, nullptr), sub(2, nullptr);
    m_table->Attach(kVehicle, 2, 0, &main);
    m_table->Attach(kVehicle, 2, 1, &sub);
    ASSERT_TRUE(Eventually([&] { return main.Frames() > 0 && sub.Frames() > 0; }));
    EXPECT_EQ(m_table->GetStreamCount(), 2u);
    EXPECT_NE(m_table->Find(kVehicle, 2, 0), m_table->Find(kVehicle, 2, 1));
    std::vector<std::string> paths;
    for (const sim::MediaConnRecord& record : RtspConnections())
        paths.push_back(record.pathText);
    // The two connections are independent and may reach the server in either order, so the paths
    // are sorted before comparing. They differ in the number after the channel, which is the
    // stream flag: "V7,2,0" and "V7,2,1".
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"media-test-session,3,V7,2,0,0,0", "media-test-session,3,V7,2,1,0,0"}));
    m_table->Detach(kVehicle, 2, 0, &main);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 2, 0), 0);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 2, 1), 1);
    m_table->Detach(kVehicle, 2, 1, &sub);
}

TEST_F(LiveStreams, ALateConsumerLearnsTheLastMessageAtOnce)
{
    RecordingConsumer first(1, nullptr), late(2, nullptr);
    m_table->Attach(kVehicle, 1, 1, &first);
    ASSERT_TRUE(Eventually([&] { return !first.Messages().empty(); }));
    EXPECT_EQ(first.Messages().front(), 0) << "the stream runs";
    m_table->Attach(kVehicle, 1, 1, &late);
    // Checked without waiting: the second consumer has to receive the stored message inside the
    // Attach call. A single 0 also shows that it is not given twice.
    EXPECT_EQ(late.Messages(), std::vector<int>{0}) << "given during Attach";
    m_table->Detach(kVehicle, 1, 1, &first);
    m_table->Detach(kVehicle, 1, 1, &late);
}

TEST_F(LiveStreams, TheLastDetachClosesAndAReattachStartsAfresh)
{
    RecordingConsumer stays(1, nullptr), leaves(2, nullptr);
    m_table->Attach(kVehicle, 0, 1, &stays);
    m_table->Attach(kVehicle, 0, 1, &leaves);
    ASSERT_TRUE(Eventually([&] { return leaves.Frames() >= 2; }));

    m_table->Detach(kVehicle, 0, 1, &leaves);
    EXPECT_EQ(leaves.GetSession(), nullptr);
    // Taken after Detach has returned, so any higher count later would mean a frame delivered to a
    // consumer that had already left.
    const int leftWith = leaves.Frames();
    const int othersAt = stays.Frames();
    // Five more frames for the remaining consumer prove that the stream kept delivering. Without
    // them, an unchanged count for the detached one would show nothing.
    ASSERT_TRUE(Eventually([&] { return stays.Frames() >= othersAt + 5; }));
    EXPECT_EQ(leaves.Frames(), leftWith) << "nothing reaches a consumer after it detached";
    EXPECT_EQ(m_table->IsOpen(kVehicle, 0, 1), 1);

    m_table->Detach(kVehicle, 0, 1, &stays);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 0, 1), 0);
    const int stoppedAt = stays.Frames();
    // The teardown is seen by the server some time after the local close, hence the wait. Exactly
    // one record also confirms that both consumers used one connection.
    ASSERT_TRUE(Media().WaitFor([](const std::vector<sim::MediaConnRecord>& all) {
        return all.size() == 1 && all[0].teardown;
    })) << "the media session ended";
    EXPECT_EQ(stays.Frames(), stoppedAt);

    // Again, against a server that does not answer: the new session starts
    // without a message, and the consumer gets none at attach time.
    sim::RtspScript silent;
    silent.silent = true;
    // Queued before the attach so that the script is ready when the next connection arrives.
    Media().QueueRtspScripts({silent});
    RecordingConsumer again(3, nullptr);
    m_table->Attach(kVehicle, 0, 1, &again);
    CPVDataRecv* stream = m_table->Find(kVehicle, 0, 1);
    ASSERT_NE(stream, nullptr);
    // The first session ended with a message on record. Finding none here shows that the new
    // stream did not inherit it, which would have told the new consumer about a session that is
    // over.
    EXPECT_EQ(stream->GetLastMessage(), CPVDataRecv::kNoMessage);
    EXPECT_TRUE(again.Messages().empty());
    ASSERT_TRUE(Eventually([&] { return RtspConnections().size() == 2; }));
    m_table->Detach(kVehicle, 0, 1, &again);
}

TEST_F(LiveStreams, NoVehicleOrNoDeviceOpensNothing)
{
    RecordingConsumer noVehicle(1, nullptr), noChannel(2, nullptr), stranger(3, nullptr);
    m_table->Attach(kNoVehicle, 0, 1, &noVehicle);
    m_table->Attach(kVehicle, 6, 1, &noChannel); // the vehicle has four channels
    // Both streams exist in the table and hold their consumer, yet have no media handle. OpenSound
    // still answers 1 for them, so its result says nothing about whether media is open.
    for (auto [vehicle, channel] : {std::pair{kNoVehicle, 0}, std::pair{kVehicle, 6}}) {
        CPVDataRecv* stream = m_table->Find(vehicle, channel, 1);
        ASSERT_NE(stream, nullptr) << "the stream stays with its consumer";
        EXPECT_EQ(stream->GetMediaHandle(), nullptr);
        EXPECT_EQ(m_table->OpenSound(vehicle, channel, 1), 1);
    }
    // A channel that does open, for comparison: only its connection comes.
    RecordingConsumer open(4, nullptr);
    m_table->Attach(kVehicle, 3, 1, &open);
    ASSERT_TRUE(Eventually([&] { return open.Frames() > 0; }));
    // Two attaches came before this one and had time to connect while the frames of the third were
    // awaited. A count of one means that neither of them reached the server.
    EXPECT_EQ(RtspConnections().size(), 1u);
    EXPECT_EQ(noVehicle.Frames() + noChannel.Frames(), 0);
    EXPECT_TRUE(noVehicle.Messages().empty());

    // Detaching what is not attached changes nothing.
    m_table->Detach(kVehicle, 3, 0, &open);     // no stream of that key
    m_table->Detach(kVehicle, 3, 1, &stranger); // not one of its consumers
    m_table->Detach(kVehicle, 3, 1, nullptr);
    m_table->Attach(kVehicle, 3, 1, nullptr);
    EXPECT_EQ(m_table->IsOpen(kVehicle, 3, 1), 1);
    EXPECT_EQ(m_table->Find(kVehicle, 3, 1)->GetConsumerCount(), 1u);
    // The two streams that could not open count as well: vehicle 999, channel 6 and channel 3 make
    // three.
    EXPECT_EQ(m_table->GetStreamCount(), 3u);

    m_table->Detach(kNoVehicle, 0, 1, &noVehicle);
    m_table->Detach(kVehicle, 6, 1, &noChannel);
    m_table->Detach(kVehicle, 3, 1, &open);
    EXPECT_EQ(m_table->GetStreamCount(), 0u);
}

// ---- Without the media server.

// A stream whose head buffers can be refused.
class RefusingStream : public CPVDataRecv {
public:
    bool refuse = false;
    std::vector<size_t> asked;

protected:
    // Stands in for a failed allocation by returning null. The size is noted before the refusal,
    // so the list holds every request, granted or not.
    std::unique_ptr<unsigned char[]> AllocateHead(size_t bytes) override
    {
        asked.push_back(bytes);
        return refuse ? nullptr : CPVDataRecv::AllocateHead(bytes);
    }
};

// Copies the head out while UseHead lends it. The optional address serves to tell whether the
// buffer was replaced. If the callback is not run, the result is empty and the address stays as
// the caller set it.
std::vector<unsigned char> HeadOf(CPVDataRecv& stream, const unsigned char** where = nullptr)
{
    std::vector<unsigned char> bytes;
    stream.UseHead([&](const unsigned char* data, int length) {
        bytes.assign(data, data + length);
        if (where)
            *where = data;
    });
    return bytes;
}

TEST(LiveStreamHead, GrowsOnlyForALongerHeadWithSpare)
{
    RefusingStream stream;
    struct Step {
        int length;
        size_t capacity;
        bool sameBuffer;
    };
    // A new buffer is made when the head exceeds the capacity, and then with 32 bytes to spare.
    // 100 gives 132; 120 fits into that; 140 does not and gives 172; 20 fits and the buffer does
    // not shrink.
    const Step steps[] = {{100, 132, false}, {120, 132, true}, {140, 172, false}, {20, 172, true}};
    const unsigned char* previous = nullptr;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.length);
        // Filled with its own length as the byte value, so each step has different content and a
        // head left over from the step before would be noticed.
        const std::vector<unsigned char> head(static_cast<size_t>(step.length), static_cast<unsigned char>(step.length));
        stream.OnStreamData(head.data(), step.length, kFrameTypeStreamHead, 0, 0);
        const unsigned char* where = nullptr;
        EXPECT_EQ(HeadOf(stream, &where), head);
        EXPECT_EQ(stream.GetHeadCapacity(), step.capacity);
        if (step.sameBuffer) {
            EXPECT_EQ(where, previous);
        }
        previous = where;
    }
    // Four heads led to two requests, which confirms that the reused steps did not allocate a
    // buffer of the same size again.
    EXPECT_EQ(stream.asked, (std::vector<size_t>{132, 172}));
}

TEST(LiveStreamHead, AHeadThatCannotBeStoredKeepsThePreviousOne)
{
    RefusingStream stream;
    const std::vector<unsigned char> first(100, 0x11);
    stream.OnStreamData(first.data(), 100, kFrameTypeStreamHead, 0, 0);

    stream.refuse = true;
    const std::vector<unsigned char> longer(300, 0x22);
    // 300 bytes exceed the 132 available, so a new buffer is asked for and refused. The old head
    // must survive, which requires that the old buffer is not given up before the new one exists.
    // The static callback finds its stream through the last argument.
    CPVDataRecv::StreamDataCallback(reinterpret_cast<const char*>(longer.data()), 300, kFrameTypeStreamHead, 0, 0,
                                    &stream);
    EXPECT_EQ(HeadOf(stream), first) << "the allocation failed";
    // A negative length or a null pointer is ignored and leaves both the stored bytes and the
    // capacity as they were.
    stream.OnStreamData(longer.data(), -5, kFrameTypeStreamHead, 0, 0);
    stream.OnStreamData(nullptr, 50, kFrameTypeStreamHead, 0, 0);
    EXPECT_EQ(HeadOf(stream), first);
    EXPECT_EQ(stream.GetHeadCapacity(), 132u);

    stream.refuse = false; // a shorter head needs no new buffer anyway
    stream.OnStreamData(longer.data(), 60, kFrameTypeStreamHead, 0, 0);
    // The head now reports 60 bytes, so the tail of the earlier 100 is not passed on along with
    // it.
    EXPECT_EQ(HeadOf(stream), std::vector<unsigned char>(60, 0x22));
}

// Throws two unrelated standard exceptions, one from each callback, so that catching a single kind
// would not be enough.
class ThrowingConsumer : public CPVDataProc {
public:
    void OnMessage(int) override { throw std::runtime_error("message"); }
    void OnFrame(const unsigned char*, int, uint32_t, uint32_t, uint32_t) override { throw std::bad_alloc(); }
};

TEST(LiveStreamCallbacks, NoExceptionLeavesTheMediaLibrarysCallback)
{
    CPVDataRecv stream;
    ThrowingConsumer faulty;
    RecordingConsumer after(2, nullptr);
    // The faulty consumer is attached first. The second is served after it, so its frame and
    // message prove that an exception is contained per consumer and does not end the whole round.
    stream.AddConsumer(&faulty, kNoVehicle, 0, 1); // nothing to open: no such vehicle
    stream.AddConsumer(&after, kNoVehicle, 0, 1);
    const char frame[8] = {};
    EXPECT_NO_THROW(CPVDataRecv::StreamDataCallback(frame, 8, kTagVideo, 1, 2, &stream));
    EXPECT_NO_THROW(CPVDataRecv::StreamMessageCallback(-4, &stream));
    EXPECT_EQ(after.Frames(), 1) << "the next consumer still got the frame";
    EXPECT_EQ(after.Messages(), std::vector<int>{-4});
    EXPECT_EQ(stream.GetLastMessage(), -4);
    stream.RemoveConsumer(&faulty);
    stream.RemoveConsumer(&after);
    EXPECT_EQ(stream.GetLastMessage(), CPVDataRecv::kNoMessage) << "forgotten with the close";
}

// The window that carries the voice call, without a display.
struct VoiceWindow : wnd::IMessageTarget {
    // The target is registered for exactly as long as the object lives, so no message can be
    // routed to it after its destruction.
    VoiceWindow() : id(wnd::RegisterTarget(this)) {}
    ~VoiceWindow() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) override
    {
        received.push_back({static_cast<int>(msg), static_cast<int>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<std::array<int, 3>> received;
};

TEST(LiveStreamVoiceChannel, ClosingTheFifthChannelHangsTheCallUp)
{
    constexpr uint32_t kHangUp = 0x4711;
    CStaticObject<CConfigPelquinINI>::GetInstance()->Init();
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    settings->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR);
    settings->UpdateIniInt(INI_ID_IS_CHANNEL5_MONITOR, 1);
    VoiceWindow voice;
    CVideoDataRecv table;
    table.SetVoiceCallTarget(voice.id, kHangUp);
    RecordingConsumer a(1, nullptr), b(2, nullptr);

    // Channels count from zero: index 3 is the fourth and must not end a call, index 4 is the
    // fifth. With two consumers on the fifth, the first detach leaves the stream open and no
    // message may come yet.
    table.Attach(kNoVehicle, 3, 1, &a);
    table.Detach(kNoVehicle, 3, 1, &a); // the fourth channel
    table.Attach(kNoVehicle, 4, 1, &a);
    table.Attach(kNoVehicle, 4, 1, &b);
    table.Detach(kNoVehicle, 4, 1, &a); // not yet the last
    // Messages to a window are queued, so they are dispatched before checking that none arrived;
    // otherwise an unwanted one could still be waiting unseen.
    wnd::DispatchPendingMessages();
    EXPECT_TRUE(voice.received.empty());
    table.Detach(kNoVehicle, 4, 1, &b);
    wnd::DispatchPendingMessages();
    // Exactly one message, with the vehicle and the channel index as its two parameters.
    EXPECT_EQ(voice.received, (std::vector<std::array<int, 3>>{{static_cast<int>(kHangUp), kNoVehicle, 4}}));

    settings->UpdateIniInt(INI_ID_IS_CHANNEL5_MONITOR, 0); // an ordinary fifth channel
    table.Attach(kNoVehicle, 4, 0, &a);
    table.Detach(kNoVehicle, 4, 0, &a);
    wnd::DispatchPendingMessages();
    // The count stays at the one message from before: with the setting at 0, closing the fifth
    // channel is an ordinary close.
    EXPECT_EQ(voice.received.size(), 1u);
}

} // namespace live_streams_test
