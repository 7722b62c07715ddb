// The media connection's reply check and "@@@" drain on arbitrary bytes, with
// no socket: byte 0 picks the session that owns the connection, byte 1 the
// size of the pieces the rest arrives in. Every payload handed to a session
// or a callback is read in full, so a length that runs past what arrived is caught.
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/live/ir_real_audio.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/talk/io_broadcast.h"
#include "libmedialink/talk/io_talkback_tran.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

volatile uint8_t g_sink = 0;

void TouchBytes(const uint8_t* data, size_t length)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    g_sink = static_cast<uint8_t>(g_sink + sum);
}

// A session that reads every frame it is given.
class ReadingSession : public CIOBase {
public:
    ReadingSession() : CIOBase(1, 2, 3) {}
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override
    {
        TouchBytes(head, 8);
        TouchBytes(payload, payloadLength);
    }
};

void TouchAudio(const char* data, int length, int, uint32_t, uint32_t, void*)
{
    TouchBytes(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length));
}

class FedConn : public CSessConn {
public:
    using CSessConn::BeginReplyWait;
};

std::unique_ptr<CIOBase> MakeOwner(uint8_t which)
{
    switch (which % 4) {
    case 0:
        return std::make_unique<ReadingSession>();
    case 1: {
        auto tran = std::make_unique<CIOTalkbackTran>();
        tran->SetAudioDataCB(nullptr, &TouchAudio);
        return tran;
    }
    case 2:
        return std::make_unique<CIOBroadcast>();
    default:
        return std::make_unique<CIRealAudio>(); // no player: frames are checked and dropped
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    std::unique_ptr<CIOBase> owner = MakeOwner(input[0]);
    const size_t piece = static_cast<size_t>(input[1]) + 1;
    FedConn conn;
    conn.SetBufferSize(10240);
    conn.SetOwner(owner.get());
    conn.BeginReplyWait();
    for (size_t at = 2; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        // An exact heap copy, so a read past the piece is a read past the block.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length]);
        std::memcpy(bytes.get(), input + at, length);
        conn.ProcRecvData(bytes.get(), static_cast<uint32_t>(length), 0);
    }
    conn.SetOwner(nullptr);
    return 0;
}
