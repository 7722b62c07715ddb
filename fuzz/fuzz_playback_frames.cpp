// The frames of a playback on arbitrary bytes, through the media connection's
// reply check and drain with no socket: byte 0 picks playing (even) or
// downloading (odd) into the frame store, byte 1 the size of the pieces the
// rest arrives in. The stored frames are read back, and the whole input is
// also read as a position text, so a length that runs past what arrived or
// underflows when a head is taken off it is caught.
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/playback/io_playback.h"
#include "libmedialink/playback/play_frame.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

volatile uint8_t g_playSink = 0;

class PlayFedConn : public CSessConn {
public:
    using CSessConn::BeginReplyWait;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    _tagPlayGpsInfo gps{};
    if (PlayGpsFromUserData(input, static_cast<int>(size), gps))
        g_playSink = static_cast<uint8_t>(g_playSink + static_cast<uint8_t>(gps.usDirection));

    CPlayback session;
    std::string downPath;
    if (input[0] % 2 == 0) {
        if (!session.Buffer().Open(nullptr, 0))
            return 0;
    } else {
        char name[] = "/tmp/fuzz-playdown.XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return 0;
        close(fd);
        downPath = name;
        if (!session.Buffer().Open(downPath.c_str(), 0))
            return 0;
        _tagGPSFile file{};
        session.Buffer().WriteHead(file, 0, 0);
    }
    const size_t piece = static_cast<size_t>(input[1]) * 64 + 1;
    PlayFedConn conn;
    conn.SetBufferSize(CPlayback::kFrameBufferSize);
    conn.SetOwner(&session);
    conn.BeginReplyWait();
    for (size_t at = 2; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length]);
        std::memcpy(bytes.get(), input + at, length);
        conn.ProcRecvData(bytes.get(), static_cast<uint32_t>(length), 0);
    }
    conn.SetOwner(nullptr);
    const uint8_t* data = nullptr;
    uint32_t code = 0;
    uint32_t length = 0;
    uint64_t stamp = 0;
    while (session.Buffer().ReadNext(data, code, length, stamp))
        for (uint32_t i = 0; i < length; ++i)
            g_playSink = static_cast<uint8_t>(g_playSink + data[i]);
    session.Buffer().Close(true);
    if (!downPath.empty())
        std::remove(downPath.c_str());
    return 0;
}
