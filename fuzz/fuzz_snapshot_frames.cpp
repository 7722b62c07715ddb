// The frames of a snapshot and of a transparent query on arbitrary bytes,
// through the media connection's reply check and drain with no socket: byte 0
// picks the session, byte 1 the size of the pieces the rest arrives in. Every
// piece and answer handed to a callback is read in full and the pieces are
// assembled as the timed-snapshot job does, so a length or offset that runs
// past what arrived or past the picture's limit is caught.
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/query/io_query_transparent.h"
#include "libmedialink/snap/io_snapshot.h"
#include "libmedialink/snap/snap_picture.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

volatile uint8_t g_snapSink = 0;

void SnapTouch(const char* data, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(data[i]));
    g_snapSink = static_cast<uint8_t>(g_snapSink + sum);
}

void SnapPiece(const char* data, int length, uint32_t offset, void* user)
{
    SnapTouch(data, length);
    static_cast<CSnapPicture*>(user)->Put(offset, reinterpret_cast<const uint8_t*>(data),
                                          static_cast<uint32_t>(length));
}

void QueryAnswer(const char* data, int length, void*) { SnapTouch(data, length); }

class SnapFedConn : public CSessConn {
public:
    using CSessConn::BeginReplyWait;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 2)
        return 0;
    CSnapPicture picture;
    picture.Begin();
    std::unique_ptr<CIOBase> owner;
    if (input[0] % 2 == 0) {
        auto snapshot = std::make_unique<CIOSnapshot>();
        snapshot->SetSnapDataCB(&picture, &SnapPiece);
        owner = std::move(snapshot);
    } else {
        auto query = std::make_unique<CIOQueryTransparent>();
        query->SetDataCB(nullptr, &QueryAnswer);
        owner = std::move(query);
    }
    const size_t piece = static_cast<size_t>(input[1]) * 64 + 1;
    SnapFedConn conn;
    conn.SetBufferSize(input[0] % 2 == 0 ? CIOSnapshot::kFrameBufferSize : CIOQueryTransparent::kFrameBufferSize);
    conn.SetOwner(owner.get());
    conn.BeginReplyWait();
    for (size_t at = 2; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[length]);
        std::memcpy(bytes.get(), input + at, length);
        conn.ProcRecvData(bytes.get(), static_cast<uint32_t>(length), 0);
    }
    conn.SetOwner(nullptr);
    if (picture.Size() > CSnapPicture::kMaxSize)
        __builtin_trap();
    return 0;
}
