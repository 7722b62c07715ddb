#include "base/dir_recv.h"

#include "base/debug_print.h"
#include "base/net_head.h"
#include "base/tick.h"

#include <algorithm>

CIDirRecv::~CIDirRecv() { StopQuery(); }

int CIDirRecv::SendRequest(int&, int&) { return 0; }

int CIDirRecv::OnRecord(const uint8_t*, const uint8_t*, uint16_t) { return 1; }

int CIDirRecv::SetMsgCB(void* user, SessionMsgCB fn)
{
    m_msg.Set(user, fn);
    return 0;
}

CAVParse& CIDirRecv::AllocParser(uint32_t size)
{
    m_parse = std::make_unique<CAVParse>();
    m_parse->AllocBuffer(size);
    return *m_parse;
}

int CIDirRecv::StartQuery()
{
    if (m_thread.IsHeld() && !m_thread.Thread().IsThreadFinished())
        return 0;
    m_msg.ClearPending();
    m_ended = false;
    if (!m_parse)
        AllocParser(kDefaultParseBytes);
    return m_thread.Start(&CIDirRecv::ThreadProc, this);
}

int CIDirRecv::StopQuery() { return m_thread.Stop(m_socket); }

uint32_t CIDirRecv::ThreadProc(void* self)
{
    static_cast<CIDirRecv*>(self)->RecvProcess();
    return 0;
}

int CIDirRecv::Require2Server()
{
    _tagAddressReq request{};
    request.uiKind = kAddressKindQuery;
    const SessionServer server{GetServerHost(), GetServerPort(), GetSession()};
    return SessionRequestAddress(m_socket, m_thread, kAttempts, server, kDataCmdQueryAddress, request, m_answer,
                                 "CIDirRecv::Require2Server");
}

void CIDirRecv::RecvProcess()
{
    if (m_addressNeeded) {
        const int code = Require2Server();
        if (code != 0) {
            if (!IsStopRequested())
                ReportMsg(kSessionMsgFailed, code);
            return;
        }
    }
    int error = kSessionCodeNoServer;
    bool sent = false;
    for (int count = 0; count < kAttempts && !IsStopRequested(); ++count) {
        DebugPrint("CIDirRecv::SendRequest");
        int tryAgain = 1;
        if (SendRequest(error, tryAgain) != 0) {
            sent = true;
            break;
        }
        if (tryAgain == 0)
            break;
    }
    if (!IsStopRequested()) {
        if (sent)
            ReceiveRecords();
        else
            ReportMsg(kSessionMsgFailed, error);
    }
    m_socket.Close();
}

void CIDirRecv::ReceiveRecords()
{
    uint32_t lastRecv = platform::GetTickCount();
    uint32_t lastKeepAlive = lastRecv;
    const SOCKET s = m_socket.Get();
    // A long answer comes in few large reads; the re-assembler takes each in
    // pieces of its own size.
    const std::unique_ptr<uint8_t[]> chunk(new uint8_t[kReadBytes]);
    while (!IsStopRequested()) {
        if (IsFinished() != 0) {
            ReportMsg(kSessionMsgDone, 0);
            return;
        }
        if (ShouldStop() != 0)
            return;
        // Bytes already there are read at once; the wait is only for none.
        const int n = SockRecvReadyOrWait(s, chunk.get(), kReadBytes, kSessionPollMs);
        if (n < 0) {
            if (!IsStopRequested())
                ReportMsg(kSessionMsgFailed, kSessionCodeLost);
            return;
        }
        if (n > 0) {
            lastRecv = platform::GetTickCount();
            TakeBytes(chunk.get(), static_cast<uint32_t>(n));
        } else if (IsTimeElapsed(lastRecv, kSessionSilenceMs)) {
            ReportMsg(kSessionMsgFailed, kSessionCodeLost);
            return;
        }
        if (IsTimeElapsed(lastKeepAlive, kKeepAliveMs)) {
            lastKeepAlive = platform::GetTickCount(); // the tick of the send, not of its end
            SessionSendHeadFrame(s, kStreamFrameKeepAlive, kTimeoutMs);
        }
    }
}

void CIDirRecv::TakeBytes(const uint8_t* bytes, uint32_t size)
{
    CAVParse& parse = *m_parse;
    // Never more than the re-assembler takes at a time, so nothing read is
    // dropped; what follows the end of the query is not looked at.
    while (size > 0 && IsFinished() == 0 && !IsStopRequested()) {
        if (parse.FreeSpace() == 0)
            parse.Reset(); // held bytes that can never make a frame
        const uint32_t piece = std::min(parse.FreeSpace(), size);
        if (piece == 0 || parse.InputData(bytes, piece) != 0)
            return;
        bytes += piece;
        size -= piece;
        while (const AVParseFrame* frame = parse.GetFrame()) {
            OnFrame(*frame);
            parse.ReleaseFrame(frame);
        }
        parse.Compact();
    }
}

void CIDirRecv::OnFrame(const AVParseFrame& frame)
{
    if (frame.type == kStreamFrameEnd) {
        m_ended = true;
    } else if (frame.type == kStreamFrameData && frame.length >= kStreamRecordHeadSize) {
        _tagStreamFrameHead head;
        StreamFrameHeadRead(frame.data, frame.length, head);
        // The kind reads at most the length field's bytes; for the frames a
        // 10240-byte re-assembler holds that is the frame length itself.
        if (head.usLengthLow >= kStreamRecordHeadSize && head.usLengthLow <= frame.length)
            OnRecord(frame.data + kStreamFrameHeadSize, frame.data + kStreamRecordHeadSize, head.usLengthLow);
    }
}
