#pragma once
// A consumer of a shared live stream: a video cell that decodes the frames,
// or a recorder that writes them. It attaches to the stream through
// CVideoDataRecv and receives the stream's messages and frames on the media
// library's thread, while the stream's consumer lock is held: it must not
// attach or detach from inside these calls, and what it does there delays
// the stream for every consumer.
#include <cstdint>
#include <functional>

class CPVDataRecv;

// Frame type of a stream head, the description a decoder or a recording
// file needs before the first frame. Other types: base/media_tags.h.
constexpr uint32_t kFrameTypeStreamHead = 1;

class CPVDataProc {
public:
    CPVDataProc() = default;
    virtual ~CPVDataProc() = default;
    CPVDataProc(const CPVDataProc&) = delete;
    CPVDataProc& operator=(const CPVDataProc&) = delete;

    // A message code of the media session: 0 the stream runs; -2, -9 and -17
    // failures after which the stream is given up; others are states.
    virtual void OnMessage(int /*code*/) {}
    // One frame other than a stream head. The bytes belong to the media
    // library and are valid only during the call; the two time values are
    // the library's, passed on untouched.
    virtual void OnFrame(const unsigned char* /*data*/, int /*length*/, uint32_t /*frameType*/,
                         uint32_t /*time1*/, uint32_t /*time2*/)
    {
    }

    // The stream this consumer is attached to (set by CVideoDataRecv::Attach,
    // cleared when it detaches); not owned.
    CPVDataRecv* GetSession() const { return m_session; }
    void SetSession(CPVDataRecv* session) { m_session = session; }

    // Whether the consumer has passed the stream's head on to its decoder or file.
    int GetHeadDelivered() const { return m_headDelivered; }
    void SetHeadDelivered(int delivered) { m_headDelivered = delivered; }

    // Passes the stream's latest head to sink (bytes, length), under the
    // stream's head lock, and marks it delivered; 0 (nothing marked) while
    // the stream has no head yet. Call it from OnFrame or with the stream
    // known to stay.
    using HeadSink = std::function<void(const unsigned char* data, int length)>;
    int DeliverHead(const HeadSink& sink);

private:
    CPVDataRecv* m_session = nullptr;
    int m_headDelivered = 0;
};
