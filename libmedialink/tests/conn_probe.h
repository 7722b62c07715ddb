/*
 * Lets a test play the server: it builds bytes with ConnReply, StreamFrame, U32Bytes and Join and
 * hands them to a ProbeConn's ProcRecvData. What the connection makes of them lands in the
 * ProbeSession that owns it, as messages, frames and a connect count. The owner is set and
 * BeginReplyWait called before the first bytes, and the owner is cleared before the session goes.
 */
#pragma once
// A media connection fed by hand: a session that records what reaches it,
// and a connection that can be put into the reply wait without a socket.
#include "base/media_records.h"
#include "base/net_head.h"
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/session/io_base.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace conn_probe {

struct SeenFrame {
    uint8_t type = 0;
    std::vector<uint8_t> payload;
};

class ProbeSession : public CIOBase {
public:
    ProbeSession() : CIOBase(1, 2, 3) { SetMsgCallBack(this, &ProbeSession::OnMsg); }

    void OnConnected() override { ++connected; }
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        // The mask drops the top two bits of the type byte. The payload is copied, so tests can
        // compare it after the call has returned.
        frames.push_back({static_cast<uint8_t>(head[5] & 0x3F), std::vector<uint8_t>(payload, payload + payloadLength)});
    }
    static void OnMsg(int message, void* user)
    {
        auto* self = static_cast<ProbeSession*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->messages.push_back(message);
    }

    std::mutex mutex;
    std::vector<int> messages;
    std::vector<SeenFrame> frames;
    int connected = 0;
};

// The using lines make these two members of CSessConn callable from a test.
class ProbeConn : public CSessConn {
public:
    using CSessConn::BeginReplyWait;
    using CSessConn::ResetFlow;
};

// The server's reply to a connection request.
inline std::vector<uint8_t> ConnReply(uint8_t result)
{
    _tagNetHead head{};
    // The length given is the head's own size: the reply has no body.
    NetHeadInit(head, 3, 4, kNetHeadSize, "", 1);
    head.ucResult = result;
    std::vector<uint8_t> out(kNetHeadSize);
    std::memcpy(out.data(), &head, sizeof(head));
    return out;
}

// One "@@@" frame.
inline std::vector<uint8_t> StreamFrame(uint8_t type, const std::vector<uint8_t>& payload)
{
    _tagStreamFrameHead head{};
    // The length in a frame head counts the head as well as the payload.
    StreamFrameInit(head, type, static_cast<uint32_t>(kStreamFrameHeadSize + payload.size()));
    std::vector<uint8_t> out(kStreamFrameHeadSize);
    std::memcpy(out.data(), &head, sizeof(head));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<uint8_t> U32Bytes(uint32_t value)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &value, 4);
    return out;
}

// The first vector is taken by value, so the caller's own stays unchanged unless the result is
// assigned back to it.
inline std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace conn_probe
